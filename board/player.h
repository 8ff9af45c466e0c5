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
#include "board/level_result.h"
#include "board/types.h"
#include "platform/object.h"

namespace gh {

class Tile;
class WinCheck;

class Player : public Component {
 public:
  static WeakRef<Player> instance;

  // Extra seconds (Time levels) or moves (Step levels) that More() grants.
  static constexpr int32_t addTimeADReward = 30;
  static constexpr int32_t addStepADReward = 20;

  // Level data. Which level this is, as its file says (the flow asks CurrentLevel()).
  LevelId level;
  int32_t maxRow = 0;
  int32_t maxColumn = 0;
  int32_t stepForLevel = 0;
  // The board: set from the level data when the scene is built, turned and powered in play.
  BoardState board;
  // Free play and the puzzle a day: no rules asked of the catalogue and no limits; the level's
  // bar, hints and results are not asked for; the other kind of press (a right click, Shift+tap)
  // turns a tile counter-clockwise; the win is raised as PuzzleSolved.
  bool freePlay = false;

  // From the catalogue.
  GameType gameType = GameType::Relax;
  float timerForLevel = 0;

  float timer = 0;
  int32_t stepCounter = 0;
  int32_t meter = 0;
  bool check = true;
  bool isClosedCircuit = false;
  SceneObject* obj = nullptr;
  WinCheck* winCheck = nullptr;
  bool IsStopped = false;
  bool IsPaused = false;
  bool isPlaying = true;
  // The clock waits while a first-time card explains the level's counter.
  bool holdClock = false;
  bool hasContinue = false;
  bool tipIsUsed = false;
  bool addTimeIsUsed = false;
  int32_t usedTips = 0;
  int32_t usedExtraTime = 0;
  bool CanTipShine = true;
  bool AllowChangeTipShine = true;
  int32_t tipTileIndex = 0;
  WeakRef<SceneObject> tipCube;

  float Timer() const { return timer; }
  int32_t StepCounter() const { return stepCounter; }
  bool Check() const { return check; }
  bool IsPlaying() const { return isPlaying; }
  bool AddTimeIsUsed() const { return addTimeIsUsed; }
  // Whether the playing-time clock advances this frame: not while the more-time offer holds
  // it (isPlaying), a first-time card explains a counter (holdClock), or a dialog or panel
  // lies over the level (PanelOverLevelAsked).
  bool ClockRuns() const;
  // The time a timed level's bar shows: whole seconds left, cut toward zero (below zero
  // once a TimeAndStep level has run out), and the whole seconds played that go with them,
  // the allowance less what is shown left. The win panel shows the second, so the two agree.
  int32_t SecondsLeft() const;
  int32_t SecondsPlayed() const;

  void PauseGame() { IsPaused = true; }
  void ResumeGame() { IsPaused = false; }
  void StopGame() { IsStopped = true; }
  void AddMoreTime(int32_t value);
  void More();
  LevelResultData GetResultData(bool isWin, int32_t stars) const;

  // Hints.
  void GetTip(const std::function<void()>& callback);
  void TipChecked();
  // Whether the tile's target angle equals its solution angle.
  bool IsTileRight(size_t boardIndex) const;

  // The board as the level started, for a restart.
  const BoardState& StartBoard() const { return start_; }
  // The tiles that show the board: a row-major list, and the tile of a cell (nullptr off the
  // board or for a cell no tile shows).
  const std::vector<Tile*>& Tiles() const { return tiles_; }
  Tile* TileAt(int32_t row, int32_t column) const;
  // The restart: every tile back as the level started.
  void ResetBoard();

  // Power propagation: one pass over the board.
  void NetCheck();
  void Turn(Tile& tile);

  // A Step level with no moves left.
  bool OutOfMoves() const;
  // A Time level with less than a second left.
  bool OutOfTime() const;
  // Moves in a Step level, time in a Time level, nothing otherwise (a TimeAndStep level
  // that runs out asks for nothing, and a restart without hearts ran out of neither).
  RunOutOf RanOutOf() const;
  // A tap on a tile, as the frame step handles it (public for the script runner); with
  // `counterClockwise` the tile turns the other way (free play).
  void TurnTile(Tile& tile, bool counterClockwise = false);
  // Whether this frame's press landed on an interface element
  // (EventSystem::PressLandedOnInterface).
  bool IsPointerOverUIObject() const;

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  void Move();
  void Win();
  void ButtonFlashing();
  void TipMarkerCheck();
  // Finds the scene's tiles and makes each the view of its cell.
  void TakeTiles();
  // Passes until `meter` reaches half the tile count; a pass that changes nothing ends
  // the run early with `meter` set as the remaining passes would have left it.
  void PassesAfterTurn();

  BoardState start_;
  std::vector<Tile*> tiles_;  // the tiles of this scene, which lives as long as they do
  std::vector<Tile*> grid_;   // one entry per cell
};

// The level being played, if any, held still or let run again (a dialog or a video over it).
void PauseLevelInPlay();
void ResumeLevelInPlay();

}  // namespace gh
