#include "board/learn_level.h"

#include "board/player.h"
#include "board/tile.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"

namespace gh {

void LearnLevel::OnStarted() {
  if (DataState::tutorial) {
    if (cells) cells->SetActive(true);
    if (learn1) learn1->object()->SetActive(false);
    if (learn2) learn2->object()->SetActive(false);
    if (box) box->SetActive(false);
    SetEnabled(false);
    return;
  }
  if (Player* player = Player::instance.get()) player->AllowChangeTipShine = false;
  if (learn1) learn1->text = LocalizedText("Learn1");
  if (learn2) learn2->text = LocalizedText("Learn2");
  if (box && !_tiles.empty()) {
    box->SetPosition(_tiles[0]->object()->position());
    boxPosition = box->position();
  }
}

void LearnLevel::OnEnabled() { tipHandler_ = GameController::SubscribeTip(engine(), [this] { LearnTextOff(); }); }

void LearnLevel::OnDisabled() {
  GameController::UnsubscribeTip(engine(), tipHandler_);
  tipHandler_ = 0;
}

void LearnLevel::LearnTextOff() {
  if (learn2) learn2->object()->SetActive(false);
}

bool LearnLevel::IsListedTileRight(size_t i) const {
  if (i >= _tiles.size() || i >= rightRotation.size()) return false;
  const float angle = _tiles[i]->rotationTile.AngleZ();
  const float want = rightRotation[i];
  if (angle == want) return true;
  if (_tiles[i]->type != 1) return false;
  auto half = [](float a) { return (a == 0.0f || a == 180.0f) ? 0 : ((a == 90.0f || a == 270.0f) ? 1 : -1); };
  return half(angle) >= 0 && half(angle) == half(want);
}

void LearnLevel::OnFrame() {
  Player* player = Player::instance.get();
  if (player && player->stepCounter != stepCounter) {
    stepCounter = player->stepCounter;
    // An entry that moves into place i after a removal waits for the next move.
    for (size_t i = 0; i < _tiles.size(); ++i)
      if (IsListedTileRight(i)) CheckAndStep(static_cast<int32_t>(i));
  }
  if (box && Vec3::Distance(box->position(), boxPosition) > 0.1f)
    box->SetPosition(Vec3::LerpUnclamped(box->position(), boxPosition, boxSpeed * engine().time().deltaTime));
}

void LearnLevel::CheckAndStep(int32_t i) {
  const auto index = static_cast<size_t>(i);
  if (index >= _tiles.size()) return;
  _tiles.erase(_tiles.begin() + i);
  if (index < rightRotation.size()) rightRotation.erase(rightRotation.begin() + i);
  if (_tiles.empty()) {
    if (box) box->SetActive(false);
  } else {
    boxPosition = _tiles[0]->object()->position();
  }
  ++counter;
  if (counter == 3 && learn1 && learn1->object()->activeSelf()) {
    learn1->object()->SetActive(false);
    if (GameController* gc = GameController::instance.get()) gc->TipButtonShine(true);
    if (learn2) learn2->object()->SetActive(true);
    if (box) box->SetActive(false);
  }
}

}  // namespace gh
