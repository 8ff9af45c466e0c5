/*
 * Drives the page row of MenuBase through a bare subclass in a headless engine. Build makes a
 * canvas with pages 1080 units apart and two arrows, and the tests turn pages by PanelInView,
 * OnBeginDrag, PageBy or a simulated pointer. A swipe or arrow click changes nowPanelInView at
 * once, while the pages' own positions follow over later frames. So the tests read the page
 * number, and for swipes the targets in allPanelPosition, right after the call, and the final
 * positions only after GlideOut has stepped the engine.
 */
#include "menus/menu_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu_fixture.h"
#include "scenes/ui_build.h"

namespace gh {
namespace {

using testing::MenuFixture;

class TestMenu : public MenuBase {
 protected:
  // MenuStart works on what the menu holds when it starts, so Build fills Levels and both arrows
  // before it steps the first frame.
  void OnStarted() override { MenuStart(); }
};

class MenuBaseTest : public ::testing::Test {
 protected:
  // A menu of `pages` pages in a row at the designed pitch, page 0 at (0, -40).
  TestMenu* Build(int pages) {
    // The canvas is made without a camera, so the panel camera the start test finds on it was put
    // there by the menu.
    SceneObject* root = ui::MakeCanvas(f.engine, "TestMenu", nullptr, 5);
    menu = root->AddComponent<TestMenu>();
    SceneObject* content = ui::MakeFill(f.engine, root, "Content");
    // The bar is a sibling of the pages, so the chain of parents above it holds no page and a drag
    // from it belongs to none.
    outside = ui::MakeRect(f.engine, content, "TopBar", {0.5f, 1}, {1080, 200}, {0, -100});
    ui::AddImage(outside, "Panel");
    for (int i = 0; i < pages; ++i) {
      SceneObject* page = ui::MakeRect(f.engine, content, "Page" + std::to_string(i), {0.5f, 0.5f}, {1080, 1000},
                                       {1080.0f * static_cast<float>(i), -40});
      // Alpha 0 keeps the page invisible, yet this is its only graphic, and the pointer drag test
      // needs the page to be hit.
      ui::AddImage(page, "", {1, 1, 1, 0});
      menu->Levels.push_back(page);
    }
    menu->arrowLeft = ui::AddImage(ui::MakeRect(f.engine, content, "Left", {0, 0.5f}, {100, 100}, {60, 0}), "IconArrowLeft");
    menu->arrowRight = ui::AddImage(ui::MakeRect(f.engine, content, "Right", {1, 0.5f}, {100, 100}, {-60, 0}), "IconArrowRight");
    f.Frames(1);
    return menu;
  }
  float X(int page) const { return menu->Levels[static_cast<size_t>(page)]->transform().localPosition.x; }
  PointerEventData BeginDrag(float dx, SceneObject* under) {
    PointerEventData e;
    e.delta = {dx, 0};
    // The handler is given the object and its whole parent chain, so a page counts as hovered also
    // when something inside it was touched. A null object leaves the list empty.
    if (under) {
      e.hovered.push_back(under);
      for (SceneObject* p = under->parent(); p; p = p->parent()) e.hovered.push_back(p);
    }
    return e;
  }
  // At most 300 frames, five seconds of game time. It returns quietly if the glide is still
  // running then, so callers check the flags or positions afterwards.
  void GlideOut(int maxFrames = 300) {
    for (int i = 0; i < maxFrames && menu->gliding(); ++i) f.Frames(1);
  }

  MenuFixture f;
  TestMenu* menu = nullptr;
  SceneObject* outside = nullptr;
};

TEST_F(MenuBaseTest, StartTakesThePitchTheContentAndThePanelCamera) {
  Build(3);
  EXPECT_EQ(menu->offset, 1080);
  EXPECT_EQ(menu->content, menu->object()->child(0));
  ASSERT_EQ(menu->allPanelPosition.size(), 3u);
  EXPECT_EQ(menu->positionFirstPanel, (Vec3{0, -40, 0}));
  Camera* panelCamera = Camera::Main()->object()->child(0)->GetComponent<Camera>();
  EXPECT_EQ(menu->object()->GetComponent<Canvas>()->RenderCamera(), panelCamera);
}

TEST_F(MenuBaseTest, PanelInViewLaysTheRowOutAroundThePageInView) {
  Build(4);
  menu->PanelInView(2);
  EXPECT_EQ(menu->nowPanelInView, 2);
  // With page 2 of four in view the x positions are -2160, -1080, 0 and 1080. No frame is stepped
  // here: PanelInView places the pages directly instead of gliding.
  for (int j = 0; j < 4; ++j) {
    EXPECT_FLOAT_EQ(X(j), 1080.0f * static_cast<float>(j - 2)) << "page " << j;
    EXPECT_FLOAT_EQ(menu->Levels[static_cast<size_t>(j)]->transform().localPosition.y, -40);
    EXPECT_EQ(menu->allPanelPosition[static_cast<size_t>(j)], menu->Levels[static_cast<size_t>(j)]->transform().localPosition);
  }
  // The row is always rebuilt from page 0's resting place, whatever page was in view.
  menu->PanelInView(0);
  EXPECT_FLOAT_EQ(X(0), 0);
  EXPECT_FLOAT_EQ(X(3), 3240);
}

TEST_F(MenuBaseTest, ArrowsShowWhereThereIsAPageToGoTo) {
  struct Case {
    int pages, inView;
    float left, right;
  };
  // The left arrow needs a page before the one in view and the right arrow a page after it, so a
  // single page shows neither. A hidden arrow has alpha 0.
  for (const Case& c : {Case{1, 0, 0, 0}, Case{3, 0, 0, 1}, Case{3, 1, 1, 1}, Case{3, 2, 1, 0}, Case{2, 1, 1, 0}}) {
    Build(c.pages);
    menu->PanelInView(c.inView);
    EXPECT_EQ(menu->arrowLeft->color, (Color{1, 1, 1, c.left})) << c.pages << " pages, page " << c.inView;
    EXPECT_EQ(menu->arrowRight->color, (Color{1, 1, 1, c.right})) << c.pages << " pages, page " << c.inView;
    menu->object()->engine().Destroy(menu->object());
    f.Frames(1);
  }
}

TEST_F(MenuBaseTest, SwipeLeftGlidesToTheNextPageAndClearsTheFlags) {
  Build(3);
  menu->PanelInView(0);
  PointerEventData e = BeginDrag(-120, menu->Levels[0]);
  menu->OnBeginDrag(e);
  EXPECT_EQ(menu->nowPanelInView, 1);
  EXPECT_TRUE(menu->fingerSwipe && menu->swipe);
  // The targets are already those of page 1 in view: (0 - 1) * 1080 for page 0 and (2 - 1) * 1080
  // for page 2.
  EXPECT_FLOAT_EQ(menu->allPanelPosition[0].x, -1080);
  EXPECT_FLOAT_EQ(menu->allPanelPosition[2].x, 1080);
  f.Frames(1);
  EXPECT_LT(X(0), 0);  // on its way, not there at once
  EXPECT_GT(X(0), -1080);
  GlideOut();
  EXPECT_FALSE(menu->fingerSwipe || menu->swipe || menu->clickSwipe);
  EXPECT_NEAR(X(0), -1080, 1.0f);
  EXPECT_NEAR(X(1), 0, 1.0f);
}

TEST_F(MenuBaseTest, SwipePastEitherEndGlidesBackToTheSamePage) {
  Build(2);
  menu->PanelInView(0);
  PointerEventData right = BeginDrag(80, menu->Levels[0]);
  menu->OnBeginDrag(right);
  EXPECT_EQ(menu->nowPanelInView, 0);
  EXPECT_TRUE(menu->fingerSwipe && menu->swipe);  // set also when no page change was possible
  menu->Levels[0]->transform().localPosition.x = 140;  // where the finger left it
  GlideOut();
  EXPECT_FALSE(menu->fingerSwipe || menu->swipe);
  EXPECT_NEAR(X(0), 0, 1.0f);

  menu->PanelInView(1);
  PointerEventData left = BeginDrag(0, menu->Levels[1]);  // no movement counts as a move left
  menu->OnBeginDrag(left);
  EXPECT_EQ(menu->nowPanelInView, 1);
}

TEST_F(MenuBaseTest, SwipeThatStartsOutsideEveryPageDoesNothing) {
  Build(3);
  menu->PanelInView(1);
  PointerEventData e = BeginDrag(-200, outside);
  menu->OnBeginDrag(e);
  EXPECT_EQ(menu->nowPanelInView, 1);
  EXPECT_FALSE(menu->fingerSwipe || menu->swipe);
  EXPECT_FLOAT_EQ(menu->allPanelPosition[0].x, -1080);
}

TEST_F(MenuBaseTest, PointerDragOnAPageTurnsItAndPlaysTheSwipeCue) {
  Build(3);
  menu->PanelInView(0);
  const size_t before = f.Plays(SoundType::MenuSwipe);
  // x = 800 lies on page 0 and clear of the right arrow, which spans 970 to 1070, so the drag
  // begins on the page itself.
  f.Drag({800, 1000}, -400);
  EXPECT_EQ(menu->nowPanelInView, 1);
  EXPECT_GT(f.Plays(SoundType::MenuSwipe), before);
  EXPECT_EQ(menu->arrowLeft->color.a, 1);  // the arrows follow during the drag
  GlideOut();
  EXPECT_NEAR(X(1), 0, 1.0f);
  // A drag that starts on the top bar leaves the pages alone.
  f.Drag(MenuFixture::CenterOf(outside), -400);
  EXPECT_EQ(menu->nowPanelInView, 1);
}

TEST_F(MenuBaseTest, ArrowClickGlidesOnePageAndStopsAtTheEnds) {
  Build(2);
  menu->PanelInView(0);
  menu->PageBy(-1);
  EXPECT_EQ(menu->nowPanelInView, 0);
  // Unlike a swipe at the end of the row, a click with no page to go to raises no flag and starts
  // no glide.
  EXPECT_FALSE(menu->clickSwipe);
  menu->PageBy(1);
  EXPECT_EQ(menu->nowPanelInView, 1);
  EXPECT_TRUE(menu->clickSwipe);
  EXPECT_EQ(menu->arrowRight->color.a, 0);
  GlideOut();
  EXPECT_FALSE(menu->clickSwipe);
  EXPECT_NEAR(X(1), 0, 1.0f);
  menu->PageBy(1);
  EXPECT_EQ(menu->nowPanelInView, 1);
}

TEST_F(MenuBaseTest, DownSlidesTheContentToTheHeightAndEnds) {
  Build(1);
  RoutineHandle h = menu->StartRoutine(menu->Down(-500));
  f.Frames(1);
  const float afterOne = menu->content->transform().localPosition.y;
  EXPECT_LT(afterOne, 0);
  EXPECT_GT(afterOne, -500);
  f.Seconds(8);
  // The slide may stop a little beyond the height, so the test asks for at or below -500 and not
  // for the exact value.
  EXPECT_LE(menu->content->transform().localPosition.y, -500);
  EXPECT_FALSE(h.running());
}

}  // namespace
}  // namespace gh
