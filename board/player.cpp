/*
 * Runs a level by feeding presses and frame time to the rule functions over LevelState, then
 * showing the outcome through tiles, sounds and events. A press goes from screen point through a
 * raycast to a tile, and by that tile's cell into StepFrame; a turn that was accepted comes back
 * out through TileTurned. The angles in state_ are what counts: grid_ maps each cell to the tile
 * that shows it, and undo_ holds whole copies of the state from before each turn. OnCreated
 * settles the rules and OnStarted binds the tiles, and both must have run before OnFrame has a
 * board to work on.
 */
#include "board/player.h"

#include <cmath>

#include "audio/haptics.h"
#include "audio/sound_manager.h"
#include "board/board_fit.h"
#include "board/game_numbers.h"
#include "board/level_events.h"
#include "board/tile.h"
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

// The rule set and time allowance already in state_ are handed through to the new state. Free
// play, seconds and moves are not, so PlayFree has to come after Load.
void Player::Load(const LevelData& level) {
  level_ = level.Id();
  const BoardState board = BoardFromLevel(level);
  state_ =
      StartLevel(board, state_.game, state_.timeAllowance, level.stepForLevel, static_cast<int32_t>(board.CellCount()));
}

void Player::PlayFree(float seconds, int32_t turns) {
  state_.freePlay = true;
  state_.seconds = seconds;
  state_.moves = turns;
}

// A state with another number of cells is ignored, because grid_ keeps one entry per cell of the
// present board.
void Player::SetState(const LevelState& state) {
  if (state.board.CellCount() == state_.board.CellCount()) state_ = state;
}

void Player::OnCreated() {
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/false)) return;
  // Free play leaves before the marker is looked up, so tipCube_ stays empty; the hint methods
  // take that as a scene without a marker.
  if (state_.freePlay) return;
  LevelRulesAsked rules{level_};
  rules = Events<LevelRulesAsked>::Raise(engine(), rules);
  if (rules.answered) {
    state_.game = rules.gameType;
    state_.timeAllowance = rules.seconds;
  }
  if (SceneObject* cube = Events<TipCubeAsked>::Raise(engine()).cube) {
    cube->SetActive(false);
    tipCube_ = cube;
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
    // The size is half the visible height, so the half width is divided by the aspect ratio: a
    // screen of 1000 by 2000 has aspect 0.5 and gets twice kHalfDesignWidth. The casts to float
    // above keep this from being an integer division.
    cam->orthographicSize = kHalfDesignWidth / (w / h);
  }
  engine().input().multiTouchEnabled = false;
  TakeTiles();
  // Needs the list TakeTiles has just filled; the division drops a remainder, so 25 tiles give 12.
  state_.passLimit = static_cast<int32_t>(tiles_.size()) / 2;
  if (!state_.freePlay) Events<LevelStarted>::Raise(engine(), {level_, state_.game});
  PowerPass(state_.board);
  ++state_.meter;
  if (state_.freePlay) return;
  Events<MovesLeftChanged>::Raise(engine(), {state_.moveAllowance});
  Events<TimeLeftChanged>::Raise(engine(), {SecondsLeft()});
}

void Player::OnFrame() {
  // In a phase that takes no taps the whole frame is skipped: the state is not stepped and a held
  // press is not timed.
  if (!gh::TakesTaps(state_.phase)) return;
  const Input& in = engine().input();
  const bool panelOver = Events<PanelOverLevelAsked>::Raise(engine()).over;
  // Kept apart from `pressed`, which a right click may fill below: FollowHeldPress gets this one,
  // so a right click never starts a hold.
  Tile* const pointed = PressedTile();
  Tile* pressed = pointed;
  // In free play Shift+tap, or a right click, turns counter-clockwise; in a level a right click
  // locks or unlocks the tile under it.
  TurnDirection direction =
      state_.freePlay && in.pointerAlternate ? TurnDirection::CounterClockwise : TurnDirection::Clockwise;
  Tile* secondary = in.secondaryDown ? TileUnder(in.secondaryPosition) : nullptr;
  if (state_.freePlay && secondary && !pressed) {
    pressed = secondary;
    direction = TurnDirection::CounterClockwise;
  }
  // StepFrame changes state_ in place, so the undo copy must be taken first. The copy is made just
  // on frames with a press, as it holds the whole board.
  std::optional<LevelState> before;
  if (pressed) before = state_;
  const FrameOutcome out =
      StepFrame(state_, engine().time().deltaTime, panelOver,
                pressed && pressed->Cell() >= 0 ? std::optional<size_t>(pressed->Cell()) : std::nullopt, direction);
  if (!state_.freePlay) ButtonFlashing();
  if (!state_.freePlay && secondary) ToggleLock(*secondary);
  // A press the rules refuse leaves no undo entry. `before` is filled whenever `pressed` is set,
  // so it can be dereferenced here.
  if (pressed && out.turned) {
    undo_.push_back(std::move(*before));
    TileTurned(*pressed, direction);
  }
  FollowHeldPress(pointed, pointed && out.turned);
  if (!state_.freePlay) TipMarkerCheck();
  if (out.won) Win();
  if (CountsTime(state_.game)) {
    Events<TimeLeftChanged>::Raise(engine(), {SecondsLeft()});
    // The shown seconds left change at each whole second: a backend resting between
    // frames wakes for it.
    const double left = static_cast<double>(state_.timeAllowance) - state_.seconds;
    // With 60 seconds allowed and 12.25 played, 47.75 are left, and the next change is due in 0.75
    // seconds.
    if (ClockRuns() && left > 0) engine().ChangesIn(left - std::floor(left));
  }
  // The offer is noted when a listener says it made one; the event is not raised at all while
  // nothing has run out.
  if (out.ranOut != RunOutOf::Nothing && Events<LevelRanOut>::Raise(engine(), {out.ranOut}).offered)
    NoteOfferMade(state_);
}

bool Player::ClockRuns() const {
  return gh::ClockRuns(state_.phase) && !Events<PanelOverLevelAsked>::Raise(engine()).over;
}

bool Player::IsPointerOverUIObject() const {
  // Asked of the press as it landed: its click may have closed the dialog over the board
  // in this very frame, before this frame step.
  EventSystem* events = EventSystem::Find(engine());
  return events && events->PressLandedOnInterface();
}

Tile* Player::PressedTile() const {
  const Input& in = engine().input();
  return in.pointerDown && !IsPointerOverUIObject() ? TileUnder(in.pointerPosition) : nullptr;
}

Tile* Player::TileUnder(Vec2 screenPoint) const {
  Camera* cam = Camera::Main();
  if (!cam) return nullptr;
  RaycastHit hit;
  if (!Raycast(*cam, screenPoint, Device::Current().ScreenWidth(), Device::Current().ScreenHeight(), 100.0f, hit))
    return nullptr;
  // The object that was hit decides: one with another tag hides a tile behind it, and the press
  // counts as landing on no tile.
  if (hit.object->tag() != "Tile") return nullptr;
  return hit.object->GetComponent<Tile>();
}

// Turns outside the frame step and keeps the same undo record as a press. It does not call Win
// itself; that happens in OnFrame, from what StepFrame reports.
void Player::TurnTile(Tile& t, TurnDirection direction) {
  LevelState before = state_;
  if (t.Cell() < 0 || !gh::TurnTile(state_, static_cast<size_t>(t.Cell()), direction)) return;
  undo_.push_back(std::move(before));
  TileTurned(t, direction);
}

// Called on every stepped frame. A new press starts the timing; later frames add to it while the
// pointer stays down on the same tile.
void Player::FollowHeldPress(Tile* pressed, bool turned) {
  const Input& in = engine().input();
  if (pressed) {
    held_ = pressed;
    heldFor_ = 0;
    heldTurned_ = turned;
    return;
  }
  Tile* t = held_.get();
  if (!t) return;
  // Sliding off the tile ends the hold for good: coming back does not resume it, since held_ is
  // already empty.
  if (!in.pointerHeld || TileUnder(in.pointerPosition) != t) {
    held_.Reset();
    return;
  }
  heldFor_ += engine().time().deltaTime;
  if (heldFor_ < kLockHoldSeconds) return;
  // Cleared before acting, so one long press toggles the lock once and not again on each further
  // frame.
  held_.Reset();
  // A copy, not a reference: TakeBackPress changes the board, and ShowTurnsBack needs the old
  // angles to find which tiles moved.
  const std::vector<int32_t> angles = state_.board.angles;
  // The press turned the tile as it landed, so that turn is reversed before locking, and its entry
  // is dropped so Undo cannot apply it again. A press that turned nothing goes straight to the
  // lock.
  if (heldTurned_ && !undo_.empty() && TakeBackPress(state_, undo_.back())) {
    undo_.pop_back();
    ShowTurnsBack(angles);
    if (CountsMoves(state_.game))
      Events<MovesLeftChanged>::Raise(engine(), {MovesLeft(state_)});
  }
  ToggleLock(*t);
}

void Player::ToggleLock(Tile& t) {
  if (t.Cell() < 0 || !gh::ToggleLock(state_, static_cast<size_t>(t.Cell()))) return;
  t.ShowLock(IsLocked(t.Cell()));
  SoundManager::Play(SoundType::ButtonClick, 0.2f);
}

bool Player::Undo() {
  if (undo_.empty()) return false;
  const std::vector<int32_t> angles = state_.board.angles;
  // The entry is popped after success, so a refused undo leaves the stack as it was.
  if (!UndoTurn(state_, undo_.back())) return false;
  undo_.pop_back();
  ShowTurnsBack(angles);
  SoundManager::Play(SoundType::RotationTile, 0.2f);
  return true;
}

void Player::ShowTurnsBack(const std::vector<int32_t>& was) {
  const std::vector<int32_t>& now = state_.board.angles;
  for (size_t i = 0; i < now.size() && i < was.size() && i < grid_.size(); ++i) {
    if (!grid_[i] || was[i] == now[i]) continue;
    // A quarter clockwise turns the view -90 degrees; three of them are a quarter the other way.
    const int quarters = QuarterTurnsBetween(was[i], now[i]);
    // Taking back one clockwise tap counts as three clockwise quarters, so the view gets +90; two
    // quarters give -180.
    grid_[i]->rotationTile = grid_[i]->rotationTile * Quat::AboutZ(quarters == 3 ? 90.0f : -90.0f * quarters);
  }
}

// The visible half of a turn, to be called after state_ has changed, because MovesLeft reads the
// new count. A blank tile still rotates, but without sound, vibration or a counter event.
void Player::TileTurned(Tile& t, TurnDirection direction) {
  if (t.type != kTileBlank && CountsMoves(state_.game))
    Events<MovesLeftChanged>::Raise(engine(), {MovesLeft(state_)});
  t.rotationTile = t.rotationTile * Quat::AboutZ(direction == TurnDirection::CounterClockwise ? 90 : -90);
  if (t.type == kTileSource || t.type == kTileRobot)
    SoundManager::Play(SoundType::RotationElement, 0.2f);
  else if (t.type != kTileBlank)
    SoundManager::Play(SoundType::RotationTile, 0.2f);
  if (t.type != kTileBlank) Buzz(kTurnVibrationMs);
}

void Player::TakeTiles() {
  const BoardState& board = state_.board;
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
  // Cells without a tile stay null in grid_, so users of grid_ must check, while tiles_ holds no
  // nulls.
  for (size_t i = 0; i < grid_.size(); ++i) {
    if (!grid_[i]) {
      LogWarning("a board cell has no tile");
      continue;
    }
    grid_[i]->ShowCell(*this, i);
    tiles_.push_back(grid_[i]);
  }
  // The board ResetBoard returns to, copied before OnStarted runs the first power pass.
  start_ = board;
}

Tile* Player::TileAt(int32_t row, int32_t column) const {
  const BoardState& board = state_.board;
  // Contains comes first, so an outside row or column is never turned into an index; the size
  // check covers calls made before TakeTiles, when grid_ is empty.
  return board.Contains(row, column) && board.Index(row, column) < grid_.size() ? grid_[board.Index(row, column)]
                                                                                : nullptr;
}

void Player::ResetBoard() {
  RestartBoard(state_, start_);
  // The stored states belong to the try that was just dropped, so none may be undone into the new
  // one.
  undo_.clear();
  for (Tile* t : tiles_) {
    t->Reset();
    t->ShowLock(false);
  }
}

void Player::Win() {
  if (state_.freePlay)
    Events<PuzzleSolved>::Raise(engine(), {state_.moves, static_cast<int32_t>(state_.seconds)});
  else
    Events<LevelWon>::Raise(engine(), {GetResultData(true, Stars(state_))});
  for (Tile* t : tiles_) t->Win();
  SoundManager::Play(SoundType::Win, 0.2f);
  Buzz(kWinVibrationMs);
  // Stops the component once everything has been told of the win.
  SetEnabled(false);
}

void Player::GiveUp() {
  LoseLevel(state_);
  SetEnabled(false);
}

void Player::HoldClockForCard() {
  // Only a running level is held; a paused, won or lost one keeps its phase.
  if (state_.phase == LevelPhase::Playing) state_.phase = LevelPhase::Starting;
}

void Player::AddMoreTime(int32_t seconds) {
  // Lets the hint button shine again near the new end, even if TipChecked had switched that off.
  canTipShine_ = true;
  GrantExtraTime(state_, seconds);
  Events<TimeLeftChanged>::Raise(engine(), {SecondsLeft()});
}

void Player::More() {
  GrantExtra(state_);
  if (state_.game == GameType::Time) Events<TimeLeftChanged>::Raise(engine(), {SecondsLeft()});
  if (state_.game == GameType::Step) Events<MovesLeftChanged>::Raise(engine(), {MovesLeft(state_)});
}

LevelResultData Player::GetResultData(bool isWin, int32_t stars) const {
  LevelResultData r;
  r.isWin = isWin;
  r.levelName = LevelResultName(level_);
  r.score = 0;
  r.duration = static_cast<int32_t>(state_.seconds);
  r.usedTips = state_.hintsUsed;
  r.levelStars = stars;
  r.usedExtraTime = state_.extrasGranted;
  return r;
}

// ---- hints ----

bool Player::IsTileRight(size_t boardIndex) const {
  return boardIndex < grid_.size() && grid_[boardIndex] && TileIsRight(state_, boardIndex);
}

int64_t Player::MarkedCell() const {
  const SceneObject* cube = tipCube_.get();
  return cube && cube->activeSelf() ? tipCell_ : -1;
}

void Player::GetTip(const std::function<void()>& callback) {
  Events<HintUsed>::Raise(engine());
  UseHint(state_);
  // The cell a guide points at goes first; otherwise the first cell not yet right.
  const std::optional<size_t> cell = HintCell(state_, Events<HintCellAsked>::Raise(engine()).cell);
  if (!cell || *cell >= grid_.size() || !grid_[*cell]) return;
  tipCell_ = static_cast<int64_t>(*cell);
  if (SceneObject* cube = tipCube_.get()) {
    SceneObject* tileObject = grid_[*cell]->object();
    cube->SetPosition(tileObject->position());
    // The marker is made one scene unit wide; it covers the cell it marks.
    if (const BoxCollider* box = tileObject->GetComponent<BoxCollider>())
      cube->transform().localScale = {box->size.x, box->size.y, 1};
    cube->SetActive(true);
  }
  // Reached only when a cell to hint at was found, but also in a scene that has no marker.
  if (callback) callback();
}

// Once the shining button has been noticed, ButtonFlashing no longer wants it lit until
// AddMoreTime.
void Player::TipChecked() {
  if (Events<TipButtonAsked>::Raise(engine()).shining) canTipShine_ = false;
}

void Player::TipMarkerCheck() {
  SceneObject* cube = tipCube_.get();
  // tipCell_ means something only while the marker shows, so activeSelf is tested before it is
  // used.
  if (cube && cube->activeSelf() && IsTileRight(static_cast<size_t>(tipCell_))) cube->SetActive(false);
}

void Player::ButtonFlashing() {
  if (!allowChangeTipShine_ || !Events<PlayProgressAsked>::Raise(engine()).tutorialDone) return;
  const TipButtonAsked button = Events<TipButtonAsked>::Raise(engine());
  if (!button.answered) return;
  // With 60 seconds allowed and a limit of 10, the button is wanted lit from 50 seconds played.
  // The event below is raised on a change, not on each frame.
  bool wanted = (state_.timeAllowance - state_.seconds <= button.secondsBeforeEnd) && canTipShine_;
  if (button.shining != wanted) Events<TipShineWanted>::Raise(engine(), {wanted});
}

void PauseLevelInPlay() {
  if (Player* player = Player::instance.get()) player->PauseGame();
}

void ResumeLevelInPlay() {
  if (Player* player = Player::instance.get()) player->ResumeGame();
}

}  // namespace gh
