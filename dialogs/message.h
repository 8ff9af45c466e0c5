#pragma once
// The one modal dialog: offers, confirmations and shortfall notices by kind.

#include <functional>
#include <string>
#include <vector>

#include "dialogs/message_type.h"
#include "services/ads_types.h"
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

  // Look only: the video marks on the right and center buttons, shown while the
  // button offers a video ("WatchAds", "WatchAdsImage").
  SceneObject* rightButtonVideoIcon = nullptr;
  SceneObject* centerButtonVideoIcon = nullptr;
  // The store page that Like() opens: the platform store's details page of the
  // application's package id (settings).
  std::string packageId = "com.gridhaven.game";
  std::string storePageAddress = "https://play.google.com/store/apps/details?id={0}";
  // Seconds of game time before the close button of the more-time offer appears.
  float moreTimeCloseDelay = 3.0f;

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
  void WatchAds(bool isDisableButton);
  void WatchAdsForTimeAndStep();
  void WatchAdsForTip();

  // The address Like() opens.
  std::string StorePageUrl() const;

  // The out-of-time or out-of-moves offer turned down, or not made: a heart, the level lost.
  void GiveUpLevel();

 protected:
  void OnCreated() override;

 private:
  // The table of what each kind's buttons do (dialogs/message.cpp) and its actions.
  friend struct DialogActions;
  std::function<void()> Closer();
  void WatchAdsForShopClaim();
  void VideoForStars();
  void VideoForHearts();
  void VideoForHeartsAndStart();
  void VideoForTip();
  void VideoForMoreMoves();
  void MoreTime();
  void LeaveLevel();
  void RestartLevel();
  void MapUpdate();
  void RequestVideo(Rewards reward, std::function<void()> hideMessage);
  void LayOut(MessageType messageType);
  Routine ShowCloseAfter(float seconds);
};

}  // namespace gh
