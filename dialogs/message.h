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

// The parts of the dialog that its scene builds (scenes/dialog_scene.cpp): the buttons, their
// captions, the body text, the share picture and the video marks on the right and center
// buttons, shown while the button offers a video ("WatchAds", "WatchAdsImage").
struct DialogParts {
  Button* left = nullptr;
  Button* right = nullptr;
  Button* center = nullptr;
  Button* close = nullptr;
  Text* leftCaption = nullptr;
  Text* rightCaption = nullptr;
  Text* centerCaption = nullptr;
  Text* body = nullptr;
  UiImage* iconShare = nullptr;
  SceneObject* rightVideoIcon = nullptr;
  SceneObject* centerVideoIcon = nullptr;
};

class Message : public Component {
 public:
  void Attach(const DialogParts& parts) { parts_ = parts; }
  const DialogParts& Parts() const { return parts_; }
  // The kind shown, Empty while closed.
  MessageType Kind() const { return kind_; }
  // The store page that Like() opens: the platform store's details page of the application's
  // package id (settings); "{0}" in the address stands for the id.
  void SetStorePage(std::string address, std::string package);
  const std::string& PackageId() const { return packageId_; }
  // The picture the last invitation shared, and the texts the hearts offers pick from.
  const std::string& ScreenShotPath() const { return screenShotPath_; }
  const std::vector<std::string>& RandomTexts() const { return randomText_; }
  // Whether the more-time offer's close button is still to appear.
  bool CloseButtonPending() const { return showCloseCo_.running(); }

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
  DialogParts parts_;
  MessageType kind_ = MessageType::Empty;
  std::vector<std::string> randomText_;
  std::string screenShotPath_;
  RoutineHandle showCloseCo_;
  std::string packageId_ = "com.gridhaven.game";
  std::string storePageAddress_ = "https://play.google.com/store/apps/details?id={0}";
  // Seconds of game time before the close button of the more-time offer appears.
  float moreTimeCloseDelay_ = 3.0f;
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
