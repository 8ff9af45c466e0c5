#include "board/player.h"

#include "audio/sound_manager.h"
#include "board/board_fit.h"
#include "board/tile.h"
#include "board/win_check.h"
#include "board/wiring.h"
#include "platform/camera.h"
#include "platform/datetime.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "flow/game_controller.h"
#include "progress/game_manager.h"
#include "services/analytics_controller.h"

namespace gh {

WeakRef<Player> Player::instance;

void Player::OnCreated() {
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/false)) return;
  if (GameManager* gm = GameManager::instance.get()) {
    auto it = gm->levelControllers.find(levelType);
    if (it != gm->levelControllers.end() && levelNumber >= 0 &&
        static_cast<size_t>(levelNumber) < it->second.gameTypesPerLevel.size() &&
        static_cast<size_t>(levelNumber) < it->second.timePerLevel.size()) {
      gameType = it->second.gameTypesPerLevel[static_cast<size_t>(levelNumber)];
      timerForLevel = static_cast<float>(it->second.timePerLevel[static_cast<size_t>(levelNumber)]);
    } else {
      LogError("the catalogue has no entry for {} level {}", LevelTypeName(levelType), levelNumber);
    }
  }
  if (GameController* gc = GameController::instance.get()) {
    if (SceneObject* cube = gc->GetTipCube()) {
      cube->SetActive(false);
      tipCube = cube;
    }
  }
}


void Player::OnStarted() {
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
  if (GameManager* gm = GameManager::instance.get()) {
    gm->levelType = levelType;
    gm->gameType = gameType;
  }
  if (GameController* gc = GameController::instance.get()) gc->SetCamera();
  NetCheck();
  winCheck = GetComponent<WinCheck>();
  if (GameController* gc = GameController::instance.get()) {
    gc->SetStep(stepForLevel);
    gc->SetTimer(static_cast<int32_t>(timerForLevel));
  }
  AnalyticsController::StartLevelProgress(LevelResultName(levelType, levelNumber));
}

void Player::OnFrame() {
  if (IsStopped || IsPaused) return;
  if (isPlaying && !holdClock) timer += engine().time().deltaTime;
  ButtonFlashing();
  Move();
  TipMarkerCheck();
  if (!check) return;

  NetCheck();
  if (meter >= 1) meter = 0;
  if (winCheck && winCheck->ClosedCircuit() && !isClosedCircuit) Win();
  GameController* gc = GameController::instance.get();
  if ((gameType == GameType::Time || gameType == GameType::TimeAndStep) && gc)
    gc->SetTimer(static_cast<int32_t>(timerForLevel - timer));
  if (gameType != GameType::Relax && !hasContinue && Progress().MoreStepAndTimeAccess() < Clock::Now() && gc) {
    MessageType offer = MessageType::Empty;
    if (OutOfMoves())
      offer = MessageType::MoreStep;
    else if (OutOfTime())
      offer = MessageType::MoreTime;
    // The win is decided first: no offer once the board is won, or about to be (the
    // tiles show the power of the last turn in their next frame, and the win is seen then).
    if (offer != MessageType::Empty && !isClosedCircuit &&
        !(winCheck && winCheck->ClosesOnNextFrame())) {
      gc->ShowMessage(offer);
      hasContinue = true;
    }
  }
}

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
  if (Tile* t = hit.object->GetComponent<Tile>()) TurnTile(*t);
}

bool Player::OutOfMoves() const { return gameType == GameType::Step && stepForLevel - stepCounter <= 0; }

bool Player::OutOfTime() const { return gameType == GameType::Time && timerForLevel - timer < 1.0f; }

RunOutOf Player::RanOutOf() const {
  if (OutOfMoves()) return RunOutOf::Moves;
  if (OutOfTime()) return RunOutOf::Time;
  return RunOutOf::Nothing;
}

void Player::TurnTile(Tile& t) {
  // With no moves left the board takes no taps: the offer of more moves, or the lose
  // panel, is the way on.
  if (OutOfMoves()) return;
  isClosedCircuit = false;
  check = false;
  obj = t.object();
  if (t.type != kTileBlank) {
    ++stepCounter;
    if (gameType == GameType::Step || gameType == GameType::TimeAndStep)
      if (GameController* gc = GameController::instance.get()) gc->SetStep(stepForLevel - stepCounter);
  }
  t.rotationTile = t.rotationTile * Quat::AboutZ(-90);
  Turn(t);
  if (t.type == kTileSource || t.type == kTileRobot)
    SoundManager::Play(SoundType::RotationElement, 0.2f);
  else if (t.type != kTileBlank)
    SoundManager::Play(SoundType::RotationTile, 0.2f);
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
  const int32_t stars = WinStars(tipIsUsed, addTimeIsUsed);
  if (GameController* gc = GameController::instance.get()) gc->Win(GetResultData(true, stars));
  isClosedCircuit = true;
  check = false;
  for (Tile* t : tiles_) t->Win();
  SoundManager::Play(SoundType::Win, 0.2f);
  SetEnabled(false);
}

void Player::AddMoreTime(int32_t value) {
  hasContinue = false;
  CanTipShine = true;
  addTimeIsUsed = true;
  ++usedExtraTime;
  timerForLevel += static_cast<float>(value);
  if (GameController* gc = GameController::instance.get()) gc->SetTimer(static_cast<int32_t>(timerForLevel - timer));
}

void Player::More() {
  GameController* gc = GameController::instance.get();
  if (gameType == GameType::Time) {
    hasContinue = false;
    addTimeIsUsed = true;
    ++usedExtraTime;
    timerForLevel += static_cast<float>(addTimeADRewerd);
    if (gc) gc->SetTimer(static_cast<int32_t>(timerForLevel - timer));
  } else if (gameType == GameType::Step) {
    // Moves added count as added time: one star less, and the limit applies again.
    hasContinue = false;
    addTimeIsUsed = true;
    ++usedExtraTime;
    stepForLevel += addStepADRewerd;
    if (gc) gc->SetStep(stepForLevel - stepCounter);
  }
}

LevelResultData Player::GetResultData(bool isWin, int32_t stars) const {
  LevelResultData r;
  r.isWin = isWin;
  r.levelName = LevelResultName(levelType, levelNumber);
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
  ProfileService().IncrementProperty("Used Clues", 1);
  tipIsUsed = true;
  ++usedTips;
  for (size_t i = 0; i < grid_.size(); ++i) {
    if (!grid_[i] || grid_[i]->type == kTileBlank || IsTileRight(i)) continue;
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
  GameController* gc = GameController::instance.get();
  if (gc && gc->tipShine) CanTipShine = false;
}

void Player::TipMarkerCheck() {
  SceneObject* cube = tipCube.get();
  if (cube && cube->activeSelf() && IsTileRight(static_cast<size_t>(tipTileIndex))) cube->SetActive(false);
}

void Player::ButtonFlashing() {
  GameController* gc = GameController::instance.get();
  if (!gc || !AllowChangeTipShine || !Progress().TutorialDone()) return;
  bool wanted = (timerForLevel - timer <= gc->timeToTip) && CanTipShine;
  if (gc->tipShine != wanted) gc->TipButtonShine(wanted);
}

}  // namespace gh
