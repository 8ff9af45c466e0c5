/*
 * Builds the logo, section carousel, level select, intro and holder canvases as trees of objects
 * in code. A builder creates the objects, attaches the menu component that runs them, and stores
 * pointers to the texts, pages and arrows in that component's fields; button lambdas lead back
 * into its methods. The small components defined here go the other way, reading menu or button
 * state each frame and changing only sprites and colours. Level counts are read while a tree is
 * being built, so its number of pages is fixed from then on. Positions are offsets from an anchor,
 * with y growing upwards, in a column 1080 units wide.
 */
#include "scenes/menu_scenes.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "art/palette.h"
#include "art/sprites.h"
#include "flow/game_controller.h"
#include "menus/all_canvas.h"
#include "menus/button_pressed.h"
#include "menus/company_logo.h"
#include "menus/inner_menu.h"
#include "menus/intro_story.h"
#include "menus/locked_notice.h"
#include "menus/menu_out.h"
#include "menus/select_level_button.h"
#include "platform/device.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"
#include "scenes/level_scene.h"
#include "scenes/ui_build.h"

namespace gh {
namespace {

using ui::AddImage;
using ui::MakeButton;
using ui::MakeFill;
using ui::MakeRect;
using ui::MakeText;
using ui::OnClick;

using namespace ui::anchor;

// Menus draw below the flow controller's canvas (10) when a panel or the dialog moves
// them onto the main camera, so those stay on top.
constexpr int kMenuSortingOrder = 5;
// Used for every section when there is no GameManager, so a preview still gets filled pages and
// continuous numbering.
constexpr int kDefaultLevelCount = 40;

std::string SectionKey(LevelType s) { return std::string(LevelTypeName(s)); }

// A section for which SectionLevelCount has no value counts as 0 levels. Callers must cope with
// that: the level select builds one empty page and the section card leaves its range blank.
int32_t LevelCount(LevelType s) {
  return GameManager::instance ? SectionLevelCount(s).value_or(0) : kDefaultLevelCount;
}

// The game-wide number of a level, also without the persistent objects (previews, tools).
int32_t GameWideNumber(LevelType s, int32_t level) {
  if (GameManager::instance) return OverallLevelNumber({s, level});
  // Levels count from 0 and the shown number from 1, hence the + 1. The sections with a lower enum
  // value are then added: level 4 with two sections before it gives 5 + 40 + 40 = 85.
  int32_t sum = level + 1;
  for (LevelType t : kAllLevelTypes)
    if (static_cast<int32_t>(t) < static_cast<int32_t>(s)) sum += LevelCount(t);
  return sum;
}

void Punch(Button* button) { AddButtonPressed(button); }

// ---- presentation helpers (looks only; the menus' behaviour is in menus/) ----

// Keeps a level button's picture in step with its state: locked, open, or the newest
// open level of its section.
class LevelButtonLook : public Component {
 public:
  // Neither pointer is owned. Both components sit on the same object as this one, so they go when
  // it goes.
  LevelButtonLook(LevelType section, int32_t level, Button* button, UiImage* face)
      : section_(section), level_(level), button_(button), face_(face) {}

 protected:
  // Refreshing on enable as well means a button that is shown again does not wait for the next
  // frame to get its picture.
  void OnEnabled() override { Refresh(); }
  void OnFrame() override { Refresh(); }

 private:
  void Refresh() {
    // Read anew each time, because the button is built locked and its state is changed from
    // elsewhere. A missing button counts as locked.
    const bool open = button_ && button_->interactable;
    // Open is tested first, so a button that cannot be pressed keeps the locked picture even when
    // its level equals the section's highest open one. With 4 as that highest level, an
    // interactable button 4 is "current" and an interactable button 2 is plain "open".
    const bool newest = open && level_ == Progress().MaxLevelOpen(section_);
    const char* name = !open ? "LevelButtonLocked" : (newest ? "LevelButtonCurrent" : "LevelButtonOpen");
    // Comparing names first avoids setting a new sprite key each frame. The name is enough, since
    // the section half of the key never changes for a given button.
    if (face_ && ParseSpriteKey(face_->sprite).name != name) face_->sprite = MakeSpriteKey(name, SectionKey(section_));
  }
  LevelType section_;
  int32_t level_;
  Button* button_;
  UiImage* face_;
};

// Dots under the pages, the one in view lit.
class PageDots : public Component {
 public:
  // Must be set before the dots can follow the pages; while it is null they keep the colours they
  // were made with.
  MenuBase* menu = nullptr;
  std::vector<UiImage*> dots;
  Color on{1, 1, 1, 1};
  Color off{1, 1, 1, 0.35f};

 protected:
  void OnFrame() override {
    if (!menu) return;
    // The index in the vector is the page number, so the dots have to be added in page order. A
    // page number outside the range simply leaves them all unlit.
    for (size_t i = 0; i < dots.size(); ++i)
      dots[i]->color = static_cast<int32_t>(i) == menu->nowPanelInView ? on : off;
  }
};

// Children of an arrow follow its visibility, which the menu sets through the arrow's alpha.
class FollowAlpha : public Component {
 public:
  UiImage* source = nullptr;
  std::vector<Graphic*> followers;

 protected:
  void OnFrame() override {
    if (!source) return;
    for (Graphic* g : followers) g->color.a = source->color.a;
  }
};

// The logo fades in over its first moments.
class FadeIn : public Component {
 public:
  std::vector<Graphic*> graphics;
  float seconds = 0.5f;

 protected:
  void OnFrame() override {
    elapsed_ += engine().time().deltaTime;
    // With the default half second, 0.25 s elapsed gives an alpha of 0.5. The clamp holds it at 1
    // afterwards, but the alpha is still written each frame, so nothing else can fade these
    // graphics while this component runs.
    const float a = std::clamp(elapsed_ / seconds, 0.0f, 1.0f);
    for (Graphic* g : graphics) g->color.a = a;
  }

 private:
  float elapsed_ = 0;
};

}  // namespace

// ---- shared menu parts ----

CounterParts BuildCounters(Engine& engine, SceneObject* parent, const Palette& pal, const std::string& section) {
  // The numbers are filled in once here. The returned pointers are what the menus use to reach the
  // texts later, so each menu has to copy them into its own fields.
  CounterParts parts;
  // The 270-unit pill is centred 175 from the edge and so reaches 175 + 135 = 310 units inwards.
  // With the stars pill mirrored, 1080 - 620 = 460 units stay free between them, and the level
  // select's title is sized to that.
  SceneObject* hearts = MakeRect(engine, parent, "HeartsCounter", kTopLeft, {270, 104}, {175, -110});
  AddImage(hearts, MakeSpriteKey("CounterPill", section), {}, 52)->raycastTarget = false;
  AddImage(MakeRect(engine, hearts, "HeartIcon", kLeft, {92, 92}, {52, 2}), "Heart")->raycastTarget = false;
  parts.hearts = MakeText(engine, hearts, "HeartsText", fmt::format("{}", Progress().Hearts()), kRight, {150, 84},
                          {-88, 0}, 60, pal.text, TextAlign::Center, true);
  // A child of the parent and not of the pill, as it sits below the pill. It starts empty, so no
  // timer shows until text is set.
  parts.heartsTimer = MakeText(engine, parent, "HeartsTimerText", "", kTopLeft, {270, 56}, {175, -192}, 40,
                               pal.textMuted, TextAlign::Center, true);

  SceneObject* stars = MakeRect(engine, parent, "StarsCounter", kTopRight, {270, 104}, {-175, -110});
  AddImage(stars, MakeSpriteKey("CounterPill", section), {}, 52)->raycastTarget = false;
  AddImage(MakeRect(engine, stars, "StarIcon", kLeft, {96, 96}, {52, 2}), "StarFull")->raycastTarget = false;
  parts.stars = MakeText(engine, stars, "StarsText", fmt::format("{}", Progress().Score()), kRight, {150, 84},
                         {-88, 0}, 60, pal.text, TextAlign::Center, true);
  return parts;
}

namespace {

// Back, map and shop along the bottom edge; the captions go into the menu's size group.
void BuildBottomBar(Engine& engine, SceneObject* parent, MenuBase* menu, const Palette& pal,
                    const std::string& section, std::function<void()> back) {
  // The widths are tight: back ends at -355 + 160 = -195 and map begins at -185, which leaves 10
  // units between them, and the same on the shop side. Widening one button means moving its
  // neighbours.
  SceneObject* bar = MakeRect(engine, parent, "MenuBottomBar", kBottom, {1080, 200}, {0, 150});
  auto backButton =
      MakeButton(engine, bar, "MenuBack", kCenter, {320, 136}, {-355, 0}, MakeSpriteKey("ButtonSecondary", section),
                 LocalizedText("Back"), pal.textOnAccent, "IconBack", pal.textOnAccent);
  // Runs exactly what the caller passed in. The map and shop handlers call menu->Click()
  // themselves, so a back callback that needs it has to include the call.
  OnClick(backButton.button, std::move(back));
  Punch(backButton.button);

  auto map = MakeButton(engine, bar, "MenuMap", kCenter, {370, 136}, {0, 0}, MakeSpriteKey("ButtonPrimary", section),
                        LocalizedText("Story"), pal.textOnAccent, "IconMap", pal.textOnAccent);
  // The raw menu pointer is captured by these handlers. That holds because the menu component is
  // on the canvas above the bar, so the buttons go away together with it.
  OnClick(map.button, [menu] {
    menu->Click();
    menu->Map();
  });
  // The pulse drives the button's own scale, so the punch goes to its icon.
  if (map.icon) map.object->AddComponent<ButtonPressed>(map.icon->object(), map.button, Vec3{0.25f, 0.25f, 0},
                                                         0.35f, 8, 0.6f);
  auto* pulse = map.object->AddComponent<AnimationController>();
  pulse->useUnscaledTime = true;
  pulse->AddState("idle", [](SceneObject* o, float) { ui::RestPulse(o); });
  // One full sine turn per unit of t: t = 0.25 is the top of the swing at 1 and t = 1 is back at
  // 0, so a repeat at whole values of t joins without a jump.
  pulse->AddState("pulse", [](SceneObject* o, float t) { ui::ShowPulse(o, 0.07f, std::sin(t * 6.2831853f)); }, true);
  // The two transitions mirror each other on one flag, so the state follows "mapUpdate" in both
  // directions. The name has to match the one set through storyButton.
  pulse->AddBoolTransition("idle", "pulse", "mapUpdate", true);
  pulse->AddBoolTransition("pulse", "idle", "mapUpdate", false);
  pulse->SetInitialState("idle");
  menu->storyButton = pulse;

  auto shop =
      MakeButton(engine, bar, "MenuShop", kCenter, {320, 136}, {355, 0}, MakeSpriteKey("ButtonSecondary", section),
                 LocalizedText("Shop"), pal.textOnAccent, "IconShop", pal.textOnAccent);
  OnClick(shop.button, [menu] {
    menu->Click();
    menu->Shop();
  });
  Punch(shop.button);

  // All three captions join one group, so a new button in this bar needs its caption added here as
  // well as its own localization below.
  for (auto* caption : {backButton.caption, map.caption, shop.caption}) menu->resizeText.push_back(caption);
  // These keys repeat the ones used for the initial captions above; change both together, or the
  // caption will switch to another text.
  ui::Localized(backButton.caption, "Back");
  ui::Localized(map.caption, "Story");
  ui::Localized(shop.caption, "Shop");
}

// The two paging arrows at the sides of the pages, at height `y`.
void BuildArrows(Engine& engine, SceneObject* parent, MenuBase* menu, float y) {
  struct Side {
    const char* name;
    const char* glyph;
    Vec2 anchor;
    float x;
    int32_t step;
  };
  // Beside the page column, wherever the screen's edges are.
  for (const Side& side : {Side{"MenuArrowLeft", "IconArrowLeft", kCenter, -468, -1},
                           Side{"MenuArrowRight", "IconArrowRight", kCenter, 468, 1}}) {
    // Both callers pass the same y as their row of pages, which centres the arrows on it. The
    // inner edge is at 468 - 60 = 408, clear of the section card (345) and of the level buttons
    // (200 + 115 = 315).
    SceneObject* arrow = MakeRect(engine, parent, side.name, side.anchor, {120, 150}, {side.x, y});
    UiImage* glyph = AddImage(arrow, side.glyph);
    glyph->preserveAspect = true;
    auto* button = arrow->AddComponent<Button>();
    // The step is copied into the handler because `side` refers to a temporary list that is gone
    // once the loop ends.
    OnClick(button, [menu, step = side.step] { menu->PageBy(step); });
    if (side.step < 0)
      menu->arrowLeft = glyph;
    else
      menu->arrowRight = glyph;
  }
}

}  // namespace

// The one source of both dot colours for the paged menus; the intro's dots take theirs from the
// panel text and accent colours instead.
PageDotColors PageDotColorsFor(const Palette& pal) { return {pal.text, WithAlpha(pal.text, 0.45f)}; }

namespace {

// Page dots centred at height `y`, in the text colour of the section's background: the page in
// view full, the others faded.
void BuildPageDots(Engine& engine, SceneObject* parent, MenuBase* menu, size_t pages, float y, const Palette& pal) {
  SceneObject* row = MakeRect(engine, parent, "PageDots", kCenter, {60.0f * static_cast<float>(pages), 40}, {0, y});
  auto* dots = row->AddComponent<PageDots>();
  dots->menu = menu;
  const PageDotColors colors = PageDotColorsFor(pal);
  dots->on = colors.current;
  dots->off = colors.other;
  for (size_t i = 0; i < pages; ++i) {
    // Centres the row on 0 with 60 units between dots: three pages give -60, 0 and 60, four give
    // -90, -30, 30 and 90.
    const float x = (static_cast<float>(i) - static_cast<float>(pages - 1) / 2.0f) * 60.0f;
    SceneObject* dot = MakeRect(engine, row, fmt::format("PageDot{}", i), kCenter, {26, 26}, {x, 0});
    UiImage* image = AddImage(dot, "IconDot", colors.other);
    image->raycastTarget = false;
    dots->dots.push_back(image);
  }
}

// A full-screen background that also takes the taps nothing else takes.
void BuildBackground(Engine& engine, SceneObject* parent, const std::string& spriteKey) {
  // Callers add this before anything else under the content, so that the later siblings lie over
  // it and get the taps first.
  SceneObject* bg = MakeFill(engine, parent, "MenuBackground");
  AddImage(bg, spriteKey);
}

// One level button with its number, its lock, and three star slots under it.
SelectLevelButton* BuildLevelButton(Engine& engine, SceneObject* grid, LevelType section, int32_t level, Vec2 at,
                                    const Palette& pal, InnerMenu* menu) {
  const std::string key = SectionKey(section);
  SceneObject* o = MakeRect(engine, grid, fmt::format("LevelButton_{}", level), kCenter, {230, 230}, at);
  UiImage* face = AddImage(o, MakeSpriteKey("LevelButtonLocked", key));
  auto* button = o->AddComponent<Button>();
  // Starts locked, and nothing in this builder opens it. Until something does, a tap goes to
  // onRefused, which tells the player what opens the level, and not to the click handler.
  button->interactable = false;
  button->disabledTint = {1, 1, 1, 1};  // the locked picture says it all
  OnClick(button, [menu] { menu->Click(); });
  button->onRefused.AddPersistentListener([section] { TellWhatOpensIt(LockedLevelReason(section)); });
  Punch(button);

  auto* select = o->AddComponent<SelectLevelButton>();
  select->button = button;
  select->text = MakeText(engine, o, "LevelNumber", "", kCenter, {170, 140}, {0, 6}, 92,
                          WithAlpha(pal.textMuted, 0.85f), TextAlign::Center, true);

  SceneObject* row = MakeRect(engine, o, "LevelStars", kCenter, {220, 76}, {0, -152});
  for (int i = 0; i < 3; ++i) {
    // Offsets of -70, 0 and 70, with the middle star raised by 8. The slot and its star share this
    // position, and the slot is made first so that the full star covers it.
    const Vec2 pos{(static_cast<float>(i) - 1) * 70.0f, i == 1 ? 8.0f : 0.0f};
    SceneObject* slot = MakeRect(engine, row, fmt::format("StarSlot{}", i), kCenter, {64, 64}, pos);
    AddImage(slot, "StarEmpty")->raycastTarget = false;
    slot->SetActive(false);
    // Slots and stars are pushed side by side, so index i means the same position in both lists.
    // Both start hidden, leaving a level without any stars shown until its state is known.
    select->starsBack.push_back(slot);
    SceneObject* star = MakeRect(engine, row, fmt::format("Star{}", i), kCenter, {64, 64}, pos);
    AddImage(star, "StarFull")->raycastTarget = false;
    star->SetActive(false);
    select->stars.push_back(star);
  }
  o->AddComponent<LevelButtonLook>(section, level, button, face);
  return select;
}

SceneObject* BuildInnerMenu(Engine& engine, SceneObject* parent, LevelType section) {
  const Palette& pal = PaletteFor(section);
  const std::string key = SectionKey(section);
  SceneObject* root = ui::MakeCanvas(engine, "LevelMenu_" + key, Camera::Main(), kMenuSortingOrder, parent);
  auto* menu = root->AddComponent<InnerMenu>();
  menu->levelType = section;

  SceneObject* content = MakeFill(engine, root, "Content");
  BuildBackground(engine, content, MakeSpriteKey("MenuBackground", key));

  CounterParts counters = BuildCounters(engine, content, pal, key);
  menu->heartsText = counters.hearts;
  menu->heartsTimerText = counters.heartsTimer;
  menu->starsText = counters.stars;

  // Between the two counters (460 units apart) with a margin on each side; a long name wraps.
  Text* title =
      MakeText(engine, content, "SectionTitle", "", kTop, {420, 130}, {0, -112}, 84, pal.text, TextAlign::Center, true);
  ui::Localized(title, key);

  // Pages: 2 columns by 4 rows of buttons. The row of pages is cut to one page's width,
  // so on a wide screen the neighbours do not show beside the page in view.
  const int32_t levels = std::max(LevelCount(section), 0);
  // Rounds up, so a partly filled last page counts. With eight buttons to a page, 17 levels give
  // 24 / 8 = 3 pages; 0 levels give 7 / 8 = 0, which is raised to 1 so that there is always a page
  // to show.
  const int32_t pages = std::max(1, (levels + kLevelButtonsPerPage - 1) / kLevelButtonsPerPage);
  SceneObject* pagesRoot = MakeRect(engine, content, "Pages", kCenter, {1080, 1340}, {0, 40});
  pagesRoot->AddComponent<RectMask>();
  for (int32_t p = 0; p < pages; ++p) {
    SceneObject* page = MakeRect(engine, pagesRoot, fmt::format("Page{}", p), kCenter, {1080, 1340},
                                 {1080.0f * static_cast<float>(p), 0});
    // Invisible, but under the pointer: a swipe that starts between buttons still counts.
    AddImage(page, "", {1, 1, 1, 0});
    // Levels and levelButtonParent grow together, one entry per page in page order, so the same
    // index finds a page and its grid.
    menu->Levels.push_back(page);
    SceneObject* grid = MakeRect(engine, page, "Buttons", kCenter, {760, 1340});
    menu->levelButtonParent.push_back(grid);
    for (int32_t k = 0; k < kLevelButtonsPerPage; ++k) {
      const int32_t level = p * kLevelButtonsPerPage + k;
      if (level >= levels) break;
      const int32_t column = k % 2, row = k / 2;
      // Button k = 5 is column 1, row 2, placed at (200, -160). The fourth row is at y = -480, and
      // its star row ends 152 + 38 = 190 below that, at -670: exactly the page's lower edge, where
      // the mask cuts. Larger spacing would clip the stars.
      const Vec2 at{column == 0 ? -200.0f : 200.0f, 480.0f - 320.0f * static_cast<float>(row)};
      BuildLevelButton(engine, grid, section, level, at, pal, menu);
    }
  }
  BuildArrows(engine, content, menu, 40);
  BuildPageDots(engine, content, menu, static_cast<size_t>(pages), -680, pal);
  BuildBottomBar(engine, content, menu, pal, key, [menu] { menu->LoadOutMenu(); });
  return root;
}

SceneObject* BuildOutMenu(Engine& engine, SceneObject* parent) {
  const Palette& pal = MenuPalette();
  // One above the level selects: the carousel slides out over the level select it opened.
  SceneObject* root = ui::MakeCanvas(engine, "SectionMenu", Camera::Main(), kMenuSortingOrder + 1, parent);
  auto* menu = root->AddComponent<MenuOut>();

  SceneObject* content = MakeFill(engine, root, "Content");
  BuildBackground(engine, content, "MenuBackground");
  CounterParts counters = BuildCounters(engine, content, pal, {});
  menu->heartsText = counters.hearts;
  menu->heartsTimerText = counters.heartsTimer;
  menu->scoreText = counters.stars;

  menu->levelNameText = MakeText(engine, content, "SectionName", "", kTop, {760, 130}, {0, -300}, 96, pal.text,
                                 TextAlign::Center, true);
  SceneObject* finished = MakeRect(engine, content, "SectionProgress", kTop, {320, 90}, {0, -405});
  AddImage(finished, "CounterPill", {}, 45)->raycastTarget = false;
  AddImage(MakeRect(engine, finished, "ProgressIcon", kLeft, {56, 56}, {48, 0}), "IconCheck", pal.star)
      ->raycastTarget = false;
  menu->levelFinishedCount = MakeText(engine, finished, "SectionFinishedCount", "", kRight, {220, 70}, {-125, 0},
                                      52, pal.text, TextAlign::Center, true);

  SceneObject* pagesRoot = MakeRect(engine, content, "Pages", kCenter, {1080, 1000}, {0, -85});
  pagesRoot->AddComponent<RectMask>();
  for (LevelType s : kAllLevelTypes) {
    const std::string key = SectionKey(s);
    const Palette& sp = PaletteFor(s);
    // The position comes from the enum value but the order in Levels from kAllLevelTypes. The two
    // agree only while the values run from 0 upwards in the list's order; otherwise dots and pages
    // would no longer match.
    SceneObject* page = MakeRect(engine, pagesRoot, "SectionPage_" + key, kCenter, {1080, 1000},
                                 {1080.0f * static_cast<float>(s), 0});
    AddImage(page, "", {1, 1, 1, 0});
    menu->Levels.push_back(page);

    // The card is the page's first child, and its lock the card's first child.
    SceneObject* card = MakeRect(engine, page, "SectionCard_" + key, kCenter, {690, 920});
    AddImage(card, MakeSpriteKey("SectionCard", key));
    auto* button = card->AddComponent<Button>();
    // The section is captured by value, so each card keeps its own after the loop has moved on.
    OnClick(button, [menu, s] { menu->LoadInnerMenu(s); });
    Punch(button);
    SceneObject* lock = MakeFill(engine, card, "SectionLock_" + key, {22, 36}, {22, 22});
    AddImage(lock, "PanelDark", {0.02f, 0.03f, 0.08f, 0.72f}, 60);
    AddImage(MakeRect(engine, lock, "SectionLockIcon", kCenter, {230, 230}, {0, 120}), "Lock")->raycastTarget = false;
    lock->SetActive(false);

    const int32_t count = LevelCount(s);
    // Without a GameManager the first section reads 1–40 and the next 41–80. The check for an
    // empty section matters because count - 1 would otherwise ask for level -1.
    const std::string range = count > 0 ? fmt::format("{}\u2013{}", GameWideNumber(s, 0), GameWideNumber(s, count - 1))
                                        : std::string();
    // Added after the lock, which has to stay the card's first child.
    MakeText(engine, card, "SectionLevels", range, kBottom, {560, 110}, {0, 120}, 64, sp.text, TextAlign::Center,
             true);
  }
  BuildArrows(engine, content, menu, -85);
  BuildPageDots(engine, content, menu, kAllLevelTypes.size(), -645, pal);
  BuildBottomBar(engine, content, menu, pal, {}, [menu] {
    menu->Click();
    menu->Back();
  });
  return root;
}

// Builds either holder; `first` picks the component type. The panel camera is looked up once,
// here, so the cameras have to exist by then; without a main camera the canvas is given null.
SceneObject* BuildHolder(Engine& engine, const char* name, bool panelCamera, int sortingOrder, bool first) {
  SceneObject* o = engine.CreateObject(name);
  // The holder first: a copy is gone before its canvas or anything under it runs.
  if (first)
    o->AddComponent<AllCanvas>();
  else
    o->AddComponent<AllCanvas1>();
  auto* canvas = o->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  if (panelCamera) {
    Camera* main = Camera::Main();
    canvas->SetCamera(main ? main->FirstChildCamera() : nullptr);
  }
  return o;
}

}  // namespace

// The template holds only the section. The palette, level count and progress are read on each
// call, so a menu built later shows the state of that moment.
Template InnerMenuTemplate(LevelType section) {
  return [section](Engine& engine, SceneObject* parent) { return BuildInnerMenu(engine, parent, section); };
}

Template OutMenuTemplate() {
  return [](Engine& engine, SceneObject* parent) { return BuildOutMenu(engine, parent); };
}

void BuildLogoScene(Engine& engine) {
  const Palette& pal = MenuPalette();
  // The camera's clear colour is the bottom of the menu background and the device theme colour its
  // top, so both blend with the picture next to them.
  BuildCameras(engine, pal.backgroundBottom);
  Device::Current().SetThemeColor(pal.backgroundTop);
  SceneObject* canvas = ui::MakeCanvas(engine, "LogoCanvas", nullptr, 0);
  AddImage(MakeFill(engine, canvas, "LogoBackground"), "MenuBackground");
  SceneObject* mark = MakeRect(engine, canvas, "Logo", kCenter, {560, 560}, {0, 120});
  // The logo and the title are created with alpha 0, matching the start of the fade. At full alpha
  // they could flash before FadeIn's first frame.
  UiImage* logo = AddImage(mark, "Logo", {1, 1, 1, 0});
  logo->preserveAspect = true;
  Text* name = MakeText(engine, canvas, "LogoTitle", "Gridhaven", kCenter, {900, 160}, {0, -280}, 120,
                        WithAlpha(pal.text, 0), TextAlign::Center, true);
  auto* fade = canvas->AddComponent<FadeIn>();
  fade->graphics = {logo, name};
  engine.CreateObject("CompanyLogo")->AddComponent<CompanyLogo>();
}

SceneObject* BuildIntroCanvas(Engine& engine, SceneObject* parent) {
  const Palette& pal = MenuPalette();
  SceneObject* panel = MakeFill(engine, parent, "IntroCanvas");
  AddImage(panel, "MenuBackground");
  auto* intro = panel->AddComponent<IntroStory>();

  intro->picture = AddImage(MakeRect(engine, panel, "IntroPlanet", kTop, {400, 400}, {0, -250}),
                            MakeSpriteKey("IntroPicture", {}, 0));
  intro->picture->raycastTarget = false;
  intro->picture->preserveAspect = true;
  intro->pictures = kIntroPictures;
  SceneObject* box = MakeRect(engine, panel, "IntroBox", kCenter, {940, 860}, {0, 40});
  AddImage(box, "Panel", {}, 60);
  intro->introText = MakeText(engine, box, "IntroText", "", kTop, {820, 600}, {0, -330}, 58, pal.textOnPanel,
                              TextAlign::Center, false);

  // The planet's name, under the story: typed on the last page, kept whatever page is shown.
  SceneObject* field = MakeRect(engine, panel, "PlanetNameField", kCenter, {660, 116}, {-70, -520});
  AddImage(field, "CounterPill", {}, 58);
  auto* input = field->AddComponent<InputField>();
  input->characterLimit = 24;
  input->textComponent = MakeText(engine, field, "PlanetName", "", kCenter, {580, 90}, {}, 54, pal.text,
                                  TextAlign::Center, true);
  Text* hint = MakeText(engine, field, "PlanetNameHint", "", kCenter, {580, 90}, {}, 46, WithAlpha(pal.textMuted, 0.8f),
                        TextAlign::Center, false);
  input->placeholder = ui::Localized(hint, "PlanetNameHint");
  SceneObject* caret = MakeRect(engine, field, "PlanetNameCaret", kCenter, {6, 64}, {});
  AddImage(caret, "", pal.text)->raycastTarget = false;
  // Hidden at first; the input field holds the pointer and decides when it shows.
  caret->SetActive(false);
  input->caret = caret;
  intro->planetsNameInputField = input;

  // The start button confirms the name: a press away from the field ends its edit.
  auto start = MakeButton(engine, panel, "IntroStart", kCenter, {124, 124}, {350, -520}, "ButtonRound", {}, {},
                          "IconCheck", pal.textOnAccent);
  intro->start = start.button;
  Punch(start.button);

  auto back = MakeButton(engine, box, "IntroBack", kBottom, {360, 140}, {-200, 90}, "ButtonSecondary",
                         LocalizedText("Back"), pal.textOnAccent, "IconArrowLeft", pal.textOnAccent);
  auto next = MakeButton(engine, box, "IntroNext", kBottom, {360, 140}, {200, 90}, "ButtonPrimary",
                         LocalizedText("Next"), pal.textOnAccent, "IconArrowRight", pal.textOnAccent);
  intro->back = back.button;
  intro->next = next.button;
  Punch(back.button);
  Punch(next.button);
  // Back comes first and next second; code that uses this list by index depends on that order.
  intro->buttonText = {ui::Localized(back.caption, "Back"), ui::Localized(next.caption, "Next")};

  // Page dots between the story and its buttons, one per page the story can have; the
  // story places them (its length depends on the language).
  constexpr size_t kDots = std::size(IntroStory::kPageKeys);
  for (size_t i = 0; i < kDots; ++i) {
    // All dots start on the same spot, since the story moves them into place. There is one per
    // page key, so a shorter story leaves some over.
    SceneObject* dot = MakeRect(engine, box, "IntroDot_" + std::to_string(i), kBottom, {40, 40}, {0, 205});
    UiImage* image = AddImage(dot, "IconDot");
    image->raycastTarget = false;
    intro->pageDots.push_back(image);
  }
  intro->dotColor = WithAlpha(pal.textOnPanel, 0.22f);
  intro->currentDotColor = pal.accent;
  // Hidden only after everything is wired, so whoever receives the panel has to activate it to
  // start the intro.
  panel->SetActive(false);
  return panel;
}

SceneObject* BuildAllCanvas(Engine& engine) {
  // Asking again returns the live holder, so callers may call this freely. The new one takes
  // sorting order 20 and the panel camera.
  if (AllCanvas* live = AllCanvas::instance.get()) return live->object();
  return BuildHolder(engine, "AllCanvas", true, 20, true);
}

SceneObject* BuildAllCanvas1(Engine& engine) {
  // Same rule for the second holder, which sorts above the first (25 over 20) and has no camera
  // set.
  if (AllCanvas1* live = AllCanvas1::instance.get()) return live->object();
  return BuildHolder(engine, "AllCanvas1", false, 25, false);
}

}  // namespace gh
