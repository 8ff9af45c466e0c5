// A level scene of the shipped game through the SDL backend (offscreen): on screens of
// several portrait shapes the board spans the width and its tiles are drawn exactly
// where the camera fit puts them; every board shape of the shipped levels, on phones,
// a tablet and a landscape window, is on screen and clear of the level's interface.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/level_data.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "flow/game_controller.h"

#include "board/counter_card.h"
#include "board/lessons.h"
#include "board/player.h"
#include "board/tile.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sdl/sdl_game.h"
#include "platform/sdl/sdl_renderer.h"
#include "progress/game_manager.h"
#include "scenes/game_scenes.h"
#include "scenes/script_support.h"

namespace gh::sdl {
namespace {

int Difference(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The game in an offscreen window of w x h pixels, `frames` frames into its start scene.
bool OpenAtStart(SdlGame& game, Engine& engine, int w, int h, int frames) {
  SdlGameOptions options;
  options.headless = true;
  options.width = w;
  options.height = h;
  if (!game.Open(options)) return false;
  game.buildDrawList = [](Engine& e, int width, int height, DrawList& l) { BuildDrawList(e, width, height, l); };
  RegisterGameScenes(engine);
  engine.LoadSceneNow("StartScene");
  for (int i = 0; i < frames; ++i) game.Frame(engine, 1 / 60.0f, true);
  return true;
}

TEST(SdlLevelScene, TheBoardSpansTheWidthWhereTheCameraPutsIt) {
  struct Shape {
    int w, h;
  };
  for (Shape shape : {Shape{540, 960}, Shape{600, 1300}, Shape{768, 1024}}) {
    SCOPED_TRACE(fmt::format("{} x {}", shape.w, shape.h));
    SdlGame game;
    Engine engine;
    ASSERT_TRUE(OpenAtStart(game, engine, shape.w, shape.h, 10)) << game.error();
    // The first-time card about the moves keeps the board above it while it shows; this is
    // the fit of the level as it is played from then on.
    MarkLessonSeen(Lesson::MovesCounter);
    engine.LoadScene("Building5");
    for (int i = 0; i < 90; ++i) game.Frame(engine, 1 / 60.0f, true);
    ASSERT_EQ(engine.activeSceneName(), "Building5");
    Image with = game.Screenshot();
    ASSERT_EQ(with.width, shape.w);
    ASSERT_EQ(with.height, shape.h);

    // Every tile's centre, from the camera.
    std::vector<Vec2> centres;
    int columns = 0;
    for (int r = 0;; ++r) {
      auto first = TileScreenPoint(r, 0, shape.w, shape.h);
      if (!first) break;
      int c = 0;
      for (; auto p = TileScreenPoint(r, c, shape.w, shape.h); ++c) centres.push_back(*p);
      columns = c;
    }
    ASSERT_GE(columns, 2);
    ASSERT_GE(centres.size(), 4u);
    const float cell = centres[1].x - centres[0].x;
    const float left = centres[0].x - cell / 2, right = centres[columns - 1].x + cell / 2;
    EXPECT_GE(left, 0);
    EXPECT_LE(right, shape.w);
    EXPECT_GT((right - left) / static_cast<float>(shape.w), 0.9f) << "the board does not fill the width";
    for (Vec2 p : centres) {
      EXPECT_GT(p.y, 0);
      EXPECT_LT(p.y, shape.h);
    }

    // Without the tiles, the picture changes at the centre of every tile that has wires
    // (a blank cell is only its background, which is not part of the tile).
    Player* player = Player::instance.get();
    ASSERT_NE(player, nullptr);
    std::vector<Vec2> wired;
    for (Tile* t : player->Tiles())
      if (t->type != kTileBlank) wired.push_back(*TileScreenPoint(t->indexRow, t->indexColumn, shape.w, shape.h));
    ASSERT_GE(wired.size(), 3u);
    for (SceneObject* t : engine.FindObjectsWithTag("Tile")) t->SetActive(false);
    game.Frame(engine, 1 / 60.0f, true);
    Image without = game.Screenshot();
    for (Vec2 p : wired) {
      const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
      EXPECT_GT(Difference(with.at(x, y), without.at(x, y)), 12) << "no tile drawn at " << x << ", " << y;
    }
    // Beside the board, nothing changed.
    const int outside = static_cast<int>(left / 2);
    if (outside > 1) {
      const int y = static_cast<int>(centres[0].y);
      EXPECT_EQ(Difference(with.at(outside, y), without.at(outside, y)), 0);
    }
  }
}

// The first shipped level of each board shape (rows x columns).
std::map<std::pair<int, int>, std::string> LevelPerBoardShape() {
  std::map<std::pair<int, int>, std::pair<int, std::string>> first;  // by running number
  for (const auto& entry : std::filesystem::directory_iterator(AssetsDir() / "levels")) {
    if (entry.path().filename() == "catalogue.json" || entry.path().extension() != ".json") continue;
    auto level = LoadLevelFile(entry.path());
    if (!level) continue;
    const int order = static_cast<int>(level->levelType) * 1000 + level->levelNumber;
    auto [it, added] = first.try_emplace({level->Rows(), level->Columns()}, order, LevelSceneName(level->Id()));
    if (!added && order < it->second.first) it->second = {order, LevelSceneName(level->Id())};
  }
  std::map<std::pair<int, int>, std::string> out;
  for (const auto& [shape, level] : first) out[shape] = level.second;
  return out;
}

bool Overlap(const UiRect& a, const UiRect& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// Screen rectangles (y down) of what the level's interface shows over the scene: the top bar as
// a whole, every shown button and text of the interface, and the tutorial's guide.
std::vector<std::pair<std::string, UiRect>> InterfaceRects(Engine& engine, int w, int h) {
  std::vector<std::pair<std::string, UiRect>> out;
  auto add = [&](SceneObject* o) {
    if (!o || !o->activeInHierarchy()) return;
    bool found = false;
    UiGeometry g = ComputeUiGeometry(*o, w, h, &found);
    if (found) out.emplace_back(o->name(), g.ScreenBounds());
  };
  if (GameController* gc = GameController::instance.get()) add(gc->bar().wired().panel);
  for (Button* b : engine.FindComponents<Button>()) add(b->object());
  for (Text* t : engine.FindComponents<Text>())
    if (!t->text.empty()) add(t->object());
  return out;
}

// Every shipped board shape, one level each, on a phone (9:16), a tablet (3:4), a tall phone
// (19.5:9) and a landscape window: each tile whole on screen and under nothing of the
// interface, and the board as large as the space allows (it spans the width, or the height
// between the bar and the bottom margin). Then the window is resized and the level refitted.
TEST(SdlLevelScene, EveryBoardShapeFitsEveryScreenClearOfTheBars) {
  const auto levels = LevelPerBoardShape();
  ASSERT_GE(levels.size(), 15u);
  struct Shape {
    int w, h;
  };
  for (Shape shape : {Shape{540, 960}, Shape{768, 1024}, Shape{540, 1170}, Shape{1280, 720}}) {
    SCOPED_TRACE(fmt::format("{} x {}", shape.w, shape.h));
    SdlGame game;
    Engine engine;
    ASSERT_TRUE(OpenAtStart(game, engine, shape.w, shape.h, 5)) << game.error();
    // The one-time cards about a level's counter come and go over the board: the layout is what stays.
    MarkLessonSeen(Lesson::MovesCounter);
    MarkLessonSeen(Lesson::TimeCounter);

    auto check = [&](const std::string& scene, int rows, int columns, int w, int h) {
      SCOPED_TRACE(fmt::format("{} ({} x {}) at {} x {}", scene, rows, columns, w, h));
      Camera* cam = Camera::Main();
      Player* player = Player::instance.get();
      ASSERT_NE(cam, nullptr);
      ASSERT_NE(player, nullptr);
      ASSERT_EQ(player->Tiles().size(), static_cast<size_t>(rows * columns));
      const auto bars = InterfaceRects(engine, w, h);
      ASSERT_FALSE(bars.empty());
      const float pixelsPerUnit = 1 / cam->UnitsPerPixel(h);
      UiRect board{1e9f, 1e9f, -1e9f, -1e9f};
      for (Tile* t : player->Tiles()) {
        const float half = t->object()->GetComponent<BoxCollider>()->size.x / 2 * pixelsPerUnit;
        const Vec2 c = cam->WorldToScreen(t->object()->position(), w, h);
        const UiRect r{c.x - half, c.y - half, c.x + half, c.y + half};
        EXPECT_TRUE(r.xMin >= 0 && r.yMin >= 0 && r.xMax <= w && r.yMax <= h)
            << "tile " << t->indexRow << "," << t->indexColumn << " leaves the screen";
        for (const auto& [name, bar] : bars)
          EXPECT_FALSE(Overlap(r, bar)) << "tile " << t->indexRow << "," << t->indexColumn << " under " << name;
        board = {std::min(board.xMin, r.xMin), std::min(board.yMin, r.yMin), std::max(board.xMax, r.xMax),
                 std::max(board.yMax, r.yMax)};
      }
      // A wrapping board's strip round its edge is part of the board: on screen, clear of the bars.
      if (engine.FindObject("WrapStrip")) {
        SceneObject* edge = engine.FindObject("Board");
        ASSERT_NE(edge, nullptr);
        const Vec2 size = edge->GetComponent<SpriteClip>()->size * pixelsPerUnit;
        const Vec2 c = cam->WorldToScreen(edge->position(), w, h);
        const UiRect r{c.x - size.x / 2, c.y - size.y / 2, c.x + size.x / 2, c.y + size.y / 2};
        EXPECT_TRUE(r.xMin >= 0 && r.yMin >= 0 && r.xMax <= w && r.yMax <= h) << "the strip leaves the screen";
        for (const auto& [name, bar] : bars) EXPECT_FALSE(Overlap(r, bar)) << "the strip under " << name;
        board = r;
      }
      float barBottom = 0;
      for (const auto& [name, bar] : bars)
        if (bar.yMax < h / 2.0f) barBottom = std::max(barBottom, bar.yMax);
      const bool spansWidth = board.width() > 0.9f * w;
      const bool spansHeight = board.height() > 0.85f * (h - barBottom);
      EXPECT_TRUE(spansWidth || spansHeight) << "the board is " << board.width() << " x " << board.height();
    };

    for (const auto& [size, scene] : levels) {
      engine.LoadScene(scene);
      for (int i = 0; i < 30 && engine.activeSceneName() != scene; ++i) game.Frame(engine, 1 / 60.0f, true);
      game.Frame(engine, 1 / 60.0f, true);
      ASSERT_EQ(engine.activeSceneName(), scene);
      check(scene, size.first, size.second, shape.w, shape.h);
    }

    // The tallest board after the window turns the other way.
    SDL_SetWindowSize(game.window(), shape.h, shape.w);
    game.Frame(engine, 1 / 60.0f, true);
    game.Frame(engine, 1 / 60.0f, true);
    ASSERT_EQ(Device::Current().ScreenWidth(), shape.h) << "the offscreen window did not resize";
    const auto& [size, scene] = *levels.rbegin();
    check(scene, size.first, size.second, shape.h, shape.w);
  }
}

// The frame on screen drawn whole from its draw list, into a target of its own (the
// window's picture, drawn again only where it changed, is left as it is).
Image WholeRedraw(SdlGame& game) {
  SDL_Renderer* r = game.sdlRenderer();
  const int w = game.drawableWidth(), h = game.drawableHeight();
  SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target || SDL_SetRenderTarget(r, target) != 0) return {};
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  game.renderer().Execute(game.lastDrawList());
  Image whole = game.renderer().CaptureAll();
  SDL_SetRenderTarget(r, nullptr);
  SDL_DestroyTexture(target);
  return whole;
}

// Pixels that differ by more than one step in a channel.
int Differing(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int differ = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) differ += Difference(a.pixels[i], b.pixels[i]) > 3;
  return differ;
}

// On the largest board, a tap turns a tile with its glow, and the counters change: every
// frame of it is drawn again only around what moved, and each looks as a whole redraw of
// its list would, also after the window was resized and a tile tapped again.
TEST(SdlLevelScene, ATapIsDrawnOnlyWhereItChangesAndLooksAsIfDrawnWhole) {
  SdlGame game;
  Engine engine;
  ASSERT_TRUE(OpenAtStart(game, engine, 540, 960, 10)) << game.error();
  engine.LoadScene("Science33");
  for (int i = 0; i < 120; ++i) game.Frame(engine, 1 / 60.0f, true);
  ASSERT_EQ(engine.activeSceneName(), "Science33");
  // The card about the clock goes first (it slides over the whole width).
  if (auto* card = engine.FindComponent<CounterCard>()) card->Dismiss();
  for (int i = 0; i < 60; ++i) game.Frame(engine, 1 / 60.0f, true);

  auto tapAndCompare = [&](int row, int column) {
    const int w = game.drawableWidth(), h = game.drawableHeight();
    const auto at = TileScreenPoint(row, column, w, h);
    ASSERT_TRUE(at.has_value());
    const uint64_t before = game.counters().pixelsDrawn, drawnBefore = game.counters().drawn;
    engine.input().PressPointer(*at);
    game.Frame(engine, 1 / 60.0f, true);
    engine.input().ReleasePointer(*at);
    int frames = 0, worst = 0;
    for (int i = 0; i < 60; ++i, ++frames) {  // the turn, the glow and the counters: a second
      game.Frame(engine, 1 / 60.0f, true);
      const int differ = Differing(game.Screenshot(), WholeRedraw(game));
      worst = std::max(worst, differ);
      if (differ != 0) ADD_FAILURE() << "frame " << i << ": " << differ << " pixels differ from a whole redraw";
      if (differ != 0) break;
    }
    EXPECT_EQ(worst, 0);
    const uint64_t drawn = game.counters().drawn - drawnBefore;
    EXPECT_GE(drawn, 10u) << "the turn was not animated";
    // Redrawn: the tile and its neighbours' edges, the counters; far less than the screen.
    const double screens = static_cast<double>(game.counters().pixelsDrawn - before) / (w * h);
    EXPECT_LT(screens / static_cast<double>(drawn), 0.15) << screens << " screens over " << drawn << " frames";
  };
  {
    SCOPED_TRACE("a tap");
    tapAndCompare(4, 3);
  }
  SDL_SetWindowSize(game.window(), 600, 1000);
  game.Frame(engine, 1 / 60.0f, true);
  game.Frame(engine, 1 / 60.0f, true);
  ASSERT_EQ(game.drawableWidth(), 600);
  EXPECT_EQ(Differing(game.Screenshot(), WholeRedraw(game)), 0) << "after the resize";
  {
    SCOPED_TRACE("a tap after a resize");
    tapAndCompare(2, 5);
  }
}

}  // namespace
}  // namespace gh::sdl
