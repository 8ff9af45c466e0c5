#include "dialogs/message.h"

// The dialog's kinds and actions are being written; until then it only opens and closes.

namespace gh {

void Message::Show(MessageType messageType) { _messageType = messageType; }
void Message::Back(bool) { _messageType = MessageType::Empty; }

}  // namespace gh
