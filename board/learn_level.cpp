#include "board/learn_level.h"

#include <algorithm>

#include "board/level_events.h"
#include "board/player.h"
#include "board/tile.h"
#include "board/wiring.h"
#include "localization/ui_localization.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/ui.h"

namespace gh {

namespace {

// Whether the tile lies right at the solution angle `want` (board/board_state.h's CellIsRightAt: a
// straight piece half a turn off counts).
bool AtSolution(const Tile& tile, float want) {
  const Player* player = Player::instance.get();
  return player && tile.Cell() >= 0 &&
         CellIsRightAt(player->State().board, static_cast<size_t>(tile.Cell()), static_cast<int>(want));
}

// The board's tiles with their solution angles, as level play holds them.
struct BoardView {
  const std::vector<Tile*>* tiles = nullptr;
  const BoardState* board = nullptr;
  size_t size() const { return tiles ? tiles->size() : 0; }
  bool Right(size_t i) const {
    const int64_t cell = (*tiles)[i]->Cell();
    return cell >= 0 && CellIsRight(*board, static_cast<size_t>(cell));
  }
};

BoardView Board() {
  BoardView view;
  if (Player* player = Player::instance.get()) {
    view.tiles = &player->Tiles();
    view.board = &player->State().board;
  }
  return view;
}

void SetShown(Text* text, bool shown) {
  if (text && text->object()->activeSelf() != shown) text->object()->SetActive(shown);
}

// Whether the hint's marker stands on the tile: the box then leaves the marking to it.
bool HintMarks(const Tile* tile) {
  Player* player = Player::instance.get();
  if (!player || !tile) return false;
  return player->MarkedCell() >= 0 && tile->Cell() == player->MarkedCell();
}

}  // namespace

void LearnLevel::OnStarted() {
  if (Events<PlayProgressAsked>::Raise(engine()).tutorialDone) {
    if (cells) cells->SetActive(true);
    if (learn1) learn1->object()->SetActive(false);
    if (learn2) learn2->object()->SetActive(false);
    if (learnAstray) learnAstray->object()->SetActive(false);
    if (box) box->SetActive(false);
    SetEnabled(false);
    return;
  }
  if (Player* player = Player::instance.get()) player->AllowTipShine(false);
  if (learn1) learn1->text = LocalizedText("Learn1");
  if (learn2) learn2->text = LocalizedText("Learn2");
  if (learnAstray) {
    learnAstray->text = LocalizedText("Learn3");
    learnAstray->object()->SetActive(false);
  }
  if (box && !_tiles.empty()) {
    box->SetPosition(_tiles[0]->object()->position());
    boxPosition = box->position();
  }
}

void LearnLevel::OnEnabled() {
  tipGiven_ = Events<TipGiven>::Subscribe(engine(), [this](TipGiven&) { LearnTextOff(); });
  // While the guide marks a tile, a hint marks the same one.
  hintCellAsked_ = Events<HintCellAsked>::Subscribe(engine(), [this](HintCellAsked& asked) {
    if (const Tile* marked = MarkedTile()) asked.cell = marked->Cell();
  });
}

void LearnLevel::OnDisabled() {
  tipGiven_.Reset();
  hintCellAsked_.Reset();
}

void LearnLevel::LearnTextOff() {
  if (learn2) learn2->object()->SetActive(false);
  if (stage_ == Stage::Hint) stage_ = Stage::Free;
}

bool LearnLevel::IsListedTileRight(size_t i) const {
  if (i >= _tiles.size() || i >= rightRotation.size()) return false;
  return AtSolution(*_tiles[i], rightRotation[i]);
}

Tile* LearnLevel::AstrayTile() const {
  const BoardView board = Board();
  auto listed = [this](const Tile* t) { return std::find(_tiles.begin(), _tiles.end(), t) != _tiles.end(); };
  auto astray = [&](size_t i) {
    const Tile* t = (*board.tiles)[i];
    return i < wasRight_.size() && wasRight_[i] && t->type != kTileBlank && !listed(t) && !board.Right(i);
  };
  // The tiles the guide walked first, in its order; then any other the player turned away.
  for (Tile* t : struck_)
    for (size_t i = 0; i < board.size(); ++i)
      if ((*board.tiles)[i] == t && astray(i)) return t;
  for (size_t i = 0; i < board.size(); ++i)
    if (astray(i)) return (*board.tiles)[i];
  return nullptr;
}

Tile* LearnLevel::MarkedTile() const {
  if (Tile* t = AstrayTile()) return t;
  // A listed tile that is already right waits to be struck off at the next move.
  for (size_t i = 0; i < _tiles.size(); ++i)
    if (!IsListedTileRight(i)) return _tiles[i];
  return nullptr;
}

void LearnLevel::NoteRightTiles() {
  const BoardView board = Board();
  wasRight_.resize(board.size(), false);
  for (size_t i = 0; i < board.size(); ++i)
    if (board.Right(i)) wasRight_[i] = true;
}

void LearnLevel::OnFrame() {
  Player* player = Player::instance.get();
  if (player && player->Won()) {
    EndGuide();
    return;
  }
  if (player && player->State().moves != stepCounter) {
    stepCounter = player->State().moves;
    // An entry that moves into place i after a removal waits for the next move.
    for (size_t i = 0; i < _tiles.size(); ++i)
      if (IsListedTileRight(i)) CheckAndStep(static_cast<int32_t>(i));
  }
  // Every frame, so that a restart (which turns the tiles back without a move) is seen too.
  NoteRightTiles();
  UpdateGuide();
  if (box && Vec3::Distance(box->position(), boxPosition) > 0.1f)
    box->SetPosition(Vec3::LerpUnclamped(box->position(), boxPosition, boxSpeed * engine().time().deltaTime));
}

void LearnLevel::CheckAndStep(int32_t i) {
  const auto index = static_cast<size_t>(i);
  if (index >= _tiles.size()) return;
  struck_.push_back(_tiles[index]);
  _tiles.erase(_tiles.begin() + i);
  if (index < rightRotation.size()) rightRotation.erase(rightRotation.begin() + i);
  if (_tiles.empty()) {
    if (box) box->SetActive(false);
  } else {
    boxPosition = _tiles[0]->object()->position();
  }
  ++counter;
  // The second text takes over; the box stays on the tiles still to turn, the robot's last
  // turn among them.
  if (counter == 3 && stage_ == Stage::Turning) {
    stage_ = Stage::Hint;
    Events<TipShineWanted>::Raise(engine(), {true});
  }
  UpdateGuide();
}

void LearnLevel::UpdateGuide() {
  Tile* astray = AstrayTile();
  Tile* marked = MarkedTile();
  if (HintMarks(marked)) marked = nullptr;
  if (box) {
    if (marked) {
      boxPosition = marked->object()->position();
      // Shown again after a gap: it appears on its tile rather than gliding in from afar.
      if (!box->activeSelf()) {
        box->SetActive(true);
        box->SetPosition(boxPosition);
      }
    } else if (box->activeSelf()) {
      box->SetActive(false);
    }
  }
  SetShown(learnAstray, astray != nullptr);
  SetShown(learn1, !astray && stage_ == Stage::Turning);
  SetShown(learn2, !astray && stage_ == Stage::Hint);
}

void LearnLevel::EndGuide() {
  SetShown(learn1, false);
  SetShown(learn2, false);
  SetShown(learnAstray, false);
  if (box && box->activeSelf()) box->SetActive(false);
  SetEnabled(false);
}

}  // namespace gh
