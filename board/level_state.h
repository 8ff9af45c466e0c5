#pragma once
// The level in play as a plain value: its board, the clock, the moves, the limits, the hints used,
// the extras granted and one phase. Level play (board/player.h) keeps one and shows it; the
// functions below are the level's rules on it, free of the engine, so that a copy is a whole
// level and a list of copies can be stepped back through.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/board_state.h"
#include "board/level_result.h"
#include "board/types.h"

namespace gh {

// Where the level stands. A pause (a dialog or a video over it) and the offer of more time hold
// it still; a pause ends in the phase it began from.
enum class LevelPhase : uint8_t {
  Starting,  // the first-time card about the counter is up: taps count, the clock waits
  Playing,
  Paused,     // a dialog or a video lies over the level
  OfferOpen,  // the offer of more time is open
  Won,
  Lost,
};

struct LevelState {
  BoardState board;
  GameType game = GameType::Relax;
  float seconds = 0;          // playing time so far
  float timeAllowance = 0;    // whole seconds: the catalogue's and the time added since
  int32_t moves = 0;          // every non-blank tile turned
  int32_t moveAllowance = 0;  // the level's, and the moves added since
  // Power passes run after a turn while `meter` is below `passLimit` (half the tile count); a
  // frame's own pass counts too, and every frame step ends with the meter at 0.
  int32_t meter = 0;
  int32_t passLimit = 0;
  int32_t hintsUsed = 0;
  int32_t extrasGranted = 0;  // more time or more moves, each counted
  bool offerMade = false;     // the offer of more for this run-out has been made
  std::vector<bool> locked;   // per cell: a locked tile does not turn; a restart clears it
  // Free play and the puzzle a day: no limits, no hearts, no stars; the other kind of press (a
  // right click, Shift+tap) turns a tile counter-clockwise.
  bool freePlay = false;
  LevelPhase phase = LevelPhase::Playing;
  LevelPhase beneath = LevelPhase::Playing;  // the phase a pause or an offer returns to

  bool operator==(const LevelState&) const = default;
};

// A level as it starts: the board, its rules and allowances, every tile of it shown.
LevelState StartLevel(const BoardState& board, GameType game, float seconds, int32_t moves, int32_t tiles);

// ---- the phase ----

// Whether the clock runs: only in play (a panel of the flow over the level holds it as well).
bool ClockRuns(LevelPhase phase);
// Whether the level takes taps and steps its frames: in play and while the first card is up.
bool TakesTaps(LevelPhase phase);
void Pause(LevelState& level);
void Resume(LevelState& level);
// The first-time card went: the clock starts (now, or once a pause over it ends).
void StartClock(LevelState& level);
// The offer of more time opens over the level and holds it; closed, the level stays held (paused)
// until it is resumed or granted more.
void OpenOffer(LevelState& level);
void CloseOffer(LevelState& level);
// The level ends without a win (given up, left, or restarted with no heart left).
void LoseLevel(LevelState& level);

// ---- play ----

// Which way a tap turns its tile: clockwise, or (free play's other press) counter-clockwise.
enum class TurnDirection : uint8_t { Clockwise, CounterClockwise };
// A tap on a cell: a quarter turn `direction`, a move for a non-blank tile, and the power passes
// after it. Refused (false) when the level takes no taps, the cell is off the board or locked, or
// a Step level has no move left.
bool TurnTile(LevelState& level, size_t cell, TurnDirection direction = TurnDirection::Clockwise);

// What a frame step saw.
struct FrameOutcome {
  bool turned = false;  // the tap turned its tile
  bool won = false;
  // The level ran out and has made no offer yet: the flow is asked whether it offers more.
  RunOutOf ranOut = RunOutOf::Nothing;
};
// One frame: the clock advances by `dt` unless `clockHeld` (a panel over the level) or the phase
// holds it, `tap` (a cell) is turned `direction`, and the frame's power pass runs. The win is seen on the power
// the board had as the frame began (the tiles show power one frame after it is computed); a board
// that closes with this frame's power is not offered more.
FrameOutcome StepFrame(LevelState& level, float dt, bool clockHeld, std::optional<size_t> tap,
                       TurnDirection direction = TurnDirection::Clockwise);
// The board back to its start, every lock off (the clock, the moves and the hints stay as they
// are).
void RestartBoard(LevelState& level, const BoardState& start);

// ---- locks and undo ----

// Locks or unlocks a non-blank tile while the level takes taps; free, and not a move.
bool ToggleLock(LevelState& level, size_t cell);
bool IsLocked(const LevelState& level, size_t cell);
// Takes a turn back: the board as it was `before` the turn (a level state kept from then); the
// moves, the clock and the locks stay as they are. Refused once the level takes no taps (won,
// lost, held).
bool UndoTurn(LevelState& level, const LevelState& before);
// A long press locks instead of turning: the turn its press made is taken back whole, the move
// it counted too.
bool TakeBackPress(LevelState& level, const LevelState& before);

// ---- limits, extras, hints ----

bool OutOfMoves(const LevelState& level);
bool OutOfTime(const LevelState& level);
// Moves in a Step level, time in a Time level, nothing otherwise.
RunOutOf RanOutOf(const LevelState& level);
int32_t MovesLeft(const LevelState& level);
// Whole seconds left, cut toward zero, and the whole seconds played that go with them.
int32_t SecondsLeft(const LevelState& level);
int32_t SecondsPlayed(const LevelState& level);
// The offer was made: the level asks no more until it is granted more.
void NoteOfferMade(LevelState& level);
// More time: `seconds` added, the offer closed, one extra counted; the level plays on.
void GrantExtraTime(LevelState& level, int32_t seconds);
// The reward of the more-time-or-moves video: time in a Time level, moves in a Step level.
void GrantExtra(LevelState& level);
// Whether the cell's tile lies right: its pattern is its solution's (a straight piece half a turn
// off, or a cross at any angle, is right).
bool TileIsRight(const LevelState& level, size_t cell);
// The cell a hint marks: `asked` (a guide's cell) if that tile is not right, else the first
// non-blank cell not right; none on a board that lies right.
std::optional<size_t> HintCell(const LevelState& level, int64_t asked);
void UseHint(LevelState& level);
// Stars if won now: three, less one for a hint, less one for extras.
int32_t Stars(const LevelState& level);

}  // namespace gh
