// Level play: taps, moves, the clock, the more-time and more-moves requests, stars.
#include <gtest/gtest.h>

#include "board/level_events.h"
#include "platform/analytics_recorder.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "flow/result_panels.h"
#include "scenes/ui_build.h"
#include "support/clock_zones.h"
#include "support/level_fixture.h"
#include "support/progress_edit.h"

namespace gh {
namespace {

using namespace gh::testing;

// Unsolved: the wire stands across and the robot faces up; one tap on the wire and three
// on the robot solve it.
LevelData Small() {
  // The third value is a tile's right angle. The robot starts at 0 and should lie at 90, and taps
  // go clockwise through 270 and 180, hence three. The second row gives the tests blank cells to
  // tap at no cost.
  return MakeLevel({{{kTileSource, R}, {kTileStraight, T | B, 270}, {kTileRobot, T, 90}},
                    {{kTileBlank, 0}, {kTileBlank, 0}, {kTileBlank, 0}}});
}

// The four taps that solve Small(); the tiles show the power a frame after the last.
void SolveSmall(LevelFixture& f) {
  // Spends exactly four moves and closes the circuit with the last one. Callers run more frames
  // before they look for the win.
  f.Tap(0, 1);
  f.Tap(0, 2);
  f.Tap(0, 2);
  f.Tap(0, 2);
}

TEST(PlayerTap, BlankCellTurnsWithoutAMoveOrASound) {
  LevelFixture f;
  f.Load(Small());
  f.Frames(2);
  // Loading may already have played sounds, so the tap is judged by the change in this count.
  const size_t sounds = f.audio.PlayCount();
  Tile* blank = f.TileAt(1, 1);
  f.Tap(1, 1);
  // A clockwise quarter from 0 wraps to 270.
  EXPECT_EQ(blank->rotationTile.AngleZ(), 270.0f);
  EXPECT_EQ(f.player->State().moves, 0);
  EXPECT_EQ(f.audio.PlayCount(), sounds);
  EXPECT_EQ(f.player->State().meter, 0) << "the board was recomputed and the frame's pass ran";
  f.Tap(0, 1);
  EXPECT_EQ(f.player->State().moves, 1);
  // The wire and the robot turn with different sounds, which is why both are tapped.
  EXPECT_EQ(f.Plays(SoundType::RotationTile), 1u);
  f.Tap(0, 2);
  EXPECT_EQ(f.Plays(SoundType::RotationElement), 1u);
}

TEST(PlayerTap, TapOnAnInterfaceElementOverTheBoardDoesNothing) {
  LevelFixture f;
  f.Load(Small());
  f.Frames(1);
  SceneObject* canvas = ui::MakeCanvas(f.engine, "Cover", nullptr, 50);
  // The veil is mostly transparent, with the board still visible through it, and yet it takes the
  // tap.
  ui::AddImage(ui::MakeFill(f.engine, canvas, "Veil"), "", Color{0, 0, 0, 0.3f});
  f.Frames(1);
  f.Tap(0, 1);
  EXPECT_EQ(f.player->State().moves, 0);
  EXPECT_EQ(f.TileAt(0, 1)->Sides(), FromMask(T | B));
}

TEST(PlayerTap, InALevelARightClickLocksAndShiftTapTurnsClockwise) {
  LevelFixture f;
  f.Load(Small());
  f.Frames(2);
  const size_t wire = f.player->State().board.Index(0, 1);
  // The expected angle is worked out before the tap: one clockwise quarter from where the wire
  // lies.
  const int32_t turned = TurnAngle(f.player->State().board.angles[wire]);
  f.Tap(0, 1, /*shift=*/true);
  EXPECT_EQ(f.player->State().board.angles[wire], turned) << "Shift changes nothing in a level";
  f.RightClick(0, 1);
  EXPECT_TRUE(f.player->IsLocked(static_cast<int64_t>(wire)));
  EXPECT_EQ(f.player->State().board.angles[wire], turned);
  // The one move is the earlier Shift tap; the right click adds none.
  EXPECT_EQ(f.player->State().moves, 1) << "a lock is no move";
  f.RightClick(0, 1);
  EXPECT_FALSE(f.player->IsLocked(static_cast<int64_t>(wire)));
}

// A rule set, and whether its moves counter goes down as moves are made.
struct DisplayCase {
  GameType game;
  bool movesShown;
};

class MoveDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(MoveDisplay, CountsEveryMoveButShowsThemOnlyWhereMovesAreLimited) {
  LevelFixture f(GetParam().game);
  f.Load(Small());
  f.Frames(1);
  // The limit of 10 is shown at the start under every rule set here, even where it does not apply.
  EXPECT_EQ(f.gameController->bar().MovesShown(), "10");
  f.Tap(0, 1);
  f.Tap(0, 1);
  EXPECT_EQ(f.player->State().moves, 2);
  // 10 - 2 = 8 where moves are limited; elsewhere the display stays at 10 although the state
  // counts both moves.
  EXPECT_EQ(f.gameController->bar().MovesShown(), GetParam().movesShown ? "8" : "10");
}

INSTANTIATE_TEST_SUITE_P(RuleSets, MoveDisplay,
                         ::testing::Values(DisplayCase{GameType::Relax, false}, DisplayCase{GameType::Time, false},
                                           DisplayCase{GameType::Step, true},
                                           DisplayCase{GameType::TimeAndStep, true}));

TEST(PlayerLimits, StepLevelAsksForMoreMovesWhenNoneAreLeftAndOnlyOnce) {
  LevelFixture f(GameType::Step);
  LevelData level = Small();
  level.stepForLevel = 3;
  f.Load(level);
  f.Frames(1);
  f.Tap(1, 0);  // blank: no move
  // The taps stay on the wire, so the robot keeps facing up and the board cannot be solved before
  // the limit is reached.
  f.Tap(0, 1);
  f.Tap(0, 1);
  EXPECT_EQ(f.Dialog(), MessageType::Empty);
  f.Tap(0, 1);  // the last move
  EXPECT_EQ(f.Dialog(), MessageType::MoreStep);
  EXPECT_TRUE(f.player->State().offerMade);
  // Closes the offer without taking it. The offer stays noted as made, so neither the tap nor the
  // frames bring it back.
  f.gameController->flow().Dialog()->Back(true);
  f.Tap(0, 1);
  f.Frames(5);
  EXPECT_EQ(f.Dialog(), MessageType::Empty) << "not asked again until time is added";
  EXPECT_EQ(f.gameController->bar().MovesShown(), "0");
}

TEST(PlayerLimits, TimeLevelAsksWhenLessThanASecondRemainsAndAgainAfterTimeIsAdded) {
  LevelFixture f(GameType::Time, 10);
  f.Load(Small());
  f.Frames(1);
  // A little over 8 s is played, so just under 2 s remain and the display drops the fraction and
  // shows 1.
  f.Frames(8, 1.0f);  // about 8 s played
  EXPECT_EQ(f.Dialog(), MessageType::Empty);
  EXPECT_EQ(f.gameController->bar().TimeShown(), "1");
  // The first of these frames leaves less than a second, which opens the offer before zero is
  // reached.
  f.Frames(2, 1.0f);
  EXPECT_EQ(f.Dialog(), MessageType::MoreTime);
  EXPECT_TRUE(f.player->Held()) << "the offer of more time pauses the level";
  f.gameController->flow().Dialog()->Back(true);
  // With the offer closed the clock runs on past the allowance, so the remainder goes below zero.
  f.Frames(3, 1.0f);
  EXPECT_EQ(f.Dialog(), MessageType::Empty);
  EXPECT_EQ(f.gameController->bar().TimeShown(), "0") << "a negative remainder shows as 0";
  // Just under 28 s are then left. Twenty frames of a second leave about 8 and no offer; ten more
  // use them up, and the offer comes again because adding time cleared its note.
  f.player->AddMoreTime(30);
  EXPECT_FALSE(f.player->State().offerMade);
  EXPECT_EQ(f.player->State().extrasGranted, 1);
  f.Frames(20, 1.0f);
  EXPECT_EQ(f.Dialog(), MessageType::Empty);
  f.Frames(10, 1.0f);
  EXPECT_EQ(f.Dialog(), MessageType::MoreTime);
}

// A backend that rests while the picture stands still wakes when the engine says: the time
// counter changes just then, not before, and not in a level without a clock.
TEST(PlayerLimits, TheClockSaysWhenTheSecondsLeftChange) {
  LevelFixture f(GameType::Time, 10);
  f.Load(Small());
  f.Frames(30);
  for (int second = 0; second < 3; ++second) {
    const double wait = f.engine.SecondsUntilScheduled();
    // The lower bound also keeps the shortened step below positive.
    ASSERT_GT(wait, 0.01);
    ASSERT_LE(wait, 1.0);
    const std::string shown = f.gameController->bar().TimeShown();
    // Stops 5 ms short of the announced moment, where the display must not have changed yet. The
    // next 10 ms step passes it by 5 ms, and the display must then be exactly one lower.
    f.Frames(1, static_cast<float>(wait) - 0.005f);
    EXPECT_EQ(f.gameController->bar().TimeShown(), shown) << "second " << second;
    f.Frames(1, 0.01f);
    EXPECT_EQ(f.gameController->bar().TimeShown(), std::to_string(std::stoi(shown) - 1)) << "second " << second;
  }
  LevelFixture relax(GameType::Relax);
  relax.Load(Small());
  relax.Frames(30);
  EXPECT_GT(relax.engine.SecondsUntilScheduled(), 1.0) << "no clock shown, nothing due by it";
}

// Out of moves or time with the last offer's moment ahead of the clock: no offer is made,
// and the level is lost as one whose offer is turned down, instead of standing at zero.
TEST(PlayerLimits, WithoutAnOfferTheLevelRunningOutIsLost) {
  for (GameType game : {GameType::Time, GameType::Step}) {
    SCOPED_TRACE(game == GameType::Time ? "time" : "moves");
    // Real time stands still while frames move the level's own clock, so the stamps can be
    // compared exactly below.
    ScopedFrozenClock clock(DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc));
    LevelFixture f(game, 5);
    LevelData level = Small();
    level.stepForLevel = 1;
    f.Load(level);
    testing::EditProgress([&](DataHolder& h) {
      h.hearts = 3;
      // An offer stamped an hour in the future, as a clock that was set back would leave it.
      h.moreStepAndTimeAccess = Clock::Now() + TimeSpan::FromHours(1);
    });
    std::vector<Subscription> listening;
    int lost = 0;
    Hear<LevelLost>(listening, f.engine, [&](LevelLost&) { ++lost; });
    f.Frames(1);
    // Spends the only move on the wire; the robot still faces up, so this is no win. In the time
    // level the frames below outlast the 5 s allowance instead.
    if (game == GameType::Step) f.Tap(0, 1);
    f.Frames(8, 1.0f);
    EXPECT_EQ(f.Dialog(), MessageType::Empty);
    // Eight frames follow, yet the loss is reported once and not in each frame spent at zero.
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(f.player->enabled()) << "the board stops";
    EXPECT_EQ(Progress().Hearts(), 2) << "a heart, as for an offer turned down";
    // The moment ahead was taken as now: the next level's offer comes as usual.
    EXPECT_EQ(Progress().MoreStepAndTimeAccess(), Clock::Now());
    Clock::Advance(TimeSpan::FromSeconds(1));
    EXPECT_TRUE(Progress().MoreStepAndTimeOfferOpen());
  }
}

// A video for more moves at 01:40 EDT, the clocks go back, and the moves run out again at
// 01:10 EST, half an hour later: the offer comes again.
TEST(PlayerLimits, TheOfferComesAgainAfterTheClocksGoBack) {
  ScopedFrozenClock restore(Clock::UtcNow());
  // 05:40 UTC is 01:40 EDT, four hours behind UTC, shortly before the clocks change.
  Clock::FreezeInZone(DateTime(2026, 11, 1, 5, 40, 0, DateTimeKind::Utc), NewYorkFall2026);
  LevelFixture f(GameType::Step);
  LevelData level = Small();
  level.stepForLevel = 1;
  f.Load(level);
  f.Frames(1);
  Progress().StampMoreStepAndTimeOffer(Clock::Now());
  ASSERT_EQ(Clock::Now().Hour(), 1);
  // 06:10 UTC is 01:10 EST, five hours behind. By the clock face this is before the stamp at
  // 01:40, so comparing local times would take the stamp for one in the future and lose the level
  // without an offer.
  Clock::Advance(TimeSpan::FromMinutes(30));
  ASSERT_EQ(Clock::Now().Hour() * 60 + Clock::Now().Minute(), 70) << "01:10 EST";
  f.Tap(0, 1);
  f.Frames(2);
  EXPECT_EQ(f.Dialog(), MessageType::MoreStep);
  EXPECT_TRUE(f.player->enabled());
}

TEST(PlayerLimits, ABoardSolvedAsTheLimitRunsOutIsAWinWithoutAnOffer) {
  // The last second runs out in the frame the win is seen; the tap that spends the last
  // move closes the circuit, which the tiles show a frame later. The win is decided first.
  for (GameType game : {GameType::Time, GameType::Step}) {
    SCOPED_TRACE(game == GameType::Time ? "time" : "moves");
    LevelFixture f(game, 10);
    LevelData level = Small();
    // Exactly the four taps of SolveSmall, so the closing tap also spends the last move.
    level.stepForLevel = 4;
    f.Load(level);
    f.Frames(1);
    SolveSmall(f);
    EXPECT_EQ(f.Dialog(), MessageType::Empty) << "the board is won, not out of moves";
    // Leaves 0.5 s of 10, so a 0.6 s frame passes the limit just as the win becomes visible.
    EditLevel(f.player, [&](LevelState& s) { s.seconds = 9.5f; });
    f.Frames(2, 0.6f);
    EXPECT_TRUE(f.gameController->results().Won());
    EXPECT_EQ(f.Dialog(), MessageType::Empty);
  }
}

TEST(PlayerLimits, WithNoMovesLeftTheBoardTakesNoTaps) {
  LevelFixture f(GameType::Step);
  LevelData level = Small();
  level.stepForLevel = 1;
  f.Load(level);
  f.Frames(1);
  // One turn of the robot uses the single move and leaves the board unsolved.
  f.Tap(0, 2);
  ASSERT_EQ(f.Dialog(), MessageType::MoreStep);
  f.gameController->flow().Dialog()->Back(true);  // the offer closed without moves
  const PathSide before = f.TileAt(0, 1)->Sides();
  // The refusal must not depend on the offer still covering the board: it was closed above, and
  // the limit alone holds the tiles.
  f.Tap(0, 1);
  f.Tap(1, 0);  // a blank cell too
  f.Frames(2);
  EXPECT_EQ(f.player->State().moves, 1);
  EXPECT_EQ(f.TileAt(0, 1)->Sides(), before);
  // Allows taps again without restarting; the earlier move stays counted, so the next tap makes it
  // 2.
  f.player->More();  // moves bought: taps count again
  f.Tap(0, 1);
  EXPECT_EQ(f.player->State().moves, 2);
  EXPECT_NE(f.TileAt(0, 1)->Sides(), before);
}

struct StarsCase {
  bool tip, addedTime;
  int32_t stars;
};
class Stars : public ::testing::TestWithParam<StarsCase> {};

// The taps and frames are the same in each case, so the stars depend on the hint and the added
// time alone.
TEST_P(Stars, ThreeLessOneForAHintAndOneForAddedTime) {
  AnalyticsRecorder analytics;
  LevelFixture f;
  f.Load(Small());
  f.Frames(1);
  if (GetParam().tip) f.player->GetTip([] {});
  if (GetParam().addedTime) f.player->AddMoreTime(10);
  SolveSmall(f);
  f.Frames(2);
  ASSERT_TRUE(f.gameController->results().Won());
  EXPECT_EQ(Progress().LevelStars(LevelType::Building, 1), GetParam().stars);
  EXPECT_FALSE(f.player->enabled()) << "level play stops after the win";
  // Runs well past the win so that a second report or sound would show up in the counts below.
  f.Frames(30);
  EXPECT_EQ(f.Plays(SoundType::Win), 1u);
  EXPECT_EQ(analytics.Calls("profile", "EndProgression").size(), 1u) << "exactly one win is reported";
}

// The deductions add up: 3 - 1 - 1 = 1 with both a hint and added time.
INSTANTIATE_TEST_SUITE_P(Results, Stars,
                         ::testing::Values(StarsCase{false, false, 3}, StarsCase{true, false, 2},
                                           StarsCase{false, true, 2}, StarsCase{true, true, 1}));

TEST(PlayerResult, DescribesTheLevelForResultsAndAnalytics) {
  LevelFixture f;
  f.Load(Small());
  f.Frames(1);
  EditLevel(f.player, [&](LevelState& s) { s.seconds = 41.9f; });
  EditLevel(f.player, [&](LevelState& s) { s.hintsUsed = 2; });
  EditLevel(f.player, [&](LevelState& s) { s.extrasGranted = 1; });
  LevelResultData r = f.player->GetResultData(false, 0);
  EXPECT_FALSE(r.isWin);
  // The shown name counts from one and has a space: progress keeps this level under number 1, and
  // players read Building 2.
  EXPECT_EQ(r.levelName, "Building 2");
  // 41.9 s is cut to whole seconds, not rounded to 42.
  EXPECT_EQ(r.duration, 41);
  EXPECT_EQ(r.usedTips, 2);
  EXPECT_EQ(r.usedExtraTime, 1);
  EXPECT_EQ(r.score, 0);
}

TEST(PlayerPause, PausedLevelStandsStillAndStoppedLevelStaysStopped) {
  LevelFixture f(GameType::Time, 60);
  f.Load(Small());
  f.Frames(1);
  f.player->PauseGame();
  // Taken after the pause, as the value that neither ten seconds of frames nor a tap may change.
  const float t = f.player->State().seconds;
  f.Frames(10, 1.0f);
  f.Tap(0, 1);
  EXPECT_EQ(f.player->State().seconds, t);
  EXPECT_EQ(f.player->State().moves, 0);
  f.player->ResumeGame();
  f.player->HoldClockForCard();  // the first counter card holds the clock; taps still work
  f.Tap(0, 1);
  // Compared with the same value as before: the tap is counted while the card still holds the
  // clock.
  EXPECT_EQ(f.player->State().seconds, t);
  EXPECT_EQ(f.player->State().moves, 1);
  // Unlike the card's hold, this ends taps too, so the count stays at 1.
  f.player->StopGame();
  f.Tap(0, 1);
  EXPECT_EQ(f.player->State().moves, 1);
}

TEST(PlayerMore, AddsTimeInTimeLevelsAndMovesInStepLevels) {
  {
    LevelFixture f(GameType::Time, 60);
    f.Load(Small());
    f.Frames(1);
    f.player->More();
    // 60 + 30 = 90.
    EXPECT_EQ(f.player->State().timeAllowance, 90.0f);
    EXPECT_TRUE(f.player->ExtraTaken());
  }
  {
    LevelFixture f(GameType::Step);
    f.Load(Small());
    f.Frames(1);
    f.Tap(0, 1);
    // Marked by hand as already offered, so that the check below shows More clearing it.
    EditLevel(f.player, [&](LevelState& s) { s.offerMade = true; });
    f.player->More();
    EXPECT_EQ(f.player->State().moveAllowance, 30);
    // The limit rises from 10 to 30 and one move is spent, which leaves 29.
    EXPECT_EQ(f.gameController->bar().MovesShown(), "29");
    EXPECT_FALSE(f.player->State().offerMade) << "the limit applies again to the added moves";
    EXPECT_TRUE(f.player->ExtraTaken()) << "added moves cost a star, as added time does";
    EXPECT_EQ(f.player->State().extrasGranted, 1);
  }
}

}  // namespace
// The level bar's counters warn in their last 10 seconds and last 3 moves, pulse while
// some are left, and stop when time or moves are added.
TEST(PlayerCounters, TimeWarnsInItsLastTenSecondsUntilTimeIsAdded) {
  LevelFixture f(GameType::Time, 20);
  f.Load(Small());
  f.Frames(1);
  GameController& gc = *f.gameController;
  EXPECT_FALSE(gc.bar().TimeWarning());
  // Slightly over 9 s of 20 is played, so the display shows 10 while nearly 11 s remain; the
  // warning follows the displayed number.
  f.Frames(9, 1.0f);  // 11 s left (the first frame's sliver aside)
  EXPECT_EQ(gc.bar().TimeShown(), "10");
  EXPECT_TRUE(gc.bar().TimeWarning()) << "the warning starts as the display reaches 10";
  EXPECT_TRUE(gc.bar().TimePulses());
  // Nearly 41 s are left now, and the colour and pulse stop at once, before another frame runs.
  // After 30 s more the display is back at 10 and the warning starts again.
  f.player->AddMoreTime(30);
  EXPECT_FALSE(gc.bar().TimeWarning());
  EXPECT_FALSE(gc.bar().TimePulses());
  f.Frames(30, 1.0f);
  EXPECT_EQ(gc.bar().TimeShown(), "10");
  EXPECT_TRUE(gc.bar().TimeWarning());
  // Falls below the last second, where the offer opens.
  f.Frames(11, 1.0f);  // run out: the offer of more time
  EXPECT_EQ(f.Dialog(), MessageType::MoreTime);
  EXPECT_TRUE(gc.bar().TimeWarning()) << "an empty clock keeps the warning colour";
  EXPECT_FALSE(gc.bar().TimePulses()) << "but stands still";
}

TEST(PlayerCounters, MovesWarnOnTheLastThreeUntilMovesAreAdded) {
  LevelFixture f(GameType::Step);
  LevelData level = Small();
  level.stepForLevel = 5;
  f.Load(level);
  f.Frames(1);
  GameController& gc = *f.gameController;
  struct Step {
    int left;
    bool warning;
  };
  // Starts with 5 moves and stops at 1 left, because spending the last one would open the offer.
  for (const Step& s : {Step{4, false}, Step{3, true}, Step{2, true}, Step{1, true}}) {
    f.Tap(1, 0);  // a blank cell costs no move
    f.Tap(0, 1);
    f.Frames(1);
    ASSERT_EQ(gc.bar().MovesShown(), std::to_string(s.left));
    EXPECT_EQ(gc.bar().StepWarning(), s.warning) << s.left << " left";
    EXPECT_EQ(gc.bar().StepPulses(), s.warning) << s.left << " left";
  }
  f.player->More();
  // One move was left and 20 are added.
  EXPECT_EQ(gc.bar().MovesShown(), "21");
  EXPECT_FALSE(gc.bar().StepWarning());
  EXPECT_FALSE(gc.bar().StepPulses());
}

TEST(PlayerCounters, AWonLevelsCounterStopsPulsing) {
  LevelFixture f(GameType::Time, 12);
  f.Load(Small());
  f.Frames(1);
  // Leaves just under 9 s of 12, inside the warning range, so there is a pulse for the win to
  // stop.
  f.Frames(3, 1.0f);
  ASSERT_TRUE(f.gameController->bar().TimePulses());
  SolveSmall(f);
  f.Frames(2);
  ASSERT_TRUE(f.gameController->results().Won());
  EXPECT_TRUE(f.gameController->bar().TimeWarning());
  EXPECT_FALSE(f.gameController->bar().TimePulses());
}

// What a lost level is put down to, and the lose panel's line for it.
TEST(PlayerLoss, TheReasonFollowsWhatRanOut) {
  struct Case {
    const char* name;
    GameType game;
    // The limits come first and what was used second, for moves and then for seconds.
    int32_t moveLimit, moves;
    float allowance, played;
    RunOutOf want;
    const char* line;
  };
  // 30 - 29.2 leaves 0.8 s, which is out of time, while 30 - 29.0 leaves a whole second, which is
  // not. A step level ignores its 0.5 s, and a time level ignores its spent moves. TimeAndStep
  // names no reason even with both used up.
  const Case cases[] = {
      {"step, no moves left", GameType::Step, 5, 5, 60, 59.5f, RunOutOf::Moves, "OutOfMoves"},
      {"step, moves left", GameType::Step, 5, 4, 60, 59.5f, RunOutOf::Nothing, nullptr},
      {"time, under a second left", GameType::Time, 5, 5, 30, 29.2f, RunOutOf::Time, "OutOfTime"},
      {"time, a second left", GameType::Time, 5, 5, 30, 29.0f, RunOutOf::Nothing, nullptr},
      {"time and step, both out", GameType::TimeAndStep, 5, 5, 30, 31, RunOutOf::Nothing, nullptr},
      {"relax", GameType::Relax, 5, 9, 30, 31, RunOutOf::Nothing, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelFixture f(c.game);
    f.Load(Small());
    f.Frames(1);
    f.engine.BeginBatch();
    SceneObject* canvas = ui::MakeCanvas(f.engine, "GameOver", nullptr, 1);
    auto* panels = canvas->AddComponent<GameOverUIController>();
    panels->losePanel = f.engine.CreateObject("Lose", canvas);
    panels->loseReasonText = f.engine.CreateObject("Reason", panels->losePanel)->AddComponent<Text>();
    // Hidden to begin with, so finding it active later shows that the event opened it.
    panels->losePanel->SetActive(false);
    f.engine.EndBatch();
    EditLevel(f.player, [&](LevelState& s) { s.moveAllowance = c.moveLimit; });
    EditLevel(f.player, [&](LevelState& s) { s.moves = c.moves; });
    EditLevel(f.player, [&](LevelState& s) { s.timeAllowance = c.allowance; });
    EditLevel(f.player, [&](LevelState& s) { s.seconds = c.played; });
    EXPECT_EQ(f.player->RanOutOf(), c.want);
    // No frame runs after the edits, so the level cannot make an offer or lose by itself first.
    Events<LevelLost>::Raise(f.engine);
    ASSERT_TRUE(panels->losePanel->activeSelf());
    // Without a reason the line is hidden, not left empty, while the panel itself still opens.
    EXPECT_EQ(panels->loseReasonText->object()->activeSelf(), c.line != nullptr);
    if (c.line) {
      EXPECT_EQ(panels->loseReasonText->text, LocalizedText(c.line));
    }
  }
}

}  // namespace gh
