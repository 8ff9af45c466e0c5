#pragma once
// The one modal dialog: offers, confirmations and shortfall notices by kind.

#include <functional>
#include <string>
#include <vector>

#include "dialogs/message_type.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

class Button;
class Text;
class UiImage;

class Message : public Component {
 public:
  Button* leftButton = nullptr;
  Button* rightButton = nullptr;
  Button* centerButton = nullptr;
  Button* closeButton = nullptr;
  Text* LeftButtonText = nullptr;
  Text* rightButtonText = nullptr;
  Text* centerButtonText = nullptr;
  Text* bodyText = nullptr;
  UiImage* iconShare = nullptr;
  MessageType _messageType = MessageType::Empty;
  std::vector<std::string> randomText;
  std::string screenShotPath;
  RoutineHandle showCloseCo;

  void Show(MessageType messageType);
  void ShowOneButtonMessage(bool showCloseBtn);
  void Back(bool isPlayerContinue);
  void HideAll();
  void RefreshText();
  void ButtonClick(Button* pressedButton);
  void CloseButton();

  void GetTip();
  void Invite();
  void Like();
  void Support();
  void Shop();
  void ReturnInMain();
  void WhatchAds(bool isDisableButton);
  void WhatchAdsForTimeAndStep();
  void WhatchAdsForTip();
};

}  // namespace gh
