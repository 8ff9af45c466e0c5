// Level results: stars awarded only as an improvement, unlocks, the first win, the
// win and lose panels and the lose panel's retry.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>

#include "board/level_events.h"
#include "flow/result_panels.h"
#include "platform/analytics_recorder.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "scenes/ui_build.h"
#include "support/level_fixture.h"
#include "support/progress_edit.h"

namespace gh {
namespace {

using namespace gh::testing;

// Exercises what follows the end of a level: stars and score, unlocking, saving, and the win and
// lose panels. Some tests call the controller's results directly with a made-up result. Others
// load a board and raise the won or lost event, which is the route that also brings up the panels.
// The panels are built by hand on a small canvas, and a test must create them before the event is
// raised. Delays and entrances are checked by running frames of 1/60 s, with progress as the
// shared state read back afterwards.
LevelResultData Result(int32_t stars) {
  LevelResultData r;
  r.isWin = true;
  r.levelName = "Building 5";
  r.levelStars = stars;
  return r;
}

// Sets the current level to Building 4, which is what a win is credited to. The level name inside
// the result plays no part in that, as the unlock test shows by changing the current level alone.
class Results : public ::testing::Test {
 protected:
  Results() {
    f.gameManager->level = {LevelType::Building, 4};
    // Starting from 0 lets the tests compare the score with plain totals.
    Progress().SetScore(0, false);
  }
  int32_t Stored() { return Progress().LevelStars(LevelType::Building, 4); }
  // Declared before the fixture, so it is built first and destroyed last and is there for every
  // event the fixture's engine sends.
  AnalyticsRecorder analytics;
  LevelFixture f;
};

TEST_F(Results, OnlyTheImprovementOverTheBestIsAwarded) {
  struct Step {
    int32_t stars, wantScore, wantStored;
  };
  // Two stars add 2. Three then add 3 - 2 = 1, for a score of 3. Three again add nothing, and one
  // star afterwards neither takes points away nor lowers the stored best.
  const Step steps[] = {{2, 2, 2}, {3, 3, 3}, {3, 3, 3}, {1, 3, 3}};
  for (const Step& s : steps) {
    f.gameController->results().Win(Result(s.stars));
    EXPECT_EQ(Progress().Score(), s.wantScore) << "win with " << s.stars;
    EXPECT_EQ(Stored(), s.wantStored);
  }
  // The score reported with each level end is what that win added.
  auto ends = analytics.Calls("profile", "EndProgression");
  // Wins that add nothing are reported too, so four wins give four entries.
  ASSERT_EQ(ends.size(), 4u);
  std::vector<int64_t> earned;
  for (const auto& e : ends)
    for (const auto& r : e["parameters"]["earned"])
      if (r["name"] == "Stars") earned.push_back(r["amount"].get<int64_t>());
  // These add up to the final score of 3. The zeros show that a win without improvement still
  // carries a Stars entry.
  EXPECT_EQ(earned, (std::vector<int64_t>{2, 1, 0, 0}));
}

// The difference to the best is not allowed to go negative: 1 - 2 would bring the score down to 1.
TEST_F(Results, AWorseWinAfterABetterOneAwardsNothing) {
  f.gameController->results().Win(Result(2));
  f.gameController->results().Win(Result(1));
  EXPECT_EQ(Progress().Score(), 2);
  EXPECT_EQ(Stored(), 2);
}

TEST_F(Results, WinningTheHighestOpenLevelUnlocksTheNextOnly) {
  // Level 4 is both the current level and the highest open one, so winning it opens 5.
  testing::EditProgress([&](DataHolder& h) { h.maxLevelOpen[LevelType::Building] = 4; });
  f.gameController->results().Win(Result(3));
  EXPECT_EQ(Progress().MaxLevelOpen(LevelType::Building), 5);
  // Level 2 lies below the highest open level. Winning it must neither open anything nor pull the
  // mark of 5 back to 3.
  f.gameManager->level = {LevelType::Building, 2};
  f.gameController->results().Win(Result(3));
  EXPECT_EQ(Progress().MaxLevelOpen(LevelType::Building), 5);
}

TEST_F(Results, TheFirstWinEndsTheTutorialAndSavesIt) {
  ASSERT_FALSE(Progress().TutorialDone());
  f.gameController->results().Win(Result(1));
  EXPECT_TRUE(Progress().TutorialDone());
  EXPECT_FALSE(f.gameController->results().MapUpgradeShown()) << "one level won buys no step";
  EXPECT_TRUE(f.gameController->results().Won());
  // Reads the save through a new DataState, so the checks below see what the win wrote out and not
  // the progress held in memory.
  auto saved = DataState().LoadSave();
  ASSERT_TRUE(saved.has_value());
  EXPECT_TRUE(saved->tutorial);
  EXPECT_EQ(saved->levelStars.at(LevelType::Building).at(4), 1);
}

TEST_F(Results, GameWideLevelNumbers) {
  // The fixture's catalogue: 20 Building levels, 15 Garden levels.
  EXPECT_EQ(OverallLevelNumber({LevelType::Building, 0}), 1);
  // All 20 Building levels come first, and numbers are counted from one: 20 + 0 + 1 = 21. Mining 2
  // has 20 + 15 levels before it, which gives 35 + 2 + 1 = 38.
  EXPECT_EQ(OverallLevelNumber({LevelType::Garden, 0}), 21);
  EXPECT_EQ(OverallLevelNumber({LevelType::Mining, 2}), 38);
}

// Panels of a game-over canvas: titles and robots per section, three stars.
struct Panels {
  // Builds the canvas and wires the controller's and the lose panel's fields, leaving both panels
  // hidden. The engine owns the objects, so the two pointers kept here are good only as long as it
  // is.
  explicit Panels(Engine& e) {
    e.BeginBatch();
    SceneObject* canvas = ui::MakeCanvas(e, "GameOver", nullptr, 1);
    controller = canvas->AddComponent<GameOverUIController>();
    controller->winPanel = e.CreateObject("Win", canvas);
    controller->losePanel = e.CreateObject("Lose", canvas);
    controller->winTextContainer = e.CreateObject("WinTexts", controller->winPanel);
    controller->winRobotContainer = e.CreateObject("WinRobots", controller->winPanel);
    controller->loseTextContainer = e.CreateObject("LoseTexts", controller->losePanel);
    controller->loseRobotContainer = e.CreateObject("LoseRobots", controller->losePanel);
    // A child's place in its container stands for its section, with Building at 0. All start
    // hidden, so a test can tell which one the controller turned on.
    for (int i = 0; i < 5; ++i) {
      for (SceneObject* c : {controller->winTextContainer, controller->loseTextContainer}) {
        SceneObject* t = e.CreateObject("T", c);
        t->AddComponent<Text>();
        t->SetActive(false);
      }
      e.CreateObject("R", controller->winRobotContainer)->SetActive(false);
      e.CreateObject("R", controller->loseRobotContainer)->SetActive(false);
    }
    // The order matters: a win with two stars shows entries 0 and 1.
    for (int i = 0; i < 3; ++i) controller->winStars.push_back(e.CreateObject("Star", controller->winPanel));
    SceneObject* retry = e.CreateObject("RetryButton", controller->losePanel);
    lose = controller->losePanel->AddComponent<Lose>();
    lose->retryButton = retry->AddComponent<Button>();
    lose->retryButtonText = e.CreateObject("Caption", retry)->AddComponent<Text>();
    lose->retryButtonIcon = e.CreateObject("Icon", retry)->AddComponent<UiImage>();
    lose->noHeartsText = e.CreateObject("NoHearts", controller->losePanel)->AddComponent<Text>();
    controller->winPanel->SetActive(false);
    controller->losePanel->SetActive(false);
    e.EndBatch();
  }
  GameOverUIController* controller = nullptr;
  Lose* lose = nullptr;
};

TEST_F(Results, WinPanelComesTwoSecondsLaterWithTheStarsOfThisWin) {
  LevelData level = MakeLevel({{{kTileSource, R}, {kTileRobot, T, 270}}});
  level.levelNumber = 1;
  f.Load(level);
  f.Frames(1);
  Panels panels(f.engine);
  // The stored best is 3 and this win brings 2. The panel has to show 2, so reading the stored
  // value instead would light the third star.
  testing::EditProgress([&](DataHolder& h) { h.levelStars[LevelType::Building][1] = 3; });
  f.gameManager->level = {LevelType::Building, 1};
  Events<LevelWon>::Raise(f.engine, {Result(2)});
  f.Frames(100);  // 1.67 s
  EXPECT_FALSE(panels.controller->winPanel->activeSelf());
  // 125 frames in all make 2.08 s, just past the two-second delay.
  f.Frames(25);
  ASSERT_TRUE(panels.controller->winPanel->activeSelf());
  EXPECT_TRUE(panels.controller->winStars[0]->activeSelf());
  EXPECT_TRUE(panels.controller->winStars[1]->activeSelf());
  EXPECT_FALSE(panels.controller->winStars[2]->activeSelf());
  SceneObject* title = panels.controller->winTextContainer->child(0);
  EXPECT_TRUE(title->activeSelf());
  // The level number is 1, counted from 0, and the title counts from 1.
  EXPECT_EQ(title->GetComponent<Text>()->text, "Level 2");
  EXPECT_TRUE(panels.controller->winRobotContainer->child(0)->activeSelf());
  EXPECT_FALSE(panels.controller->winRobotContainer->child(1)->activeSelf());
}

TEST_F(Results, ALevelLeftBeforeItsWinPanelNeverShowsIt) {
  // Left for a menu, for another level, or for the start screen inside the two seconds.
  struct Way {
    const char* name;
    std::function<void(GameController&)> leave;
  };
  // Each entry leaves the level by a different call, and each of them has to cancel the win panel
  // that is still on its way.
  const Way ways[] = {
      {"menu", [](GameController& gc) { gc.flow().Menu({}, true); }},
      {"another level",
       [](GameController& gc) {
         gc.flow().LoadLevel({LevelType::Building, 2});
       }},
      {"restart", [](GameController& gc) { gc.results().Repeat(); }},
      {"start screen", [](GameController& gc) { gc.flow().ToStart(); }},
  };
  Panels panels(f.engine);  // persistent, as the game's are
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    f.Load(MakeLevel({{{kTileSource, R}, {kTileRobot, T, 270}}}));
    f.Frames(1);
    Events<LevelWon>::Raise(f.engine, {Result(3)});
    // One second in, the panel is still pending. The 240 frames after leaving add 4 s, well past
    // the moment it was due.
    f.Frames(60);
    way.leave(*f.gameController);
    f.Frames(240);
    EXPECT_FALSE(panels.controller->winPanel->activeSelf());
    // The same panels serve all four rounds, so they are put back to hidden for the next one.
    panels.controller->Hide();
  }
}

TEST_F(Results, LosePanelRetriesWithHeartsAndOffersAVideoWithout) {
  f.Load(MakeLevel({{{kTileSource, R}, {kTileRobot, T, 270}}}));
  f.Frames(1);
  Panels panels(f.engine);
  Events<LevelLost>::Raise(f.engine);
  // Unlike the win panel this one is up at once, with no frame run after the event.
  EXPECT_TRUE(panels.controller->losePanel->activeSelf());
  EXPECT_EQ(panels.lose->retryButtonText->text, "Retry");
  panels.controller->Hide();
  // The event is raised again because the button's caption and icon depend on the hearts left when
  // the panel is shown.
  Progress().SetHearts(0, false);
  Events<LevelLost>::Raise(f.engine);
  EXPECT_EQ(panels.lose->retryButtonText->text, LocalizedText("WatchAdsImage"));
  EXPECT_EQ(panels.lose->retryButtonIcon->sprite, "IconVideo");
  // The player belongs to the loaded level, so finding the same one after the press shows that the
  // level was not loaded again.
  WeakRef<Player> before = f.player;
  EXPECT_TRUE(panels.lose->retryButton->Press());
  f.Frames(2);
  EXPECT_EQ(Player::instance.get(), before.get()) << "no heart: the level is not restarted without a video";
  EXPECT_EQ(f.Plays(SoundType::ButtonClick), 1u);
}

TEST_F(Results, LosePanelWithoutHeartsSaysWhenTheNextComesUntilItDoes) {
  f.Load(MakeLevel({{{kTileSource, R}, {kTileRobot, T, 270}}}));
  f.Frames(1);
  Panels panels(f.engine);
  Text* line = panels.lose->noHeartsText;
  Events<LevelLost>::Raise(f.engine);
  f.Frames(1);
  EXPECT_FALSE(line->object()->activeSelf()) << "hearts left: no such line";
  EXPECT_EQ(panels.lose->retryButtonIcon->sprite, "IconRetry");
  panels.controller->Hide();

  testing::EditProgress([](DataHolder& h) {
    h.hearts = 0;
    // 12 * 60 + 5 = 725 s, which the line shows as 12:05.
    h.regenHeartsTimer = TimeSpan::FromSeconds(12 * 60 + 5);
  });
  Events<LevelLost>::Raise(f.engine);
  f.Frames(1);
  ASSERT_TRUE(line->object()->activeSelf());
  EXPECT_EQ(line->text, NoHeartsLine("12:05"));
  EXPECT_NE(line->text.find(LocalizedText("NoHeartsLeft")), std::string::npos);
  EXPECT_NE(line->text.find("12:05"), std::string::npos) << "the countdown fills the text's TIME";
  // The word TIME marks the place for the countdown in the localized text and must not be left in
  // what the player reads.
  EXPECT_EQ(line->text.find("TIME"), std::string::npos);

  // The next heart comes while the panel shows: the button retries again, and a press
  // restarts the level rather than asking for a video.
  Progress().SetHearts(1, false);
  // No event is raised here: the open panel notices the new heart by itself within a frame.
  f.Frames(1);
  EXPECT_FALSE(line->object()->activeSelf());
  EXPECT_EQ(panels.lose->retryButtonText->text, "Retry");
  EXPECT_EQ(panels.lose->retryButtonIcon->sprite, "IconRetry");
  WeakRef<Player> before = f.player;
  EXPECT_TRUE(panels.lose->retryButton->Press());
  f.Frames(3);
  // A new player object means the scene was built again.
  EXPECT_NE(Player::instance.get(), before.get()) << "a heart is left again: the level restarts";
}

TEST_F(Results, RepeatReloadsTheLevelWithoutSpendingAHeart) {
  f.Load(MakeLevel({{{kTileSource, R}, {kTileRobot, T, 270}}}));
  f.Frames(1);
  WeakRef<Player> before = f.player;
  const int32_t hearts = Progress().Hearts();
  f.gameController->results().Repeat();
  f.Frames(2);
  // The weak reference empties when the old level's player is destroyed, which is the proof of a
  // real reload.
  EXPECT_FALSE(before);
  EXPECT_NE(Player::instance.get(), nullptr);
  EXPECT_EQ(Progress().Hearts(), hearts);
  EXPECT_EQ(f.Plays(SoundType::Reload), 1u);
}

TEST_F(Results, ResetLevelRestoresTheBoardUnlessWon) {
  f.Load(MakeLevel({{{kTileSource, R}, {kTileStraight, T | B, 270}, {kTileRobot, T, 90}}}));
  f.Frames(1);
  // A tap turns a tile a quarter clockwise, so the robot goes from top to right, and the reset has
  // to bring it back to top.
  f.Tap(0, 2);
  f.gameController->flow().ResetLevel();
  EXPECT_EQ(f.TileAt(0, 2)->Sides(), FromMask(T));
  f.Tap(0, 1);
  // The straight tile now joins left and right. Three turns take the robot from top through right
  // and bottom to left, facing it, which closes the circuit from the source.
  for (int i = 0; i < 3; ++i) f.Tap(0, 2);
  // The win is taken up while frames run, so Won is not asked before.
  f.Frames(2);
  ASSERT_TRUE(f.gameController->results().Won());
  f.gameController->flow().ResetLevel();
  EXPECT_EQ(f.TileAt(0, 2)->Sides(), FromMask(L)) << "a won board stays as it is";
}

TEST(ResultPanels, WinPanelStarsLandOneAfterAnotherEachWithAChime) {
  for (int32_t stars : {1, 2, 3}) {
    SCOPED_TRACE(stars);
    // A new fixture for each star count, so that sounds, score and entrance start afresh.
    LevelFixture g;
    Progress().SetScore(0, false);
    g.Load(MakeLevel({{{kTileSource, R}, {kTileRobot, T, 270}}}));
    g.Frames(1);
    Panels panels(g.engine);
    GameOverUIController& c = *panels.controller;
    Events<LevelWon>::Raise(g.engine, {Result(stars)});
    // 120 frames are exactly the 2 s of delay, so the panel is up but its entrance has only begun.
    g.Frames(120);
    ASSERT_TRUE(c.winPanel->activeSelf());
    ASSERT_TRUE(c.Entering());
    EXPECT_EQ(c.LandedStars(), 0) << "the panel comes in before its stars";
    // Taken after the panel appears, so later counts are compared with this one and earlier chimes
    // do not matter.
    const size_t chimesBefore = g.Plays(SoundType::ScoreIncrement);
    // Frame by frame: every landing is one star more, each on a frame of its own, with
    // its chime, and a star still to come is not yet seen.
    std::vector<int> landedAt;
    // The limit of 600 frames is 10 s. An entrance that never ends then fails the check after the
    // loop instead of running forever.
    for (int frame = 0; c.Entering() && frame < 600; ++frame) {
      const int32_t before = c.LandedStars();
      g.Frames(1);
      const int32_t now = c.LandedStars();
      ASSERT_LE(now - before, 1);
      if (now > before) {
        landedAt.push_back(frame);
        EXPECT_EQ(g.Plays(SoundType::ScoreIncrement) - chimesBefore, static_cast<size_t>(now));
        // Index now is the next star to land. The test on stars keeps the index inside the list
        // once the last one is down.
        if (now < stars) {
          EXPECT_LT(c.winStars[static_cast<size_t>(now)]->GetComponent<CanvasGroup>()->alpha, 0.5f);
        }
      }
    }
    EXPECT_FALSE(c.Entering());
    EXPECT_EQ(c.LandedStars(), stars);
    EXPECT_EQ(landedAt.size(), static_cast<size_t>(stars));
    EXPECT_EQ(g.Plays(SoundType::ScoreIncrement) - chimesBefore, static_cast<size_t>(stars));
    for (size_t i = 0; i < c.winStars.size(); ++i) {
      EXPECT_EQ(c.winStars[i]->activeSelf(), static_cast<int32_t>(i) < stars);
      if (static_cast<int32_t>(i) < stars) {
        // Compared exactly: the entrance must finish on full opacity and size, not somewhere close
        // to them.
        EXPECT_EQ(c.winStars[i]->GetComponent<CanvasGroup>()->alpha, 1.0f);
        EXPECT_EQ(c.winStars[i]->transform().localScale.x, 1.0f);
      }
    }
    EXPECT_EQ(c.winPanel->GetComponent<CanvasGroup>()->alpha, 1.0f);
  }
}

TEST_F(Results, WinPanelHiddenMidEntranceComesBackWhole) {
  f.Load(MakeLevel({{{kTileSource, R}, {kTileRobot, T, 270}}}));
  f.Frames(1);
  Panels panels(f.engine);
  // Called on the panels directly, so there is no two-second wait and ten frames are enough to be
  // in mid entrance.
  panels.controller->Win(2);
  f.Frames(10);
  ASSERT_TRUE(panels.controller->Entering());
  panels.controller->Hide();
  EXPECT_FALSE(panels.controller->Entering());
  // The panel brought up next is the lose panel. What was left of the interrupted entrance must
  // not hold it half transparent or keep Entering true.
  panels.controller->Lose();
  f.Frames(60);
  EXPECT_FALSE(panels.controller->Entering());
  EXPECT_EQ(panels.controller->losePanel->GetComponent<CanvasGroup>()->alpha, 1.0f);
}

TEST(ResultLine, ShowsWhatTheLevelCounts) {
  const std::string moves = LocalizedText("ResultMoves") + " 12 / 20";
  const std::string time = LocalizedText("ResultTime") + " 1:05";
  // 65 s is written 1:05. The move and time figures are passed in every case, and the game type
  // decides which of them are shown.
  EXPECT_EQ(WinResultLine(GameType::Step, 12, 20, 65), moves);
  EXPECT_EQ(WinResultLine(GameType::Time, 12, 20, 65), time);
  EXPECT_EQ(WinResultLine(GameType::TimeAndStep, 12, 20, 65), moves + "    " + time);
  // A relaxed level counts neither moves nor time, so its line is empty.
  EXPECT_EQ(WinResultLine(GameType::Relax, 12, 20, 65), "");
  // Seconds keep two digits, so 9 s reads 0:09.
  EXPECT_EQ(WinResultLine(GameType::Time, 0, 0, 9), LocalizedText("ResultTime") + " 0:09");
}

// The win panel's time is the one the bar counted down: the allowance less the seconds the
// bar showed left at the win, whatever fraction of a second the win came in.
TEST(ResultPanels, TheWinPanelsTimeIsTheAllowanceLessWhatTheBarShowedLeft) {
  for (int frames : {950, 960, 1000, 1019}) {  // 15.83 s, 16 s, 16.67 s, 16.98 s
    SCOPED_TRACE(frames);
    LevelFixture g(GameType::Time, 48);
    Progress().SetScore(0, false);
    g.Load(MakeLevel({{{kTileSource, R}, {kTileRobot, B}}}));
    g.Frames(1);
    Panels panels(g.engine);
    Text* line = g.engine.CreateObject("ResultLine", panels.controller->winPanel)->AddComponent<Text>();
    panels.controller->winResultText = line;
    // One frame has already run since the load, hence one less here.
    g.Frames(frames - 1);
    g.Tap(0, 1);  // the robot turns to face the source: the circuit closes
    // The player is disabled once the level is won, which may take a few frames after the tap.
    for (int i = 0; i < 10 && g.player->enabled(); ++i) g.Frames(1);
    ASSERT_FALSE(g.player->enabled()) << "won";
    // Read from the bar after the win, so the test holds however the bar rounds a fraction of a
    // second.
    const int shownLeft = std::stoi(g.gameController->bar().TimeShown());
    // 130 frames are 2.17 s, enough for the delayed panel.
    g.Frames(130);
    ASSERT_TRUE(panels.controller->winPanel->activeSelf());
    // If the bar showed 32 left of 48, the line has to read 0:16. The time used stays far below a
    // minute in every case, so the minute is a fixed 0.
    EXPECT_EQ(line->text, LocalizedText("ResultTime") + fmt::format(" 0:{:02}", 48 - shownLeft));
  }
}

}  // namespace
}  // namespace gh
