#pragma once
// What the menus ask of the flow (platform/events.h); they raise the dialog's requests
// (dialogs/dialog_events.h) too.

#include "board/types.h"
#include "dialogs/message_type.h"

namespace gh {

class Message;

// A level's scene, once a heart allows it.
struct LevelWanted {
  LevelId level;
};
// The start screen, and the world map over it.
struct StartScreenWanted {};
struct WorldMapWanted {};
// The world map has closed (its Back, the back key, the fully-upgraded dialog's confirmation).
struct MapClosed {};
// The menus under the side panels' blur, or back on their own camera.
struct BlurWanted {
  bool blurred = false;
};
// Whether a map upgrade is on offer (the story buttons pulse), and the question of it.
struct MapUpgradeOffered {
  bool offered = false;
};
struct MapUpgradeAsked {
  bool answered = false;
  bool offered = false;
};
// The dialog of the given kind opens.
struct DialogWanted {
  MessageType kind = MessageType::Empty;
};
// Asked: the dialog, to see whether it is open.
struct DialogAsked {
  Message* dialog = nullptr;
};
// The back key's first use: closes the shop or the settings panel when one is open.
struct SidePanelCloseWanted {
  bool closed = false;
};

}  // namespace gh
