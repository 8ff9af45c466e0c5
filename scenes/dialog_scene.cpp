/*
 * Builds three pieces of interface in code: the modal message dialog, the panel shown while a
 * video loads, and the ADSManager that uses that panel. Both panels are returned inactive, so
 * showing them is up to whoever holds them. The manager outlives scene loads while a panel belongs
 * to the canvas it was built under, so a later call to BuildAdsManager hands the existing manager
 * the new panel.
 */
#include "scenes/dialog_scene.h"

#include "art/palette.h"
#include "dialogs/message.h"
#include "platform/ads_desktop.h"
#include "platform/files.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "progress/game_manager.h"
#include "scenes/ui_build.h"
#include "services/ads_manager.h"
#include "services/ads_settings.h"

namespace gh {
namespace {

using ui::MakeButton;
using ui::MakeRect;

using namespace ui::anchor;
constexpr Color kDim{0.02f, 0.03f, 0.06f, 0.62f};

// A round video mark in the button's top-right corner: the button pays with a video.
SceneObject* VideoBadge(Engine& engine, SceneObject* button, const std::string& name, const Palette& pal) {
  // Anchored to the button's corner and shifted slightly inwards. Neither image is a raycast
  // target, so a tap on the badge still reaches the button beneath. It starts hidden, and Message
  // gets the pointer to it through DialogParts.
  SceneObject* badge = MakeRect(engine, button, name, {1, 1}, {92, 78}, {-16, -8});
  UiImage* back = ui::AddImage(badge, "PanelDark", {}, 22);
  back->raycastTarget = false;
  SceneObject* glyph = MakeRect(engine, badge, name + "Glyph", kCenter, {50, 50}, {});
  UiImage* icon = ui::AddImage(glyph, "IconVideo", pal.textOnAccent);
  icon->raycastTarget = false;
  icon->preserveAspect = true;
  badge->SetActive(false);
  return badge;
}

// Turns the spinner while the panel is up and takes the text of the language in force
// each time the panel is shown.
class LoadingAdsSpinner : public Component {
 public:
  SceneObject* spinner = nullptr;
  Text* label = nullptr;
  float degreesPerSecond = -300;

 protected:
  void OnEnabled() override {
    if (label) label->text = LocalizedText("LoadingVideo");
    // Each showing counts its turn from zero, not from where the last one stopped.
    angle_ = 0;
  }
  void OnFrame() override {
    if (!spinner) return;
    // At -300 degrees a second a frame of 0.1 s turns the ring by -30 degrees, and a full turn
    // takes 1.2 s. Unscaled time keeps it turning while game time is slowed or stopped.
    angle_ += degreesPerSecond * engine().time().unscaledDeltaTime;
    spinner->transform().localRotation = Quat::AboutZ(angle_);
  }

 private:
  float angle_ = 0;
};

}  // namespace

Message* BuildMessageDialog(Engine& engine, SceneObject* canvasParent) {
  const Palette& pal = MenuPalette();
  engine.BeginBatch();

  // The backdrop is the dialog's own object: it dims the game and takes every tap that
  // misses the panel, so the dialog is modal.
  SceneObject* dialog = ui::MakeFill(engine, canvasParent, "Dialog");
  ui::AddImage(dialog, "", kDim);
  auto* message = dialog->AddComponent<Message>();

  SceneObject* panel = MakeRect(engine, dialog, "DialogPanel", kCenter, {920, 1020}, {0, -40});
  ui::AddImage(panel, "Panel", {}, 64);

  // The emblem on the panel's top edge; it is also the picture the invitation shares.
  SceneObject* emblemBack = MakeRect(engine, panel, "DialogEmblem", kTop, {330, 330}, {0, 10});
  ui::AddImage(emblemBack, "ButtonRound", pal.panel)->raycastTarget = false;
  SceneObject* icon = MakeRect(engine, emblemBack, "DialogIcon", kCenter, {280, 280}, {});
  // Collects the pieces that Message works with. Each field must be filled before Attach is called
  // below.
  DialogParts parts;
  parts.iconShare = ui::AddImage(icon, "Logo");
  parts.iconShare->raycastTarget = false;
  parts.iconShare->preserveAspect = true;

  parts.body = ui::MakeText(engine, panel, "DialogBody", "", kCenter, {800, 500}, {0, 40}, 62, pal.textOnPanel,
                            TextAlign::Center, false);
  parts.body->minSize = 28;

  // Left and right are 390 wide and centred 210 either side of the middle, which leaves a gap of
  // 30 between them. The center button, 560 wide, lies across both, so it is meant to be shown in
  // their place.
  auto left = MakeButton(engine, panel, "DialogLeft", kBottom, {390, 160}, {-210, 140}, "ButtonSecondary", " ",
                         pal.textOnAccent);
  auto right = MakeButton(engine, panel, "DialogRight", kBottom, {390, 160}, {210, 140}, "ButtonPrimary", " ",
                          pal.textOnAccent);
  auto center = MakeButton(engine, panel, "DialogCenter", kBottom, {560, 170}, {0, 140}, "ButtonPrimary", " ",
                           pal.textOnAccent);
  auto close = MakeButton(engine, panel, "DialogClose", {1, 1}, {130, 130}, {-30, -30}, "ButtonRound", {}, {},
                          "IconClose", pal.textOnAccent);
  parts.left = left.button;
  parts.right = right.button;
  parts.center = center.button;
  parts.close = close.button;
  parts.leftCaption = left.caption;
  parts.rightCaption = right.caption;
  parts.centerCaption = center.caption;
  parts.rightVideoIcon = VideoBadge(engine, right.object, "DialogRightVideo", pal);
  parts.centerVideoIcon = VideoBadge(engine, center.object, "DialogCenterVideo", pal);
  message->Attach(parts);

  // The handlers copy plain pointers, because the local button structs are gone once this function
  // returns. Dialog and buttons belong to one object tree, so the pointers last as long as the
  // buttons that use them. Each handler passes its own button, which lets the shared ButtonClick
  // tell the three apart.
  Button* leftButton = left.button;
  Button* rightButton = right.button;
  Button* centerButton = center.button;
  ui::OnClick(leftButton, [message, leftButton] { message->ButtonClick(leftButton); });
  ui::OnClick(rightButton, [message, rightButton] { message->ButtonClick(rightButton); });
  ui::OnClick(centerButton, [message, centerButton] { message->ButtonClick(centerButton); });
  ui::OnClick(close.button, [message] { message->CloseButton(); });

  // These pieces start hidden on their own account, so activating the dialog alone does not reveal
  // them.
  center.object->SetActive(false);
  close.object->SetActive(false);
  parts.body->object()->SetActive(false);
  dialog->SetActive(false);
  engine.EndBatch();
  return message;
}

SceneObject* BuildLoadingAdsPanel(Engine& engine, SceneObject* canvasParent) {
  const Palette& pal = MenuPalette();
  engine.BeginBatch();
  SceneObject* panel = ui::MakeFill(engine, canvasParent, "LoadingAdsPanel");
  // The same full-size dim image as the dialog's backdrop, left as a raycast target, so taps do
  // not reach the game while a video loads.
  ui::AddImage(panel, "", kDim);
  SceneObject* box = MakeRect(engine, panel, "LoadingAdsBox", kCenter, {720, 460}, {});
  ui::AddImage(box, "Panel", {}, 56);
  SceneObject* ring = MakeRect(engine, box, "LoadingAdsSpinner", kTop, {180, 180}, {0, -160});
  UiImage* spin = ui::AddImage(ring, "IconRetry", pal.accent);
  spin->raycastTarget = false;
  spin->preserveAspect = true;
  Text* label = ui::MakeText(engine, box, "LoadingAdsText", LocalizedText("LoadingVideo"), kBottom, {640, 140},
                             {0, 110}, 58, pal.textOnPanel, TextAlign::Center, true);
  // The component sits on the panel and not on the ring, so that activating the panel runs its
  // OnEnabled.
  auto* spinner = panel->AddComponent<LoadingAdsSpinner>();
  spinner->spinner = ring;
  spinner->label = label;
  panel->SetActive(false);
  engine.EndBatch();
  return panel;
}

ADSManager* BuildAdsManager(Engine& engine, SceneObject* loadingPanel) {
  // A second manager is never made while one exists. A null loadingPanel leaves the manager with
  // the panel it already has.
  if (ADSManager* existing = ADSManager::instance.get()) {
    if (loadingPanel) existing->UseLoadingPanel(loadingPanel);
    return existing;
  }
  engine.BeginBatch();
  SceneObject* o = engine.CreateObject("ADSManager");
  engine.DontDestroyOnLoad(o);
  // An SDK chosen earlier is kept; the desktop provider only fills the gap. It must be set before
  // Configure, which is handed CurrentAdsSdk(). Sharing the manager's object, the provider
  // survives scene loads with it.
  if (!CurrentAdsSdk()) {
    auto* provider = o->AddComponent<DesktopAdsProvider>();
    // A lookup and not a fixed text, so each request is answered in the language then in force.
    provider->text = [](std::string_view key) { return LocalizedText(key); };
    SetCurrentAdsSdk(provider);
  }
  auto* manager = o->AddComponent<ADSManager>();
  manager->Configure(LoadAdsSettings(DataDirectory() / kAdsSettingsFileName), CurrentAdsSdk());
  if (loadingPanel) manager->UseLoadingPanel(loadingPanel);
  engine.EndBatch();
  return manager;
}

}  // namespace gh
