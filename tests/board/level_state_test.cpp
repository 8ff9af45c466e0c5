// The level state: its phases, taps, frame steps, limits, extras and hints, without the engine.
#include <gtest/gtest.h>

#include <functional>

#include "board/game_numbers.h"
#include "board/level_state.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using testing::B;
using testing::L;
using testing::MakeLevel;
using testing::R;
using testing::T;

// Source, a straight standing across (one tap closes it), a robot facing the source.
LevelState Small(GameType game = GameType::Relax, float seconds = 60, int32_t moves = 10) {
  // The cells are numbered 0, 1, 2 along the row, and the tests tap the straight as cell 1. Its
  // third value is the angle it should lie at: it stands at 0, and one clockwise tap takes it to
  // 270, joining left and right.
  const BoardState board =
      BoardFromLevel(MakeLevel({{{kTileSource, R}, {kTileStraight, T | B, 270}, {kTileRobot, L}}}));
  return StartLevel(board, game, seconds, moves, 3);
}

// A start phase, the calls made on it, and the phase they must end in.
struct PhaseCase {
  const char* name;
  LevelPhase from;
  std::function<void(LevelState&)> op;
  LevelPhase to;
};

class LevelPhases : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(LevelPhases, MoveAsTheOperationSays) {
  LevelState s = Small();
  // Puts the state straight into the phase, so a case need not play its way there.
  s.phase = GetParam().from;
  GetParam().op(s);
  EXPECT_EQ(s.phase, GetParam().to);
}

using P = LevelPhase;
// Resume goes back to the phase the pause interrupted, and StartClock during a pause changes that
// target from Starting to Playing. An open offer ignores Resume, and closing it leaves the level
// paused until a Resume of its own. Extra time ends the offer itself: otherwise Resume would be
// ignored and the later CloseOffer would end in Paused, not Playing.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelPhases,
    ::testing::Values(
        PhaseCase{"pausePlay", P::Playing, Pause, P::Paused},
        PhaseCase{"pauseAndResume", P::Playing, [](LevelState& s) { Pause(s), Resume(s); }, P::Playing},
        PhaseCase{"resumeToTheCard", P::Starting, [](LevelState& s) { Pause(s), Resume(s); }, P::Starting},
        PhaseCase{"cardGoesUnderAPause", P::Starting, [](LevelState& s) { Pause(s), StartClock(s), Resume(s); },
                  P::Playing},
        PhaseCase{"offerHoldsAgainstResume", P::Playing, [](LevelState& s) { OpenOffer(s), Resume(s); }, P::OfferOpen},
        PhaseCase{"offerOverAPause", P::Paused, OpenOffer, P::OfferOpen},
        PhaseCase{"offerClosedStaysHeld", P::Playing, [](LevelState& s) { OpenOffer(s), CloseOffer(s); }, P::Paused},
        PhaseCase{"offerClosedThenResumed", P::Playing, [](LevelState& s) { OpenOffer(s), CloseOffer(s), Resume(s); },
                  P::Playing},
        PhaseCase{"grantFromTheOfferThenResume", P::OfferOpen,
                  [](LevelState& s) { GrantExtraTime(s, 5), Resume(s), CloseOffer(s); }, P::Playing},
        PhaseCase{"wonStaysWon", P::Won, [](LevelState& s) { LoseLevel(s), Pause(s), OpenOffer(s); }, P::Won},
        PhaseCase{"lostTakesNoPause", P::Lost, Pause, P::Lost}, PhaseCase{"lose", P::Paused, LoseLevel, P::Lost}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelPhase, OnlyPlayRunsTheClockAndTheCardStillTakesTaps) {
  // Each row holds a phase, whether its clock runs, and whether it takes taps. Starting is the one
  // phase where the two differ.
  for (auto [phase, clock, taps] :
       {std::tuple{P::Starting, false, true}, std::tuple{P::Playing, true, true}, std::tuple{P::Paused, false, false},
        std::tuple{P::OfferOpen, false, false}, std::tuple{P::Won, false, false}, std::tuple{P::Lost, false, false}}) {
    SCOPED_TRACE(static_cast<int>(phase));
    EXPECT_EQ(ClockRuns(phase), clock);
    EXPECT_EQ(TakesTaps(phase), taps);
    LevelState s = Small();
    s.phase = phase;
    // The board is still unsolved here, so the frame cannot win and the seconds show the clock
    // alone.
    StepFrame(s, 0.5f, false, std::nullopt);
    EXPECT_EQ(s.seconds, clock ? 0.5f : 0.0f);
    EXPECT_EQ(TurnTile(s, 1), taps);
  }
}

TEST(LevelTurn, CountsMovesButNotBlanksAndStopsAtTheMoveLimit) {
  LevelState s = StartLevel(BoardFromLevel(MakeLevel({{{kTileSource, R}, {kTileStraight, T | B}, {kTileBlank, 0}}})),
                            GameType::Step, 0, 2, 3);
  // A blank reports a successful turn, so the return value does not tell whether a move was spent.
  EXPECT_TRUE(TurnTile(s, 2));
  EXPECT_EQ(s.moves, 0) << "a blank turns without a move";
  EXPECT_TRUE(TurnTile(s, 1));
  EXPECT_TRUE(TurnTile(s, 1));
  EXPECT_EQ(MovesLeft(s), 0);
  EXPECT_EQ(RanOutOf(s), RunOutOf::Moves);
  // Compares the whole state afterwards, so a refused turn may not leave a trace in any compared
  // field.
  const LevelState before = s;
  EXPECT_FALSE(TurnTile(s, 1)) << "no move left";
  EXPECT_FALSE(TurnTile(s, 9)) << "off the board";
  EXPECT_EQ(s, before);
  GrantExtra(s);
  // Both original moves are spent, so 2 + kExtraMoves - 2 is left.
  EXPECT_EQ(MovesLeft(s), kExtraMoves);
  EXPECT_TRUE(TurnTile(s, 1));
}

TEST(LevelTurn, CounterClockwiseIsAQuarterTheOtherWayAndOneMove) {
  LevelState s = Small(GameType::Step);
  const BoardState start = s.board;
  ASSERT_TRUE(TurnTile(s, 1, TurnDirection::CounterClockwise));
  // Angles grow counterclockwise: the straight goes from 0 to 90. Three clockwise shifts of the
  // pattern equal one the other way; angle and pattern must change together.
  EXPECT_EQ(s.board.angles[1], NormalizeAngle(start.angles[1] + 90));
  EXPECT_EQ(s.board.patterns[1], ShiftClockwise(start.patterns[1], 3));
  EXPECT_EQ(s.moves, 1);
  // The default direction is clockwise, so this undoes the first turn.
  ASSERT_TRUE(TurnTile(s, 1));
  EXPECT_EQ(s.board.angles, start.angles);
  EXPECT_EQ(s.board.patterns, start.patterns);
  ToggleLock(s, 1);
  EXPECT_FALSE(TurnTile(s, 1, TurnDirection::CounterClockwise)) << "a lock holds either way";
  // A frame's tap turns the way it is given and the board closes a frame later, as with a tap.
  LevelState f = Small();
  // A straight looks the same after half a turn, so either direction makes it join left and right
  // and closes the circuit.
  EXPECT_TRUE(StepFrame(f, 0.1f, false, std::size_t{1}, TurnDirection::CounterClockwise).turned);
  EXPECT_TRUE(StepFrame(f, 0.1f, false, std::nullopt).won);
}

TEST(LevelFrame, TheWinComesAFrameAfterThePowerClosesAndNoOfferInBetween) {
  LevelState s = Small(GameType::Time, 1.5f);
  // 1.5 - 1.0 leaves 0.5 s, which alone would report that time ran out.
  s.seconds = 1.0f;  // less than a second left: out of time
  FrameOutcome out = StepFrame(s, 0.1f, false, std::size_t{1});
  EXPECT_TRUE(out.turned);
  EXPECT_FALSE(out.won) << "the tiles show the closing power next frame";
  EXPECT_EQ(out.ranOut, RunOutOf::Nothing) << "a board about to be won is offered nothing";
  // The computed power closes at once in the frame of the tap. The win waits for the next frame,
  // and the offer is held back on the strength of this earlier view.
  EXPECT_TRUE(ClosedCircuit(s.board, PowerView::Computed));
  out = StepFrame(s, 0.1f, false, std::nullopt);
  EXPECT_TRUE(out.won);
  EXPECT_EQ(s.phase, LevelPhase::Won);
  EXPECT_FALSE(StepFrame(s, 0.1f, false, std::nullopt).won) << "won once";
}

TEST(LevelFrame, RunsOutOnceUntilGrantedMore) {
  LevelState s = Small(GameType::Time, 2);
  EXPECT_EQ(StepFrame(s, 0.5f, true, std::nullopt).ranOut, RunOutOf::Nothing);
  EXPECT_EQ(s.seconds, 0.0f) << "a panel over the level holds the clock";
  // 2 - 1.5 leaves 0.5 s; under one second already counts as run out.
  EXPECT_EQ(StepFrame(s, 1.5f, false, std::nullopt).ranOut, RunOutOf::Time);
  // The caller must note the offer, which silences the report in later frames. GrantExtra clears
  // the note again so that the new allowance can run out in its turn.
  NoteOfferMade(s);
  EXPECT_EQ(StepFrame(s, 0.1f, false, std::nullopt).ranOut, RunOutOf::Nothing);
  GrantExtra(s);
  // 2 + kExtraTimeSeconds - 1.6 is kExtraTimeSeconds and 0.4, and the fraction is dropped. The 2 s
  // played below make up the rest of the allowance.
  EXPECT_EQ(SecondsLeft(s), 2 + kExtraTimeSeconds - 2) << "1.6 s played, cut toward zero";
  EXPECT_EQ(SecondsPlayed(s), 2);
  EXPECT_EQ(Stars(s), 2) << "extra time costs a star";
  EXPECT_FALSE(s.offerMade);
}

TEST(LevelExtras, GrantedByTheRuleSet) {
  // Each row gives the seconds and the moves that the rule set adds. TimeAndStep gets neither, and
  // a grant that adds nothing is not counted, so it costs no star.
  for (auto [game, seconds, moves] :
       {std::tuple{GameType::Time, kExtraTimeSeconds, 0}, std::tuple{GameType::Step, 0, kExtraMoves},
        std::tuple{GameType::Relax, 0, 0}, std::tuple{GameType::TimeAndStep, 0, 0}}) {
    LevelState s = Small(game, 10, 5);
    GrantExtra(s);
    EXPECT_EQ(s.timeAllowance, 10.0f + static_cast<float>(seconds));
    EXPECT_EQ(s.moveAllowance, 5 + moves);
    EXPECT_EQ(s.extrasGranted, seconds + moves > 0 ? 1 : 0);
  }
}

TEST(LevelHints, NeverMarkATileThatLiesRight) {
  // A straight half a turn off (right), a corner a turn off, a blank.
  LevelState s = StartLevel(
      BoardFromLevel(
          MakeLevel({{{kTileStraight, T | B, 180}, {kTileCorner, T | R, 270}, {kTileBlank, 0, 90}, {kTileSource, L}}})),
      GameType::Relax, 0, 0, 4);
  // The straight lies at 0 and should lie at 180, which joins the same sides, so the angles alone
  // do not decide.
  EXPECT_TRUE(TileIsRight(s, 0));
  EXPECT_FALSE(TileIsRight(s, 1));
  // -1 stands for no guide cell; the search then finds the first tile that lies wrong.
  EXPECT_EQ(HintCell(s, -1), 1u);
  EXPECT_EQ(HintCell(s, 0), 1u) << "a guide's cell that lies right is passed over";
  EXPECT_EQ(HintCell(s, 1), 1u);
  TurnTile(s, 1);
  // One tap took the corner from 0 to its 270. The blank still differs from its listed angle of 90
  // but is not hinted at.
  EXPECT_EQ(HintCell(s, -1), std::nullopt);
  UseHint(s);
  EXPECT_EQ(Stars(s), 2);
}

TEST(LevelValue, CopiesAndComparesSoAnEarlierStateComesBackWhole) {
  LevelState s = Small(GameType::Step);
  const LevelState start = s;
  StepFrame(s, 0.1f, false, std::size_t{1});
  EXPECT_NE(s, start);
  LevelState back = start;
  EXPECT_EQ(back, start);
  // Takes the board alone from the argument; the count of moves stays with the state.
  RestartBoard(s, start.board);
  EXPECT_EQ(s.board.patterns, start.board.patterns);
  EXPECT_EQ(s.moves, 1) << "a restart keeps the count";
}

TEST(LevelLocks, ALockedTileTakesNoTurnAndARestartClearsTheLocks) {
  LevelState s = Small(GameType::Step);
  const BoardState start = s.board;
  EXPECT_FALSE(ToggleLock(s, 9)) << "off the board";
  ASSERT_TRUE(ToggleLock(s, 1));
  EXPECT_TRUE(IsLocked(s, 1));
  EXPECT_FALSE(TurnTile(s, 1));
  EXPECT_EQ(s.moves, 0) << "locking is not a move, and a locked tile takes none";
  // The result says that the cell could be toggled, not that it is now locked: unlocking returns
  // true as well.
  EXPECT_TRUE(ToggleLock(s, 1));
  EXPECT_TRUE(TurnTile(s, 1));
  ToggleLock(s, 0);
  RestartBoard(s, start);
  EXPECT_FALSE(IsLocked(s, 0));
  LevelState blank =
      StartLevel(BoardFromLevel(MakeLevel({{{kTileSource, R}, {kTileBlank, 0}}})), GameType::Relax, 0, 0, 2);
  EXPECT_FALSE(ToggleLock(blank, 1)) << "a blank cell has nothing to lock";
}

TEST(LevelUndo, TakesTheBoardBackButNotTheMovesTheClockOrTheLocks) {
  LevelState s = Small(GameType::Step);
  const LevelState before = s;
  StepFrame(s, 0.5f, false, std::size_t{1});
  // Locked after the copy was taken, so the lock survives only if the undo leaves the state's own
  // locks alone.
  ToggleLock(s, 0);
  ASSERT_TRUE(UndoTurn(s, before));
  EXPECT_EQ(s.board.patterns, before.board.patterns);
  EXPECT_EQ(s.board.angles, before.board.angles);
  // The power must return with the tiles, or the undone board would still count as closed and win
  // in the next frame.
  EXPECT_EQ(s.board.computedPower, before.board.computedPower);
  EXPECT_EQ(s.moves, 1);
  EXPECT_EQ(s.seconds, 0.5f);
  EXPECT_TRUE(IsLocked(s, 0));
  s.phase = LevelPhase::Won;
  EXPECT_FALSE(UndoTurn(s, before)) << "after a win there is nothing to undo";
  s.phase = LevelPhase::Playing;
  StepFrame(s, 0.1f, false, std::size_t{1});
  ASSERT_TRUE(TakeBackPress(s, before));
  // Unlike UndoTurn, this restores the count as well. The undone tap still counted, so the second
  // tap made it 2; the saved state brings it back to 0.
  EXPECT_EQ(s.moves, before.moves) << "a long press locks: its turn and its move are taken back";
}

}  // namespace
}  // namespace gh
