#include "board/player.h"

#include <cmath>

#include "audio/haptics.h"
#include "audio/sound_manager.h"
#include "board/board_fit.h"
#include "board/level_events.h"
#include "board/tile.h"
#include "board/win_check.h"
#include "board/wiring.h"
#include "platform/camera.h"
#include "platform/datetime.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/persistent.h"
#include "platform/ui.h"

namespace gh {

WeakRef<Player> Player::instance;

void Player::OnCreated() {
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/false)) return;
  if (freePlay) return;
  LevelRulesAsked rules{level};
  rules = Events<LevelRulesAsked>::Raise(engine(), rules);
  if (rules.answered) {
    gameType = rules.gameType;
    timerForLevel = rules.seconds;
  }
  if (SceneObject* cube = Events<TipCubeAsked>::Raise(engine()).cube) {
    cube->SetActive(false);
    tipCube = cube;
  }
}


void Player::OnDestroyed() { Device::Current().SetLevelInPlay(false); }

void Player::OnStarted() {
  Device::Current().SetLevelInPlay(true);
  // The board as large as the screen allows, clear of the level's bars (board/board_fit.h);
  // a scene without a fitted board sees the width of a full-width board.
  if (BoardFit* fit = BoardFit::Find()) {
    fit->Fit();
  } else if (Camera* cam = Camera::Main()) {
    float w = static_cast<float>(Device::Current().ScreenWidth());
    float h = static_cast<float>(Device::Current().ScreenHeight());
    cam->orthographicSize = kHalfDesignWidth / (w / h);
  }
  engine().input().multiTouchEnabled = false;
  TakeTiles();
  if (!freePlay) Events<LevelStarted>::Raise(engine(), {level, gameType});
  NetCheck();
  winCheck = GetComponent<WinCheck>();
  if (freePlay) return;
  Events<MovesLeftChanged>::Raise(engine(), {stepForLevel});
  Events<TimeLeftChanged>::Raise(engine(), {SecondsLeft()});
}

void Player::OnFrame() {
  if (IsStopped || IsPaused) return;
  const bool clockRuns = ClockRuns();
  if (clockRuns) timer += engine().time().deltaTime;
  // The shown seconds left change at each whole second: a backend resting between
  // frames wakes for it.
  if (clockRuns && (gameType == GameType::Time || gameType == GameType::TimeAndStep)) {
    const double left = static_cast<double>(timerForLevel) - timer;
    if (left > 0) engine().ChangesIn(left - std::floor(left));
  }
  if (!freePlay) ButtonFlashing();
  Move();
  if (!freePlay) TipMarkerCheck();
  if (!check) return;

  NetCheck();
  if (meter >= 1) meter = 0;
  if (winCheck && winCheck->ClosedCircuit() && !isClosedCircuit) Win();
  if (gameType == GameType::Time || gameType == GameType::TimeAndStep)
    Events<TimeLeftChanged>::Raise(engine(), {SecondsLeft()});
  if (gameType != GameType::Relax && !hasContinue) {
    const RunOutOf offer = RanOutOf();
    // The win is decided first: no offer once the board is won, or about to be (the
    // tiles show the power of the last turn in their next frame, and the win is seen then).
    if (offer != RunOutOf::Nothing && !isClosedCircuit &&
        !(winCheck && winCheck->ClosesOnNextFrame())) {
      hasContinue = Events<LevelRanOut>::Raise(engine(), {offer}).offered;
    }
  }
}

bool Player::ClockRuns() const { return isPlaying && !holdClock && !Events<PanelOverLevelAsked>::Raise(engine()).over; }

// The allowance is whole seconds (the catalogue's, and what is added to it), so the two
// always sum to it.
int32_t Player::SecondsLeft() const { return static_cast<int32_t>(timerForLevel - timer); }

int32_t Player::SecondsPlayed() const { return static_cast<int32_t>(timerForLevel) - SecondsLeft(); }

bool Player::IsPointerOverUIObject() const {
  // Asked of the press as it landed: its click may have closed the dialog over the board
  // in this very frame, before this frame step.
  EventSystem* events = EventSystem::Find(engine());
  return events && events->PressLandedOnInterface();
}

void Player::Move() {
  const Input& in = engine().input();
  if (!in.pointerDown) return;
  Camera* cam = Camera::Main();
  if (!cam) return;
  RaycastHit hit;
  if (!Raycast(*cam, in.pointerPosition, Device::Current().ScreenWidth(), Device::Current().ScreenHeight(), 100.0f,
               hit))
    return;
  if (hit.object->tag() != "Tile" || IsPointerOverUIObject()) return;
  if (Tile* t = hit.object->GetComponent<Tile>()) TurnTile(*t, freePlay && in.pointerAlternate);
}

bool Player::OutOfMoves() const { return gameType == GameType::Step && stepForLevel - stepCounter <= 0; }

bool Player::OutOfTime() const { return gameType == GameType::Time && timerForLevel - timer < 1.0f; }

RunOutOf Player::RanOutOf() const {
  if (OutOfMoves()) return RunOutOf::Moves;
  if (OutOfTime()) return RunOutOf::Time;
  return RunOutOf::Nothing;
}

void Player::TurnTile(Tile& t, bool counterClockwise) {
  // With no moves left the board takes no taps: the offer of more moves, or the lose
  // panel, is the way on.
  if (OutOfMoves()) return;
  isClosedCircuit = false;
  check = false;
  obj = t.object();
  if (t.type != kTileBlank) {
    ++stepCounter;
    if (gameType == GameType::Step || gameType == GameType::TimeAndStep)
      Events<MovesLeftChanged>::Raise(engine(), {stepForLevel - stepCounter});
  }
  t.rotationTile = t.rotationTile * Quat::AboutZ(counterClockwise ? 90 : -90);
  // A quarter counter-clockwise is three clockwise on the board.
  for (int k = counterClockwise ? 3 : 1; k > 0; --k) Turn(t);
  if (t.type == kTileSource || t.type == kTileRobot)
    SoundManager::Play(SoundType::RotationElement, 0.2f);
  else if (t.type != kTileBlank)
    SoundManager::Play(SoundType::RotationTile, 0.2f);
  if (t.type != kTileBlank) Buzz(kTurnVibrationMs);
  DropComputedPower(board);
  PassesAfterTurn();
  check = true;
  obj = nullptr;
}

void Player::TakeTiles() {
  grid_.assign(board.CellCount(), nullptr);
  for (SceneObject* o : engine().FindObjectsWithTag("Tile")) {
    Tile* t = o->GetComponent<Tile>();
    if (!t) continue;
    // A later tile in the same cell wins; a tile outside the board has no cell.
    if (!board.Contains(t->indexRow, t->indexColumn)) {
      LogWarning("tile at ({}, {}) lies outside the {} x {} board", t->indexRow, t->indexColumn, board.rows,
                 board.columns);
      continue;
    }
    grid_[board.Index(t->indexRow, t->indexColumn)] = t;
  }
  // The list is made from the grid, so its order does not depend on the search.
  tiles_.clear();
  for (size_t i = 0; i < grid_.size(); ++i) {
    if (!grid_[i]) {
      LogWarning("a board cell has no tile");
      continue;
    }
    grid_[i]->ShowCell(*this, i);
    tiles_.push_back(grid_[i]);
  }
  start_ = board;
}

Tile* Player::TileAt(int32_t row, int32_t column) const {
  return board.Contains(row, column) && board.Index(row, column) < grid_.size() ? grid_[board.Index(row, column)]
                                                                                : nullptr;
}

void Player::ResetBoard() {
  for (Tile* t : tiles_) t->Reset();
}

void Player::Turn(Tile& tile) {
  if (tile.Cell() >= 0) TurnCell(board, static_cast<size_t>(tile.Cell()));
}

void Player::NetCheck() {
  ++meter;
  PowerPass(board);
}

void Player::PassesAfterTurn() { meter = gh::PassesAfterTurn(board, meter, static_cast<int32_t>(tiles_.size()) / 2); }

void Player::Win() {
  if (freePlay) {
    Events<PuzzleSolved>::Raise(engine(), {stepCounter, static_cast<int32_t>(timer)});
  } else {
    const int32_t stars = WinStars(tipIsUsed, addTimeIsUsed);
    Events<LevelWon>::Raise(engine(), {GetResultData(true, stars)});
  }
  isClosedCircuit = true;
  check = false;
  for (Tile* t : tiles_) t->Win();
  SoundManager::Play(SoundType::Win, 0.2f);
  Buzz(kWinVibrationMs);
  SetEnabled(false);
}

void Player::AddMoreTime(int32_t value) {
  hasContinue = false;
  CanTipShine = true;
  addTimeIsUsed = true;
  ++usedExtraTime;
  timerForLevel += static_cast<float>(value);
  Events<TimeLeftChanged>::Raise(engine(), {SecondsLeft()});
}

void Player::More() {
  if (gameType == GameType::Time) {
    hasContinue = false;
    addTimeIsUsed = true;
    ++usedExtraTime;
    timerForLevel += static_cast<float>(addTimeADReward);
    Events<TimeLeftChanged>::Raise(engine(), {SecondsLeft()});
  } else if (gameType == GameType::Step) {
    // Moves added count as added time: one star less, and the limit applies again.
    hasContinue = false;
    addTimeIsUsed = true;
    ++usedExtraTime;
    stepForLevel += addStepADReward;
    Events<MovesLeftChanged>::Raise(engine(), {stepForLevel - stepCounter});
  }
}

LevelResultData Player::GetResultData(bool isWin, int32_t stars) const {
  LevelResultData r;
  r.isWin = isWin;
  r.levelName = LevelResultName(level);
  r.score = 0;
  r.duration = static_cast<int32_t>(timer);
  r.usedTips = usedTips;
  r.levelStars = stars;
  r.usedExtraTime = usedExtraTime;
  return r;
}

// ---- hints ----

bool Player::IsTileRight(size_t boardIndex) const {
  if (boardIndex >= board.CellCount() || boardIndex >= grid_.size() || !grid_[boardIndex]) return false;
  return board.angles[boardIndex] == board.solutionAngles[boardIndex];
}

void Player::GetTip(const std::function<void()>& callback) {
  Events<HintUsed>::Raise(engine());
  tipIsUsed = true;
  ++usedTips;
  auto hintable = [this](size_t i) { return grid_[i] && grid_[i]->type != kTileBlank && !IsTileRight(i); };
  // The cell a guide points at goes first; otherwise the first cell not yet right.
  const int32_t asked = Events<HintCellAsked>::Raise(engine()).cell;
  const bool takeAsked =
      asked >= 0 && static_cast<size_t>(asked) < grid_.size() && hintable(static_cast<size_t>(asked));
  for (size_t i = takeAsked ? static_cast<size_t>(asked) : 0; i < grid_.size(); ++i) {
    if (!hintable(i)) continue;
    tipTileIndex = static_cast<int32_t>(i);
    if (SceneObject* cube = tipCube.get()) {
      SceneObject* tileObject = grid_[i]->object();
      cube->SetPosition(tileObject->position());
      // The marker is made one scene unit wide; it covers the cell it marks.
      if (const BoxCollider* cell = tileObject->GetComponent<BoxCollider>())
        cube->transform().localScale = {cell->size.x, cell->size.y, 1};
      cube->SetActive(true);
    }
    if (callback) callback();
    return;
  }
}

void Player::TipChecked() {
  if (Events<TipButtonAsked>::Raise(engine()).shining) CanTipShine = false;
}

void Player::TipMarkerCheck() {
  SceneObject* cube = tipCube.get();
  if (cube && cube->activeSelf() && IsTileRight(static_cast<size_t>(tipTileIndex))) cube->SetActive(false);
}

void Player::ButtonFlashing() {
  if (!AllowChangeTipShine || !Events<PlayProgressAsked>::Raise(engine()).tutorialDone) return;
  const TipButtonAsked button = Events<TipButtonAsked>::Raise(engine());
  if (!button.answered) return;
  bool wanted = (timerForLevel - timer <= button.secondsBeforeEnd) && CanTipShine;
  if (button.shining != wanted) Events<TipShineWanted>::Raise(engine(), {wanted});
  if (!wanted && CanTipShine && ClockRuns()) engine().ChangesIn(timerForLevel - timer - button.secondsBeforeEnd);
}

void PauseLevelInPlay() {
  if (Player* player = Player::instance.get()) player->PauseGame();
}

void ResumeLevelInPlay() {
  if (Player* player = Player::instance.get()) player->ResumeGame();
}

}  // namespace gh
