/*
 * Checks the level-select menu of a section against the progress it is drawn from: unlocked
 * buttons, stars, numbers, the page in view, the counters, and the ways out to a level or the
 * carousel. The button tests write the progress first and open the menu afterwards. The counter
 * tests do the reverse, so that the open menu has to notice the change itself. The global progress
 * and InnerMenu::instance are shared state, which is why the fixture starts from a known progress.
 */
#include "menus/inner_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "flow/scene_flow.h"
#include "menus/menu_fixture.h"
#include "menus/menu_out.h"
#include "menus/select_level_button.h"
#include "support/progress_edit.h"

namespace gh {
namespace {

using testing::MenuFixture;

class InnerMenuTest : public ::testing::Test {
 protected:
  // The member f is constructed before this body runs, so the reset comes after whatever the
  // fixture sets up. The baseline is Building open with no level won and the other sections
  // closed; a test adds just what it needs.
  InnerMenuTest() {
    testing::EditProgress([](DataHolder& h) {
      for (LevelType t : kAllLevelTypes) {
        h.isSectionOpen[t] = false;
        h.maxLevelOpen[t] = 0;
        h.levelStars[t] = {};
      }
      h.isSectionOpen[LevelType::Building] = true;
    });
  }
  // Returns a plain pointer that the menu's destruction leaves dangling; a test that destroys the
  // menu must open another one.
  InnerMenu* Open(LevelType section) {
    f.Open(InnerMenuTemplate(section));
    return InnerMenu::instance.get();
  }
  static int ActiveCount(const std::vector<SceneObject*>& marks) {
    int n = 0;
    for (SceneObject* o : marks) n += o->activeSelf() ? 1 : 0;
    return n;
  }

  MenuFixture f;
};

TEST_F(InnerMenuTest, FirstLevelOfAnOpenSectionIsTheOnlyOneUnlocked) {
  testing::EditProgress([&](DataHolder& h) { h.isSectionOpen[LevelType::Garden] = true; });
  InnerMenu* menu = Open(LevelType::Garden);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->levelButton.size(), 40u);
  EXPECT_EQ(menu->currentLevel, 1);
  EXPECT_EQ(menu->nowPanelInView, 0);
  SelectLevelButton* first = menu->levelButton[0];
  EXPECT_TRUE(first->button->interactable);
  EXPECT_EQ(first->text->color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(ActiveCount(first->starsBack), 3);
  EXPECT_EQ(ActiveCount(first->stars), 0);
  for (size_t i = 1; i < menu->levelButton.size(); ++i) {
    SelectLevelButton* b = menu->levelButton[i];
    EXPECT_FALSE(b->button->interactable) << i;
    // The locked tint itself is left free; it just has to differ from the white of an unlocked
    // number.
    EXPECT_NE(b->text->color, (Color{1, 1, 1, 1})) << i;
    EXPECT_EQ(ActiveCount(b->starsBack), 0) << i;
  }
  // Game-wide numbers: Building's 40 levels come first.
  EXPECT_EQ(first->text->text, "41");
  // The last index is 39, so the number is 40 + 39 + 1 = 80.
  EXPECT_EQ(menu->levelButton[39]->text->text, "80");
}

TEST_F(InnerMenuTest, ButtonsShowTheStarsEarned) {
  testing::EditProgress([&](DataHolder& h) {
    // Four levels won are indices 0 to 3, which makes index 4 the newest unlocked one. Level 2 has
    // no star entry on purpose: it must show three empty slots. Index 5 is locked and shows no
    // slots at all.
    h.maxLevelOpen[LevelType::Building] = 4;
    h.levelStars[LevelType::Building] = {{0, 3}, {1, 1}, {3, 2}};
  });
  InnerMenu* menu = Open(LevelType::Building);
  struct Case {
    size_t level;
    int slots, stars;
  };
  for (const Case& c : {Case{0, 3, 3}, Case{1, 3, 1}, Case{2, 3, 0}, Case{3, 3, 2}, Case{4, 3, 0}, Case{5, 0, 0}}) {
    SelectLevelButton* b = menu->levelButton[c.level];
    EXPECT_EQ(ActiveCount(b->starsBack), c.slots) << "level " << c.level;
    EXPECT_EQ(ActiveCount(b->stars), c.stars) << "level " << c.level;
  }
  // The count is one-based: four won gives 5, just as none won gives 1 in an open section.
  EXPECT_EQ(menu->currentLevel, 5);
  EXPECT_EQ(menu->levelButton[0]->text->text, "1");
}

TEST_F(InnerMenuTest, ShowStarsNeverHidesAndSurvivesTooFewMarks) {
  SelectLevelButton* b = Open(LevelType::Building)->levelButton[7];
  b->ShowStars(2);
  // A lower count after a higher one must leave the two stars already shown.
  b->ShowStars(0);
  EXPECT_EQ(ActiveCount(b->stars), 2);
  testing::LogCapture log;
  // One mark is left for three stars, so the call runs past the end of the list.
  b->stars.resize(1);
  b->ShowStars(3);  // a configuration fault: logged, not a crash
  EXPECT_GE(log.Count(LogLevel::Error), 1u);
}

TEST_F(InnerMenuTest, PageInViewHoldsTheLastUnlockedLevel) {
  struct Case {
    int32_t maxLevelOpen;
    int32_t page;
  };
  // The page is maxLevelOpen / 8, held at the last of the five pages: 15 gives 1, 16 gives 2, and
  // 40 would give 5 but stays at 4.
  for (const Case& c : {Case{0, 0}, Case{7, 0}, Case{8, 1}, Case{15, 1}, Case{16, 2}, Case{39, 4}, Case{40, 4}}) {
    testing::EditProgress([&](DataHolder& h) { h.maxLevelOpen[LevelType::Building] = c.maxLevelOpen; });
    InnerMenu* menu = Open(LevelType::Building);
    EXPECT_EQ(menu->SetPanel(), c.page) << "maxLevelOpen " << c.maxLevelOpen;
    EXPECT_EQ(menu->nowPanelInView, c.page) << "maxLevelOpen " << c.maxLevelOpen;
    // The old menu goes, and a frame passes, before the next case opens its own with a new count.
    f.engine.Destroy(menu->object());
    f.Frames(1);
  }
}

TEST_F(InnerMenuTest, ClosedSectionHasNothingUnlockedOrNumbered) {
  // The open flag outranks the saved count: with 12 won, an open section would give current level
  // 13 and page 1, but here both stay 0.
  testing::EditProgress([&](DataHolder& h) { h.maxLevelOpen[LevelType::Mining] = 12; });
  InnerMenu* menu = Open(LevelType::Mining);
  EXPECT_EQ(menu->currentLevel, 0);
  EXPECT_EQ(menu->nowPanelInView, 0);
  for (SelectLevelButton* b : menu->levelButton) {
    EXPECT_FALSE(b->button->interactable);
    EXPECT_EQ(b->text->text, "");
  }
}

TEST_F(InnerMenuTest, TappingAnUnlockedLevelAsksForItsSceneAndLockedOnesDoNothing) {
  testing::EditProgress([&](DataHolder& h) {
    h.isSectionOpen[LevelType::Garden] = true;
    h.maxLevelOpen[LevelType::Garden] = 12;
  });
  InnerMenu* menu = Open(LevelType::Garden);
  f.Frames(60);  // the glide to page 1 is over
  Progress().SetHearts(0, false);
  // Twelve won makes index 12 the newest unlocked level, and index 13 the first locked one.
  f.Tap(menu->levelButton[12]->object());
  // no heart: remembered for after a video
  EXPECT_EQ(f.gameController->flow().AfterADsLevel(), (LevelId{LevelType::Garden, 12}));
  // Cleared so that a value found after the next tap could come from that tap alone.
  f.gameController->flow().SetAfterADsLevel(std::nullopt);
  f.Tap(menu->levelButton[13]->object());
  EXPECT_EQ(f.gameController->flow().AfterADsLevel(), std::nullopt);

  bool loaded = false;
  // A level's scene is named by its section and zero-based index.
  f.engine.RegisterScene("Garden9", [&loaded](Engine&) { loaded = true; });
  Progress().SetHearts(3, false);
  menu->LoadLevel(9);
  f.Frames(1);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(f.engine.activeSceneName(), "Garden9");
}

// Nobody tells the menu: the progress's own events do.
TEST_F(InnerMenuTest, CountersFollowAChangeMadeElsewhere) {
  InnerMenu* menu = Open(LevelType::Building);
  Progress().SetScore(17, false);
  Progress().SetHearts(2, false);
  EXPECT_EQ(menu->starsText->text, "17");
  EXPECT_EQ(menu->heartsText->text, "2");
  Progress().ContinueForStars(4);
  // The four stars are taken from the score: 17 - 4 = 13.
  EXPECT_EQ(menu->starsText->text, "13");
}

TEST_F(InnerMenuTest, HeartCountdownShowsMinutesAndSecondsOrFilled) {
  Text* hearts = Open(LevelType::Building)->heartsText;
  Text* timer = InnerMenu::instance->heartsTimerText;
  struct Case {
    TimeSpan left;
    const char* shown;
  };
  Progress().SetHearts(3, false);
  // Seconds are padded to two digits and minutes are not. Whole hours are dropped: 1 h 5 min 3 s
  // shows as 5:03.
  for (const Case& c : {Case{TimeSpan::FromSeconds(4 * 60 + 7), "4:07"}, Case{TimeSpan::FromMinutes(12), "12:00"},
                        Case{TimeSpan::FromSeconds(3600 + 5 * 60 + 3), "5:03"}, Case{TimeSpan::FromSeconds(9), "0:09"}}) {
    testing::EditProgress([&](DataHolder& h) { h.regenHeartsTimer = c.left; });
    // No frame runs between the edit and this check, so the change itself must refresh the text.
    EXPECT_EQ(timer->text, c.shown);
    EXPECT_EQ(hearts->text, "3");
  }
  Progress().SetHearts(f.gameManager->maxHearts, false);
  EXPECT_EQ(timer->text, LocalizedText("Filled"));
  EXPECT_NE(timer->text, "Filled");  // the shipped text, not the key
  EXPECT_EQ(hearts->text, std::to_string(f.gameManager->maxHearts));
}

TEST_F(InnerMenuTest, HeartCountdownFollowsTheRunningTimerUntilTheMenuGoes) {
  InnerMenu* menu = Open(LevelType::Building);
  Progress().SetHearts(1, false);
  testing::EditProgress([&](DataHolder& h) { h.regenHeartsTimer = TimeSpan::FromMinutes(20); });
  // Just over a second takes the countdown below 20:00. The check reads the minutes alone, so it
  // does not depend on the exact second.
  f.Seconds(1.1f);
  EXPECT_EQ(menu->heartsText->text, "1");
  EXPECT_EQ(menu->heartsTimerText->text.substr(0, 3), "19:");  // heart regeneration counts down too
  WeakRef<Text> timer(menu->heartsTimerText);
  f.engine.Destroy(menu->object());
  f.Seconds(1.1f);  // the ticks that follow reach no text of the menu gone
  EXPECT_FALSE(timer);
  EXPECT_LT(Progress().RegenHeartsTimer(), TimeSpan::FromSeconds(20 * 60 - 1));
}

TEST_F(InnerMenuTest, BackReplacesTheMenuWithTheCarouselOnTheSecondFrame) {
  InnerMenu* menu = Open(LevelType::Building);
  // The flow has to hold this menu to be able to replace it.
  f.gameController->flow().AdoptMenu(menu->object());
  WeakRef<SceneObject> inner(menu->object());
  menu->LoadOutMenu();
  EXPECT_TRUE(f.gameController->flow().MenuRequested());
  f.Frames(1);
  // The request is pending after one frame; the carousel does not exist yet.
  EXPECT_FALSE(MenuOut::instance);
  f.Frames(1);
  ASSERT_TRUE(MenuOut::instance);
  EXPECT_FALSE(inner);
  EXPECT_EQ(f.gameController->flow().Carousel(), MenuOut::instance->object());
}

}  // namespace
}  // namespace gh
