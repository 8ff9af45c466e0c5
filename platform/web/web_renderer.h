#pragma once
// Executes a frame's draw list on the page's 2D canvas, and measures text with the
// canvas's fonts.
//
// Sprites are made from the art catalogue at the pixel size they are drawn at, as on
// the desktop, handed to the page once as a canvas of their own and cached by sprite
// key, size and quarter turns; a tinted copy is kept per colour on the page. A sprite
// turned by quarter turns (a tile at rest) is made turned, so the canvas copies it pixel
// for pixel instead of resampling it through a turned transform; a picture without
// transparent pixels is handed over as opaque, which the canvas copies without blending;
// of any other only the part that paints anything is handed over (and drawn). Once a frame has spent
// `rasterBudgetMs` making sprites, a sprite seen before at another size is drawn
// scaled from that one for the frame and made exactly later (`incomplete()` asks for
// the next frame to be drawn even if nothing moved), so an animated size never stalls. Texts are broken into
// lines here, with the same measurer that fitted them, and each line drawn by the
// canvas.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw_list.h"
#include "platform/image.h"
#include "platform/sdl/sprite_art.h"
#include "platform/text_measure.h"

namespace gh::web {

// Text measured by the page's canvas at whole pixel sizes (the sizes it draws at).
class WebFonts : public TextMeasurer {
 public:
  float Width(std::string_view utf8, float fontPixels, bool bold, std::string_view font) const override;
  float LineHeight(float fontPixels, std::string_view font) const override;
  static int PixelSize(float fontPixels);

 private:
  mutable std::unordered_map<std::string, float> widths_;
  mutable std::string key_;
};

class WebRenderer {
 public:
  explicit WebRenderer(const WebFonts& fonts) : fonts_(fonts) {}

  // Draws the list onto the canvas, which is made `list.width` x `list.height` pixels;
  // with `area`, only inside those rectangles (the canvas keeps the rest of its picture).
  // Commands that paint none of the canvas (or of `area`) are left out.
  void Execute(const DrawList& list, const std::vector<PixelRect>* area = nullptr);
  // What the canvas shows (RGBA, top row first).
  Image Capture(int x, int y, int w, int h) const;

  double rasterBudgetMs = 4;  // 0: every sprite made exactly when first needed
  bool incomplete() const { return incomplete_; }

  struct Stats {
    int sprites = 0, texts = 0, texturesMade = 0;
    long long areaPixels = 0;  // this frame: the pixels drawn again
    size_t textureCount = 0;
  };
  const Stats& stats() const { return stats_; }

 private:
  struct Texture {
    int id = 0;
    int w = 0, h = 0;
    PixelRect part;        // what the page holds of the w x h picture: its painted part
    int quarterTurns = 0;  // clockwise, as made
    uint64_t lastFrame = 0;
  };
  struct SpriteEntry {
    std::optional<sdl::SpriteArt> art;
    std::vector<Texture> textures;
  };

  // For a sprite turning, with no upright picture of w x h made: one made turned by quarter
  // turns at that size (give or take a pixel), if any.
  const Texture* MadeTurned(SpriteEntry& e, int w, int h);
  // Part (sx, sy, sw, sh) of the w x h picture of `t` into (dx, dy, dw, dh), as gh_js_image.
  void Blit(const Texture& t, float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh, float cx,
            float cy, float rotation, int r, int g, int b, float a);
  void DrawSprite(const gh::DrawSprite& s);
  void DrawNineSlice(const gh::DrawSprite& s, SpriteEntry& e);
  void DrawText(const gh::DrawText& t);
  // The texture of `e` at w x h turned `quarterTurns` clockwise, or (over the budget) the
  // nearest size made before with those turns.
  const Texture* SpriteTexture(SpriteEntry& e, int w, int h, int quarterTurns = 0);
  void Evict();

  const WebFonts& fonts_;
  std::unordered_map<std::string, SpriteEntry> sprites_;
  std::vector<TextLine> lines_;
  std::string piece_;
  int nextId_ = 1;
  uint64_t frame_ = 0;
  Stats stats_;
  int width_ = 0, height_ = 0;
  double rasterMsThisFrame_ = 0;
  bool incomplete_ = false;
};

}  // namespace gh::web
