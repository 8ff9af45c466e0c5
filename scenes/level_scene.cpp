#include "scenes/level_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "art/palette.h"
#include "art/sprites.h"
#include "board/board_fit.h"
#include "board/counter_card.h"
#include "board/learn_level.h"
#include "board/player.h"
#include "board/tile.h"
#include "board/win_check.h"
#include "board/wiring.h"
#include "flow/board_cursor.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "scenes/ui_build.h"

namespace gh {
namespace {

// Sorting orders of a cell's layers.
constexpr int kOrderBackground = 0;
constexpr int kOrderWire = 2;
constexpr int kOrderGlow = 3;
constexpr int kOrderPart = 4;
constexpr int kOrderFigure = 5;
constexpr int kOrderDecoration = 6;
// The gap between a cell's frame and the cell's edge, as a share of the cell.
constexpr float kFrameInset = 0.035f;

// The art catalogue's name of a shape's sprite, from one of its per-shape lookups.
std::string SpriteName(std::optional<SpriteId> id) { return id ? std::string(GetSpriteInfo(*id).name) : std::string(); }

SpriteRenderer* AddSprite(SceneObject* o, const std::string& name, const std::string& section, float size, int order,
                          Color color = {}) {
  auto* s = o->AddComponent<SpriteRenderer>();
  s->sprite = MakeSpriteKey(name, section);
  s->size = {size, size};
  s->sortingOrder = order;
  s->color = color;
  return s;
}

// The robot figure's states: off, on (a gentle bounce while powered) and win.
void AddRobotFigureAnimation(SceneObject* figure, SpriteRenderer* sprite, const std::string& section) {
  auto* anim = figure->AddComponent<AnimationController>();
  const std::string off = MakeSpriteKey("RobotFigure", section);
  const std::string on = MakeSpriteKey("RobotFigureOn", section);
  anim->AddState("off", [sprite, off](SceneObject* o, float) {
    sprite->sprite = off;
    o->transform().localScale = {1, 1, 1};
  });
  anim->AddState("on", [sprite, on](SceneObject* o, float t) {
    sprite->sprite = on;
    float pop = t < 0.25f ? 1.0f + 0.12f * (t / 0.25f) : (t < 0.5f ? 1.12f - 0.12f * ((t - 0.25f) / 0.25f) : 1.0f);
    o->transform().localScale = {pop, pop, 1};
  });
  // The win: three bounces while the board glows, then rest (the win panel comes over the
  // board, and a pulse that never ends would keep the whole board redrawn under it).
  anim->AddState("win", [sprite, on](SceneObject* o, float t) {
    sprite->sprite = on;
    float s = 1.0f + 0.08f * std::sin(t * 6.2831853f * 1.5f);
    o->transform().localScale = {s, s, 1};
  }, /*loop=*/false, /*duration=*/2.0f);
  anim->AddTriggerTransition("off", "on", "on");
  anim->AddTriggerTransition("on", "off", "off");
  anim->AddTriggerTransition("off", "win", "win");
  anim->AddTriggerTransition("on", "win", "win");
  // A reset after a win brings the figure back with the power.
  anim->AddTriggerTransition("win", "off", "off");
  anim->AddTriggerTransition("win", "on", "on");
  anim->SetInitialState("off");
}

// A wire tile's glow follows the power at once, but on screen the power arrives as the
// turning tile lands: its glow shows in full only over the last stretch of the turn.
class GlowLanding : public Component {
 public:
  WeakRef<Tile> tile;
  WeakRef<SpriteRenderer> glow;
  static constexpr float kLandingDegrees = 25;
  static constexpr float kRestDegrees = 0.5f;

 protected:
  void OnFrame() override {
    Tile* t = tile.get();
    SpriteRenderer* g = glow.get();
    if (!t || !g) return;
    float dot = std::min(1.0f, std::fabs(Quat::Dot(t->rotationTile, t->DisplayedRotation())));
    float remaining = 2.0f * std::acos(dot) * 57.29578f;
    // A turn comes to rest a fraction of a degree short of its target: that counts as landed.
    g->fade = std::clamp((kLandingDegrees - remaining) / (kLandingDegrees - kRestDegrees), 0.0f, 1.0f);
  }
};

SceneObject* BuildTile(Engine& engine, SceneObject* board, const LevelTileData& d, const LevelData& level,
                       float cell, const std::string& section, SpriteClip* edge) {
  const std::string name = "Tile_" + std::to_string(d.indexRow) + "_" + std::to_string(d.indexColumn);
  SceneObject* o = engine.CreateObject(name, board);
  o->SetTag("Tile");
  const float x = (static_cast<float>(d.indexColumn) - static_cast<float>(level.maxColumn) / 2.0f) * cell;
  const float y = -(static_cast<float>(d.indexRow) - static_cast<float>(level.maxRow) / 2.0f) * cell;
  o->transform().localPosition = {x, y, 0};
  const SideMask mask = ToMask(d.pathSide);
  const WireShape shape = ShapeOf(mask);

  // The cell's frame does not turn, so it sits beside the tile, not under it.
  SceneObject* frame = engine.CreateObject(name + "_Frame", board);
  frame->transform().localPosition = {x, y, 0.5f};
  AddSprite(frame, d.type == kTileBlank ? "TileBlank" : "TileBackground", section, cell, kOrderBackground);

  auto* collider = o->AddComponent<BoxCollider>();
  collider->size = {cell, cell, 1};

  const Quat start = Quat::AboutZ(static_cast<float>(d.angle));
  SpriteRenderer* wireGlow = nullptr;
  if (d.type == kTileSource) {
    // The tile object stays still; child 1 turns.
    SceneObject* glow = engine.CreateObject("Glow", o);
    AddSprite(glow, "SourceGlow", section, cell, kOrderGlow, {1, 1, 1, 0})->clip = edge;
    glow->SetActive(false);
    SceneObject* part = engine.CreateObject("Rotor", o);
    part->transform().localRotation = start;
    AddSprite(part, SpriteName(SourceRotorSprite(shape)), section, cell, kOrderPart)->clip = edge;
    AddSprite(o, "SourceBase", section, cell, kOrderFigure);
  } else if (d.type == kTileRobot) {
    SceneObject* part = engine.CreateObject("Rotor", o);
    part->transform().localRotation = start;
    AddSprite(part, "RobotRotor", section, cell, kOrderPart)->clip = edge;
    SceneObject* lit = engine.CreateObject("Indicator", part);
    AddSprite(lit, "RobotIndicator", section, cell, kOrderDecoration);
    lit->SetActive(false);
    SceneObject* figure = engine.CreateObject("Figure", o);
    auto* figureSprite = AddSprite(figure, "RobotFigure", section, cell, kOrderFigure);
    AddRobotFigureAnimation(figure, figureSprite, section);
    SceneObject* deco = engine.CreateObject("WinDecoration", o);
    AddSprite(deco, "RobotWin", section, cell, kOrderDecoration);
    deco->SetActive(false);
  } else {
    // Wire tiles and blank cells turn as a whole; child 0 is the glow overlay.
    o->transform().localRotation = start;
    SceneObject* glow = engine.CreateObject("Glow", o);
    if (shape != WireShape::None) {
      wireGlow = AddSprite(glow, SpriteName(GlowSprite(shape)), section, cell, kOrderGlow, {1, 1, 1, 0});
      wireGlow->clip = edge;
      AddSprite(o, SpriteName(WireSprite(shape)), section, cell, kOrderWire)->clip = edge;
    } else {
      AddSprite(glow, "BlankGlow", section, cell, kOrderGlow, {1, 1, 1, 0});
    }
  }

  auto* tile = o->AddComponent<Tile>();
  tile->type = d.type;
  tile->indexRow = d.indexRow;
  tile->indexColumn = d.indexColumn;
  if (level.speedRotation) tile->speedRotation = *level.speedRotation;
  if (wireGlow) {
    auto* landing = o->AddComponent<GlowLanding>();
    landing->tile = tile;
    landing->glow = wireGlow;
  }
  return o;
}

// On a wrapping board a strip of this share of a cell runs round the board, showing at each
// edge the near ends of the tiles at the opposite edge, so a wire that leaves one side is seen
// coming in at the other and meets (or misses) the tile it joins there.
constexpr float kWrapStrip = 0.3f;
// The strip's copies are drawn fainter than the board they repeat.
constexpr float kWrapFade = 0.6f;

// Keeps a copy of a tile's turning part in step with it: each copied sprite takes its
// original's picture, colour, opacity, turn and whether it is shown.
class WrapGhost : public Component {
 public:
  std::vector<std::pair<WeakRef<SpriteRenderer>, WeakRef<SpriteRenderer>>> copies;  // original, copy

 protected:
  void OnFrame() override {
    for (auto& [from, to] : copies) {
      SpriteRenderer* a = from.get();
      SpriteRenderer* b = to.get();
      if (!a || !b) continue;
      if (b->sprite != a->sprite) b->sprite = a->sprite;
      b->color = a->color;
      b->fade = a->fade * kWrapFade;
      b->object()->transform().localRotation = a->object()->transform().localRotation;
      if (b->object()->activeSelf() != a->object()->activeSelf()) b->object()->SetActive(a->object()->activeSelf());
    }
  }
};

// Copies `from` and everything under it that draws a sprite as `to`'s children, clipped to `clip`.
void CopySprites(Engine& engine, SceneObject* from, SceneObject* to, SpriteClip* clip, WrapGhost* ghost) {
  if (auto* s = from->GetComponent<SpriteRenderer>()) {
    auto* copy = to->AddComponent<SpriteRenderer>();
    copy->sprite = s->sprite;
    copy->size = s->size;
    copy->sortingOrder = s->sortingOrder;
    copy->clip = clip;
    ghost->copies.emplace_back(s, copy);
  }
  to->transform().localRotation = from->transform().localRotation;
  for (SceneObject* child : from->children()) {
    if (!child->GetComponentInChildren<SpriteRenderer>(true)) continue;
    CopySprites(engine, child, engine.CreateObject(child->name(), to), clip, ghost);
  }
}

// The strip round a wrapping board: for every tile at an edge and every side of it that leads
// off the board, the part of it that turns (wire, rotor) placed one board further on the other
// side, where `clip` (the board's own, grown by the strip) lets only its near edge show. The
// cells' frames are left out: the wire ends alone read as the board going on, and cost less to
// draw.
void BuildWrapStrip(Engine& engine, SceneObject* board, const LevelData& level, float cell, SpriteClip* clip) {
  SceneObject* strip = engine.CreateObject("WrapStrip", board);
  for (const LevelTileData& d : level.tiles) {
    const std::string name = "Tile_" + std::to_string(d.indexRow) + "_" + std::to_string(d.indexColumn);
    SceneObject* tileObject = board->FindChild(name);
    Tile* tile = tileObject ? tileObject->GetComponent<Tile>() : nullptr;
    if (!tile) continue;
    for (int side = 0; side < 4; ++side) {
      if (!LeadsOffBoard(d.indexRow, d.indexColumn, side, level.maxRow, level.maxColumn)) continue;
      const int row = d.indexRow - kSideSteps[side].dRow * level.Rows();
      const int column = d.indexColumn - kSideSteps[side].dColumn * level.Columns();
      const Vec3 at{(static_cast<float>(column) - static_cast<float>(level.maxColumn) / 2.0f) * cell,
                    -(static_cast<float>(row) - static_cast<float>(level.maxRow) / 2.0f) * cell, 0};
      if (d.type == kTileBlank) continue;
      const std::string copyName = "WrapCopy_" + std::to_string(row) + "_" + std::to_string(column);
      SceneObject* turning = tile->RotatingPart() ? tile->RotatingPart() : tileObject;
      SceneObject* copy = engine.CreateObject(copyName, strip);
      copy->transform().localPosition = at;
      auto* ghost = copy->AddComponent<WrapGhost>();
      SceneObject* root = copy;
      if (turning != tileObject) root = engine.CreateObject(turning->name(), copy);
      CopySprites(engine, turning, root, clip, ghost);
    }
  }
}

// The tutorial's guide: its texts on a canvas of the level, the highlight box and the
// board's frame that stands in its place once the tutorial is over.
void BuildLearnLevel(Engine& engine, const LearnLevelData& data, SceneObject* board, float cell) {
  SceneObject* guide = engine.CreateObject("LearnLevel");
  auto* learn = guide->AddComponent<LearnLevel>();
  SceneObject* canvas = ui::MakeCanvas(engine, "LearnCanvas", Camera::Main(), 5, guide);
  const Color text = PaletteFor(LevelType::Building).text;
  // Between the top panel and the board (which the camera fit keeps below kTutorialTopClearance).
  static_assert(395 + 190 / 2 + 20 == kTutorialTopClearance);
  learn->learn1 = ui::MakeText(engine, canvas, "Learn1", "", {0.5f, 1}, {980, 190}, {0, -395}, 50, text);
  learn->learn2 = ui::MakeText(engine, canvas, "Learn2", "", {0.5f, 1}, {980, 190}, {0, -395}, 50, text);
  learn->learn2->object()->SetActive(false);
  learn->learnAstray = ui::MakeText(engine, canvas, "Learn3", "", {0.5f, 1}, {980, 190}, {0, -395}, 50, text);
  learn->learnAstray->object()->SetActive(false);
  learn->box = engine.CreateObject("TutorialBox", board);
  learn->box->transform().localPosition.z = -0.5f;
  auto* sprite = learn->box->AddComponent<SpriteRenderer>();
  sprite->sprite = "TutorialBox";
  sprite->size = {cell * 1.12f, cell * 1.12f};
  sprite->sortingOrder = 18;
  learn->cells = engine.CreateObject("Cells", board);
  learn->cells->SetActive(false);
  for (size_t i = 0; i < data.tiles.size(); ++i) {
    const std::string name = "Tile_" + std::to_string(data.tiles[i][0]) + "_" + std::to_string(data.tiles[i][1]);
    if (SceneObject* o = board->FindChild(name))
      if (Tile* t = o->GetComponent<Tile>()) {
        learn->_tiles.push_back(t);
        learn->rightRotation.push_back(i < data.rightRotation.size() ? data.rightRotation[i] : 0.0f);
      }
  }
}

// The first-time card about the level's counter: a panel at the bottom of the screen, over
// the margin below the board, with the counter's icon, a title, a text and a button. Its
// component decides at the level's start whether it shows at all.
void BuildCounterCard(Engine& engine, LevelType section) {
  const Palette& pal = PaletteFor(section);
  SceneObject* canvas = ui::MakeCanvas(engine, "CounterCardCanvas", Camera::Main(), 6);
  auto* teach = canvas->AddComponent<CounterCard>();
  constexpr Vec2 kSize{1000, 300};
  SceneObject* card = ui::MakeRect(engine, canvas, "CounterCard", {0.5f, 0}, kSize, {0, 24 + kSize.y / 2});
  ui::AddImage(card, "Panel", {}, 60);
  teach->cardButton = card->AddComponent<Button>();
  teach->card = card;
  SceneObject* badge = ui::MakeRect(engine, card, "CounterCardBadge", {0, 0.5f}, {150, 150}, {115, 0});
  ui::AddImage(badge, "CounterPill", {}, 40)->raycastTarget = false;
  teach->icon = ui::AddImage(ui::MakeRect(engine, badge, "CounterCardIcon", {0.5f, 0.5f}, {96, 96}), "IconMoves",
                             pal.accent);
  teach->icon->raycastTarget = false;
  teach->icon->preserveAspect = true;
  teach->title = ui::MakeText(engine, card, "CounterCardTitle", "", {0, 1}, {520, 70}, {475, -50}, 46,
                              pal.accentDark, TextAlign::Left, true);
  teach->body = ui::MakeText(engine, card, "CounterCardText", "", {0, 1}, {520, 180}, {475, -192}, 34,
                             pal.textOnPanel, TextAlign::TopLeft);
  for (Text* t : {teach->title, teach->body}) t->raycastTarget = false;
  auto ok = ui::MakeButton(engine, card, "CounterCardOk", {1, 0.5f}, {230, 120}, {-145, 0}, "ButtonPrimary", " ",
                           pal.textOnAccent);
  ui::Localized(ok.caption, "GotIt");
  teach->okButton = ok.button;
  card->SetActive(false);
}

}  // namespace

float BoardCellSize(int32_t columns) {
  const float visibleWidth = 2.0f * kHalfDesignWidth;
  return visibleWidth * kWidthFill / static_cast<float>(columns < 1 ? 1 : columns);
}

SceneObject* BuildCameras(Engine& engine, Color background) {
  SceneObject* main = engine.CreateObject("Main Camera");
  main->SetTag("MainCamera");
  main->transform().localPosition = {0, 0, -10};
  auto* cam = main->AddComponent<Camera>();
  cam->backgroundColor = background;
  cam->orthographicSize = kHalfDesignWidth / (1080.0f / 1920.0f);
  SceneObject* second = engine.CreateObject("Panel Camera", main);
  auto* cam2 = second->AddComponent<Camera>();
  cam2->depth = 1;
  cam2->clearBackground = false;
  cam2->cullingMask = 0;  // draws only the canvases bound to it
  cam2->orthographicSize = cam->orthographicSize;
  return main;
}

Player* BuildLevelScene(Engine& engine, const LevelData& level) {
  const std::string section(LevelTypeName(level.levelType));
  BuildCameras(engine, {0.07f, 0.09f, 0.15f, 1});
  Device::Current().SetThemeColor(PaletteFor(level.levelType).backgroundTop);

  SceneObject* background = engine.CreateObject("Background");
  background->transform().localPosition = {0, 0, 5};
  auto* bg = AddSprite(background, "LevelBackground", section, 1, -10);
  bg->size = {2.0f * kHalfDesignWidth, 2.0f * kHalfDesignWidth * 2.5f};

  SceneObject* board = engine.CreateObject("Board");
  const float cell = BoardCellSize(level.Columns());
  // Wires end at their cell's edge so that neighbours meet; at the board's own edge an open
  // end would stick out past the cell frames, so the board cuts its wires off there. On a
  // wrapping board the wires that cross the edge run up to it, where they go on at the far side:
  // nothing of a tile reaches past its cell, so there the clip is the strip's round the board,
  // which the board's sprites and the strip's share (one clip for all draws faster).
  auto* edge = board->AddComponent<SpriteClip>();
  const float inset = level.wraps ? -2 * kWrapStrip * cell : 2 * kFrameInset * cell;
  edge->size = {static_cast<float>(level.Columns()) * cell - inset, static_cast<float>(level.Rows()) * cell - inset};
  for (const LevelTileData& d : level.tiles) BuildTile(engine, board, d, level, cell, section, edge);
  if (level.wraps) BuildWrapStrip(engine, board, level, cell, edge);
  // Level play fits the camera to the board when it starts, the fit again on a resize.
  auto* fit = board->AddComponent<BoardFit>();
  const float around = level.wraps ? 2 * kWrapStrip * cell : 0.0f;
  fit->boardSize = {cell * static_cast<float>(level.Columns()) + around,
                    cell * static_cast<float>(level.Rows()) + around};
  fit->topUnits = level.learnLevel ? kTutorialTopClearance : kBoardTopClearance;
  fit->bottomUnits = kBoardBottomClearance;
  fit->background = bg;
  fit->backgroundSize = bg->size;

  SceneObject* levelObject = engine.CreateObject("Level");
  if (level.learnLevel) BuildLearnLevel(engine, *level.learnLevel, board, cell);
  auto* player = levelObject->AddComponent<Player>();
  player->Load(level);
  levelObject->AddComponent<WinCheck>();
  levelObject->AddComponent<BoardCursor>()->cellSize = cell;
  BuildCounterCard(engine, level.levelType);
  return player;
}

}  // namespace gh
