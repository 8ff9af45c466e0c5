/*
 * Runs the section carousel in a headless engine and checks which page comes into view, what its
 * texts and locks show, and where a tap, a drag or Back leads. The baseline progress is written
 * before the menu opens, because the page in view at opening follows from the open sections. Input
 * goes through the fixture's pointer or straight to the menu's methods, and results are read from
 * the menu's public fields, the flow and the sound counts. A last case checks that the shared
 * canvas holders stay single across scene loads.
 */
#include "menus/menu_out.h"

#include <gtest/gtest.h>

#include "flow/scene_flow.h"
#include "menus/all_canvas.h"
#include "menus/inner_menu.h"
#include "menus/menu_fixture.h"
#include "support/progress_edit.h"

namespace gh {
namespace {

using testing::MenuFixture;

class MenuOutTest : public ::testing::Test {
 protected:
  // The member f is already built when this body runs, so the persistent objects exist before the
  // progress is edited. The baseline is Building alone open and maxLevelOpen at 0 everywhere;
  // cases add to it.
  MenuOutTest() {
    testing::EditProgress([](DataHolder& h) {
      for (LevelType t : kAllLevelTypes) {
        h.isSectionOpen[t] = false;
        h.maxLevelOpen[t] = 0;
      }
      h.isSectionOpen[LevelType::Building] = true;
    });
  }
  MenuOut* Open() {
    f.Open(OutMenuTemplate());
    return MenuOut::instance.get();
  }
  // Both helpers go by child order: the card is the page's first child and the lock is the card's
  // first child, so reordering either in the template points them at another object.
  static SceneObject* LockOf(SceneObject* page) { return page->child(0)->child(0); }
  static SceneObject* CardOf(SceneObject* page) { return page->child(0); }

  MenuFixture f;
};

TEST_F(MenuOutTest, OnlyTheFirstSectionOpenShowsItWithTheOthersLocked) {
  testing::EditProgress([&](DataHolder& h) { h.maxLevelOpen[LevelType::Building] = 12; });
  MenuOut* menu = Open();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Levels.size(), 5u);
  EXPECT_EQ(menu->nowPanelInView, 0);
  EXPECT_EQ(menu->arrowLeft->color.a, 0);
  EXPECT_EQ(menu->arrowRight->color.a, 1);
  EXPECT_FALSE(LockOf(menu->Levels[0])->activeSelf());
  for (size_t k = 1; k < 5; ++k) EXPECT_TRUE(LockOf(menu->Levels[k])->activeSelf()) << k;
  EXPECT_EQ(menu->levelNameText->text, LocalizedText("Building"));
  EXPECT_NE(menu->levelNameText->text, "Building");  // the shipped name, not the key
  EXPECT_EQ(menu->levelFinishedCount->text, "12/40");
  EXPECT_EQ(menu->heartsText->text, std::to_string(Progress().Hearts()));
  EXPECT_EQ(menu->scoreText->text, std::to_string(Progress().Score()));
}

TEST_F(MenuOutTest, TheNewestOpenSectionIsInView) {
  testing::EditProgress([&](DataHolder& h) {
    h.isSectionOpen[LevelType::Garden] = true;
    h.maxLevelOpen[LevelType::Building] = 40;
    h.maxLevelOpen[LevelType::Garden] = 3;
  });
  MenuOut* menu = Open();
  EXPECT_EQ(menu->nowPanelInView, 1);
  EXPECT_EQ(menu->levelNameText->text, LocalizedText("Garden"));
  EXPECT_EQ(menu->levelFinishedCount->text, "3/40");
  EXPECT_FALSE(LockOf(menu->Levels[1])->activeSelf());
  EXPECT_TRUE(LockOf(menu->Levels[2])->activeSelf());
}

TEST_F(MenuOutTest, TappingALockedSectionOnlyPlaysTheRefusal) {
  MenuOut* menu = Open();
  // Page 2 is locked under the baseline and has to be brought into view by hand, since the menu
  // opens on page 0.
  menu->PanelInView(2);
  const size_t before = f.Plays(SoundType::NotEnough);
  f.Tap(CardOf(menu->Levels[2]));  // the tap lands on the lock, the card takes it
  EXPECT_EQ(f.Plays(SoundType::NotEnough), before + 1);
  EXPECT_FALSE(f.gameController->flow().MenuRequested());
  // A whole second passes so that a slide or handover starting late would still show as moved
  // content or a vanished menu.
  f.Seconds(1);
  EXPECT_TRUE(MenuOut::instance);
  EXPECT_EQ(menu->content->transform().localPosition.y, 0);
}

TEST_F(MenuOutTest, OpeningASectionSlidesOutAndHandsOverToItsLevelSelect) {
  testing::EditProgress([&](DataHolder& h) { h.isSectionOpen[LevelType::Garden] = true; });
  MenuOut* menu = Open();
  f.gameController->flow().AdoptMenu(menu->object());
  // The weak reference can tell when the carousel is destroyed; the plain menu pointer cannot, so
  // it is read only while the carousel lives.
  WeakRef<SceneObject> carousel(menu->object());
  f.Tap(CardOf(menu->Levels[1]));
  f.Frames(3);  // the flow's two-frame handshake
  ASSERT_TRUE(InnerMenu::instance);
  EXPECT_EQ(InnerMenu::instance->levelType, LevelType::Garden);
  EXPECT_TRUE(carousel);
  EXPECT_LT(menu->content->transform().localPosition.y, 0);  // on its way down
  // The two menus coexist during the slide. Another 30 frames must be enough for the carousel to
  // go while the level select stays.
  f.Seconds(0.5f);
  EXPECT_FALSE(carousel);
  EXPECT_TRUE(InnerMenu::instance);
}

TEST_F(MenuOutTest, DragToTheNextPageUpdatesTheTextsAtOnce) {
  testing::EditProgress([&](DataHolder& h) {
    h.isSectionOpen[LevelType::Garden] = true;
    h.maxLevelOpen[LevelType::Building] = 40;
  });
  MenuOut* menu = Open();
  ASSERT_EQ(menu->nowPanelInView, 1);
  const Vec2 start = MenuFixture::CenterOf(CardOf(menu->Levels[1]));
  f.engine.input().PressPointer(start);
  f.Frames(1);
  // Moving 60 to the left is enough to turn page 1 into page 2 before the release.
  f.engine.input().MovePointer({start.x - 60, start.y});
  f.Frames(1);  // still dragging: the page and its texts have changed
  EXPECT_EQ(menu->nowPanelInView, 2);
  EXPECT_EQ(menu->levelNameText->text, LocalizedText("Mining"));
  EXPECT_EQ(menu->levelFinishedCount->text, "0/40");
  f.engine.input().ReleasePointer({start.x - 60, start.y});
  f.Frames(1);
  EXPECT_FALSE(f.gameController->flow().MenuRequested());  // a swipe never opens the section under it
}

TEST_F(MenuOutTest, ArrowClickFollowsWithTheTexts) {
  MenuOut* menu = Open();
  // No frame is stepped after PageBy, so the texts have to change within the call itself.
  menu->PageBy(1);
  EXPECT_EQ(menu->levelNameText->text, LocalizedText("Garden"));
}

TEST_F(MenuOutTest, BackReturnsToTheStartScreen) {
  f.engine.RegisterScene("Logo", [](Engine&) {});
  f.engine.RegisterScene("StartScene", [](Engine&) {});
  f.engine.LoadSceneNow("StartScene");
  MenuOut* menu = Open();
  f.gameController->flow().AdoptMenu(menu->object());
  WeakRef<SceneObject> carousel(menu->object());
  menu->Back();
  f.Frames(1);
  EXPECT_FALSE(carousel);
}

// Nobody tells the carousel: the progress's own events do (a video's reward, the map's purchase).
TEST_F(MenuOutTest, CountersAndLocksFollowAChangeMadeElsewhere) {
  MenuOut* menu = Open();
  // The checks follow with no frame between, so the menu must react inside each setter rather than
  // on its next update.
  Progress().SetScore(33, false);
  Progress().SetHearts(4, false);
  EXPECT_EQ(menu->scoreText->text, "33");
  EXPECT_EQ(menu->heartsText->text, "4");
  ASSERT_TRUE(LockOf(menu->Levels[1])->activeSelf());
  Progress().OpenSection(LevelType::Garden);
  EXPECT_FALSE(LockOf(menu->Levels[1])->activeSelf());
}

TEST(AllCanvasTest, TheFirstHolderOfEachKindSurvivesAndLaterCopiesGo) {
  MenuFixture f;
  f.engine.RegisterScene("A", [](Engine& e) {
    BuildAllCanvas(e);
    e.CreateObject("Copy")->AddComponent<AllCanvas>();
    BuildAllCanvas1(e);
  });
  f.engine.LoadSceneNow("A");
  SceneObject* first = AllCanvas::instance->object();
  SceneObject* first1 = AllCanvas1::instance->object();
  EXPECT_EQ(first->name(), "AllCanvas");
  EXPECT_EQ(f.engine.FindObject("Copy"), nullptr);
  f.engine.LoadSceneNow("A");  // the scene brings its own holders again
  EXPECT_EQ(AllCanvas::instance->object(), first);
  EXPECT_EQ(AllCanvas1::instance->object(), first1);
  // Comparing instance alone would miss a surplus holder left in the scene, so the root objects
  // are counted too.
  int holders = 0;
  for (SceneObject* o : f.engine.RootObjects()) holders += (o->GetComponent<AllCanvas>() != nullptr) ? 1 : 0;
  EXPECT_EQ(holders, 1);
}

}  // namespace
}  // namespace gh
