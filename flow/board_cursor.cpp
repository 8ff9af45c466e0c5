/*
 * Lets a level be played from the keyboard. On start it gives the event system two callbacks, one
 * that takes keys and one that returns the screen rectangle to highlight. Both depend on Playable,
 * so keys are refused and no highlight is given while the level takes no taps or a dialog is open.
 * Row and column outlast hiding, so the cursor reappears where it was.
 */
#include "flow/board_cursor.h"

#include <algorithm>

#include "board/player.h"
#include "board/tile.h"
#include "dialogs/message.h"
#include "flow/game_controller.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/persistent.h"

namespace gh {

void BoardCursor::OnStarted() {
  EventSystem::Get(engine()).SetKeyTaker(
      this, [this](Key key) { return Take(key); }, [this] { return Highlight(); });
  // It starts on the board's first tile.
  if (Player* player = Player::instance.get(); player && !player->Tiles().empty()) {
    row_ = player->Tiles().front()->indexRow;
    column_ = player->Tiles().front()->indexColumn;
  }
}

void BoardCursor::OnDestroyed() {
  // The callbacks hold a raw this, so they must be withdrawn before the cursor goes. Find is
  // tested because it may give no event system.
  if (EventSystem* es = EventSystem::Find(engine())) es->ClearKeyTaker(this);
}

bool BoardCursor::Playable(const Player& player) const {
  if (!player.TakesTaps()) return false;
  const GameController* gc = Persistent<GameController>();
  // A missing controller or dialog counts as nothing lying over the level.
  const Message* dialog = gc ? gc->flow().Dialog() : nullptr;
  return !(dialog && dialog->Kind() != MessageType::Empty);
}

bool BoardCursor::Take(Key key) {
  Player* player = Player::instance.get();
  if (!player || !Playable(*player)) {
    shown_ = false;
    // False means the key was not taken, which leaves it to the event system.
    return false;
  }
  switch (key) {
    case Key::Up:
    case Key::Down:
    case Key::Left:
    case Key::Right:
      // The first key shows the cursor where it is; the next ones move it.
      if (shown_)
        Move(*player,
             key == Key::Up     ? -1
             : key == Key::Down ? 1
                                : 0,
             key == Key::Left    ? -1
             : key == Key::Right ? 1
                                 : 0);
      shown_ = true;
      return true;
    case Key::Activate:
    case Key::Lock: {
      // The first key shows the cursor; once shown, the key acts on the tile under it.
      Tile* t = shown_ ? player->TileAt(row_, column_) : nullptr;
      // On a cell without a tile nothing is turned, yet the key still counts as taken.
      if (t && key == Key::Activate) player->TurnTile(*t);
      if (t && key == Key::Lock) player->ToggleLock(*t);
      shown_ = true;
      return true;
    }
    case Key::Hint: return PressBarButton("HintButton");
    case Key::Restart: return PressBarButton("RestartButton");
    case Key::Undo: return PressBarButton("UndoButton");
    default: return false;
  }
}

// One of the two steps must be non-zero, or the loop could stay on an empty cell for ever. Going
// right from column 1 with column 2 empty and a tile in 3 lands on 3.
void BoardCursor::Move(const Player& player, int dRow, int dColumn) {
  // Past cells without a tile to the next one that way; at the edge it stays.
  for (int32_t r = row_ + dRow, c = column_ + dColumn;
       r >= 0 && c >= 0 && r <= player.State().board.MaxRow() && c <= player.State().board.MaxColumn();
       r += dRow, c += dColumn) {
    if (player.TileAt(r, c)) {
      row_ = r;
      column_ = c;
      return;
    }
  }
}

bool BoardCursor::PressBarButton(const char* name) {
  Button* b = FindPressableButton(engine(), name);
  if (!b) return false;
  EventSystem& es = EventSystem::Get(engine());
  // A button covered at its center is refused, just as a tap there would not reach it.
  if (!TapReaches(engine(), *b->object(),
                  ComputeUiGeometry(*b->object(), es.screenWidth(), es.screenHeight()).ScreenCenter()))
    return false;
  b->Press();
  return true;
}

void BoardCursor::OnFrame() {
  if (!shown_) return;
  Player* player = Player::instance.get();
  EventSystem& es = EventSystem::Get(engine());
  // A pointer press, a button gaining the focus or the end of play hides the cursor.
  if (engine().input().pointerDown || !player || !Playable(*player) || es.keyFocus()) shown_ = false;
}

std::optional<UiRect> BoardCursor::Highlight() const {
  Player* player = Player::instance.get();
  Camera* cam = Camera::Main();
  Tile* t = shown_ && player && Playable(*player) ? player->TileAt(row_, column_) : nullptr;
  if (!cam || !t) return std::nullopt;
  const EventSystem& es = EventSystem::Get(engine());
  const int w = es.screenWidth(), h = es.screenHeight();
  const Vec3 at = t->object()->position();
  const float half = cellSize / 2;
  const Vec2 a = cam->WorldToScreen({at.x - half, at.y + half, at.z}, w, h);
  const Vec2 b = cam->WorldToScreen({at.x + half, at.y - half, at.z}, w, h);
  // Min and max order the corners whichever way the screen's axes run.
  return UiRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace gh
