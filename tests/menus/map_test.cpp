// The world map as the start scene builds it, over the persistent objects of the menus:
// which sections count as open and when the next one opens, the upgrade button's rule,
// buying steps with stars and the refusals, damaged saved counts, opening and closing,
// the scroll limits and the reveal.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "menus/inner_menu.h"
#include "menus/map.h"
#include "menus/menu_fixture.h"
#include "menus/menu_out.h"
#include "menus/text_size_controller.h"
#include "platform/animation.h"
#include "platform/ui.h"
#include "progress/save_file.h"
#include "scenes/map_scene.h"
#include "support/flow_views.h"
#include "support/progress_edit.h"

namespace gh {
namespace {

using namespace gh::testing;

// Short names for the case tables below, in the order in which the sections follow each other. The
// case names call Building "Town".
constexpr LevelType B = LevelType::Building;
constexpr LevelType G = LevelType::Garden;
constexpr LevelType M = LevelType::Mining;
constexpr LevelType F = LevelType::Factory;
constexpr LevelType S = LevelType::Science;

// One complete game with its own map. The table tests build a new one for each case, so that a
// purchase or an opened section cannot leak into the next.
struct MapBench {
  explicit MapBench(int32_t levels = 40) : f(LanguageId::English, levels) {
    f.engine.BeginBatch();
    map = BuildWorldMap(f.engine);
    f.engine.EndBatch();
    f.Frames(1);
  }

  // A progress state: the open sections, the levels won and the steps bought of each.
  void Progress(std::vector<LevelType> open, std::map<LevelType, int32_t> won, std::map<LevelType, int32_t> bought,
                int32_t stars = 0) {
    // Writes every section, so one that a case leaves out is closed, with nothing won and nothing
    // bought. Within this struct the method hides the global function of the same name; the tests
    // use that one to read the result.
    testing::EditProgress([&](DataHolder& h) {
      for (LevelType t : kAllLevelTypes) {
        h.isSectionOpen[t] = std::find(open.begin(), open.end(), t) != open.end();
        h.maxLevelOpen[t] = won.count(t) ? won[t] : 0;
        h.achievementUnlocked[t] = bought.count(t) ? bought[t] : 0;
      }
      h.score = stars;
    });
  }

  // The areas are stored in the order of the section values, so the value serves as the index. A
  // wrong one throws instead of reading past the end.
  SceneObject* Node(LevelType t) const { return map->back.at(static_cast<size_t>(t)); }
  size_t StepsShown(LevelType t) const {
    size_t n = 0;
    // Asks for each step's own flag, so the steps of an area that is itself hidden are counted
    // too.
    for (SceneObject* step : Node(t)->children()) n += step->activeSelf() ? 1 : 0;
    return n;
  }
  float ContentY() const { return map->content->transform().localPosition.y; }
  bool Pressable(const char* name) { return FindPressableButton(f.engine, name) != nullptr; }

  MenuFixture f;
  Map* map = nullptr;
};

// Turns the list into names, so that a failed comparison prints something readable. The order
// counts: expected lists have to follow the order of the sections.
std::string Sections(const std::vector<LevelType>& list) {
  std::string s;
  for (LevelType t : list) s += std::string(LevelTypeName(t)) + " ";
  return s;
}

// ---- which sections count as open ----

struct OpenCase {
  const char* name;
  std::vector<LevelType> open;
  std::map<LevelType, int32_t> won;
  std::map<LevelType, int32_t> bought;
  // Sections open after the evaluation, including one that it has just opened.
  int32_t counter;
  // Areas the player may scroll to. It runs one ahead of the open sections when the newest of them
  // has all its steps but not all its levels.
  int32_t view;
  std::vector<LevelType> openAfter;
};

// A section opens only when the one before it has both all levels won and all steps bought. Town
// with 39 of 40 levels and 5 steps stays the only open section, but the next area may already be
// viewed; with 40 levels Garden opens and both numbers are 2. With nothing open both stay 0,
// however complete Town's record is.
TEST(WorldMap, EvaluationCountsOpenSectionsAndOpensTheOneAfterACompleteFullyUpgradedSection) {
  const std::vector<OpenCase> cases = {
      {"first run", {B}, {}, {}, 1, 1, {B}},
      {"Town won, four steps", {B}, {{B, 40}}, {{B, 4}}, 1, 1, {B}},
      {"Town upgraded, one level short", {B}, {{B, 39}}, {{B, 5}}, 1, 2, {B}},
      {"Town won and upgraded: Garden opens", {B}, {{B, 40}}, {{B, 5}}, 2, 2, {B, G}},
      {"Garden open, its area upgraded, levels short", {B, G}, {{B, 40}, {G, 10}}, {{B, 5}, {G, 5}}, 2, 3, {B, G}},
      {"every section open", {B, G, M, F, S}, {}, {}, 5, 5, {B, G, M, F, S}},
      {"no section open (damaged save)", {}, {{B, 40}}, {{B, 5}}, 0, 0, {}},
      // Factory upgraded but not won, Science open anyway: still at most five areas.
      {"more areas than there are", {B, G, M, S}, {}, {{M, 5}}, 4, 5, {B, G, M, S}},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    MapBench b;
    b.Progress(c.open, c.won, c.bought);
    // The evaluation runs here without opening the map, so progress has to be in place first.
    b.map->SetValue();
    EXPECT_EQ(b.map->openSectionCounter, c.counter);
    EXPECT_EQ(b.map->openSectionToView, c.view);
    std::vector<LevelType> openAfter;
    for (LevelType t : kAllLevelTypes)
      if (Progress().IsSectionOpen(t)) openAfter.push_back(t);
    EXPECT_EQ(Sections(openAfter), Sections(c.openAfter));
    // The content is held at the limit in force (the first area's when none is viewable).
    b.f.Frames(1);
    // The limits are counted from zero, so view 2 uses entry 1. Raising the view to at least 1
    // keeps the index from becoming -1 when no section is open.
    EXPECT_GE(b.ContentY(), kMapScrollLimits[static_cast<size_t>(std::max(c.view, 1) - 1)] - 0.01f);
  }
}

TEST(WorldMap, ASectionOpenedByTheEvaluationIsSaved) {
  MapBench b;
  b.Progress({B}, {{B, 40}}, {{B, 5}});
  b.map->SetValue();
  // Read from the file and not from memory, because an opened section that was never written would
  // be lost on the next start.
  auto loaded = LoadSaveFile();
  ASSERT_TRUE(loaded.has_value());
  const DataHolder* saved = &loaded->holder;
  EXPECT_TRUE(saved->isSectionOpen.at(G));
}

// ---- the upgrade button ----

struct ButtonCase {
  int32_t levels;
  // Replaces the area's own number of steps, so that uneven divisions can be tried on the same
  // map.
  int32_t steps;
  int32_t won;
  int32_t bought;
  bool interactable;
};

TEST(WorldMap, TheUpgradeButtonNeedsTheLevelsOfTheNextStepAndNeverOffersAStepPastTheLast) {
  const std::vector<ButtonCase> cases = {
      {40, 5, 0, 0, false},
      {40, 5, 7, 0, false},
      {40, 5, 8, 0, true},
      {40, 5, 15, 1, false},
      {40, 5, 16, 1, true},
      {40, 5, 40, 4, true},
      {40, 5, 39, 5, false},
      {40, 8, 5, 1, false},
      {40, 8, 10, 1, true},
      {30, 4, 7, 0, true},
      {30, 4, 13, 1, false},
      {30, 4, 14, 1, true},
      {42, 8, 40, 7, true},
      {42, 8, 39, 7, false},
      // All steps bought while the level count is not a multiple of the steps (and the
      // section not complete, so that it stays the newest).
      {47, 8, 46, 8, false},
      {19, 5, 18, 5, false},
      // A damaged saved count above the steps counts as all of them.
      {47, 8, 46, 12, false},
      // An area with no steps.
      {40, 0, 40, 0, false},
      // Fewer levels than steps: every step is there to buy.
      {3, 5, 0, 0, true},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.levels << " levels, " << c.steps << " steps, " << c.won << " won, "
                                      << c.bought << " bought");
    MapBench b(c.levels);
    b.Progress({B}, {{B, c.won}}, {{B, c.bought}});
    b.map->maxAchievement[B] = c.steps;
    b.map->SetValue();
    EXPECT_EQ(b.map->updateMapBtn->interactable, c.interactable);
  }
}

TEST(WorldMap, NoUpgradeIsOfferedWhileNoSectionIsOpen) {
  MapBench b;
  // Levels and stars would be enough for a purchase, so the refusal can only come from the section
  // being closed.
  b.Progress({}, {{B, 40}}, {}, 50);
  b.map->Show();
  EXPECT_FALSE(b.map->updateMapBtn->interactable);
  // Both ways into a purchase are tried, and neither may take stars.
  b.map->UpdateMap();
  EXPECT_FALSE(b.map->SetUpdate());
  EXPECT_EQ(Progress().Score(), 50);
}

// ---- buying ----

TEST(WorldMap, TheLastStepOfACompleteSectionOpensTheNextAndScrollsUpToIt) {
  MapBench b;
  // The last step costs 5 of the 12 stars and completes a section whose levels are all won.
  b.Progress({B}, {{B, 40}}, {{B, 4}}, 12);
  b.map->Show();
  // Waits out the glide that follows opening, so that the movement after the purchase starts from
  // a known place.
  b.f.Seconds(3);
  EXPECT_NEAR(b.ContentY(), kMapScrollLimits[0], 0.01f);
  // Taken after opening, so that only sounds of the purchase are counted.
  const size_t sounds = b.f.Plays(SoundType::MapUpdate);

  // No frame passes between this call and the checks down to the saved file. Payment, the new
  // step, the opening of Garden and the save are all done when it returns.
  ASSERT_TRUE(b.map->SetUpdate());
  EXPECT_EQ(Progress().Score(), 7);
  EXPECT_EQ(b.map->starsText->text, "7");
  EXPECT_EQ(Progress().MapStepsBought(B), 5);
  EXPECT_EQ(b.StepsShown(B), 5u);
  EXPECT_EQ(b.f.Plays(SoundType::MapUpdate), sounds + 1);
  EXPECT_TRUE(Progress().IsSectionOpen(G));
  EXPECT_EQ(b.map->openSectionCounter, 2);
  auto loaded = LoadSaveFile();
  ASSERT_TRUE(loaded.has_value());
  const DataHolder* saved = &loaded->holder;
  EXPECT_TRUE(saved->isSectionOpen.at(G));
  EXPECT_EQ(saved->achievementUnlocked.at(B), 5);
  EXPECT_EQ(saved->score, 7);

  // Only the scrolling needs time: the content glides from the first area's limit to the second's.
  b.f.Seconds(8);
  EXPECT_NEAR(b.ContentY(), kMapScrollLimits[1], 0.01f);
  // Garden's area: nothing bought, not enough levels won for a step.
  EXPECT_FALSE(b.map->updateMapBtn->interactable);
}

// The flight: only to an area not shown before (the first opening, one opened by a purchase),
// in a fixed time however slow the frames; otherwise the map opens on the newest area at once.
TEST(WorldMap, TheMapFliesOnlyToAnAreaNotShownBeforeAndNeverForLong) {
  MapBench b;
  b.Progress({B, G}, {{B, 40}, {G, 40}}, {{B, 5}, {G, 4}}, 5);
  b.map->Show();
  ASSERT_TRUE(b.map->Flying()) << "the first opening shows Garden's area";
  // Slow frames, each half a second long but stepped as the backend caps them (a tenth): the
  // flight still ends within its time of the frames' real lengths.
  int frames = 0;
  while (b.map->Flying() && frames < 100) {
    b.f.engine.Step(0.1f, 0.5f);
    ++frames;
  }
  EXPECT_LE(frames * 0.5f, kMapFlightPause + kMapFlightSeconds + 0.5f);
  EXPECT_NEAR(b.ContentY(), kMapScrollLimits[1], 0.01f);

  // Closed, scrolled elsewhere, opened again: no flight, the newest area at once.
  b.map->ScrollBy(3000);
  b.map->Return();
  b.map->Show();
  EXPECT_FALSE(b.map->Flying());
  EXPECT_NEAR(b.ContentY(), kMapScrollLimits[1], 0.01f);

  // Garden's last step opens Mining: a flight up to it, from Garden's area.
  ASSERT_TRUE(b.map->SetUpdate());
  ASSERT_TRUE(Progress().IsSectionOpen(M));
  EXPECT_TRUE(b.map->Flying());
  b.f.Seconds(kMapFlightPause + kMapFlightSeconds + 0.05f);
  EXPECT_FALSE(b.map->Flying());
  EXPECT_NEAR(b.ContentY(), kMapScrollLimits[2], 0.01f);
  b.map->Return();
  b.map->Show();
  EXPECT_FALSE(b.map->Flying()) << "Mining's area has been shown";
}

// The map's Back and the back key return to what the map was opened from (the whole way, a
// scene load between, is played by tests/e2e/map_back_to_level_select.script).
TEST(WorldMap, ClosingTheMapOpenedFromALevelSelectMakesThatLevelSelectAgain) {
  MapBench b;
  b.Progress({B, G}, {{B, 40}}, {{B, 5}});
  b.f.gameController->flow().Menu(b.f.gameController->flow().LoadInnerMenu(G));
  b.f.Frames(3);
  ASSERT_NE(InnerMenu::instance.get(), nullptr);
  FindPressableButton(b.f.engine, "MenuMap")->Press();
  b.f.Frames(3);
  ASSERT_TRUE(b.map->isOpen());
  b.f.engine.input().PressBack();
  b.f.Frames(3);
  EXPECT_FALSE(b.map->isOpen());
  ASSERT_NE(InnerMenu::instance.get(), nullptr);
  EXPECT_EQ(InnerMenu::instance->levelType, G);
}

TEST(WorldMap, TheBoughtStepGrowsOnItsAreaAndTheStarsFollow) {
  MapBench b;
  // 16 levels won are just enough for the second step, which is 2 times 8.
  b.Progress({B}, {{B, 16}}, {{B, 1}}, 30);
  b.map->Show();
  b.f.Frames(2);
  EXPECT_EQ(b.StepsShown(B), 1u);
  // The area's picture has the built step in it (and no rubble under it).
  UiImage* picture = b.Node(B)->GetComponent<UiImage>();
  EXPECT_EQ(picture->sprite, MakeSpriteKey("MapArea", "Building", 1));
  ASSERT_TRUE(b.map->SetUpdate());
  // Steps are children of the area in the order of purchase, so index 1 is the second step.
  SceneObject* step = b.Node(B)->child(1);
  EXPECT_TRUE(step->activeSelf());
  EXPECT_FALSE(b.Node(B)->child(2)->activeSelf());
  b.f.Frames(2);
  auto* anim = step->GetComponent<AnimationController>();
  ASSERT_NE(anim, nullptr);
  // While the step grows, its own object is scaled below full size and the area's picture still
  // shows one step. The picture changes only when the growing ends, otherwise the finished step
  // would be visible beneath the growing one.
  EXPECT_EQ(anim->currentState(), "grow");
  EXPECT_LT(step->transform().localScale.x, 1.0f);
  EXPECT_EQ(picture->sprite, MakeSpriteKey("MapArea", "Building", 1));  // still rubble while it grows
  // Long enough for the growing to end and the state to change.
  b.f.Seconds(1.5f);
  EXPECT_EQ(anim->currentState(), "built");
  EXPECT_EQ(picture->sprite, MakeSpriteKey("MapArea", "Building", 2));
  EXPECT_FLOAT_EQ(step->transform().localScale.x, 1.0f);
  EXPECT_EQ(b.map->starsText->text, "25");
}

// One attempt to buy a step of Building: what the player has, whether it succeeds, and the stars
// left.
struct SpendCase {
  const char* name;
  int32_t stars;
  int32_t bought;
  bool buys;
  int32_t starsAfter;
};

TEST(WorldMap, AStepIsBoughtOnlyWithTheStarsForItAndOnlyWhileOneIsLeft) {
  const std::vector<SpendCase> cases = {
      {"exactly the price", 5, 0, true, 0}, {"more than the price", 13, 2, true, 8},
      {"one short", 4, 0, false, 4},        {"none at all (spending them would do nothing)", 0, 0, false, 0},
      {"in debt", -3, 0, false, -3},        {"every step bought", 50, 5, false, 50},
  };
  for (const SpendCase& c : cases) {
    SCOPED_TRACE(c.name);
    MapBench b;
    b.Progress({B}, {{B, 39}}, {{B, c.bought}}, c.stars);
    b.map->SetValue();
    const size_t shown = b.StepsShown(B);
    EXPECT_EQ(b.map->SetUpdate(), c.buys);
    EXPECT_EQ(Progress().Score(), c.starsAfter);
    EXPECT_EQ(Progress().MapStepsBought(B), c.bought + (c.buys ? 1 : 0));
    EXPECT_EQ(b.StepsShown(B), shown + (c.buys ? 1 : 0));
  }
}

TEST(WorldMap, APurchaseThatOpensASectionLeavesTheCountdownAndAPanelSlideRunning) {
  MapBench b;
  b.Progress({B}, {{B, 40}}, {{B, 4}}, 10);
  Progress().SetHearts(2, false);
  b.map->Show();
  b.f.Frames(2);
  b.map->PanelSwipe();  // lowering the button panel
  b.f.Frames(3);
  const float lowered = b.map->panelDown->transform().localPosition.y;
  ASSERT_GT(b.map->buttonPanel->transform().localPosition.y, lowered);

  ASSERT_TRUE(b.map->SetUpdate());
  EXPECT_TRUE(Progress().IsSectionOpen(G));
  EXPECT_TRUE(b.map->down.running());
  b.map->heartsTimerText->text.clear();
  b.f.Seconds(4);
  EXPECT_FLOAT_EQ(b.map->buttonPanel->transform().localPosition.y, lowered);
  EXPECT_FALSE(b.map->heartsTimerText->text.empty());
}

struct PulseCase {
  const char* name;
  int32_t won;
  int32_t stars;
  bool pulses;
};

TEST(WorldMap, AfterAPurchaseThePulseGoesOnOnlyWhileAnotherStepCanBeBought) {
  const std::vector<PulseCase> cases = {
      {"stars spent", 40, 7, false},
      {"stars for another step", 40, 12, true},
      {"the next step needs more levels won", 16, 12, false},
  };
  for (const PulseCase& c : cases) {
    SCOPED_TRACE(c.name);
    MapBench b;
    b.Progress({B}, {{B, c.won}}, {{B, 1}}, c.stars);
    b.f.gameController->results().ShowMapUpgrade(true);
    b.map->Show();
    EXPECT_TRUE(b.map->buttonUpdateAnim->GetBool("mapUpdate"));
    ASSERT_TRUE(b.map->SetUpdate());
    EXPECT_EQ(b.f.gameController->results().MapUpgradeShown(), c.pulses);
    EXPECT_EQ(b.map->buttonUpdateAnim->GetBool("mapUpdate"), c.pulses);
  }
}

// The start screen's map button asks the map's own question wherever it is set: as the start
// screen shows, and as a win is recorded.
TEST(WorldMap, TheStartScreensMapButtonPulsesOnlyWhenTheMapWouldOfferAStep) {
  struct Case {
    const char* name;
    std::vector<LevelType> open;
    int32_t won, bought, stars;  // in the newest open section
    bool pulses;
  };
  const std::vector<Case> cases = {
      {"8 wins, 5 stars", {B}, 8, 0, 5, true},
      {"9 wins, one step bought, stars enough", {B}, 9, 1, 20, false},
      {"8 wins, too few stars", {B}, 8, 0, 4, false},
      {"the whole game won and bought", {B, G, M, F, S}, 40, 5, 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapBench b;
    const LevelType newest = c.open.back();
    std::map<LevelType, int32_t> won, bought;
    for (LevelType t : c.open) {
      won[t] = t == newest ? c.won : 40;
      bought[t] = t == newest ? c.bought : 5;
    }
    b.Progress(c.open, won, bought, c.stars);
    testing::EditProgress([](DataHolder& h) {
      h.tutorial = true;
      h.levelStars[B][0] = 3;  // the level won again below adds no star
    });
    b.map->SetValue();
    ASSERT_EQ(b.map->UpgradeAvailable(), c.pulses);
    // Whatever the button showed before, the start screen asks again.
    b.f.gameController->results().ShowMapUpgrade(!c.pulses);
    b.f.gameController->flow().SetCamera();
    EXPECT_EQ(b.f.gameController->results().MapUpgradeShown(), c.pulses);
    // A win of a level already won (no stars added) asks too.
    b.f.gameController->results().ShowMapUpgrade(!c.pulses);
    b.f.gameManager->level = {LevelType::Building, 0};
    LevelResultData result;
    result.isWin = true;
    result.levelStars = 1;
    b.f.gameController->results().Win(result);
    EXPECT_EQ(b.f.gameController->results().MapUpgradeShown(), c.pulses);
  }
}

// ---- damaged saved counts ----

struct ClampCase {
  // The count as found in the save, and the count the map works with after bringing it into the
  // range 0 to 5.
  int32_t saved;
  int32_t used;
};

TEST(WorldMap, ASavedStepCountOutsideTheAreaIsTakenWithinIt) {
  for (const ClampCase& c :
       {ClampCase{9, 5}, ClampCase{5, 5}, ClampCase{-2, 0}, ClampCase{-2147483647 - 1, 0}, ClampCase{2147483647, 5}}) {
    SCOPED_TRACE(c.saved);
    MapBench b;
    LogCapture log;
    b.Progress({B, G}, {{B, 40}, {G, 39}}, {{B, 5}, {G, c.saved}}, 20);
    b.map->Show();
    EXPECT_EQ(Progress().MapStepsBought(G), c.used);
    EXPECT_EQ(b.StepsShown(G), static_cast<size_t>(c.used));
    EXPECT_EQ(log.Count(LogLevel::Warning), c.saved == c.used ? 0u : 1u);
    EXPECT_EQ(b.map->SetUpdate(), c.used < 5);
    EXPECT_EQ(Progress().Score(), c.used < 5 ? 15 : 20);
  }
}

// ---- opening and closing ----

TEST(WorldMap, ShowSetsTheCaptionsAndOneSizeEqualiserHowEverOftenItOpens) {
  MapBench b;
  b.Progress({B}, {{B, 8}}, {}, 3);
  for (int i = 0; i < 3; ++i) {
    b.map->Show();
    b.f.Frames(3);
    b.map->Return();
  }
  b.map->Show();
  EXPECT_TRUE(b.map->isOpen());
  EXPECT_EQ(b.map->button1->text, LocalizedText("Update"));
  EXPECT_EQ(b.map->costText->text, "5");
  EXPECT_EQ(b.map->button2->text, LocalizedText("Back"));
  EXPECT_EQ(b.map->button3->text, LocalizedText("Shop"));
  EXPECT_EQ(b.map->object()->GetComponentsInChildren<TextSizeController>(true).size(), 1u);
  for (const char* name : {"MapUpgrade", "MapBack", "MapShop", "MapArrowDown"}) EXPECT_TRUE(b.Pressable(name)) << name;
  EXPECT_FALSE(b.Pressable("MapArrowUp"));
}

TEST(WorldMap, OnOpeningTheUpgradeButtonPulsesOnlyWhenAPressCanBuyAStep) {
  struct Case {
    const char* name;
    int32_t won;
    int32_t stars;
    bool pulses;
  };
  for (const Case& c : {Case{"a step to buy", 8, 10, true}, Case{"too few stars", 8, 3, false},
                        Case{"too few levels won", 5, 10, false}}) {
    SCOPED_TRACE(c.name);
    MapBench b;
    b.Progress({B}, {{B, c.won}}, {}, c.stars);
    b.f.gameController->results().ShowMapUpgrade(true);
    b.map->Show();
    EXPECT_EQ(b.map->buttonUpdateAnim->GetBool("mapUpdate"), c.pulses);
    EXPECT_EQ(b.map->arrowAnim->GetBool("mapUpdate"), c.pulses);
  }
}

TEST(WorldMap, ClosingWithTooFewStarsClearsTheFlag) {
  MapBench b;
  b.Progress({B}, {{B, 8}}, {}, 3);
  b.f.gameController->results().ShowMapUpgrade(true);
  b.map->Show();
  ASSERT_TRUE(b.Pressable("MapBack"));
  FindPressableButton(b.f.engine, "MapBack")->Press();
  EXPECT_FALSE(b.map->isOpen());
  EXPECT_FALSE(b.f.gameController->results().MapUpgradeShown());
}

TEST(WorldMap, TheBackKeyClosesTheMapAndNotAlsoOpensTheQuitPanel) {
  MapBench b;
  SceneObject* quit = b.f.engine.CreateObject("ExitPanel");
  quit->SetActive(false);
  EditFlowViews(*b.f.gameController, [&](SceneFlow::Views& v) { v.quitPanel = quit; });
  b.Progress({B}, {}, {});
  b.map->Show();
  b.f.Frames(1);
  b.f.engine.input().PressBack();
  b.f.Frames(1);
  EXPECT_FALSE(b.map->isOpen());
  EXPECT_FALSE(quit->activeSelf());
  // With the map closed, the key is the quit panel's again.
  b.f.engine.input().PressBack();
  b.f.Frames(1);
  EXPECT_TRUE(quit->activeSelf());
}

TEST(WorldMap, TheArrowsSlideTheButtonPanelAndOnlyTheShownOneIsPressable) {
  MapBench b;
  b.Progress({B}, {{B, 8}}, {}, 10);
  b.f.gameController->results().ShowMapUpgrade(true);
  b.map->Show();
  b.f.Frames(2);
  FindPressableButton(b.f.engine, "MapArrowDown")->Press();
  b.f.Seconds(3);
  EXPECT_FLOAT_EQ(b.map->buttonPanel->transform().localPosition.y, b.map->panelDown->transform().localPosition.y);
  EXPECT_FALSE(b.Pressable("MapArrowDown"));
  ASSERT_TRUE(b.Pressable("MapArrowUp"));
  FindPressableButton(b.f.engine, "MapArrowUp")->Press();
  b.f.Seconds(3);
  EXPECT_FLOAT_EQ(b.map->buttonPanel->transform().localPosition.y, b.map->panelUp->transform().localPosition.y);
  EXPECT_TRUE(b.Pressable("MapUpgrade"));
  // The arrow hands the pulse on to the upgrade button.
  EXPECT_FALSE(b.map->arrowAnim->GetBool("mapUpdate"));
  EXPECT_TRUE(b.map->buttonUpdateAnim->GetBool("mapUpdate"));
}

// ---- window shapes ----

// However wide the window, the map stands in a column as wide as the reference canvas: its
// view, counters, title, labels and buttons inside it, none over another.
TEST(WorldMap, AWideWindowLaysTheMapOutInAPortraitColumn) {
  MapBench b;
  b.Progress({B, G}, {{B, 40}}, {{B, 5}});
  b.map->Show();
  b.f.Seconds(2);
  struct Shape {
    int w, h;
  };
  for (const Shape& shape : {Shape{1920, 1080}, Shape{540, 960}, Shape{412, 915}, Shape{2400, 1080}}) {
    SCOPED_TRACE(fmt::format("{}x{}", shape.w, shape.h));
    const float scale = std::min(shape.w / 1080.0f, shape.h / 1920.0f);
    const float left = (shape.w - 1080 * scale) / 2, right = left + 1080 * scale;
    std::map<std::string, UiRect> rects;
    for (const char* name : {"MapView", "HeartsCounter", "StarsCounter", "MapTitle", "MapUpgrade", "MapBack", "MapShop",
                             "MapLabel_Garden", "MapTopBand"}) {
      SceneObject* o = b.f.engine.FindObject(name);
      ASSERT_NE(o, nullptr) << name;
      const UiRect r = ComputeUiGeometry(*o, shape.w, shape.h).ScreenBounds();
      EXPECT_GE(r.xMin, left - 0.5f) << name;
      EXPECT_LE(r.xMax, right + 0.5f) << name;
      rects[name] = r;
    }
    EXPECT_NEAR(rects["MapView"].width(), 1080 * scale, 0.5f);
    EXPECT_NEAR(rects["MapView"].height(), static_cast<float>(shape.h), 0.5f);
    for (auto [a, c] :
         {std::pair{"HeartsCounter", "MapTitle"}, std::pair{"MapTitle", "StarsCounter"},
          std::pair{"MapBack", "MapShop"}, std::pair{"MapUpgrade", "MapBack"}, std::pair{"MapUpgrade", "MapShop"}}) {
      const UiRect overlap = rects[a].Intersect(rects[c]);
      EXPECT_TRUE(overlap.width() <= 0 || overlap.height() <= 0) << a << " over " << c;
    }
  }
}

// ---- scrolling ----

TEST(WorldMap, TheContentStaysBetweenTheLimitInForceAndTheBottomOfTheMap) {
  MapBench b;
  // Three open sections with nothing bought make three viewable areas, so the third limit, at
  // index 2, applies.
  b.Progress({B, G, M}, {}, {});
  b.map->Show();
  b.f.Seconds(10);
  EXPECT_NEAR(b.ContentY(), kMapScrollLimits[2], 0.01f);
  // The limit is the lowest y allowed: a large negative scroll stops at it, and a large positive
  // one stops at the bottom of the map.
  b.map->ScrollBy(-5000);
  EXPECT_NEAR(b.ContentY(), kMapScrollLimits[2], 0.01f);
  b.map->ScrollBy(100000);
  EXPECT_NEAR(b.ContentY(), b.map->TopScroll(), 0.01f);
  // The upper bound must not lie below the first area's limit, or no position would be left for a
  // player who has only that area.
  EXPECT_GE(b.map->TopScroll(), kMapScrollLimits[0]);
  // A finger drag moves the content with it, within the same bounds.
  const float before = b.ContentY();
  // The drag begins with the content at the bottom of the map, so there is room for it to move
  // towards the limit.
  b.f.engine.input().PressPointer({540, 1000});
  b.f.Frames(1);
  for (int i = 1; i <= 4; ++i) {
    // Moved in four parts with a frame after each, because the map follows the pointer from frame
    // to frame.
    b.f.engine.input().MovePointer({540, 1000 + 100.0f * static_cast<float>(i)});
    b.f.Frames(1);
  }
  b.f.engine.input().ReleasePointer({540, 1400});
  b.f.Frames(1);
  EXPECT_LT(b.ContentY(), before - 100);
  EXPECT_GE(b.ContentY(), kMapScrollLimits[2] - 0.01f);
  // Moved below the limit by anything else, the content is put back the next frame.
  b.map->content->transform().localPosition.y = 10;
  b.f.Frames(1);
  EXPECT_NEAR(b.ContentY(), kMapScrollLimits[2], 0.01f);
}

TEST(WorldMap, OnlyTheAreasInViewAreShown) {
  MapBench b;
  b.Progress({B}, {}, {});
  b.map->Show();
  b.f.Frames(2);
  EXPECT_TRUE(b.Node(B)->activeSelf());
  // Garden borders on the area in view and is left out of this check; the ones further up have to
  // be hidden.
  for (LevelType t : {M, F, S}) EXPECT_FALSE(b.Node(t)->activeSelf()) << LevelTypeName(t);

  // Changes the progress under the same map. Opening it again has to evaluate everything anew.
  b.Progress({B, G, M, F, S}, {}, {{B, 5}, {S, 2}});
  b.map->Show();
  // Allows for the long glide from the first area to the fifth.
  b.f.Seconds(12);
  ASSERT_NEAR(b.ContentY(), kMapScrollLimits[4], 0.01f);
  EXPECT_TRUE(b.Node(S)->activeSelf());
  for (LevelType t : {B, G, M}) EXPECT_FALSE(b.Node(t)->activeSelf()) << LevelTypeName(t);
  // Hidden areas keep their bought steps for when they come into view.
  EXPECT_EQ(b.StepsShown(B), 5u);
  EXPECT_EQ(b.StepsShown(S), 2u);
}

TEST(WorldMap, AtEachLimitTheTopOfTheNewestViewableAreaMeetsTheTopOfTheView) {
  MapBench b;
  for (LevelType t : kAllLevelTypes) {
    const auto* rect = b.Node(t)->GetComponent<RectTransform>();
    // With the content at y equal to this distance, the area's top edge lies at the top of the
    // view. The test ties the table of limits to the layout: whoever moves an area has to change
    // its limit as well.
    const float top = -rect->anchoredPosition().y;  // below the content's top
    EXPECT_NEAR(top, kMapScrollLimits[static_cast<size_t>(t)], 0.05f) << LevelTypeName(t);
    // Each area has one child for each step, and the number of steps the map allows has to match,
    // because a purchase shows the child with the step's index.
    EXPECT_EQ(b.Node(t)->childCount(), 5u);
    EXPECT_EQ(b.map->maxAchievement[t], 5);
  }
}

}  // namespace
}  // namespace gh
