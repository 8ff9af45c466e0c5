/*
 * Applies the rules of play to a LevelState value, which holds everything that changes between
 * calls. StartLevel builds the state; StepFrame then drives it, advancing the clock, passing a tap
 * to TurnTile, running the power pass and testing for a win or a run-out. The phase gates this:
 * taps, frames, locks and undo are refused outside Playing and Starting, and `beneath` remembers
 * where a pause or an offer returns to. Limits are worked out on demand from the allowances and
 * what has been used, so extras only raise an allowance.
 */
#include "board/level_state.h"

#include "board/game_numbers.h"

namespace gh {

LevelState StartLevel(const BoardState& board, GameType game, float seconds, int32_t moves, int32_t tiles) {
  LevelState level;
  level.board = board;
  level.game = game;
  level.timeAllowance = seconds;
  level.moveAllowance = moves;
  // Integer division: 9 tiles give a limit of 4.
  level.passLimit = tiles / 2;
  level.locked.assign(board.CellCount(), false);
  return level;
}

// ---- the phase ----

bool ClockRuns(LevelPhase phase) { return phase == LevelPhase::Playing; }

bool TakesTaps(LevelPhase phase) { return phase == LevelPhase::Playing || phase == LevelPhase::Starting; }

void Pause(LevelState& level) {
  // A second Pause must not store Paused in `beneath`, or Resume would have no playable phase to
  // return to. Pauses therefore don't nest: one Resume ends them.
  if (!TakesTaps(level.phase)) return;
  level.beneath = level.phase;
  level.phase = LevelPhase::Paused;
}

void Resume(LevelState& level) {
  if (level.phase == LevelPhase::Paused) level.phase = level.beneath;
}

void StartClock(LevelState& level) {
  if (level.phase == LevelPhase::Starting) level.phase = LevelPhase::Playing;
  // When the card goes while a pause lies over it, the phase stays Paused and only the phase to
  // return to changes, so Resume lands in Playing.
  if (level.beneath == LevelPhase::Starting) level.beneath = LevelPhase::Playing;
}

void OpenOffer(LevelState& level) {
  // Opened from a pause, the offer keeps the `beneath` that the pause saved.
  if (TakesTaps(level.phase)) level.beneath = level.phase;
  if (TakesTaps(level.phase) || level.phase == LevelPhase::Paused) level.phase = LevelPhase::OfferOpen;
}

void CloseOffer(LevelState& level) {
  if (level.phase == LevelPhase::OfferOpen) level.phase = LevelPhase::Paused;
}

void LoseLevel(LevelState& level) {
  if (level.phase != LevelPhase::Won) level.phase = LevelPhase::Lost;
}

// ---- play ----

bool TurnTile(LevelState& level, size_t cell, TurnDirection direction) {
  // With no moves left the board takes no taps: the offer of more moves, or the lose panel, is
  // the way on.
  if (!TakesTaps(level.phase) || OutOfMoves(level) || cell >= level.board.CellCount() || IsLocked(level, cell))
    return false;
  // A tap on a blank cell costs no move, yet it still goes through the turn and returns true.
  if (level.board.types[cell] != kTileBlank) ++level.moves;
  // A quarter counter-clockwise is three clockwise.
  for (int k = direction == TurnDirection::CounterClockwise ? 3 : 1; k > 0; --k) TurnCell(level.board, cell);
  DropComputedPower(level.board);
  level.meter = PassesAfterTurn(level.board, level.meter, level.passLimit);
  return true;
}

FrameOutcome StepFrame(LevelState& level, float dt, bool clockHeld, std::optional<size_t> tap,
                       TurnDirection direction) {
  FrameOutcome out;
  if (!TakesTaps(level.phase)) return out;
  // The tiles show the power computed up to the last frame: the win is seen on that power, with
  // the wires as they lie after this frame's tap.
  const std::vector<bool> shown = level.board.computedPower;
  if (ClockRuns(level.phase) && !clockHeld) level.seconds += dt;
  out.turned = tap && TurnTile(level, *tap, direction);
  PowerPass(level.board);
  // Without the reset, passes counted in earlier frames would use up passLimit and later turns
  // would get none.
  level.meter = 0;
  const BoardState& b = level.board;
  if (ClosedCircuit(b.patterns, b.types, shown, b.MaxRow(), b.MaxColumn(), b.wraps)) {
    level.phase = LevelPhase::Won;
    out.won = true;
    return out;
  }
  // The test uses the power just computed: a board closed by the last move is won only on the next
  // frame, and must not be offered more in between.
  if (level.game != GameType::Relax && !level.offerMade && !ClosedCircuit(level.board, PowerView::Computed))
    out.ranOut = RanOutOf(level);
  return out;
}

void RestartBoard(LevelState& level, const BoardState& start) {
  for (size_t i = 0; i < level.board.CellCount(); ++i) RestartCell(level.board, start, i);
  level.locked.assign(level.board.CellCount(), false);
}

// ---- locks and undo ----

bool ToggleLock(LevelState& level, size_t cell) {
  if (!TakesTaps(level.phase) || cell >= level.board.CellCount() || level.board.types[cell] == kTileBlank) return false;
  level.locked.resize(level.board.CellCount(), false);
  level.locked[cell] = !level.locked[cell];
  return true;
}

bool IsLocked(const LevelState& level, size_t cell) { return cell < level.locked.size() && level.locked[cell]; }

bool UndoTurn(LevelState& level, const LevelState& before) {
  // Boards of different sizes are refused, since the copied lists must keep one entry per cell.
  if (!TakesTaps(level.phase) || before.board.CellCount() != level.board.CellCount()) return false;
  level.board.patterns = before.board.patterns;
  level.board.angles = before.board.angles;
  level.board.computedPower = before.board.computedPower;
  return true;
}

bool TakeBackPress(LevelState& level, const LevelState& before) {
  if (!UndoTurn(level, before)) return false;
  // Moves go back only after the undo is accepted, so a refused call changes nothing.
  level.moves = before.moves;
  return true;
}

// ---- limits, extras, hints ----

bool OutOfMoves(const LevelState& level) { return level.game == GameType::Step && MovesLeft(level) <= 0; }

bool OutOfTime(const LevelState& level) {
  // Below one second counts as out, matching SecondsLeft: with 60 allowed and 59.5 played, 0.5 is
  // left and the counter reads 0.
  return level.game == GameType::Time && level.timeAllowance - level.seconds < 1.0f;
}

RunOutOf RanOutOf(const LevelState& level) {
  if (OutOfMoves(level)) return RunOutOf::Moves;
  if (OutOfTime(level)) return RunOutOf::Time;
  return RunOutOf::Nothing;
}

int32_t MovesLeft(const LevelState& level) { return level.moveAllowance - level.moves; }

// The allowance is whole seconds, so the two always sum to it.
int32_t SecondsLeft(const LevelState& level) { return static_cast<int32_t>(level.timeAllowance - level.seconds); }

int32_t SecondsPlayed(const LevelState& level) {
  // Rounds up part seconds: with 60 allowed and 12.5 played, 47 are left and 13 count as played.
  return static_cast<int32_t>(level.timeAllowance) - SecondsLeft(level);
}

void NoteOfferMade(LevelState& level) { level.offerMade = true; }

void GrantExtraTime(LevelState& level, int32_t seconds) {
  // Clearing the flag lets the next run-out be offered again. The level is left Paused, so Resume
  // is still needed before the clock runs.
  level.offerMade = false;
  ++level.extrasGranted;
  level.timeAllowance += static_cast<float>(seconds);
  if (level.phase == LevelPhase::OfferOpen) level.phase = LevelPhase::Paused;
}

void GrantExtra(LevelState& level) {
  if (level.game == GameType::Time) {
    GrantExtraTime(level, kExtraTimeSeconds);
  } else if (level.game == GameType::Step) {
    // Moves added count as added time: one star less, and the limit applies again.
    level.offerMade = false;
    ++level.extrasGranted;
    level.moveAllowance += kExtraMoves;
  }
}

bool TileIsRight(const LevelState& level, size_t cell) { return CellIsRight(level.board, cell); }

std::optional<size_t> HintCell(const LevelState& level, int64_t asked) {
  auto hintable = [&](size_t i) { return level.board.types[i] != kTileBlank && !TileIsRight(level, i); };
  const size_t cells = level.board.CellCount();
  // The sign is tested before the cast, as -1 would turn into a huge index. A usable `asked` is
  // returned on the loop's first step; otherwise the search starts at cell 0.
  const bool takeAsked = asked >= 0 && static_cast<size_t>(asked) < cells && hintable(static_cast<size_t>(asked));
  for (size_t i = takeAsked ? static_cast<size_t>(asked) : 0; i < cells; ++i)
    if (hintable(i)) return i;
  return std::nullopt;
}

void UseHint(LevelState& level) { ++level.hintsUsed; }

// Passed as yes or no, so three hints cost the same one star as a single hint.
int32_t Stars(const LevelState& level) { return WinStars(level.hintsUsed > 0, level.extrasGranted > 0); }

}  // namespace gh
