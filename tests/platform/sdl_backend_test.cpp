// The SDL backend through SDL's offscreen video and dummy audio drivers: real frames,
// read back from the renderer, checked against the art they were made from.

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "art/palette.h"
#include "art/sprites.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/png.h"
#include "platform/render.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_game.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sprite_art.h"
#include "platform/ui.h"

namespace gh::sdl {
namespace {

const Color kBackground{0.1f, 0.2f, 0.3f, 1};
const Rgba kBackgroundRgba{26, 51, 77, 255};

bool Near(Rgba a, Rgba b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// What a straight-alpha pixel of `src` tinted by `tint` gives over an opaque `dst`.
Rgba Over(Rgba dst, Rgba src, Color tint) {
  auto ch = [](uint8_t v, float t) { return static_cast<float>(v) * t; };
  float a = ch(src.a, tint.a) / 255.0f;
  auto mix = [&](uint8_t d, float s) { return static_cast<uint8_t>(std::lround(s * a + d * (1 - a))); };
  return {mix(dst.r, ch(src.r, tint.r)), mix(dst.g, ch(src.g, tint.g)), mix(dst.b, ch(src.b, tint.b)), 255};
}

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SdlGameOptions options;
    options.headless = true;
    options.width = 540;
    options.height = 960;
    options.fontRegular = std::filesystem::path(GRIDHAVEN_BUILD_ASSETS) / "fonts/DejaVuSans.ttf";
    options.fontBold = std::filesystem::path(GRIDHAVEN_BUILD_ASSETS) / "fonts/DejaVuSans-Bold.ttf";
    options.language = LanguageId::Turkish;
    ASSERT_TRUE(game.Open(options)) << game.error();
    game.buildDrawList = [](Engine& e, int w, int h, DrawList& l) { BuildDrawList(e, w, h, l); };
  }

  // Draws `list` as one frame and reads it back.
  Image Draw(const DrawList& list) {
    SDL_SetRenderDrawColor(game.sdlRenderer(), 0, 0, 0, 255);
    SDL_RenderClear(game.sdlRenderer());
    game.renderer().Execute(list);
    return game.renderer().CaptureAll();
  }
  static DrawCommand Clear() {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Clear;
    c.clearColor = kBackground;
    return c;
  }
  static DrawCommand Sprite(const std::string& key, Vec2 center, Vec2 size, float rotation = 0, Color tint = {}) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Sprite;
    c.sprite.sprite = key;
    c.sprite.center = center;
    c.sprite.size = size;
    c.sprite.rotationDegrees = rotation;
    c.sprite.color = tint;
    return c;
  }

  // A camera of 100 pixels a unit over the background colour.
  static void AddCamera(Engine& engine) {
    auto* cam = engine.CreateObject("Cam")->AddComponent<Camera>();
    cam->object()->SetTag("MainCamera");
    cam->backgroundColor = kBackground;
    cam->orthographicSize = 4.8f;
  }
  static SpriteRenderer* AddSprite(Engine& engine, const char* key, Vec3 at, float scale, int order) {
    SceneObject* o = engine.CreateObject(key);
    o->transform().localPosition = at;
    o->transform().localScale = {scale, scale, 1};
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = key;
    r->sortingOrder = order;
    return r;
  }

  SdlGame game;
};

TEST_F(SdlBackendTest, WindowIsPortraitAndTheDeviceReportsIt) {
  EXPECT_EQ(game.drawableWidth(), 540);
  EXPECT_EQ(game.drawableHeight(), 960);
  EXPECT_EQ(Device::Current().ScreenWidth(), 540);
  EXPECT_EQ(Device::Current().ScreenHeight(), 960);
  EXPECT_EQ(Device::Current().SystemLanguage(), LanguageId::Turkish);  // the override wins over the locale
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
  EXPECT_EQ(&AudioDevice::Current(), &game.audio());
  EXPECT_EQ(&TextMeasurer::Current(), &game.fonts());
}

// A sprite at rest on a quarter turn is the art itself, turned exactly, at its place.
TEST_F(SdlBackendTest, SpritesAreTheArtAtTheirPlaceSizeTurnAndTint) {
  auto art = ResolveSprite("WireEnd", "", 0);
  ASSERT_TRUE(art);
  struct Case {
    float rotation;  // counter-clockwise on screen
    int clockwiseTurns;
    Color tint;
  };
  const Case cases[] = {{0, 0, {}}, {90, 3, {}}, {-90, 1, {}}, {180, 2, {1, 0.5f, 0.25f, 0.8f}}, {450, 3, {}}};
  for (const Case& c : cases) {
    DrawList list;
    list.commands = {Clear(), Sprite("WireEnd", {200, 300}, {120, 120}, c.rotation, c.tint)};
    Image frame = Draw(list);
    ASSERT_EQ(frame.width, 540);
    Image expected = RenderSpriteArt(*art, 120, 120, c.clockwiseTurns);
    int mismatches = 0, drawn = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x) {
        Rgba want = Over(kBackgroundRgba, expected.at(x, y), c.tint);
        Rgba got = frame.at(140 + x, 240 + y);
        if (!Near(got, want, 3)) ++mismatches;
        if (!Near(got, kBackgroundRgba)) ++drawn;
      }
    EXPECT_EQ(mismatches, 0) << "rotation " << c.rotation;
    EXPECT_GT(drawn, 120 * 120 / 20) << "rotation " << c.rotation;
    // Nothing outside the sprite's square.
    EXPECT_TRUE(Near(frame.at(139, 300), kBackgroundRgba));
    EXPECT_TRUE(Near(frame.at(261, 300), kBackgroundRgba));
  }
}

// Caught mid-turn, a sprite is the art (made a pixel larger on every side) turned about its
// centre: wherever the art is even around the point that turns onto a pixel, the pixel is
// that colour, tinted, over what is under it; and nothing lies outside the turned square.
TEST_F(SdlBackendTest, ASpriteMidTurnIsTheArtTurnedAboutItsCentre) {
  auto art = ResolveSprite("WireEnd", "", 0);
  ASSERT_TRUE(art);
  const Image upright = RenderSpriteArt(*art, 102, 102, 0);
  const Vec2 center{200.3f, 300.6f};
  for (float degrees : {30.0f, 63.0f, 135.0f, 250.0f, -20.0f}) {
    SCOPED_TRACE(degrees);
    const Color tint{1, 0.8f, 0.6f, 0.9f};
    DrawList list;
    list.commands = {Clear(), Sprite("WireEnd", center, {100, 100}, degrees, tint)};
    Image frame = Draw(list);
    const float c = std::cos(degrees * 0.017453292f), sn = std::sin(degrees * 0.017453292f);
    int checked = 0, wrong = 0, outside = 0;
    for (int y = 220; y < 380; ++y)
      for (int x = 120; x < 280; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - center.x, dy = static_cast<float>(y) + 0.5f - center.y;
        const float u = dx * c - dy * sn + 51, v = dx * sn + dy * c + 51;
        if (u < -1 || v < -1 || u > 103 || v > 103) {
          outside += !Near(frame.at(x, y), kBackgroundRgba, 0);
          continue;
        }
        const int iu = static_cast<int>(std::floor(u - 0.5f)), iv = static_cast<int>(std::floor(v - 0.5f));
        if (iu < 0 || iv < 0 || iu + 1 >= 102 || iv + 1 >= 102) continue;
        const Rgba p = upright.at(iu, iv);
        bool even = true;
        for (auto [ox, oy] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
          const Rgba q = upright.at(iu + ox, iv + oy);
          even = even && q.a == p.a && Near(q, p, 0);
        }
        if (!even) continue;
        ++checked;
        wrong += !Near(frame.at(x, y), Over(kBackgroundRgba, p, tint), 2);
      }
    EXPECT_GT(checked, 5000);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(SdlBackendTest, AnEndWireTurnedAQuarterCounterClockwisePointsLeft) {
  // The end piece is open at the top at angle 0; a quarter turn counter-clockwise opens it to the left.
  auto inHalf = [](const Image& f, bool left) {
    int n = 0;
    for (int y = 290; y < 310; ++y)
      for (int x = left ? 141 : 201; x < (left ? 199 : 259); ++x) n += !Near(f.at(x, y), kBackgroundRgba, 6);
    return n;
  };
  DrawList list;
  list.commands = {Clear(), Sprite("WireEnd", {200, 300}, {120, 120}, 90)};
  Image frame = Draw(list);
  EXPECT_GT(inHalf(frame, true), 2 * inHalf(frame, false));
}

// An opaque full-screen background is copied, not blended, and the clear under it is
// skipped once the renderer knows the picture is opaque: the frame is the art, exactly.
TEST_F(SdlBackendTest, AnOpaqueBackgroundIsTheWholeFrame) {
  auto art = ResolveSprite("LevelBackground", "Garden", 0);
  ASSERT_TRUE(art);
  Image expected = RenderSpriteArt(*art, 540, 960);
  DrawCommand clear = Clear();
  clear.clearColor = {1, 0, 0, 1};
  DrawList list;
  list.commands = {clear, Sprite("LevelBackground@Garden", {270, 480}, {540, 960})};
  for (int pass = 0; pass < 2; ++pass) {
    Image frame = Draw(list);
    int differ = 0;
    for (size_t i = 0; i < frame.pixels.size(); ++i) differ += !Near(frame.pixels[i], expected.pixels[i], 0);
    EXPECT_EQ(differ, 0) << "pass " << pass;
  }
  // Half transparent, it blends with what the clear left.
  list.commands[1].sprite.color.a = 0.5f;
  Image blended = Draw(list);
  EXPECT_TRUE(Near(blended.at(270, 480), Over({255, 0, 0, 255}, expected.at(270, 480), {1, 1, 1, 0.5f}), 2));
}

TEST_F(SdlBackendTest, TurningSpritesAndClippingAndUnknownKeys) {
  DrawList list;
  DrawCommand clip;
  clip.kind = DrawCommand::Kind::ClipPush;
  float rect[4] = {100, 100, 50, 60};
  std::copy(rect, rect + 4, clip.clip);
  DrawCommand unclip;
  unclip.kind = DrawCommand::Kind::ClipPop;
  list.commands = {Clear(),
                   Sprite("", {470, 100}, {40, 20}, 0, {1, 0, 0, 1}),     // a plain rectangle
                   Sprite("TileBackground", {400, 700}, {100, 100}, 30),  // mid-turn
                   clip,
                   Sprite("TileBackground", {125, 130}, {400, 400}),
                   unclip,
                   Sprite("NoSuchSprite", {270, 480}, {100, 100}),
                   Sprite("TileBackground@Nowhere", {270, 480}, {100, 100})};
  Image frame = Draw(list);
  EXPECT_EQ(game.renderer().stats().skipped, 2);
  EXPECT_EQ(game.renderer().stats().sprites, 3);
  EXPECT_TRUE(Near(frame.at(470, 100), Rgba{255, 0, 0, 255}));
  EXPECT_TRUE(Near(frame.at(489, 109), Rgba{255, 0, 0, 255}));
  EXPECT_TRUE(Near(frame.at(492, 100), kBackgroundRgba));
  EXPECT_FALSE(Near(frame.at(400, 700), kBackgroundRgba));  // the turned tile's middle
  // Inside the clip the big tile shows; right outside it nothing does.
  EXPECT_FALSE(Near(frame.at(125, 130), kBackgroundRgba));
  for (auto [x, y] : {std::pair{99, 130}, {151, 130}, {125, 99}, {125, 161}, {300, 300}})
    EXPECT_TRUE(Near(frame.at(x, y), kBackgroundRgba)) << x << "," << y;
  EXPECT_TRUE(Near(frame.at(270, 480), kBackgroundRgba));
}

TEST_F(SdlBackendTest, NineSliceCornersKeepTheirSizeAndTheMiddleStretches) {
  auto art = ResolveSprite("Panel", "Menu", 0);
  ASSERT_TRUE(art);
  ASSERT_GT(art->nineSlice, 0);
  DrawList list;
  DrawCommand panel = Sprite("Panel@Menu", {270, 480}, {400, 200});
  panel.sprite.sliceBorder = 30;
  list.commands = {Clear(), panel};
  Image frame = Draw(list);
  // The texture is made with a 30-pixel border; its top-left corner is drawn 1:1.
  const int texH = static_cast<int>(std::lround(30 / art->nineSlice));
  const int texW = static_cast<int>(std::lround(art->aspect * texH));
  Image tex = RenderSpriteArt(*art, texW, texH);
  const int border = NineSliceBorder(*art, texH);
  ASSERT_GE(border, 20);
  int mismatches = 0;
  for (int y = 0; y < border; ++y)
    for (int x = 0; x < border; ++x)
      if (!Near(frame.at(70 + x, 380 + y), Over(kBackgroundRgba, tex.at(x, y), {}), 3)) ++mismatches;
  EXPECT_EQ(mismatches, 0);
  // The middle is covered across the whole width, and nothing spills beyond.
  for (int x : {80, 270, 460}) EXPECT_FALSE(Near(frame.at(x, 480), kBackgroundRgba)) << x;
  EXPECT_TRUE(Near(frame.at(65, 480), kBackgroundRgba));
  EXPECT_TRUE(Near(frame.at(475, 480), kBackgroundRgba));
}

// A pill's border is nearly half its height; whatever the sizes, the pieces meet with
// no gap between them.
TEST_F(SdlBackendTest, NineSlicePiecesLeaveNoGap) {
  for (float border : {10.0f, 20.0f, 27.0f, 28.0f, 33.0f}) {
    for (float height : {40.0f, 54.0f, 64.0f, 90.0f}) {
      DrawList list;
      DrawCommand pill = Sprite("CounterPill", {270, 480}, {316, height});
      pill.sprite.sliceBorder = border;
      list.commands = {Clear(), pill};
      Image frame = Draw(list);
      int gaps = 0;
      const int top = static_cast<int>(std::ceil(480 - height / 2 + 3)), bottom = static_cast<int>(480 + height / 2 - 3);
      for (int y = top; y < bottom; ++y) gaps += Near(frame.at(270, y), kBackgroundRgba, 1);
      EXPECT_EQ(gaps, 0) << "border " << border << ", height " << height;
    }
  }
}

// A board's cells are laid edge to edge at a size that is rarely a whole number of pixels:
// a row of them, upright or turned a quarter, covers every pixel from its first edge to its
// last (no seam of background between two cells).
TEST_F(SdlBackendTest, CellsLaidEdgeToEdgeLeaveNoSeam) {
  for (float cell : {63.45f, 64.0f, 71.3f, 100.6f}) {
    // A cross at rest, and a straight wire turned across the row either way.
    for (auto [key, rotation] : {std::pair{"WireCross", 0.0f}, {"WireStraight", 90.0f}, {"WireStraight", 270.0f}}) {
      DrawList list;
      list.commands = {Clear()};
      const float left = 17.3f;
      for (int i = 0; i < 5; ++i)
        list.commands.push_back(
            Sprite(key, {left + cell * (static_cast<float>(i) + 0.5f), 480}, {cell, cell}, rotation));
      Image frame = Draw(list);
      const int y = 480;  // along the wires' middle
      int seams = 0;
      for (int x = static_cast<int>(std::ceil(left)) + 1; x < static_cast<int>(left + 5 * cell) - 1; ++x)
        seams += Near(frame.at(x, y), kBackgroundRgba, 1);
      EXPECT_EQ(seams, 0) << key << " cell " << cell << ", turned " << rotation;
    }
  }
}

// With a raster budget (a window), a frame that has made its share of textures draws a
// sprite seen before at another size scaled from that one, says the frame is
// incomplete, and the next frame makes it exactly.
TEST_F(SdlBackendTest, ABusyFrameStandsInANearbySizeAndTheNextMakesItExactly) {
  game.renderer().rasterBudgetMs = 1e-6;
  DrawList first, second;
  first.commands = {Clear(), Sprite("TileBackground", {270, 480}, {100, 100})};
  Draw(first);
  EXPECT_FALSE(game.renderer().incomplete());
  second.commands = {Clear(), Sprite("RobotFigure", {100, 100}, {50, 50}), Sprite("TileBackground", {270, 480}, {120, 120})};
  Image stand = Draw(second);
  EXPECT_TRUE(game.renderer().incomplete());
  EXPECT_EQ(game.renderer().stats().texturesMade, 1);  // the robot only
  Image exact = Draw(second);
  EXPECT_FALSE(game.renderer().incomplete());
  EXPECT_EQ(game.renderer().stats().texturesMade, 1);  // now the tile at 120
  // Both cover the same 120-pixel square; only the exact one is the art at that size.
  EXPECT_FALSE(Near(stand.at(270, 480), kBackgroundRgba));
  EXPECT_FALSE(Near(stand.at(215, 480), kBackgroundRgba));
  auto art = ResolveSprite("TileBackground", "", 0);
  Image expected = RenderSpriteArt(*art, 120, 120);
  int mismatches = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x)
      mismatches += !Near(exact.at(210 + x, 420 + y), Over(kBackgroundRgba, expected.at(x, y), {}), 3);
  EXPECT_EQ(mismatches, 0);
}

TEST_F(SdlBackendTest, TextIsDrawnInsideItsBoxAndBrokenAsMeasured) {
  DrawList list;
  DrawCommand t;
  t.kind = DrawCommand::Kind::Text;
  t.text.text = "Gridhaven çalışıyor";
  t.text.center = {270, 200};
  t.text.size = {300, 200};
  t.text.fontPixels = 40;
  t.text.color = {1, 1, 0, 1};
  t.text.align = TextAlign::TopLeft;
  list.commands = {Clear(), t};
  Image frame = Draw(list);
  EXPECT_EQ(game.renderer().stats().texts, 1);
  int inside = 0, outside = 0;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 540; ++x) {
      bool yellow = frame.at(x, y).r > 200 && frame.at(x, y).g > 200 && frame.at(x, y).b < 120;
      bool in = x >= 120 && x < 420 && y >= 100 && y < 300;
      (in ? inside : outside) += yellow;
    }
  EXPECT_GT(inside, 300);
  EXPECT_EQ(outside, 0);
  // Too wide for one line at 40 px: the measurer breaks it, and two lines are drawn.
  std::vector<TextLine> lines;
  BreakLines(game.fonts(), t.text.text, 40, false, {}, true, 300, lines);
  EXPECT_EQ(lines.size(), 2u);
  const float lineHeight = game.fonts().LineHeight(40, {});
  auto rowHasInk = [&](int y) {
    for (int x = 120; x < 420; ++x)
      if (frame.at(x, y).r > 200 && frame.at(x, y).b < 120) return true;
    return false;
  };
  EXPECT_TRUE(rowHasInk(100 + static_cast<int>(lineHeight * 1.5f)));
  EXPECT_FALSE(rowHasInk(100 + static_cast<int>(lineHeight * 2.5f)));
}

TEST_F(SdlBackendTest, TheRealMeasurerAgreesWithTheFont) {
  SdlFonts& f = game.fonts();
  EXPECT_GT(f.Width("WWW", 32, false, {}), f.Width("iii", 32, false, {}));
  EXPECT_GE(f.Width("Gridhaven", 32, true, {}), f.Width("Gridhaven", 32, false, {}));
  EXPECT_NEAR(f.Width("ab", 32, false, {}) * 2, f.Width("ab", 64, false, {}), 4);
  EXPECT_GT(f.LineHeight(32, {}), 32);
  EXPECT_LT(f.LineHeight(32, {}), 48);
  EXPECT_EQ(f.Width("", 32, false, {}), 0);
}

// A picture turned by quarter turns is its upright drawing turned, whichever pictures of
// other sprites, sections, steps and sizes were made before it (they are kept a while).
TEST(SpriteArtTest, AQuarterTurnedPictureIsItsOwnUprightDrawingTurned) {
  struct Case {
    const char* name;
    const char* section;
    int step, w, h;
  };
  const Case cases[] = {
      {"WireCorner", "Science", 0, 126, 126}, {"WireCorner", "Garden", 0, 126, 126},
      {"WireCorner", "Science", 0, 127, 127}, {"GlowTee", "Science", 0, 126, 126},
      {"MapStep", "Mining", 1, 90, 60},       {"MapStep", "Mining", 2, 90, 60},
      {"WireTee", "Science", 0, 40, 30},
  };
  for (int round = 0; round < 3; ++round)
    for (const Case& c : cases)
      for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(fmt::format("{}@{} step {} {}x{} turned {}", c.name, c.section, c.step, c.w, c.h, q));
        const std::optional<SpriteArt> art = ResolveSprite(c.name, c.section, c.step);
        ASSERT_TRUE(art);
        Image upright = RenderSpriteSized(*SpriteFromName(c.name), q % 2 ? c.h : c.w, q % 2 ? c.w : c.h,
                                          PaletteFor(*LevelTypeFromName(c.section)), c.step);
        Image turned = RenderSpriteArt(*art, c.w, c.h, q);
        EXPECT_EQ(turned.width, c.w);
        EXPECT_EQ(turned.pixels, RotateQuarterTurns(upright, q).pixels);
        // Many sizes of one sprite in between: more pictures than are kept.
        if (round == 1) RenderSpriteArt(*art, 20 + q * 7 + c.w % 5, 20 + q * 7 + c.w % 5, 1);
      }
}

// Past the faces kept open, a face is set to the next size asked for instead of opened
// again: what it measures and draws then is what a face opened at that size gives.
TEST_F(SdlBackendTest, AFaceSetToAnotherSizeMeasuresAndDrawsAsOneOpenedAtIt) {
  SdlFonts& used = game.fonts();
  const std::string text = "Gridhaven çalışıyor 0:41";
  for (int px = 20; px < 60; ++px) {  // more sizes of both weights than are kept open
    used.Width("x", static_cast<float>(px), px % 3 == 0, {});
    SdlFonts fresh;
    ASSERT_TRUE(fresh.Open(std::filesystem::path(GRIDHAVEN_BUILD_ASSETS) / "fonts/DejaVuSans.ttf",
                           std::filesystem::path(GRIDHAVEN_BUILD_ASSETS) / "fonts/DejaVuSans-Bold.ttf"));
    const int asked = 20 + (px * 7) % 40;  // now and then a size set on a face used before
    const bool bold = px % 2 == 0;
    SCOPED_TRACE(fmt::format("{} px{}", asked, bold ? " bold" : ""));
    EXPECT_EQ(used.Width(text, static_cast<float>(asked), bold, {}),
              fresh.Width(text, static_cast<float>(asked), bold, {}));
    EXPECT_EQ(used.LineHeight(static_cast<float>(asked), {}), fresh.LineHeight(static_cast<float>(asked), {}));
    SDL_Surface* a = used.Render(text, static_cast<float>(asked), bold, false, 2000, -1);
    SDL_Surface* b = fresh.Render(text, static_cast<float>(asked), bold, false, 2000, -1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->w, b->w);
    EXPECT_EQ(a->h, b->h);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
  }
}

// A scene through BuildDrawList and the main loop's frame: the board lands where its
// camera puts it, the interface text is drawn, and a PNG of the frame reads back
// through another decoder (SDL2_image) the same.
TEST_F(SdlBackendTest, ScreenshotOfASceneFrame) {
  Engine engine;
  SceneObject* camObject = engine.CreateObject("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform().localPosition = {0, 0, -10};
  auto* cam = camObject->AddComponent<Camera>();
  cam->backgroundColor = kBackground;
  cam->orthographicSize = 3.2f;  // 3 columns across 540 pixels, with a margin
  std::vector<SceneObject*> tiles;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      SceneObject* t = engine.CreateObject("Tile");
      t->transform().localPosition = {static_cast<float>(c - 1), static_cast<float>(1 - r), 0};
      t->AddComponent<SpriteRenderer>()->sprite = "TileBackground";
      tiles.push_back(t);
    }
  SceneObject* canvas = engine.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* title = engine.CreateObject("Title", canvas);
  title->AddComponent<RectTransform>()->SetFixed({0.5f, 1}, {1000, 200}, {0, -150});
  auto* text = title->AddComponent<Text>();
  text->text = "Gridhaven";
  text->fontSize = 120;
  text->color = {1, 1, 1, 1};

  game.Frame(engine, 1 / 60.0f);
  Image frame = game.Screenshot();
  ASSERT_EQ(frame.width, 540);
  ASSERT_EQ(frame.height, 960);
  for (SceneObject* t : tiles) {
    Vec2 at = cam->WorldToScreen(t->position(), 540, 960);
    EXPECT_FALSE(Near(frame.at(static_cast<int>(at.x), static_cast<int>(at.y)), kBackgroundRgba)) << at.x << "," << at.y;
  }
  // Left of the board and below it: background.
  Vec2 left = cam->WorldToScreen({-1.6f, 0, 0}, 540, 960);
  EXPECT_TRUE(Near(frame.at(static_cast<int>(left.x) - 3, static_cast<int>(left.y)), kBackgroundRgba));
  Vec2 below = cam->WorldToScreen({0, -2.0f, 0}, 540, 960);
  EXPECT_TRUE(Near(frame.at(static_cast<int>(below.x), static_cast<int>(below.y)), kBackgroundRgba));
  // The title: white ink in the top band (the canvas is 540/1080 = half scale).
  int white = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 540; ++x) white += frame.at(x, y).r > 230 && frame.at(x, y).g > 230 && frame.at(x, y).b > 230;
  EXPECT_GT(white, 400);

  const std::string file = ::testing::TempDir() + "/sdl_frame.png";
  ASSERT_TRUE(WritePng(file, frame));
  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 540);
  EXPECT_EQ(rgba->h, 960);
  int differ = 0;
  for (int y = 0; y < 960; y += 7)
    for (int x = 0; x < 540; x += 5) {
      const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
      differ += !(Rgba{p[0], p[1], p[2], p[3]} == frame.at(x, y));
    }
  SDL_FreeSurface(rgba);
  EXPECT_EQ(differ, 0);
}

TEST_F(SdlBackendTest, AnUnchangedFrameIsNotDrawnAgain) {
  Engine engine;
  auto* cam = engine.CreateObject("Cam")->AddComponent<Camera>();
  cam->object()->SetTag("MainCamera");
  SceneObject* tile = engine.CreateObject("Tile");
  tile->AddComponent<SpriteRenderer>()->sprite = "TileBackground";
  game.Frame(engine, 1 / 60.0f);
  game.Frame(engine, 1 / 60.0f);
  game.Frame(engine, 1 / 60.0f);
  EXPECT_EQ(game.counters().frames, 3u);
  EXPECT_EQ(game.counters().drawn, 1u);
  Image still = game.Screenshot();  // the frame on screen, put back for reading
  EXPECT_FALSE(Near(still.at(270, 480), Rgba{0, 0, 0, 255}, 0));
  tile->transform().localRotation = Quat::AboutZ(10);
  game.Frame(engine, 1 / 60.0f);
  EXPECT_EQ(game.counters().drawn, 2u);
}

// Played in real time, a screen that does not change is drawn once; once it has stood
// still for the settle frames the loop waits (for input, for what is scheduled, or a
// moment at most) instead of stepping every refresh, and each wait costs only the one
// step that lets its time pass.
TEST_F(SdlBackendTest, AStillScreenIsDrawnOnceAndThenTheLoopWaits) {
  Engine engine;
  auto* cam = engine.CreateObject("Cam")->AddComponent<Camera>();
  cam->object()->SetTag("MainCamera");
  engine.CreateObject("Tile")->AddComponent<SpriteRenderer>()->sprite = "TileBackground";
  struct QuitAfterWaits : public Component {
    const SdlGame* game = nullptr;
    void OnFrame() override {
      if (game->counters().idleWaits >= 12) Device::Current().Quit();
    }
  };
  engine.CreateObject("Quitter")->AddComponent<QuitAfterWaits>()->game = &game;
  game.Run(engine);
  const auto& counted = game.counters();
  EXPECT_EQ(counted.drawn, 1u);
  EXPECT_EQ(counted.idleWaits, 12u);  // past the half second of short waits, into the long ones
  EXPECT_LE(counted.frames, static_cast<uint64_t>(SdlGame::kSettleFrames) + counted.idleWaits + 1);
}

// The software renderer's surface keeps the last frame, so a change is drawn again only
// where it is; the picture must be the one a whole redraw makes, under, over and around
// what moved (a turned sprite, a scaled one, a text).
TEST_F(SdlBackendTest, AFrameDrawnAgainWhereItChangedLooksAsIfDrawnWhole) {
  Engine engine;
  AddCamera(engine);
  AddSprite(engine, "TileBackground", {0, 0, 0}, 3.3f, 0);
  SceneObject* mover = AddSprite(engine, "WireCorner", {-0.4f, 0.3f, 0}, 1, 1)->object();
  AddSprite(engine, "TileBackground", {0.35f, -0.2f, 0}, 0.77f, 2);  // partly over the mover
  SceneObject* canvas = engine.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* label = engine.CreateObject("Label", canvas);
  label->AddComponent<RectTransform>()->SetFixed({0.5f, 0.5f}, {600, 160}, {0, -300});
  auto* text = label->AddComponent<Text>();
  text->text = "12:05";
  text->fontSize = 90;
  text->color = {1, 1, 1, 1};

  game.Frame(engine, 1 / 60.0f);
  const uint64_t whole = game.counters().pixelsDrawn;
  EXPECT_EQ(whole, 540u * 960u);
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"moved", [&] { mover->transform().localPosition = {0.6f, 1.4f, 0}; }},
      {"turned", [&] { mover->transform().localRotation = Quat::AboutZ(33); }},
      {"grown", [&] { mover->transform().localScale = {1.37f, 1.37f, 1}; }},
      {"text", [&] { text->text = "12:04"; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const uint64_t before = game.counters().pixelsDrawn;
    game.Frame(engine, 1 / 60.0f);
    const uint64_t redrawn = game.counters().pixelsDrawn - before;
    EXPECT_GT(redrawn, 0u);
    EXPECT_LT(redrawn, whole / 4);
    Image partial = game.Screenshot();
    // The window asks for its picture: the surface holds it, nothing is drawn again.
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&window);
    game.Frame(engine, 1 / 60.0f);
    EXPECT_EQ(game.counters().pixelsDrawn - before, redrawn);
    window.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;  // a whole frame
    SDL_PushEvent(&window);
    game.Frame(engine, 1 / 60.0f);
    EXPECT_EQ(game.counters().pixelsDrawn - before - redrawn, whole);
    Image full = game.Screenshot();
    ASSERT_EQ(partial.width, full.width);
    int differ = 0;
    for (size_t i = 0; i < full.pixels.size(); ++i) differ += !Near(partial.pixels[i], full.pixels[i], 1);
    EXPECT_EQ(differ, 0);
  }
}

// A resized window is drawn whole once at its new size, whether the frame comes before the
// loop reads the window's events (the wait for input already took them in) or after; the
// events read later draw nothing again. The picture is the one a whole redraw makes.
TEST_F(SdlBackendTest, AResizedWindowIsDrawnWholeOnceAtItsNewSize) {
  Engine engine;
  auto* cam = engine.CreateObject("Cam")->AddComponent<Camera>();
  cam->object()->SetTag("MainCamera");
  cam->backgroundColor = kBackground;
  SceneObject* tile = engine.CreateObject("TileBackground");
  tile->AddComponent<SpriteRenderer>()->sprite = "TileBackground";
  game.Frame(engine, 1 / 60.0f);
  for (bool eventsFirst : {true, false}) {
    SCOPED_TRACE(eventsFirst ? "events read before the frame" : "a frame before the events are read");
    const int w = eventsFirst ? 480 : 540, h = eventsFirst ? 900 : 960;
    SDL_SetWindowSize(game.window(), w, h);
    ASSERT_EQ(game.drawableWidth(), w);
    uint64_t before = game.counters().pixelsDrawn;
    game.Frame(engine, 1 / 60.0f, false, /*pumpEvents=*/eventsFirst);
    EXPECT_EQ(game.counters().pixelsDrawn - before, static_cast<uint64_t>(w) * static_cast<uint64_t>(h));
    before = game.counters().pixelsDrawn;
    game.Frame(engine, 1 / 60.0f);
    game.Frame(engine, 1 / 60.0f);
    EXPECT_EQ(game.counters().pixelsDrawn, before);
    Image shown = game.Screenshot();
    ASSERT_EQ(shown.width, w);
    DrawList list;
    BuildDrawList(engine, w, h, list);
    Image whole = Draw(list);
    int differ = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i) differ += !Near(shown.pixels[i], whole.pixels[i], 1);
    EXPECT_EQ(differ, 0);
  }
}

// Frame after frame of a sprite turning in the middle of the list (a tile of a board, a
// piece over it, the layer above in a clip), the picture under it is copied from what the
// first of those frames kept, and each frame must still be the one a whole redraw makes:
// also when something under it changes, or over it, or the turn goes where nothing was kept.
TEST_F(SdlBackendTest, FramesOverAKeptStillPictureLookAsIfDrawnWhole) {
  Engine engine;
  AddCamera(engine);
  SpriteRenderer* under = AddSprite(engine, "TileBackground", {0, 0, 0}, 3.3f, 0);
  SpriteRenderer* wire = AddSprite(engine, "WireStraight", {-0.4f, 0.3f, 0}, 0.8f, 1);
  SpriteRenderer* turning = AddSprite(engine, "WireCorner", {-0.4f, 0.3f, 0}, 1, 2);
  SpriteRenderer* over = AddSprite(engine, "TileBackground", {0.1f, 0.0f, 0}, 0.5f, 3);
  auto* clip = engine.CreateObject("Edge")->AddComponent<SpriteClip>();
  clip->object()->transform().localPosition = {0.1f, 0.0f, 0};
  clip->size = {0.3f, 0.4f};
  over->clip = clip;

  game.Frame(engine, 1 / 60.0f);
  struct Step {
    const char* what;
    std::function<void()> change;
    bool kept;  // drawn over the kept picture, else drawn whole in its area
  };
  float angle = 0;
  auto turn = [&](float by) {
    return [&, by] { turning->object()->transform().localRotation = Quat::AboutZ(angle += by); };
  };
  const Step steps[] = {
      {"turn starts", turn(21), false},  // a change once may not go on: nothing is kept for it
      {"turns on", turn(27), true},
      {"turns on", turn(19), true},
      {"over it fades", [&] { over->color.a = 0.5f; }, true},
      {"the wire under it dims",
       [&] {
         wire->color = {0.5f, 0.7f, 0.6f, 1};
       },
       false},
      {"turns on", turn(15), false},
      {"turns on", turn(11), true},
      {"all under it darkens",
       [&] {
         under->color = {0.6f, 0.6f, 0.6f, 1};
       },
       false},
      {"turns on", turn(-12), false},
      {"moves away",
       [&] {
         turning->object()->transform().localPosition = {1.2f, -2.0f, 0};
       },
       true},
      {"turns there", turn(8), true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const uint64_t drawn = game.counters().pixelsDrawn, kept = game.counters().pixelsKept;
    game.Frame(engine, 1 / 60.0f);
    EXPECT_LT(game.counters().pixelsDrawn - drawn, 540u * 960u / 4);
    EXPECT_EQ(game.counters().pixelsKept > kept, step.kept);
    Image partial = game.Screenshot();
    Image whole = Draw(game.lastDrawList());  // into the same surface: the next frame goes on over it
    ASSERT_EQ(partial.width, whole.width);
    int differ = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i) differ += !Near(partial.pixels[i], whole.pixels[i], 0);
    EXPECT_EQ(differ, 0);
  }
}

// After a resize in a busy frame, pictures of the old size stand in; the frames that make
// them exactly draw again only where they stand, and end with the picture a whole frame makes.
TEST_F(SdlBackendTest, StandInsAreDrawnAgainWhereTheyStandUntilExact) {
  Engine engine;
  auto* cam = engine.CreateObject("Cam")->AddComponent<Camera>();
  cam->object()->SetTag("MainCamera");
  cam->backgroundColor = kBackground;
  const char* keys[] = {"TileBackground", "WireCorner", "WireStraight", "RobotRotor"};
  for (int i = 0; i < 4; ++i) {
    SceneObject* o = engine.CreateObject(keys[i]);
    o->transform().localPosition = {i % 2 ? 1.5f : -1.5f, i / 2 ? 3.0f : -3.0f, 0};
    o->AddComponent<SpriteRenderer>()->sprite = keys[i];
  }
  game.renderer().rasterBudgetMs = 1e-6;  // one picture made a frame
  game.Frame(engine, 1 / 60.0f);
  EXPECT_FALSE(game.renderer().incomplete());
  SDL_SetWindowSize(game.window(), 500, 900);
  game.Frame(engine, 1 / 60.0f);
  EXPECT_EQ(game.renderer().standIns().size(), 3u);
  int frames = 0;
  while (game.renderer().incomplete() && frames < 10) {
    const uint64_t before = game.counters().pixelsDrawn;
    game.Frame(engine, 1 / 60.0f);
    EXPECT_GT(game.counters().pixelsDrawn - before, 0u);
    EXPECT_LT(game.counters().pixelsDrawn - before, 500u * 900u / 4);
    ++frames;
  }
  EXPECT_EQ(frames, 3);
  Image shown = game.Screenshot();
  DrawList list;
  BuildDrawList(engine, 500, 900, list);
  game.renderer().rasterBudgetMs = 0;
  Image whole = Draw(list);
  ASSERT_EQ(shown.width, whole.width);
  int differ = 0;
  for (size_t i = 0; i < whole.pixels.size(); ++i) differ += !Near(shown.pixels[i], whole.pixels[i], 1);
  EXPECT_EQ(differ, 0);
}

// A new scene's first frame lets go of the old scene's pictures, and only those.
TEST_F(SdlBackendTest, TexturesTheNextFrameDoesNotDrawAreLetGo) {
  DrawCommand label;
  label.kind = DrawCommand::Kind::Text;
  label.text.text = "Level 1";
  label.text.center = {270, 100};
  label.text.size = {400, 80};
  label.text.fontPixels = 40;
  label.text.color = {1, 1, 1, 1};
  DrawList old;
  old.width = 540;
  old.height = 960;
  old.commands = {Clear(), Sprite("TileBackground", {100, 100}, {90, 90}), Sprite("WireCorner", {300, 300}, {90, 90}),
                  Sprite("WireCorner", {300, 500}, {120, 120}), label};
  Draw(old);
  const auto& stats = game.renderer().stats();
  EXPECT_EQ(stats.textureCount, 4u);
  const size_t bytes = stats.textureBytes;
  DrawList next = old;
  next.commands = {Clear(), Sprite("WireCorner", {200, 200}, {90, 90}), label};
  game.renderer().KeepOnly(next);
  EXPECT_EQ(stats.textureCount, 3u);  // both sizes of the corner and the text stay
  EXPECT_EQ(stats.textureBytes, bytes - 90u * 90 * 4);  // the tile's picture went
  Draw(next);
  EXPECT_EQ(stats.texturesMade, 0);  // nothing it draws had to be made again
  Draw(old);
  EXPECT_EQ(stats.texturesMade, 1);  // the tile, let go, is made anew
}

// Over the texture budget, what the last frame did not draw goes, oldest first; what it
// drew stays, however much that is.
TEST_F(SdlBackendTest, OverItsBudgetTheCacheKeepsOnlyWhatWasDrawnLast) {
  auto frame = [](std::vector<DrawCommand> commands) {
    DrawList l;
    l.width = 540;
    l.height = 960;
    l.commands = std::move(commands);
    return l;
  };
  const DrawList first = frame({Clear(), Sprite("TileBackground", {100, 100}, {100, 100})});
  const DrawList second = frame({Clear(), Sprite("WireCorner", {100, 100}, {100, 100})});
  const DrawList third = frame({Clear(), Sprite("WireEnd", {100, 100}, {100, 100}), Sprite("WireStraight", {300, 100}, {100, 100})});
  const auto& stats = game.renderer().stats();
  game.renderer().textureBudgetBytes = 2 * 100 * 100 * 4;  // two of these pictures
  Draw(first);
  Draw(second);
  EXPECT_EQ(stats.textureCount, 2u);
  Draw(third);  // four made, two would do: the two older ones go
  EXPECT_EQ(stats.textureCount, 2u);
  Draw(second);
  EXPECT_EQ(stats.texturesMade, 1);  // its corner went for the third frame's pictures
  EXPECT_EQ(stats.textureCount, 2u);  // the corner and one of the third frame's
  game.renderer().textureBudgetBytes = 1;  // less than one frame needs: the frame's own stay
  Draw(third);
  EXPECT_EQ(stats.texturesMade, 1);
  EXPECT_EQ(stats.textureCount, 2u);
  EXPECT_EQ(stats.textureBytes, 2u * 100 * 100 * 4);
  // A budget of a screen's worth keeps all four pictures: drawing any of them again makes none.
  game.renderer().screensKept = 1;
  Draw(first);
  Draw(second);
  Draw(third);
  EXPECT_EQ(stats.textureCount, 4u);
  Draw(first);
  EXPECT_EQ(stats.texturesMade, 0);
}

// Records what the component sees of the application events.
struct AppEvents : public Component {
  std::vector<std::string> seen;
  void OnFocusChanged(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  void OnApplicationPaused(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void OnFrame() override {
    const Input& in = engine().input();
    if (in.pointerDown) seen.push_back(fmt::format("down {} {}", in.pointerPosition.x, in.pointerPosition.y));
    if (in.pointerUp) seen.push_back(fmt::format("up {} {}", in.pointerPosition.x, in.pointerPosition.y));
    if (in.backPressed) seen.push_back("back");
    if (!in.textInput.empty()) seen.push_back("text " + in.textInput);
    if (in.backspacePressed) seen.push_back("backspace");
  }
};

void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  e.button.which = 0;
  SDL_PushEvent(&e);
}
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  SDL_PushEvent(&e);
}
void PushKey(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}
void PushWindow(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}
void PushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
  SDL_PushEvent(&e);
}

TEST_F(SdlBackendTest, EventsBecomeTheFramesInput) {
  Engine engine;
  auto* probe = engine.CreateObject("Probe")->AddComponent<AppEvents>();
  auto frame = [&] { game.Frame(engine, 1 / 60.0f); };
  frame();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  PushMouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  frame();
  PushMouse(SDL_MOUSEBUTTONUP, 110, 210);
  PushKey(SDLK_ESCAPE);
  frame();
  // Touch, with multi-touch off: the second finger is ignored until the first lifts.
  engine.input().multiTouchEnabled = false;
  PushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  PushFinger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
  frame();
  PushFinger(SDL_FINGERUP, 8, 0.1f, 0.1f);
  PushFinger(SDL_FINGERUP, 7, 0.5f, 0.5f);
  frame();
  // Typed text reaches the game only while a field wants it.
  PushText("ignored");
  frame();
  engine.input().textInputActive = true;
  PushText("ş");
  PushKey(SDLK_BACKSPACE);
  frame();
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindow(SDL_WINDOWEVENT_MINIMIZED);
  frame();
  PushWindow(SDL_WINDOWEVENT_RESTORED);
  PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  frame();
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"down 100 200", "up 110 210", "back", "down 270 240", "up 270 480",
                                                   "text ş", "backspace", "blur", "pause", "resume", "focus"}));
}

TEST_F(SdlBackendTest, AScriptedRunIgnoresTheDesktopsInput) {
  Engine engine;
  auto* probe = engine.CreateObject("Probe")->AddComponent<AppEvents>();
  game.Frame(engine, 1 / 60.0f, true);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  PushMouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  PushKey(SDLK_ESCAPE);
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  game.Frame(engine, 1 / 60.0f, true);
  EXPECT_TRUE(probe->seen.empty());
}

// A high-density display: the window is 540 x 960 points and its drawable twice that in
// pixels. SDL reports the mouse in points and touches as fractions of the window; the game
// must see both in drawable pixels, where it draws and hit-tests. The offscreen driver has
// no high-density windows, so a render target twice the window's size stands in for the
// drawable while a frame runs (the renderer's output size is then the target's). Events
// are queued without it: SDL's renderer adjusts queued touches to the viewport of the
// target set at that moment, which a real window's drawable does not do.
TEST_F(SdlBackendTest, OnAWindowWhoseDrawableIsTwiceItsSizeThePointerIsInDrawablePixels) {
  int windowW = 0, windowH = 0;
  SDL_GetWindowSize(game.window(), &windowW, &windowH);
  ASSERT_EQ(windowW, 540);
  ASSERT_EQ(windowH, 960);
  SDL_Texture* pixels =
      SDL_CreateTexture(game.sdlRenderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 2 * windowW, 2 * windowH);
  ASSERT_NE(pixels, nullptr) << SDL_GetError();
  ASSERT_EQ(SDL_SetRenderTarget(game.sdlRenderer(), pixels), 0) << SDL_GetError();
  ASSERT_EQ(game.drawableWidth(), 1080);
  ASSERT_EQ(game.drawableHeight(), 1920);
  EXPECT_EQ(game.device().ScreenWidth(), 1080) << "the game lays itself out in the same pixels";

  Engine engine;
  auto* probe = engine.CreateObject("Probe")->AddComponent<AppEvents>();
  auto frameAfter = [&](const std::function<void()>& push) {
    SDL_SetRenderTarget(game.sdlRenderer(), nullptr);
    push();
    SDL_SetRenderTarget(game.sdlRenderer(), pixels);
    game.Frame(engine, 1 / 60.0f);
  };
  frameAfter([] { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); });
  frameAfter([] { PushMouse(SDL_MOUSEBUTTONDOWN, 100, 200); });
  frameAfter([] { PushMouse(SDL_MOUSEBUTTONUP, 539, 959); });
  frameAfter([] { PushFinger(SDL_FINGERDOWN, 3, 0.5f, 0.25f); });
  frameAfter([] { PushFinger(SDL_FINGERUP, 3, 1.0f, 1.0f); });
  SDL_SetRenderTarget(game.sdlRenderer(), nullptr);
  SDL_DestroyTexture(pixels);
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"down 200 400", "up 1078 1918", "down 540 480", "up 1080 1920"}));
}

TEST_F(SdlBackendTest, MixerVoicesFollowTheClock) {
  Engine engine;
  auto clip = MakeAudioClip("beep", 8000, 1, std::vector<int16_t>(800, 1000));  // 0.1 s
  SdlAudioDevice& audio = game.audio();
  ASSERT_TRUE(audio.open()) << "the dummy audio driver should open";
  VoiceId v = audio.Play(clip, {0.2f, false, false});
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(audio.IsPlaying(v));
  EXPECT_GE(Mix_Playing(-1), 1);
  engine.Step(0.05f);
  EXPECT_TRUE(audio.IsPlaying(v));
  engine.Step(0.05f);
  EXPECT_FALSE(audio.IsPlaying(v));
  VoiceId loop = audio.Play(clip, {1, true, true});
  engine.Step(5);
  EXPECT_TRUE(audio.IsPlaying(loop));
  audio.Stop(loop);
  EXPECT_FALSE(audio.IsPlaying(loop));
  EXPECT_EQ(Mix_Playing(-1), 0);  // the finished one-shot was let go when the loop started
  // A clip already in the mixer's own form (32 kHz stereo) plays from its samples.
  auto music = MakeAudioClip("music", 32000, 2, std::vector<int16_t>(64000, 500));
  VoiceId m = audio.Play(music, {1, false, true});
  EXPECT_TRUE(audio.IsPlaying(m));
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio.Stop(m);
  // A deferred loop counts as playing at once and reaches the mixer once made.
  auto later = MakeDeferredAudioClip("later", 32000, 2, [] { return std::vector<int16_t>(6400, 100); });
  VoiceId d = audio.Play(later, {1, false, true});
  EXPECT_TRUE(audio.IsPlaying(d));
  later->WaitReady();
  audio.Update();
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio.Stop(d);
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(SdlDevice, OnlyWebAndMailAddressesAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {{"https://example.org/app", true}, {"http://example.org", true}, {"mailto:a@b.c", true},
                        {"file:///etc/passwd", false},     {"javascript:alert(1)", false}, {"https://", false},
                        {"https://a.org/\nrm -rf", false}, {"--help", false},              {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
}

TEST(SdlDevice, TheSystemLanguageComesFromTheLocale) {
  struct Env {
    std::string name;
    std::optional<std::string> old;
  };
  std::vector<Env> saved;
  for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
    const char* o = std::getenv(v);
    saved.push_back({v, o ? std::optional<std::string>(o) : std::nullopt});
    unsetenv(v);
  }
  setenv("LANG", "ru_RU.UTF-8", 1);
  EXPECT_EQ(SdlDevice::LocaleLanguage(), LanguageId::Russian);
  EXPECT_EQ(SdlDevice().SystemLanguage(), LanguageId::Russian);
  EXPECT_EQ(SdlDevice(LanguageId::English).SystemLanguage(), LanguageId::English);
  setenv("LANG", "C", 1);
  EXPECT_EQ(SdlDevice::LocaleLanguage(), LanguageId::Unknown);
  for (const auto& e : saved) {
    if (e.old)
      setenv(e.name.c_str(), e.old->c_str(), 1);
    else
      unsetenv(e.name.c_str());
  }
}

}  // namespace
}  // namespace gh::sdl
