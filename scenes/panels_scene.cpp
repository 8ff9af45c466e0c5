/*
 * Builds the settings and shop panels on one canvas that survives scene loads, plus the start
 * screen's button that opens the settings. Both panels get the same frame: a full-screen dim as
 * root, which carries the Setting or Shop component, and a content object parked to the right,
 * which the component receives as `content`. The builders store widget pointers in the component
 * and bind the clicks to its methods, so layout stays here and behaviour there. The finished roots
 * go into the flow's views. The click sound is added last, in one pass over the canvas, so both
 * panels must exist by then.
 */
#include "scenes/panels_scene.h"

#include <functional>
#include <string>

#include <fmt/format.h>

#include "art/palette.h"
#include "board/game_numbers.h"
#include "dialogs/message.h"
#include "menus/button_pressed.h"
#include "menus/setting.h"
#include "menus/shop.h"
#include "platform/persistent.h"
#include "platform/ui.h"
#include "flow/game_controller.h"
#include "progress/game_manager.h"
#include "scenes/ui_build.h"
#include "services/ads_manager.h"

namespace gh {
namespace {

using ui::AddImage;
using ui::MakeButton;
using ui::MakeRect;
using ui::MakeText;
using ui::OnClick;

using namespace ui::anchor;
constexpr Color kPanelDim{0.02f, 0.03f, 0.06f, 0.62f};
// The content rests off the right edge of the design area and slides in to x = 0.
constexpr float kRestingX = 1300;

// The nested layers of a panel, outermost first. `root` gets the component and is shown or hidden,
// `content` is what moves, and `box` fills `content`, so controls placed in it slide along.
struct PanelParts {
  SceneObject* root = nullptr;
  SceneObject* content = nullptr;
  SceneObject* box = nullptr;  // the light panel the controls sit on
};

// A full-screen dim that takes every tap the panel does not (the panel is modal), the
// sliding content with its light panel, a round emblem on the top edge and a title.
PanelParts BuildPanelFrame(Engine& engine, SceneObject* canvas, const std::string& name, Vec2 size,
                           const char* emblem, const char* titleKey, const Palette& pal) {
  PanelParts parts;
  parts.root = ui::MakeFill(engine, canvas, name);
  AddImage(parts.root, "", kPanelDim);
  // Anchored at the centre but 1300 to the right: a 920 wide panel spans 840 to 1760 there, well
  // past the 540 that is half of a 1080 wide canvas. A much wider panel would need a larger
  // resting offset.
  parts.content = MakeRect(engine, parts.root, name + "Content", kCenter, size, {kRestingX, -30});
  parts.box = ui::MakeFill(engine, parts.content, name + "Box");
  AddImage(parts.box, "Panel", {}, 64);
  // Positions are those of a rectangle's centre. The 250 high badge, centred 20 above the box's
  // top edge, reaches 105 down into the box, and the title below it starts at 145.
  SceneObject* badge = MakeRect(engine, parts.box, name + "Emblem", kTop, {250, 250}, {0, 20});
  AddImage(badge, "ButtonRound", pal.panel)->raycastTarget = false;
  UiImage* glyph = AddImage(MakeRect(engine, badge, name + "EmblemGlyph", kCenter, {150, 150}), emblem, pal.accentDark);
  glyph->raycastTarget = false;
  // The emblems differ in shape, so each is fitted into the 150 square rather than stretched to
  // it.
  glyph->preserveAspect = true;
  ui::Localized(MakeText(engine, parts.box, name + "Title", "", kTop, {700, 110}, {0, -200}, 84, pal.textOnPanel,
                         TextAlign::Center, true),
                titleKey);
  return parts;
}

// The click is left to the caller, because each panel closes through its own component's Exit.
Button* CloseButton(Engine& engine, SceneObject* box, const char* name, const Palette& pal) {
  // Centred 30 in from the corner, the 130 wide button sticks out 35 past the top and right edges
  // of the box.
  auto close = MakeButton(engine, box, name, kTopRight, {130, 130}, {-30, -30}, "ButtonRound", {}, {}, "IconClose",
                          pal.textOnAccent);
  AddButtonPressed(close.button);
  return close.button;
}

// ---- shop ----

// One offer: a card with the reward's picture and amount, its caption, and the button
// that asks for the video.
struct OfferParts {
  Button* button = nullptr;
  // The icon inside the button, not the reward's picture on the card; the free offer hands it to
  // the shop as `claimIcon`.
  UiImage* icon = nullptr;
  Text* caption = nullptr;  // the button's caption
  Text* amount = nullptr;
};

// Places one card with its centre `y` from the box's top and returns the parts that differ between
// offers. The amount and the button's caption come back without their text, and the click is
// unbound: the caller must supply all three. `buttonName` is the stable name for scripts, so the
// button keeps it bare while the other objects add a suffix.
OfferParts BuildOffer(Engine& engine, SceneObject* box, const char* buttonName, float y, const char* reward,
                      const char* titleKey, const Palette& pal) {
  OfferParts parts;
  const std::string name(buttonName);
  SceneObject* card = MakeRect(engine, box, name + "Card", kTop, {820, 250}, {0, y});
  AddImage(card, "PanelDark", {}, 44)->raycastTarget = false;
  SceneObject* picture = MakeRect(engine, card, name + "Reward", {0, 0.5f}, {150, 150}, {105, 12});
  AddImage(picture, reward)->raycastTarget = false;
  parts.amount = MakeText(engine, card, name + "Amount", "", {0, 0.5f}, {170, 64}, {105, -82}, 50, pal.text,
                          TextAlign::Center, true);
  Text* title = MakeText(engine, card, name + "Title", "", {1, 1}, {580, 84}, {-310, -58}, 52, pal.text,
                         TextAlign::Center, true);
  // Translations vary in length while the title's space is fixed at 580 by 84, so the 52 size gets
  // a lower limit of 28.
  title->minSize = 28;
  ui::Localized(title, titleKey);
  // A one-space caption, unlike the {} of the icon-only buttons, because callers write to the
  // returned `caption` afterwards.
  auto button = MakeButton(engine, card, buttonName, {1, 0}, {440, 124}, {-310, 78}, "ButtonPrimary", " ",
                           pal.textOnAccent, "IconVideo", pal.textOnAccent);
  AddButtonPressed(button.button);
  parts.button = button.button;
  parts.icon = button.icon;
  parts.caption = button.caption;
  return parts;
}

// Hearts or stars the player holds: a small pill with the picture and the count.
Text* BuildHolding(Engine& engine, SceneObject* box, const std::string& name, const char* picture, float x,
                   const Palette& pal) {
  // At x -135 and 135 the two 230 wide pills span -250 to -20 and 20 to 250, which leaves a gap of
  // 40 in the middle.
  SceneObject* pill = MakeRect(engine, box, name, kTop, {230, 96}, {x, -320});
  AddImage(pill, "PanelDark", {}, 48)->raycastTarget = false;
  AddImage(MakeRect(engine, pill, name + "Icon", {0, 0.5f}, {80, 80}, {50, 2}), picture)->raycastTarget = false;
  return MakeText(engine, pill, name + "Count", "", {1, 0.5f}, {120, 80}, {-75, 0}, 56, pal.text, TextAlign::Center,
                  true);
}

// The click lambdas capture the raw `shop` pointer. The buttons sit under the same root as the
// component, so keep them there: a button moved elsewhere could outlive what it calls.
void BuildShop(Engine& engine, SceneObject* canvas, SceneFlow::Views& flow, const Palette& pal) {
  PanelParts frame = BuildPanelFrame(engine, canvas, "ShopCanvas", {920, 1300}, "IconShop", "Shop", pal);
  auto* shop = frame.root->AddComponent<Shop>();
  shop->content = frame.content;
  shop->heartsText = BuildHolding(engine, frame.box, "ShopHearts", "Heart", -135, pal);
  shop->starsText = BuildHolding(engine, frame.box, "ShopStars", "StarFull", 135, pal);

  // What one video pays, as the ad manager grants it (the shop may be built before it).
  const ADSManager* ads = ADSManager::instance.get();
  // The constants stand in while there is no ad manager. The text is made once, at build time: a
  // value of 5 becomes "+5".
  const std::string heartsPaid = fmt::format("+{}", ads ? ads->HeartsValue() : kVideoHearts);
  const std::string starsPaid = fmt::format("+{}", ads ? ads->StarsValue() : kVideoStars);
  OfferParts free = BuildOffer(engine, frame.box, "ShopFreeHearts", -530, "Heart", "ShopFreeBonus", pal);
  free.amount->text = heartsPaid;
  shop->watchAdsButton = free.button;
  shop->countDownText = free.caption;
  shop->claimIcon = free.icon;
  // Set as plain text, not bound to its key like the other two offers' captions, because the shop
  // also writes its countdown into this one.
  free.caption->text = LocalizedText("WatchAds");
  free.caption->wrap = false;  // one line, like the countdown it alternates with
  OnClick(free.button, [shop] { shop->WatchAds(); });

  // The cards are 250 high and 280 apart, so 30 stays free between them. The last one, at -1090,
  // ends at -1215 inside the 1300 high box; a fourth would need a taller panel.
  OfferParts hearts = BuildOffer(engine, frame.box, "ShopHeartsVideo", -810, "Heart", "ShopHearts", pal);
  hearts.amount->text = heartsPaid;
  ui::Localized(hearts.caption, "WatchAdsImage");
  OnClick(hearts.button, [shop] { shop->WatchAdsForHearts(); });

  OfferParts stars = BuildOffer(engine, frame.box, "ShopStarsVideo", -1090, "StarFull", "ShopStars", pal);
  stars.amount->text = starsPaid;
  ui::Localized(stars.caption, "WatchAdsImage");
  OnClick(stars.button, [shop] { shop->WatchAdsForStars(); });

  OnClick(CloseButton(engine, frame.box, "ShopClose", pal), [shop] { shop->Exit(); });
  // The flow gets the root rather than the content, so that hiding it also removes the dim and the
  // taps it catches.
  flow.shop = frame.root;
  frame.root->SetActive(false);
}

// ---- settings ----

// A big round toggle with its label under it; returns the glyph the panel swaps.
UiImage* BuildToggle(Engine& engine, SceneObject* box, const char* name, float x, const char* glyph,
                     const char* labelKey, std::function<void()> onPress, const Palette& pal) {
  // The toggles sit at x -280, 0 and 280 and are 230 wide, which leaves 50 between them and keeps
  // the outer edges, at 395, within the box's half width of 460.
  auto toggle = MakeButton(engine, box, name, kTop, {230, 230}, {x, -440}, "ButtonRound", {}, {}, glyph,
                           pal.textOnAccent);
  AddButtonPressed(toggle.button);
  OnClick(toggle.button, std::move(onPress));
  ui::Localized(MakeText(engine, box, std::string(name) + "Label", "", kTop, {300, 80}, {x, -605}, 54,
                         pal.textOnPanel, TextAlign::Center, true),
                labelKey);
  return toggle.icon;
}

// One row of the table of social buttons. The pointer to a Setting method lets a single loop bind
// a different action to each button.
struct SocialPage {
  const char* name;
  const char* glyph;
  void (Setting::*open)();
};

void BuildSetting(Engine& engine, SceneObject* canvas, SceneFlow::Views& flow, const Palette& pal) {
  PanelParts frame = BuildPanelFrame(engine, canvas, "SettingCanvas", {920, 1440}, "IconSettings", "Settings", pal);
  auto* setting = frame.root->AddComponent<Setting>();
  setting->content = frame.content;
  // `flow.dialog` has to be set before the panels are built for the address to be picked up; with
  // a null dialog the component keeps its own default.
  if (flow.dialog) setting->storePageAddress = flow.dialog->StorePageUrl();

  // Each toggle is built with its "on" glyph, and the component keeps the image so that it can
  // swap it.
  setting->musicButton = BuildToggle(engine, frame.box, "SettingsMusic", -280, "IconMusicOn", "Music",
                                     [setting] { setting->Music(); }, pal);
  setting->soundButton = BuildToggle(engine, frame.box, "SettingsSound", 0, "IconSoundOn", "Sound",
                                     [setting] { setting->Sound(); }, pal);
  setting->vibrationButton = BuildToggle(engine, frame.box, "SettingsVibration", 280, "IconVibrationOn", "Vibration",
                                         [setting] { setting->Vibration(); }, pal);

  ui::Localized(MakeText(engine, frame.box, "SettingsLanguageLabel", "", kTop, {700, 70}, {0, -715}, 46,
                         pal.textOnPanel, TextAlign::Center, false),
                "Language");
  // The caption is the language's own name, so it reads right whatever the language.
  auto language = MakeButton(engine, frame.box, "SettingsLanguage", kTop, {620, 150}, {0, -830}, "ButtonPrimary", " ",
                             pal.textOnAccent, "IconLanguage", pal.textOnAccent);
  ui::Localized(language.caption, "name");
  language.caption->wrap = false;
  AddButtonPressed(language.button);
  OnClick(language.button, [setting] { setting->ChangeLanguage(); });

  // No tint is given for the star, unlike the language icon, which takes the caption's colour.
  auto like = MakeButton(engine, frame.box, "SettingsLike", kTop, {620, 150}, {0, -1010}, "ButtonSecondary", " ",
                         pal.textOnAccent, "StarFull");
  ui::Localized(like.caption, "RateGame");
  AddButtonPressed(like.button);
  OnClick(like.button, [setting] { setting->Like(); });

  ui::Localized(MakeText(engine, frame.box, "SettingsFollowLabel", "", kTop, {700, 70}, {0, -1145}, 46,
                         pal.textOnPanel, TextAlign::Center, false),
                "FollowUs");
  const SocialPage pages[] = {{"SettingsSocial_Instagram", "IconPhoto", &Setting::Instagram},
                              {"SettingsSocial_Facebook", "IconPage", &Setting::Facebook},
                              {"SettingsSocial_Twitter", "IconBird", &Setting::Twitter}};
  // The centres run -190, 0, 190, so the 140 wide buttons have 50 between them. Another page would
  // need a new starting x to keep the row centred.
  float x = -190;
  for (const SocialPage& page : pages) {
    auto button = MakeButton(engine, frame.box, page.name, kTop, {140, 140}, {x, -1275}, "ButtonRound", {}, {},
                             page.glyph, pal.textOnAccent);
    AddButtonPressed(button.button);
    // The method pointer is copied into the lambda, because `pages` is a local array and a
    // captured reference to `page` would dangle once this function returns.
    OnClick(button.button, [setting, open = page.open] { (setting->*open)(); });
    x += 190;
  }

  OnClick(CloseButton(engine, frame.box, "SettingsClose", pal), [setting] { setting->Exit(); });
  flow.settings = frame.root;
  frame.root->SetActive(false);
}

}  // namespace

// The null camera makes the canvas an overlay; the puzzle scene's canvas passes the main camera
// instead.
SceneObject* BuildOverlayCanvas(Engine& engine, const char* name, int sortingOrder) {
  SceneObject* canvas = ui::MakeCanvas(engine, name, nullptr, sortingOrder);
  engine.DontDestroyOnLoad(canvas);
  return canvas;
}

void BuildSidePanels(Engine& engine, SceneFlow::Views& flow) {
  const Palette& pal = MenuPalette();
  // Must stay paired with EndBatch below: an early return between them would leave the batch open.
  engine.BeginBatch();
  SceneObject* canvas = BuildOverlayCanvas(engine, "PanelsCanvas", kPanelsSortingOrder);
  // Both builders leave their panel inactive, which is why the loop below passes true when it
  // collects the buttons; otherwise the hidden ones would be missed and stay silent.
  BuildSetting(engine, canvas, flow, pal);
  BuildShop(engine, canvas, flow, pal);
  // Every button of the panels clicks, after its own action: a sound just unmuted is heard.
  for (Button* button : canvas->GetComponentsInChildren<Button>(true)) OnClick(button, [] { PlayButtonClickSound(); });
  engine.EndBatch();
}

void BuildSettingsButton(Engine& engine, SceneObject* startScreen) {
  const Palette& pal = MenuPalette();
  auto button = MakeButton(engine, startScreen, "SettingsButton", kTopRight, {150, 150}, {-110, -120}, "ButtonRound",
                           {}, {}, "IconSettings", pal.textOnAccent);
  AddButtonPressed(button.button);
  // The controller is looked up at each press, not captured, and without one the press does
  // nothing, sound included. This button is not on the panels' canvas, so it has to play the click
  // sound itself.
  OnClick(button.button, [] {
    if (GameController* gc = Persistent<GameController>()) {
      PlayButtonClickSound();
      gc->flow().Setting();
    }
  });
}

}  // namespace gh
