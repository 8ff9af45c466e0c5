// Scene flow: starting a level needs a heart, the next level after a win, the section's
// end, the menu handshake, the start action and the return to the start screen.
#include <gtest/gtest.h>

#include <functional>

#include "board/level_events.h"
#include "platform/camera.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "support/flow_views.h"
#include "support/level_fixture.h"
#include "support/progress_edit.h"

namespace gh {
namespace {

using namespace gh::testing;

// Exercises moving between the start screen, the menus and the levels, in an engine whose scenes
// are small two-tile levels. A test asks the controller's flow for a load or a menu, runs frames
// so that the request is carried out, then looks at the active scene, the panels and the menus
// made. Hearts, open sections and score sit in the shared progress, which tests edit directly to
// set up a case. The clock test builds its own fixture because it needs a time limit.
LevelData Level(LevelType type, int32_t number) {
  LevelData level = MakeLevel({{{kTileSource, R}, {kTileRobot, T, 270}}});
  level.levelType = type;
  level.levelNumber = number;
  return level;
}

// Holds the engine with its registered scenes and a tally of menus made. A test that wants menus
// has to wire its own templates into the flow's views first.
class Flow : public ::testing::Test {
 protected:
  Flow() {
    // Levels count from 0, so 20 of them make Building19 the last of its section.
    for (int n = 0; n < 20; ++n) Register(LevelType::Building, n);
    for (int n = 0; n < 15; ++n) Register(LevelType::Garden, n);
  }
  void Register(LevelType type, int n) {
    LevelData level = Level(type, n);
    // The level is captured by value because the scene is built when it is loaded, long after
    // Register has returned.
    f.engine.RegisterScene(LevelSceneName({type, n}), [level](Engine& e) { BuildLevelScene(e, level); });
  }
  // A menu template that records each instantiation.
  Template Counted(const std::string& name) {
    // The returned template keeps a pointer to this fixture for the tally, so it must not be
    // called after the test ends.
    return [this, name](Engine& e, SceneObject* parent) {
      ++made[name];
      return e.CreateObject(name, parent);
    };
  }
  LevelFixture f;
  std::map<std::string, int> made;
};

TEST_F(Flow, WithoutAHeartTheLevelWaitsForAVideoAndIsRemembered) {
  f.engine.LoadSceneNow("StartScene");
  // With no hearts the request below must not leave the start scene. The level asked for is kept,
  // and LoadAfterADsLevel later starts it without being told which one.
  Progress().SetHearts(0, false);
  f.gameController->flow().LoadLevel({LevelType::Garden, 3});
  f.Frames(2);
  EXPECT_EQ(f.engine.activeSceneName(), "StartScene");
  EXPECT_EQ(f.Dialog(), MessageType::GetHeartsAndStartLevel);
  EXPECT_EQ(f.gameController->flow().AfterADsLevel(), (LevelId{LevelType::Garden, 3}));
  Progress().SetHearts(1, false);  // what the video's reward does, then it starts the level
  f.gameController->flow().LoadAfterADsLevel();
  f.Frames(2);
  EXPECT_EQ(f.engine.activeSceneName(), "Garden3");
  // The count is still 1 after the start scene and then a level: entering Garden3 did not start
  // the background music again.
  EXPECT_EQ(f.audio.PlayCount("Background"), 1u) << "levels have their own music";
}

TEST_F(Flow, NextLevelLoadsOnceHoweverOftenItIsPressed) {
  f.engine.LoadSceneNow("Building4");
  f.Frames(1);
  Events<LevelWon>::Raise(f.engine, {});  // Building4 won
  f.gameController->flow().NextLevel();
  // The second press comes before any frame has run, so the first load is still pending and must
  // be the one that counts: Building4 leads to Building5, not beyond.
  f.gameController->flow().NextLevel();
  // The won state is cleared by the call itself, before the new scene is there.
  EXPECT_FALSE(f.gameController->results().Won());
  // The load may take several frames. The loop stops at the first frame with the new scene and
  // gives up after ten, so a load that never comes fails the check below instead of hanging.
  for (int i = 0; i < 10 && f.engine.activeSceneName() != "Building5"; ++i) f.Frames(1);
  EXPECT_EQ(f.engine.activeSceneName(), "Building5");
  f.Frames(2);
  EXPECT_FALSE(f.gameController->flow().LevelIsLoading());
  EXPECT_EQ(CurrentLevel(), (LevelId{LevelType::Building, 5}));
}

TEST_F(Flow, TheWinPanelsMenuPressedWhileTheNextLevelLoadsIsIgnored) {
  // Next, then the menu button a frame later: the next level comes, with no menu over it.
  EditFlowViews(*f.gameController, [&](SceneFlow::Views& v) {
    // Without a template here no menu could be made and the count of 0 at the end would prove
    // nothing.
    v.levelSelects = {{LevelType::Building, Counted("BuildingMenu")}};
  });
  f.engine.LoadSceneNow("Building4");
  f.Frames(1);
  Events<LevelWon>::Raise(f.engine, {});  // Building4 won
  f.gameController->flow().NextLevel();
  // One frame puts the menu press inside the load, rather than in the same frame as the press on
  // Next.
  f.Frames(1);
  f.gameController->flow().Menu();
  for (int i = 0; i < 10 && f.engine.activeSceneName() != "Building5"; ++i) f.Frames(1);
  f.Frames(3);
  EXPECT_EQ(f.engine.activeSceneName(), "Building5");
  EXPECT_EQ(made["BuildingMenu"], 0);
  ASSERT_NE(Player::instance.get(), nullptr);
  // The ignored press must not reach the new level either: its player exists and has not been
  // marked as having lost.
  EXPECT_NE(Player::instance->State().phase, LevelPhase::Lost);
}

TEST_F(Flow, AfterTheLastLevelOfASectionTheSectionEndPanelShows) {
  // As a child of the controller's object the panel outlives the scene load that follows, so the
  // flow's view of it stays valid.
  SceneObject* sectionEnd = f.engine.CreateObject("SectionEnd", f.gameController->object());
  sectionEnd->SetActive(false);
  EditFlowViews(*f.gameController, [&](SceneFlow::Views& v) { v.sectionEnd = sectionEnd; });
  f.engine.LoadSceneNow("Building19");
  f.Frames(1);
  f.gameController->flow().NextLevel();
  f.Frames(5);
  EXPECT_EQ(f.engine.activeSceneName(), "Building19");
  EXPECT_TRUE(f.gameController->flow().wired().sectionEnd->activeSelf());
  // No level follows Building19, so the flow must not be left waiting for a load that will not
  // come.
  EXPECT_FALSE(f.gameController->flow().LevelIsLoading());
}

TEST_F(Flow, AMenuIsMadeOnTheSecondFrameAndALaterRequestReplacesAPendingOne) {
  f.engine.LoadSceneNow("StartScene");
  EditFlowViews(*f.gameController, [&](SceneFlow::Views& v) {
    v.levelSelects = {{LevelType::Building, Counted("BuildingMenu")}, {LevelType::Garden, Counted("GardenMenu")}};
    v.carousel = Counted("Carousel");
  });
  // Both requests are made before a frame runs. The Garden one takes the place of the Building
  // one, so a single menu comes out of the two calls.
  f.gameController->flow().Menu(f.gameController->flow().LoadInnerMenu(LevelType::Building));
  f.gameController->flow().Menu(f.gameController->flow().LoadInnerMenu(LevelType::Garden));
  f.Frames(1);
  // This has to come before the lookups below, since reading a missing name with [] adds it to the
  // map with a count of 0.
  EXPECT_TRUE(made.empty());
  f.Frames(1);
  EXPECT_EQ(made["GardenMenu"], 1);
  EXPECT_EQ(made["BuildingMenu"], 0);
  // With a level menu open, the next request is the carousel, and the level menu goes.
  f.gameController->flow().Menu();
  // The carousel needs the same two frames as a level menu.
  f.Frames(2);
  EXPECT_EQ(made["Carousel"], 1);
  EXPECT_FALSE(f.gameController->flow().LevelSelect());
  EXPECT_TRUE(f.gameController->flow().Carousel());
}

TEST_F(Flow, FirstPlayShowsTheIntroThenTheTutorialThenTheNewestOpenSection) {
  f.engine.LoadSceneNow("StartScene");
  HiddenFlowPanel(*f.gameController, &SceneFlow::Views::intro, "Intro");
  EditFlowViews(*f.gameController, [&](SceneFlow::Views& v) {
    v.levelSelects = {{LevelType::Building, Counted("BuildingMenu")}, {LevelType::Garden, Counted("GardenMenu")}};
  });
  // FirstPlay picks its step from the saved progress. With nothing done yet it shows the intro,
  // with the intro seen it loads Building0, and with the tutorial done too it opens a level menu.
  f.gameController->flow().FirstPlay();
  EXPECT_TRUE(f.gameController->flow().wired().intro->activeSelf());
  testing::EditProgress([&](DataHolder& h) { h.intro = true; });
  f.gameController->flow().FirstPlay();
  f.Frames(1);
  EXPECT_EQ(f.engine.activeSceneName(), "Building0");
  // The step before ended in Building0, so the test goes back to the start scene before asking for
  // a menu.
  f.engine.LoadSceneNow("StartScene");
  testing::EditProgress([&](DataHolder& h) {
    h.tutorial = true;
    // Garden is now the newest open section, so its menu is made and the Building one is not.
    h.isSectionOpen[LevelType::Garden] = true;
  });
  f.gameController->flow().FirstPlay();
  f.Frames(2);
  EXPECT_EQ(made["GardenMenu"], 1);
  EXPECT_EQ(made["BuildingMenu"], 0);
}

TEST_F(Flow, ToStartInTheStartSceneClosesTheMenusWithoutAReload) {
  f.engine.LoadSceneNow("StartScene");
  // AdoptMenu hands the flow a menu object that no template made.
  f.gameController->flow().AdoptMenu(f.engine.CreateObject("Menu"));
  WeakRef<SceneObject> menu = f.gameController->flow().LevelSelect();
  SceneObject* marker = f.engine.CreateObject("SceneMarker");
  // The marker belongs to the scene, so a reload would destroy it and empty this weak reference.
  WeakRef<SceneObject> kept = marker;
  f.gameController->flow().ToStart();
  f.Frames(1);
  EXPECT_FALSE(menu);
  EXPECT_TRUE(kept) << "the scene was not loaded again";
  // From a level it loads the start scene.
  f.engine.LoadSceneNow("Building2");
  f.Frames(1);
  f.gameController->flow().ToStart();
  f.Frames(1);
  EXPECT_EQ(f.engine.activeSceneName(), "StartScene");
  EXPECT_EQ(CurrentLevel(), (LevelId{LevelType::Building, 2})) << "the level left is still the one the menus go by";
}

TEST_F(Flow, BackKeyTogglesTheQuitPanel) {
  HiddenFlowPanel(*f.gameController, &SceneFlow::Views::quitPanel, "Exit");
  // A back press is taken up during the next frame, so each press is followed by one.
  f.engine.input().PressBack();
  f.Frames(1);
  EXPECT_TRUE(f.gameController->flow().wired().quitPanel->activeSelf());
  f.engine.input().PressBack();
  f.Frames(1);
  EXPECT_FALSE(f.gameController->flow().wired().quitPanel->activeSelf());
}

TEST_F(Flow, BackKeyIsTheDialogsCloseButtonWhereItShowsOneAndOtherwiseOpensTheQuitPanel) {
  f.Load(Level(LevelType::Building, 2));
  f.Frames(1);
  GameController& gc = *f.gameController;
  Message& dialog = *gc.flow().Dialog();
  // This is a copy of the dialog's parts. The new close button reaches the dialog only through
  // Attach below.
  DialogParts parts = dialog.Parts();
  parts.close = f.engine.CreateObject("DialogClose", dialog.object())->AddComponent<Button>();
  dialog.Attach(parts);
  HiddenFlowPanel(gc, &SceneFlow::Views::quitPanel, "Exit");
  auto back = [this] {
    f.engine.input().PressBack();
    f.Frames(1);
  };
  const int32_t hearts = Progress().Hearts();

  dialog.Show(MessageType::LeaveLevel);  // shows its close button
  back();
  EXPECT_EQ(f.Dialog(), MessageType::Empty);
  EXPECT_FALSE(gc.flow().wired().quitPanel->activeSelf());
  EXPECT_EQ(Progress().Hearts(), hearts) << "closing the question leaves the level as it was";

  dialog.Show(MessageType::Invite);  // no close button
  back();
  EXPECT_TRUE(gc.flow().wired().quitPanel->activeSelf());
  EXPECT_EQ(f.Dialog(), MessageType::Invite);
  // The second press closes the quit panel and leaves the dialog under it open.
  back();
  EXPECT_FALSE(gc.flow().wired().quitPanel->activeSelf());
  EXPECT_EQ(f.Dialog(), MessageType::Invite);
}

TEST_F(Flow, HidingTheQuitPanelClearsTheBlurUnlessAnotherPanelStillNeedsIt) {
  f.Load(Level(LevelType::Building, 2));
  f.Frames(1);
  GameController& gc = *f.gameController;
  HiddenFlowPanel(gc, &SceneFlow::Views::quitPanel, "Exit");
  HiddenFlowPanel(gc, &SceneFlow::Views::shop, "Shop");
  SceneObject* menu = f.engine.CreateObject("LevelMenu");
  Canvas* menuCanvas = menu->AddComponent<Canvas>();
  gc.flow().AdoptMenu(menu);
  Camera* main = Camera::Main();
  ASSERT_NE(main, nullptr);
  // The blur is read off the menu's canvas: it is on while that canvas is drawn by the main
  // camera.
  auto blurred = [&] { return menuCanvas->worldCamera.get() == main; };
  // Starts from a known state, so the first back press is what turns the blur on.
  gc.flow().SetBlur(false);
  ASSERT_FALSE(blurred());

  f.engine.input().PressBack();
  f.Frames(1);
  EXPECT_TRUE(blurred());
  f.engine.input().PressBack();
  f.Frames(1);
  EXPECT_FALSE(blurred()) << "hidden by the back key";

  f.engine.input().PressBack();
  f.Frames(1);
  gc.flow().SetExitPanelShown(false);  // the quit panel's No
  EXPECT_FALSE(blurred());

  // Here the shop needs the blur as well. The two back presses open and close the quit panel above
  // it, and the blur has to stay.
  gc.flow().Shop();
  f.engine.input().PressBack();
  f.Frames(1);
  f.engine.input().PressBack();
  f.Frames(1);
  EXPECT_TRUE(blurred()) << "the shop is still open over the menu";
}

// A timed level's clock holds under every dialog and panel over it, and runs again from the
// first frame after it closes.
TEST(LevelClock, HoldsUnderEveryDialogAndPanelAndLosesNoFrameOnRelease) {
  // The 60 s limit outlasts the whole test. Even if the clock never held, five rounds of about 7 s
  // would use some 35 s, so a failure shows as wrong seconds and not as a lost level.
  LevelFixture f(GameType::Time, 60);
  f.Load(MakeLevel({{{kTileSource, R}, {kTileRobot, T, 270}}}));
  f.Frames(1);
  GameController& gc = *f.gameController;
  // Goes through pointers to members of the views, so one loop wires all three hidden panels.
  for (SceneObject* SceneFlow::Views::*panel :
       {&SceneFlow::Views::quitPanel, &SceneFlow::Views::settings, &SceneFlow::Views::shop})
    HiddenFlowPanel(gc, panel, "Panel");
  Message& dialog = *gc.flow().Dialog();
  struct Over {
    const char* name;
    std::function<void()> open, close;
  };
  // Settings and shop are closed by the same call that opened them, as it toggles, while the two
  // questions are closed by answering no.
  const Over overs[] = {
      {"restart question", [&] { gc.flow().ShowRestartLevelMessage(); }, [&] { dialog.Back(false); }},
      {"leave question", [&] { gc.flow().ShowLeaveLevelMessage(); }, [&] { dialog.Back(false); }},
      {"quit panel", [&] { gc.flow().SetExitPanelShown(true); }, [&] { gc.flow().SetExitPanelShown(false); }},
      {"settings", [&] { gc.flow().Setting(); }, [&] { gc.flow().Setting(); }},
      {"shop", [&] { gc.flow().Shop(); }, [&] { gc.flow().Shop(); }},
  };
  const float frame = 1.0f / 60.0f;
  for (const Over& o : overs) {
    SCOPED_TRACE(o.name);
    const float before = f.player->State().seconds;
    o.open();
    f.Frames(360);  // 6 s
    EXPECT_FLOAT_EQ(f.player->State().seconds, before);
    o.close();
    f.Frames(1);
    // The first frame after closing adds exactly one step of 1/60 s, neither skipped nor topped up
    // with the time spent under the panel.
    EXPECT_FLOAT_EQ(f.player->State().seconds, before + frame);
    f.Frames(59);
    // One frame and 59 more make 60, which is 1 s. The tolerance allows for rounding when that
    // many small floats are added.
    EXPECT_NEAR(f.player->State().seconds, before + 1.0f, 1e-4f);
  }
  EXPECT_EQ(f.Dialog(), MessageType::Empty);
}

// The level's events reach the one controller there is: a second copy that gives way
// hears none (a win would be scored twice), and a destroyed one none at all.
TEST_F(Flow, TheLevelsEventsReachTheOneControllerAndNoneOnceItIsGone) {
  f.engine.LoadSceneNow("Building4");
  f.Frames(1);
  // A second controller beside the fixture's. The frame after it gives the copy time to withdraw.
  f.engine.CreateObject("Copy")->AddComponent<GameController>();
  f.Frames(1);
  EXPECT_EQ(Events<LevelWon>::Listeners(f.engine), 1u);
  LevelResultData won;
  won.levelStars = 3;
  const int32_t before = Progress().Score();
  Events<LevelWon>::Raise(f.engine, {won});
  // Three stars on a level with none stored add 3. A second listener would show up here or in the
  // count above.
  EXPECT_EQ(Progress().Score(), before + 3);
  Events<TimeLeftChanged>::Raise(f.engine, {7});
  EXPECT_EQ(f.gameController->bar().TimeShown(), "7");

  // No frame runs between this and the check, so the listener must go at the call itself and not
  // at the end of a frame.
  f.engine.Destroy(f.gameController->object());
  EXPECT_EQ(Events<LevelWon>::Listeners(f.engine), 0u) << "from the moment it is destroyed";
}

}  // namespace
}  // namespace gh
