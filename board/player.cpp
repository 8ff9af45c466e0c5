#include "board/player.h"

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
#include "progress/data_state.h"
#include "progress/game_manager.h"
#include "services/analytics_controller.h"

namespace gh {

WeakRef<Player> Player::instance;

void Player::OnCreated() {
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/false)) return;
  if (GameManager* gm = Persistent<GameManager>()) {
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
  if (SceneObject* cube = Events<TipCubeAsked>::Raise(engine()).cube) {
    cube->SetActive(false);
    tipCube = cube;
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
  if (GameManager* gm = Persistent<GameManager>()) gm->FillTile(levelType, gameType);
  Events<LevelStarted>::Raise(engine());
  NetCheck();
  winCheck = GetComponent<WinCheck>();
  Events<MovesLeftChanged>::Raise(engine(), {stepForLevel});
  Events<TimeLeftChanged>::Raise(engine(), {static_cast<int32_t>(timerForLevel)});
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
  if (winCheck && winCheck->ClosedcCircuit(maxRow, maxColumn) && !isClosedCircuit) Win();
  if (gameType == GameType::Time || gameType == GameType::TimeAndStep)
    Events<TimeLeftChanged>::Raise(engine(), {static_cast<int32_t>(timerForLevel - timer)});
  if (gameType != GameType::Relax && !hasContinue && DataState::moreStepAndTimeAccess < Clock::Now()) {
    const RunOutOf offer = RanOutOf();
    // The win is decided first: no offer once the board is won, or about to be (the
    // tiles show the power of the last turn in their next frame, and the win is seen then).
    if (offer != RunOutOf::Nothing && !isClosedCircuit &&
        !(winCheck && winCheck->ClosesOnNextFrame(maxRow, maxColumn))) {
      Events<LevelRanOut>::Raise(engine(), {offer});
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
      Events<MovesLeftChanged>::Raise(engine(), {stepForLevel - stepCounter});
  }
  t.rotationTile = t.rotationTile * Quat::AboutZ(-90);
  Turn(t);
  if (t.type == kTileSource || t.type == kTileRobot)
    SoundManager::Play(SoundType::RotationElement, 0.2f);
  else if (t.type != kTileBlank)
    SoundManager::Play(SoundType::RotationTile, 0.2f);
  if (GameManager* gm = Persistent<GameManager>())
    for (Tile* other : gm->tile)
      if (other->type != kTileSource) other->tempIsNet = false;
  PassesAfterTurn();
  check = true;
  obj = nullptr;
}

void Player::Turn(Tile& tile) { tile.pathSide = ShiftClockwise(tile.pathSide); }

void Player::CheckPuzzle(bool& active, int32_t pathside, const Tile& nextNet) {
  if (nextNet.pathSide[static_cast<size_t>(pathside & 3)] && nextNet.tempIsNet) active = true;
}

bool Player::Pass() {
  GameManager* gm = Persistent<GameManager>();
  if (!gm) return false;
  bool changed = false;
  for (Tile* t : gm->tile) {
    bool active = false;
    for (int side = 0; side < kSideCount; ++side) {
      if (!t->pathSide[static_cast<size_t>(side)]) continue;
      if (LeadsOffBoard(t->indexRow, t->indexColumn, side, maxRow, maxColumn)) continue;
      const SideStep step = kSideSteps[static_cast<size_t>(side)];
      if (const Tile* n = gm->TileAt(t->indexRow + step.dRow, t->indexColumn + step.dColumn))
        CheckPuzzle(active, FacingSide(side), *n);
    }
    if (active && !t->tempIsNet) {
      t->tempIsNet = true;
      changed = true;
    }
  }
  return changed;
}

void Player::NetCheck() {
  ++meter;
  Pass();
}

void Player::PassesAfterTurn() {
  GameManager* gm = Persistent<GameManager>();
  const int32_t limit = gm ? static_cast<int32_t>(gm->tile.size()) / 2 : 0;
  while (meter < limit) {
    ++meter;
    // A pass that changes nothing has reached the fixed point: the passes still due
    // would change nothing either, so only their count is kept.
    if (!Pass()) {
      meter = limit;
      break;
    }
  }
}

void Player::Win() {
  int32_t stars = tipIsUsed ? 2 : 3;
  if (addTimeIsUsed) stars -= 1;
  Events<LevelWon>::Raise(engine(), {GetResultData(true, stars)});
  isClosedCircuit = true;
  check = false;
  if (GameManager* gm = Persistent<GameManager>())
    for (Tile* t : gm->tile) t->Win();
  SoundManager::Play(SoundType::Win, 0.2f);
  SetEnabled(false);
}

void Player::AddMoreTime(int32_t value) {
  hasContinue = false;
  CanTipShine = true;
  addTimeIsUsed = true;
  ++usedExtraTime;
  timerForLevel += static_cast<float>(value);
  Events<TimeLeftChanged>::Raise(engine(), {static_cast<int32_t>(timerForLevel - timer)});
}

void Player::More() {
  if (gameType == GameType::Time) {
    hasContinue = false;
    addTimeIsUsed = true;
    ++usedExtraTime;
    timerForLevel += static_cast<float>(addTimeADRewerd);
    Events<TimeLeftChanged>::Raise(engine(), {static_cast<int32_t>(timerForLevel - timer)});
  } else if (gameType == GameType::Step) {
    // Moves added count as added time: one star less, and the limit applies again.
    hasContinue = false;
    addTimeIsUsed = true;
    ++usedExtraTime;
    stepForLevel += addStepADRewerd;
    Events<MovesLeftChanged>::Raise(engine(), {stepForLevel - stepCounter});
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
  GameManager* gm = Persistent<GameManager>();
  if (!gm || boardIndex >= gm->tile.size() || boardIndex >= RightRotation.size()) return false;
  return gm->tile[boardIndex]->rotationTile.AngleZ() == RightRotation[boardIndex];
}

void Player::GetTip(const std::function<void()>& callback) {
  ProfileService().IncrementProperty("Used Clues", 1);
  tipIsUsed = true;
  ++usedTips;
  GameManager* gm = Persistent<GameManager>();
  if (!gm) return;
  for (size_t i = 0; i < gm->tile.size(); ++i) {
    if (gm->tile[i]->type == kTileBlank || IsTileRight(i)) continue;
    tipTileIndex = static_cast<int32_t>(i);
    if (SceneObject* cube = tipCube.get()) {
      SceneObject* tileObject = gm->tile[i]->object();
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
  if (!AllowChangeTipShine || !DataState::tutorial) return;
  const TipButtonAsked button = Events<TipButtonAsked>::Raise(engine());
  if (!button.answered) return;
  bool wanted = (timerForLevel - timer <= button.secondsBeforeEnd) && CanTipShine;
  if (button.shining != wanted) Events<TipShineWanted>::Raise(engine(), {wanted});
}

}  // namespace gh
