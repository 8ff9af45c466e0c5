#pragma once
// Executes a frame's draw list with an SDL_Renderer.
//
// Sprite textures are made from the art catalogue at the pixel size they are drawn at
// (so they stay crisp at any window size) and cached by sprite key, size and quarter
// turn: a tile at rest on a quarter-turn angle is a plain copy of an upright texture,
// which the software renderer blits fastest. Only tiles caught mid-turn go through
// the rotating copy. When `rasterBudgetMs` is set and a frame has used it up, a sprite
// seen before at another size is drawn scaled from that texture for the frame and made
// exactly later, so an animated size never stalls a frame; `incomplete()` tells the
// main loop to draw the next frame even if nothing moved, and `standIns()` where.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw_list.h"
#include "platform/image.h"
#include "platform/sdl/sprite_art.h"
#include "platform/sdl/sdl_text.h"

namespace gh::sdl {

class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, const SdlFonts* fonts);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Draws the list into the renderer's target; the caller presents. With `area`, only
  // the pixels inside it are drawn (the rest of the target keeps what it holds); a clear
  // then fills only the area. Only the commands from `first` up to `end` draw; the clips
  // of those before `first` still hold, so a list can be drawn in two parts, the second
  // over the picture of the first.
  void Execute(const DrawList& list, const PixelRect* area = nullptr, size_t first = 0, size_t end = SIZE_MAX);
  // Reads back a rectangle of what was drawn last (RGBA, top row first).
  Image Capture(int x, int y, int w, int h) const;
  Image CaptureAll() const;

  // Whether the sprite is a plain copy of a texture of its own size (a partial redraw
  // cut through it gives the same pixels as a whole one); nine-slices are stretched and
  // pictures turned off the quarter turns resampled.
  bool CopiesOneToOne(const DrawSprite& s) const;

  // Textures not drawn in the last frame are let go, least recently drawn first, while
  // all of them together hold more than this (0: no limit); they are made again when
  // next needed.
  size_t textureBudgetBytes = 8u << 20;
  // The budget is at least this many screens' worth of pixels, so the pictures of a
  // window's other size (a phone turned, a window resized and back) stay to be drawn
  // again at once.
  int screensKept = 0;

  // 0 = make every texture exactly when first needed (scripted runs, screenshots).
  double rasterBudgetMs = 0;
  // Whether a picture stood in for another in this frame, and where: what drawing those
  // rectangles again makes exact.
  bool incomplete() const { return !standIns_.empty(); }
  const std::vector<PixelRect>& standIns() const { return standIns_; }
  // A frame drawn in areas (an Execute for each) starts: its raster budget is whole again
  // and the stand-ins are this frame's. A whole Execute starts a frame of its own.
  void BeginFrame() {
    standIns_.clear();
    rasterMsThisFrame_ = 0;
  }

  struct Stats {
    int sprites = 0, texts = 0, skipped = 0;  // this frame; skipped: unknown sprite keys
    int texturesMade = 0;                     // this frame
    size_t textureBytes = 0;                  // all cached textures
    size_t textureCount = 0;
  };
  const Stats& stats() const { return stats_; }
  // Drops every cached texture (the window's renderer was lost, or memory is short).
  void ClearCache();
  // Drops the textures of every sprite and text `list` does not draw (a new scene came:
  // the old one's pictures would otherwise stay until they age out, beside the new ones).
  void KeepOnly(const DrawList& list);

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t lastFrame = 0;
    bool opaque = false;  // every pixel fully opaque: copied without blending when untinted
  };
  // A picture turned by a free angle is resampled here, not by SDL: from its upright
  // pixels (premultiplied, SDL's layout), for the pixels the clip lets through only.
  struct TurnSource {
    int w = 0, h = 0;
    std::vector<Uint32> pixels;
    uint64_t lastFrame = 0;
  };
  struct SpriteEntry {
    std::optional<SpriteArt> art;
    std::vector<Texture> textures[4];  // by clockwise quarter turns
    std::vector<TurnSource> turns;
  };
  struct TextEntry {
    Texture tex;
  };

  void DrawSpriteCommand(const DrawSprite& s);
  void DrawNineSlice(const DrawSprite& s, SpriteEntry& e);
  void DrawPlainRect(const DrawSprite& s);
  void DrawTextCommand(const DrawText& t);
  // The texture of `e` at w x h turned `q` quarter turns; `exact` false when a
  // nearby size stood in.
  const Texture* SpriteTexture(SpriteEntry& e, int w, int h, int q, bool& exact);
  SDL_Texture* Upload(Image img, bool* opaque = nullptr);
  // The upright pixels of `e` at w x h; made only when `make` (else null when missing).
  const TurnSource* TurnSourceOf(SpriteEntry& e, int w, int h, bool make);
  // Draws `src` turned `degrees` counter-clockwise about `center`, tinted.
  void DrawTurned(const TurnSource& src, Vec2 center, float degrees, const Color& tint);
  void SetClip();
  static void TextKey(const DrawText& t, std::string& key);
  void ClearTarget(const Color& c);  // the whole target, or the area of this Execute
  bool CoversScreen(const DrawCommand& cmd, int screenW, int screenH);
  // Lets go of the textures not drawn for a while (only texts' unless `sprites`).
  void Evict(bool sprites);
  // With an area: whether the command paints nothing inside it (and the clip in force).
  bool OutsideArea(const DrawCommand& c, int screenW, int screenH) const;
  void EvictOverBudget(size_t budget);

  SDL_Renderer* renderer_;
  const SdlFonts* fonts_;
  SDL_Texture* white_ = nullptr;  // one white pixel: plain rectangles are it, tinted and stretched
  SDL_Texture* turned_ = nullptr;  // where a turned picture is resampled into, before it is copied
  int turnedW_ = 0, turnedH_ = 0;
  std::unordered_map<std::string, SpriteEntry> sprites_;
  std::unordered_map<std::string, TextEntry> texts_;
  std::vector<SDL_Rect> clips_;
  std::optional<SDL_Rect> area_;  // the area of this Execute, under every clip
  uint64_t frame_ = 0;
  double rasterMsThisFrame_ = 0;
  bool stoodIn_ = false;  // the command drawn last had a stand-in
  std::vector<PixelRect> standIns_;
  Stats stats_;
  std::string scratchKey_;
};

using gh::SameDrawList;

}  // namespace gh::sdl
