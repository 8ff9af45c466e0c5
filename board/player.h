#pragma once
// Level play: runs one level from the moment its scene starts until it is won or left.
// Asks for its rule set (LevelRulesAsked, answered from the section catalogue), builds the
// board, turns the tapped tile, counts moves and time, keeps power up to date, detects the
// win and raises what happens for the layers above (board/level_events.h), among them the
// offer of more time or moves when a Time or Step level runs out.

#include <cstdint>
#include <functional>
#include <vector>

#include "board/board_state.h"
#include "board/level_data.h"
#include "board/level_result.h"
#include "board/level_state.h"
#include "board/types.h"
#include "platform/math.h"
#include "platform/object.h"

namespace gh {

class Tile;

class Player final : public Component {
 public:
  static WeakRef<Player> instance;

  // The level to play: its section and number, its board and its move allowance (the scene
  // builder gives it before the level starts; the rule set comes from the catalogue).
  void Load(const LevelData& level);

  // The level as it stands (board/level_state.h).
  const LevelState& State() const { return state_; }
  // Puts the level back to a state it had (the same board); the tiles show it from their next frame.
  void SetState(const LevelState& state);
  // Which level this is, as its file says (the flow asks CurrentLevel()).
  LevelId Level() const { return level_; }
  LevelType Section() const { return level_.section; }
  int32_t LevelNumber() const { return level_.number; }
  GameType Rules() const { return state_.game; }
  // Free play and the puzzle a day: no rules asked of the catalogue and no limits; the level's
  // bar, hints and results are not asked for; the other kind of press (a right click, Shift+tap)
  // turns a tile counter-clockwise; the win is raised as PuzzleSolved. Given before the level
  // starts, with the time and turns of a puzzle played earlier (the day's, resumed).
  void PlayFree(float seconds = 0, int32_t turns = 0);
  bool FreePlay() const { return state_.freePlay; }
  bool Won() const { return state_.phase == LevelPhase::Won; }
  // Held still: paused, or the offer of more time is open.
  bool Held() const { return state_.phase == LevelPhase::Paused || state_.phase == LevelPhase::OfferOpen; }
  // Whether more time or moves were taken (a star less).
  bool ExtraTaken() const { return state_.extrasGranted > 0; }
  // Whether the playing-time clock advances this frame: in play (not paused, not held by the
  // offer of more time or the first counter card) and no dialog or panel lies over the level
  // (PanelOverLevelAsked).
  bool ClockRuns() const;
  // The time a timed level's bar shows: whole seconds left, cut toward zero (below zero
  // once a TimeAndStep level has run out), and the whole seconds played that go with them,
  // the allowance less what is shown left. The win panel shows the second, so the two agree.
  int32_t SecondsLeft() const { return gh::SecondsLeft(state_); }
  int32_t SecondsPlayed() const { return gh::SecondsPlayed(state_); }

  // A dialog or a video over the level holds it still, and lets it run again.
  void PauseGame() { Pause(state_); }
  void ResumeGame() { Resume(state_); }
  // The level is left or lost: it takes no more taps.
  void StopGame() { LoseLevel(state_); }
  // Given up: lost, and the component stops.
  void GiveUp();
  // The offer of more time opens and holds the level; closed, it stays held until resumed.
  void OpenOffer() { gh::OpenOffer(state_); }
  void CloseOffer() { gh::CloseOffer(state_); }
  // The first-time card about the counter holds the clock until it goes.
  void HoldClockForCard();
  void ReleaseClockForCard() { StartClock(state_); }
  // `seconds` more (the continue for stars, the more-time video).
  void AddMoreTime(int32_t seconds);
  // The more-time-or-moves video's reward: time in a Time level, moves in a Step level.
  void More();
  LevelResultData GetResultData(bool isWin, int32_t stars) const;

  // Hints.
  void GetTip(const std::function<void()>& callback);
  void TipChecked();
  // Whether the hint button may start or stop shining on its own (not while a dialog or the
  // tutorial has it).
  void AllowTipShine(bool allowed) { allowChangeTipShine_ = allowed; }
  bool TipShineAllowed() const { return allowChangeTipShine_; }
  // The hint's marker (the scene's tip cube), if the scene has one.
  SceneObject* TipMarker() const { return tipCube_.get(); }
  // The cell the hint's marker stands on while it shows, or -1.
  int64_t MarkedCell() const;
  // Whether the tile of the cell lies right (board/level_state.h's TileIsRight).
  bool IsTileRight(size_t boardIndex) const;

  // The board as the level started, for a restart.
  const BoardState& StartBoard() const { return start_; }
  // The tiles that show the board: a row-major list, and the tile of a cell (nullptr off the
  // board or for a cell no tile shows).
  const std::vector<Tile*>& Tiles() const { return tiles_; }
  Tile* TileAt(int32_t row, int32_t column) const;
  // The restart: every tile back as the level started.
  void ResetBoard();

  // A Step level with no moves left.
  bool OutOfMoves() const { return gh::OutOfMoves(state_); }
  // Moves in a Step level, time in a Time level, nothing otherwise (a TimeAndStep level
  // that runs out asks for nothing, and a restart without hearts ran out of neither).
  RunOutOf RanOutOf() const { return gh::RanOutOf(state_); }
  // A tap on a tile outside the frame step (the keyboard's cursor, the script runner); with
  // CounterClockwise the tile turns the other way.
  void TurnTile(Tile& tile, TurnDirection direction = TurnDirection::Clockwise);
  // Locks or unlocks the tile (`L` over the keyboard's cursor): a locked tile takes no turn.
  // Free, and not a move; a restart clears every lock.
  void ToggleLock(Tile& tile);
  bool IsLocked(int64_t cell) const { return cell >= 0 && gh::IsLocked(state_, static_cast<size_t>(cell)); }
  // Takes back the last turn (the level bar's UndoButton, `U`, Ctrl+Z): the moves and the clock
  // go on. False when there is no turn to take back, or the level takes no taps.
  bool Undo();
  size_t TurnsToUndo() const { return undo_.size(); }
  // Whether the level takes taps now (not paused, offered more, won or lost).
  bool TakesTaps() const { return gh::TakesTaps(state_.phase); }
  // Whether this frame's press landed on an interface element
  // (EventSystem::PressLandedOnInterface).
  bool IsPointerOverUIObject() const;

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  // The tile this frame's press landed on, if any, and the tile under a screen point.
  Tile* PressedTile() const;
  Tile* TileUnder(Vec2 screenPoint) const;
  // A press held kLockHoldSeconds on its tile locks or unlocks it, its turn taken back.
  void FollowHeldPress(Tile* pressed, bool turned);
  // The tiles whose cells' angles differ from `was` turn to the board's angles.
  void ShowTurnsBack(const std::vector<int32_t>& was);
  // What a tile's turn sounds and shakes like, and the move counter it changes.
  void TileTurned(Tile& tile, TurnDirection direction);
  void Win();
  void ButtonFlashing();
  void TipMarkerCheck();
  // Finds the scene's tiles and makes each the view of its cell.
  void TakeTiles();

  LevelId level_;
  LevelState state_;
  BoardState start_;
  std::vector<Tile*> tiles_;  // the tiles of this scene, which lives as long as they do
  std::vector<Tile*> grid_;   // one entry per cell
  std::vector<LevelState> undo_;  // the level before each turn, the last on top
  // The press held on a tile: the tile, for how long, and whether its press turned it.
  WeakRef<Tile> held_;
  float heldFor_ = 0;
  bool heldTurned_ = false;
  bool canTipShine_ = true;
  bool allowChangeTipShine_ = true;
  int64_t tipCell_ = 0;
  WeakRef<SceneObject> tipCube_;
};

// The level being played, if any, held still or let run again (a dialog or a video over it).
void PauseLevelInPlay();
void ResumeLevelInPlay();

}  // namespace gh
