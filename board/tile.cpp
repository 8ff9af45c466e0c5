#include "board/tile.h"

#include "audio/sound_manager.h"
#include "board/player.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/engine.h"

namespace gh {

SpriteRenderer* Tile::GlowOverlay() const {
  // A robot's child 0 is its rotating part, not a glow, so the type has to be tested before the
  // lookup.
  if (type == kTileRobot) return nullptr;
  SceneObject* c = object()->child(0);
  return c ? c->GetComponent<SpriteRenderer>() : nullptr;
}

SceneObject* Tile::RotatingPart() const {
  if (type == kTileSource) return object()->child(1);
  if (type == kTileRobot) return object()->child(0);
  return nullptr;
}

SceneObject* Tile::LitIndicator() const {
  SceneObject* part = type == kTileRobot ? RotatingPart() : nullptr;
  return part ? part->child(0) : nullptr;
}

AnimationController* Tile::RobotFigure() const {
  SceneObject* c = type == kTileRobot ? object()->child(1) : nullptr;
  return c ? c->GetComponent<AnimationController>() : nullptr;
}

SceneObject* Tile::WinDecoration() const { return type == kTileRobot ? object()->child(2) : nullptr; }

void Tile::ShowCell(Player& level, size_t cell) {
  level_ = &level;
  cell_ = cell;
  shownPower_ = ComputedPower();
}

const BoardState* Tile::Board() const {
  const Player* level = level_.get();
  return level && cell_ < level->State().board.CellCount() ? &level->State().board : nullptr;
}

int64_t Tile::Cell() const { return Board() ? static_cast<int64_t>(cell_) : -1; }

SideMask Tile::Pattern() const {
  const BoardState* b = Board();
  return b ? b->patterns[cell_] : SideMask{0};
}

bool Tile::ComputedPower() const {
  const BoardState* b = Board();
  return b && b->computedPower[cell_];
}

Quat Tile::DisplayedRotation() const {
  SceneObject* part = RotatingPart();
  if (type == kTileRobot && part) return part->rotation();
  if (type == kTileSource && part) return part->transform().localRotation;
  return object()->rotation();
}

void Tile::OnStarted() {
  // Sources and robots keep their tile object still; the level data gives their
  // rotating part its starting angle, so the robot's target is read from that part.
  // A source's target is the tile object's own orientation, which for an unturned
  // source tile is also its rotating part's start.
  SceneObject* part = RotatingPart();
  if (type == kTileRobot && part)
    rotationTile = part->transform().localRotation;
  else
    rotationTile = object()->rotation();
  // Play changes rotationTile, so this copy is what Reset() returns to.
  startRotation = rotationTile;
}

void Tile::OnFrame() {
  AnimateOrientation(engine().time().deltaTime);
  Render(false);
}

void Tile::AnimateOrientation(float dt) {
  Quat shown = DisplayedRotation();
  // The dot product is the cosine of half the angle between the two, so the animation rests once
  // they are within about 0.16 degrees.
  if (Quat::Dot(rotationTile, shown) > 0.999999f) return;
  // Starting from the shown rotation makes the turn slow down as it nears the target: at speed 8
  // and 60 frames a second each step covers about 13% of what is left, 12 degrees of the first 90.
  // A target changed halfway is simply followed from there.
  Quat next = Quat::Slerp(shown, rotationTile, speedRotation * dt);
  SceneObject* part = RotatingPart();
  if ((type == kTileRobot || type == kTileSource) && part)
    part->transform().localRotation = next;
  else
    object()->SetRotation(next);
}

void Tile::Render(bool reset) {
  if (type == kTileSource) return;
  if (!Board() || shownPower_ == ComputedPower()) return;
  shownPower_ = ComputedPower();
  const bool powered = shownPower_;
  if (type != kTileRobot) {
    StopAllRoutines();
    if (SpriteRenderer* glow = GlowOverlay()) StartRoutine(Shine(glow, powered, 0.08f));
    return;
  }
  if (AnimationController* figure = RobotFigure()) {
    if (powered) {
      figure->SetTrigger("on");
      figure->ResetTrigger("off");
    } else {
      figure->SetTrigger("off");
      figure->ResetTrigger("on");
    }
  }
  if (SceneObject* lit = LitIndicator()) lit->SetActive(powered);
  if (!reset) SoundManager::Play(powered ? SoundType::RobotOn : SoundType::RobotOff, 0.2f);
}

Routine Tile::Shine(SpriteRenderer* tile, bool isIncrement, float increment) {
  // Each step reads the opacity back from the sprite, so a fade that replaces an
  // unfinished one carries on from wherever that one stopped.
  if (isIncrement) {
    while (tile->color.a < 1) {
      float a = tile->color.a + increment;
      tile->color = {1, 1, 1, a};
      co_await EndOfFrame{};
    }
  } else {
    while (tile->color.a > 0) {
      float a = tile->color.a - increment;
      tile->color = {1, 1, 1, a};
      co_await EndOfFrame{};
    }
  }
}

void Tile::Win() {
  // An empty cell carries no wire: lit on a win it would read as a highlight, so it stays dark.
  if (type == kTileBlank) return;
  if (type == kTileRobot) {
    if (AnimationController* figure = RobotFigure()) figure->SetTrigger("win");
    if (SceneObject* deco = WinDecoration()) deco->SetActive(true);
    return;
  }
  if (SpriteRenderer* glow = GlowOverlay()) {
    glow->object()->SetActive(true);
    glow->color = {1, 1, 1, 1};
  }
}

void Tile::Reset() {
  rotationTile = startRotation;
  // The level has put the cell back; the tile shows the start's power afresh.
  if (Board() && type != kTileSource) shownPower_ = !ComputedPower();
  SoundManager::Play(SoundType::Reload, 0.2f);
  Render(true);
}

void Tile::ShowLock(bool locked) {
  SceneObject* mark = lockMark_.get();
  if (!mark && !locked) return;
  if (!mark) {
    // Beside the tile, on the board, so that it stands upright whatever the tile's angle.
    float cell = 1;
    if (const BoxCollider* box = GetComponent<BoxCollider>()) cell = box->size.x;
    SceneObject* disc = engine().CreateObject("LockMark", object()->parent());
    const Vec3 at = object()->position();
    disc->SetPosition({at.x + cell * 0.3f, at.y - cell * 0.3f, at.z});
    auto* back = disc->AddComponent<SpriteRenderer>();
    back->sprite = MakeSpriteKey("ButtonRound");
    back->size = {cell * 0.42f, cell * 0.42f};
    back->color = {0.1f, 0.1f, 0.12f, 0.9f};
    back->sortingOrder = 20;
    SceneObject* icon = engine().CreateObject("Padlock", disc);
    auto* pad = icon->AddComponent<SpriteRenderer>();
    pad->sprite = MakeSpriteKey("Lock");
    pad->size = {cell * 0.3f, cell * 0.3f};
    pad->sortingOrder = 21;
    lockMark_ = disc;
    mark = disc;
  }
  mark->SetActive(locked);
}

bool Tile::LockShown() const {
  const SceneObject* mark = lockMark_.get();
  return mark && mark->activeSelf();
}

}  // namespace gh
