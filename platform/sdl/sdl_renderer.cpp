#include "platform/sdl/sdl_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "platform/log.h"

namespace gh::sdl {
namespace {

constexpr uint64_t kSpriteTextureLifeFrames = 600;  // about ten seconds unused
// Counted in Execute calls, and checked only on every 60th. A text last drawn in frame 10 is old
// from frame 131, so it goes at frame 180.
constexpr uint64_t kTextTextureLifeFrames = 120;

// Clamping comes before the cast, because an out-of-range float would not fit a Uint8. 0.5 gives
// 127.5, which rounds to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Colour and opacity of one copy. A fully opaque picture drawn fully opaque needs no
// blending: the software renderer then copies rows instead of mixing every pixel,
// which is most of the cost of a full-screen background.
void Tint(SDL_Texture* t, const Color& c, bool opaque = false) {
  // The modulation and blend mode stay on the texture after the copy, and several commands can
  // share one cached texture, so all three are set again before each use.
  SDL_SetTextureColorMod(t, Channel(c.r), Channel(c.g), Channel(c.b));
  const Uint8 alpha = Channel(c.a);
  SDL_SetTextureAlphaMod(t, alpha);
  SDL_SetTextureBlendMode(t, opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// Brings an angle into one positive turn, so -90 becomes 270 and 720 becomes 0. fmod keeps the
// sign of its input, hence the correction for negatives.
float NormalizedDegrees(float d) {
  float r = std::fmod(d, 360.0f);
  return r < 0 ? r + 360.0f : r;
}

// Rounds a size to pixels but never below 1, because SDL refuses to make a texture with a zero
// side.
int Whole(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

}  // namespace

// Both pointers are borrowed. The SDL renderer must outlive this object, since the destructor
// still destroys textures that belong to it.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const SdlFonts* fonts) : renderer_(renderer), fonts_(fonts) {}

SdlRenderer::~SdlRenderer() { ClearCache(); }

void SdlRenderer::ClearCache() {
  if (white_) SDL_DestroyTexture(white_);
  white_ = nullptr;
  if (turned_) SDL_DestroyTexture(turned_);
  turned_ = nullptr;
  turnedW_ = turnedH_ = 0;
  for (auto& [key, e] : sprites_)
    for (auto& list : e.textures)
      for (auto& t : list) SDL_DestroyTexture(t.texture);
  sprites_.clear();
  for (auto& [key, e] : texts_) SDL_DestroyTexture(e.tex.texture);
  texts_.clear();
  stats_.textureBytes = 0;
  stats_.textureCount = 0;
}

// Takes the image by value because its pixels are overwritten with the packed form. Passing
// `opaque` both asks for the answer and permits the layout without alpha; without it the texture
// keeps its alpha channel.
SDL_Texture* SdlRenderer::Upload(Image img, bool* opaque) {
  if (img.empty()) return nullptr;
  // Into SDL's layout in place: a second copy of a full-screen picture is megabytes.
  static_assert(sizeof(Rgba) == sizeof(Uint32));
  bool allOpaque = true;
  for (Rgba& c : img.pixels) {
    // Packs alpha into the top byte, then red, green and blue: r 255, g 128, b 0, a 255 becomes
    // 0xFFFF8000. The value is complete before the memcpy overwrites the pixel it came from, and
    // the alpha test must also stay ahead of that copy.
    const Uint32 v = (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b};
    allOpaque = allOpaque && c.a == 255;
    std::memcpy(static_cast<void*>(&c), &v, sizeof v);
  }
  const void* px = img.pixels.data();
  const size_t pixelCount = img.pixels.size();
  if (opaque) *opaque = allOpaque;
  // An opaque picture is kept without alpha, in the window surface's own layout, so the
  // software renderer copies it row by row (backgrounds cover the whole screen).
  SDL_Texture* t = SDL_CreateTexture(renderer_, allOpaque && opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STATIC, img.width, img.height);
  if (!t) {
    LogError("renderer: cannot make a {} x {} texture: {}", img.width, img.height, SDL_GetError());
    return nullptr;
  }
  // Both possible formats take four bytes a pixel, so one pitch serves either.
  SDL_UpdateTexture(t, nullptr, px, img.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  // Every place that destroys a cached texture subtracts width x height x 4, so this must add the
  // same amount: 100 x 50 counts as 20000 bytes. A mismatch would make the unsigned total drift or
  // wrap.
  stats_.textureBytes += pixelCount * 4;
  ++stats_.textureCount;
  ++stats_.texturesMade;
  return t;
}

const SdlRenderer::Texture* SdlRenderer::SpriteTexture(SpriteEntry& e, int w, int h, int q, bool& exact) {
  auto& list = e.textures[q];
  for (auto& t : list)
    if (t.w == w && t.h == h) {
      t.lastFrame = frame_;
      exact = true;
      return &t;
    }
  if (rasterBudgetMs > 0 && rasterMsThisFrame_ >= rasterBudgetMs && !list.empty()) {
    auto cost = [&](const Texture& t) {
      return std::abs(std::log(static_cast<float>(t.w) / w)) + std::abs(std::log(static_cast<float>(t.h) / h));
    };
    auto best = std::min_element(list.begin(), list.end(),
                                 [&](const Texture& a, const Texture& b) { return cost(a) < cost(b); });
    best->lastFrame = frame_;
    exact = false;
    stoodIn_ = true;
    return &*best;
  }
  Uint64 start = SDL_GetPerformanceCounter();
  bool opaque = false;
  SDL_Texture* tex = Upload(RenderSpriteArt(*e.art, w, h, q), &opaque);
  rasterMsThisFrame_ += 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - start) /
                        static_cast<double>(SDL_GetPerformanceFrequency());
  if (!tex) return nullptr;
  list.push_back({tex, w, h, frame_, opaque});
  exact = true;
  return &list.back();
}

bool SdlRenderer::CopiesOneToOne(const DrawSprite& s) const {
  // A turn off the quarter turns is resampled, by SDL's rotating copy.
  const float quarters = NormalizedDegrees(s.rotationDegrees) / 90.0f;
  // The tolerance is a hundredth of a degree, the same as in DrawSpriteCommand. The two must
  // agree, or a sprite reported as a plain copy could take the rotating path.
  if (std::abs(quarters - std::round(quarters)) * 90.0f >= 0.01f) return false;
  if (s.sprite.empty() || s.sliceBorder <= 0) return true;  // plain rectangles are filled
  auto it = sprites_.find(s.sprite);
  return it == sprites_.end() || !it->second.art || it->second.art->nineSlice <= 0;
}

void SdlRenderer::DrawPlainRect(const DrawSprite& s) {
  if (NormalizedDegrees(s.rotationDegrees) == 0) {
    // Filled, not a stretched pixel: a fill cut off by a clip is exact.
    SDL_SetRenderDrawBlendMode(renderer_, s.color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Channel(s.color.r), Channel(s.color.g), Channel(s.color.b), Channel(s.color.a));
    SDL_FRect r{s.center.x - s.size.x / 2, s.center.y - s.size.y / 2, s.size.x, s.size.y};
    SDL_RenderFillRectF(renderer_, &r);
    return;
  }
  // Made when the first turned rectangle comes, and held outside both cache maps, so eviction and
  // KeepOnly leave it alone and only ClearCache frees it.
  if (!white_) {
    Image dot(1, 1, Rgba{255, 255, 255, 255});
    white_ = Upload(dot);
    if (!white_) return;
  }
  Tint(white_, s.color);
  SDL_FRect dst{s.center.x - s.size.x / 2, s.center.y - s.size.y / 2, s.size.x, s.size.y};
  // Draw list angles run counter-clockwise and SDL's clockwise, hence the minus sign here and in
  // the other rotating copies. With no pivot given, SDL turns the picture about the middle of dst.
  SDL_RenderCopyExF(renderer_, white_, nullptr, &dst, -NormalizedDegrees(s.rotationDegrees), nullptr, SDL_FLIP_NONE);
}

void SdlRenderer::DrawSpriteCommand(const DrawSprite& s) {
  if (s.color.a <= 0.002f || !(s.size.x > 0) || !(s.size.y > 0)) return;
  if (s.sprite.empty()) {  // no picture: a plain rectangle of the colour
    ++stats_.sprites;
    DrawPlainRect(s);
    return;
  }
  auto [it, fresh] = sprites_.try_emplace(s.sprite);
  SpriteEntry& e = it->second;
  if (fresh) {
    SpriteKey key = ParseSpriteKey(s.sprite);
    e.art = ResolveSprite(key.name, key.section, key.step);
    if (!e.art) LogError("renderer: no sprite for the key '{}'", s.sprite);
  }
  if (!e.art) {
    ++stats_.skipped;
    return;
  }
  ++stats_.sprites;
  if (e.art->nineSlice > 0 && s.sliceBorder > 0) {
    DrawNineSlice(s, e);
    return;
  }
  const float rot = NormalizedDegrees(s.rotationDegrees);
  const float quarters = rot / 90.0f;
  const long k = std::lround(quarters);
  bool exact = false;
  if (std::abs(quarters - static_cast<float>(k)) * 90.0f < 0.01f) {
    // Counter-clockwise k quarter turns on screen are (4 - k) clockwise ones.
    const int q = static_cast<int>((4 - k % 4) % 4);
    // Both edges are rounded to whole pixels, not the corner and the size, so sprites laid
    // edge to edge (the board's cells) share their edges: no pixel between two cells is
    // left out, whatever the cell size.
    const float halfW = (q % 2 ? s.size.y : s.size.x) / 2, halfH = (q % 2 ? s.size.x : s.size.y) / 2;
    const int x0 = static_cast<int>(std::lround(s.center.x - halfW)), x1 = static_cast<int>(std::lround(s.center.x + halfW));
    const int y0 = static_cast<int>(std::lround(s.center.y - halfH)), y1 = static_cast<int>(std::lround(s.center.y + halfH));
    const int tw = std::max(1, x1 - x0), th = std::max(1, y1 - y0);
    const int w = q % 2 ? th : tw, h = q % 2 ? tw : th;
    const Texture* t = SpriteTexture(e, w, h, q, exact);
    if (!t) return;
    Tint(t->texture, s.color, t->opaque);
    if (exact) {
      SDL_Rect dst{x0, y0, tw, th};
      SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
    } else {
      float fw = q % 2 ? s.size.y : s.size.x, fh = q % 2 ? s.size.x : s.size.y;
      SDL_FRect dst{s.center.x - fw / 2, s.center.y - fh / 2, fw, fh};
      SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
    }
    return;
  }
  // Turned by a free angle, the picture's edge is smoothed into transparency; a pixel more
  // on every side keeps that soft edge over the neighbour's, so a cell that is still
  // turning shows no seam against the cells around it. The picture is made at that size,
  // so the rotating copy turns it as it is instead of stretching it first.
  const bool mayMake = rasterBudgetMs <= 0 || rasterMsThisFrame_ < rasterBudgetMs;
  if (const TurnSource* src = TurnSourceOf(e, Whole(s.size.x) + 2, Whole(s.size.y) + 2, mayMake)) {
    DrawTurned(*src, s.center, rot, s.color);
    return;
  }
  // Over this frame's budget a size seen before stands in, stretched by SDL.
  const float bleed = 1.0f;
  const Texture* t = SpriteTexture(e, Whole(s.size.x) + 2, Whole(s.size.y) + 2, 0, exact);
  if (!t) return;
  Tint(t->texture, s.color);  // a turned picture has transparent corners
  const float w = exact ? static_cast<float>(t->w) : s.size.x + 2 * bleed;
  const float h = exact ? static_cast<float>(t->h) : s.size.y + 2 * bleed;
  SDL_FRect dst{s.center.x - w / 2, s.center.y - h / 2, w, h};
  SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, -rot, nullptr, SDL_FLIP_NONE);
}

const SdlRenderer::TurnSource* SdlRenderer::TurnSourceOf(SpriteEntry& e, int w, int h, bool make) {
  for (TurnSource& t : e.turns)
    if (t.w == w && t.h == h) {
      t.lastFrame = frame_;
      return &t;
    }
  if (!make) return nullptr;
  const Uint64 start = SDL_GetPerformanceCounter();
  Image img = RenderSpriteArt(*e.art, w, h, 0);
  if (img.empty()) return nullptr;
  TurnSource t{img.width, img.height, std::vector<Uint32>(img.pixels.size()), frame_};
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    const Rgba c = img.pixels[i];
    auto pre = [&](uint8_t v) { return static_cast<Uint32>((v * c.a + 127) / 255); };
    t.pixels[i] = (Uint32{c.a} << 24) | (pre(c.r) << 16) | (pre(c.g) << 8) | pre(c.b);
  }
  rasterMsThisFrame_ += 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - start) /
                        static_cast<double>(SDL_GetPerformanceFrequency());
  e.turns.push_back(std::move(t));
  return &e.turns.back();
}

namespace {

// (p * (256 - f) + q * f) / 256 for each 8-bit channel of two premultiplied pixels.
inline Uint32 Mix(Uint32 p, Uint32 q, Uint32 f) {
  const Uint32 g = 256 - f;
  const Uint32 rb = (((p & 0xFF00FFu) * g + (q & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
  const Uint32 ag = (((p >> 8) & 0xFF00FFu) * g + ((q >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
  return rb | ag;
}

// A premultiplied pixel in straight alpha, as SDL blends it.
inline Uint32 Straight(Uint32 p) {
  static const auto kInverse = [] {
    std::array<Uint32, 256> t{};
    for (Uint32 a = 1; a < 256; ++a) t[a] = (255u << 16) / a;
    return t;
  }();
  const Uint32 a = p >> 24;
  if (a == 255 || a == 0) return p;
  const Uint32 k = kInverse[a];
  auto ch = [&](int shift) { return std::min<Uint32>(255, (((p >> shift) & 0xFF) * k + 0x8000) >> 16) << shift; };
  return (a << 24) | ch(16) | ch(8) | ch(0);
}

}  // namespace

void SdlRenderer::DrawTurned(const TurnSource& src, Vec2 center, float degrees, const Color& tint) {
  // Each pixel of the box round the turned picture samples the upright one at the point
  // that turns onto its centre (bilinear, transparent outside). The sampling point is
  // worked out from the pixel's place on the screen alone, in fixed point from the box's
  // corner, so a pixel comes out the same whatever part of the box a clip lets through.
  const float radians = degrees * 0.017453292f;
  const float c = std::cos(radians), sn = std::sin(radians);
  const float hw = static_cast<float>(src.w) / 2, hh = static_cast<float>(src.h) / 2;
  const float ex = std::fabs(c) * hw + std::fabs(sn) * hh, ey = std::fabs(sn) * hw + std::fabs(c) * hh;
  const int bx0 = static_cast<int>(std::floor(center.x - ex)), by0 = static_cast<int>(std::floor(center.y - ey));
  const int bx1 = static_cast<int>(std::ceil(center.x + ex)), by1 = static_cast<int>(std::ceil(center.y + ey));
  SDL_Rect box{bx0, by0, bx1 - bx0, by1 - by0};
  int screenW = 0, screenH = 0;
  SDL_GetRendererOutputSize(renderer_, &screenW, &screenH);
  SDL_Rect cut{0, 0, screenW, screenH};
  if (!clips_.empty())
    cut = clips_.back();
  else if (area_)
    cut = *area_;
  SDL_Rect part;
  if (!SDL_IntersectRect(&box, &cut, &part)) return;
  if (!turned_ || turnedW_ < part.w || turnedH_ < part.h) {
    if (turned_) SDL_DestroyTexture(turned_);
    turnedW_ = std::max(turnedW_, part.w);
    turnedH_ = std::max(turnedH_, part.h);
    turned_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, turnedW_, turnedH_);
    if (!turned_) {
      turnedW_ = turnedH_ = 0;
      return;
    }
    SDL_SetTextureBlendMode(turned_, SDL_BLENDMODE_BLEND);
  }
  SDL_Rect local{0, 0, part.w, part.h};
  void* out = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(turned_, &local, &out, &pitch) != 0) return;
  // The source point of the box corner's pixel centre, and its steps along a row and a column
  // (16.16 fixed point, in source pixels from the centre of the first one).
  constexpr float kOne = 65536.0f;
  const float dx = static_cast<float>(bx0) + 0.5f - center.x, dy = static_cast<float>(by0) + 0.5f - center.y;
  const long u0 = std::lround((dx * c - dy * sn + hw - 0.5f) * kOne),
             v0 = std::lround((dx * sn + dy * c + hh - 0.5f) * kOne);
  const long ux = std::lround(c * kOne), vx = std::lround(sn * kOne), uy = std::lround(-sn * kOne),
             vy = std::lround(c * kOne);
  const int w = src.w, h = src.h;
  const Uint32* px = src.pixels.data();
  auto at = [&](long x, long y) { return x >= 0 && y >= 0 && x < w && y < h ? px[y * w + x] : 0u; };
  for (int row = 0; row < part.h; ++row) {
    Uint32* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) + static_cast<ptrdiff_t>(row) * pitch);
    const long y = part.y + row - by0, x = part.x - bx0;
    long u = u0 + y * uy + x * ux, v = v0 + y * vy + x * vx;
    // Only the columns whose sampling point can fall on the picture are worked out (a
    // column to spare at each end); the rest of the row is transparent.
    double lo = 0, hi = part.w;
    auto within = [&](double start, double step, double low, double high) {
      if (step == 0) {
        if (start < low || start >= high) hi = lo;
        return;
      }
      const double a = (low - start) / step, b = (high - start) / step;
      lo = std::max(lo, std::floor(std::min(a, b)) - 1);
      hi = std::min(hi, std::ceil(std::max(a, b)) + 1);
    };
    within(static_cast<double>(u), static_cast<double>(ux), -65536.0, 65536.0 * w);
    within(static_cast<double>(v), static_cast<double>(vx), -65536.0, 65536.0 * h);
    const int first = static_cast<int>(std::min<double>(lo, part.w)), end = std::max(first, static_cast<int>(hi));
    std::fill(line, line + first, 0u);
    std::fill(line + end, line + part.w, 0u);
    u += first * ux;
    v += first * vx;
    for (int col = first; col < end; ++col, u += ux, v += vx) {
      const long iu = u >> 16, iv = v >> 16;
      Uint32 p00, p10, p01, p11;
      if (iu >= 0 && iv >= 0 && iu + 1 < w && iv + 1 < h) {
        const Uint32* q = px + iv * w + iu;
        p00 = q[0], p10 = q[1], p01 = q[w], p11 = q[w + 1];
      } else if (iu < -1 || iv < -1 || iu >= w || iv >= h) {
        line[col] = 0;
        continue;
      } else {
        p00 = at(iu, iv), p10 = at(iu + 1, iv), p01 = at(iu, iv + 1), p11 = at(iu + 1, iv + 1);
      }
      if ((p00 | p10 | p01 | p11) == 0) {
        line[col] = 0;
        continue;
      }
      const Uint32 fx = static_cast<Uint32>((u >> 8) & 0xFF), fy = static_cast<Uint32>((v >> 8) & 0xFF);
      line[col] = Straight(Mix(Mix(p00, p10, fx), Mix(p01, p11, fx), fy));
    }
  }
  SDL_UnlockTexture(turned_);
  Tint(turned_, tint);
  SDL_RenderCopy(renderer_, turned_, &local, &part);
}

void SdlRenderer::DrawNineSlice(const DrawSprite& s, SpriteEntry& e) {
  const SpriteArt& art = *e.art;
  // The texture is sized from the border, not from the sprite, so panels of different sizes with
  // the same border share it. A sliceBorder of 12 with nineSlice 0.25 gives a height of 48, and an
  // aspect of 2 a width of 96.
  const int texH = std::max(2, static_cast<int>(std::lround(s.sliceBorder / art.nineSlice)));
  const int texW = std::max(2, static_cast<int>(std::lround(art.aspect * static_cast<float>(texH))));
  bool exact = false;
  const Texture* t = SpriteTexture(e, texW, texH, 0, exact);
  if (!t) return;
  Tint(t->texture, s.color);
  // At least one pixel row and column must stay between the borders: it is what
  // stretches over the middle (a pill's border is nearly half its height).
  const int tb = std::clamp(NineSliceBorder(art, t->h), 0, (std::min(t->w, t->h) - 1) / 2);
  // Limited to half of each side so opposite borders cannot overlap. A border of 12 on a sprite 20
  // x 60 becomes 10, which leaves the middle column no width.
  const float b = std::min({s.sliceBorder, s.size.x / 2, s.size.y / 2});
  const int sx[4] = {0, tb, t->w - tb, t->w};
  const int sy[4] = {0, tb, t->h - tb, t->h};
  const float left = s.center.x - s.size.x / 2, top = s.center.y - s.size.y / 2;
  float dx[4] = {left, left + b, left + s.size.x - b, left + s.size.x};
  float dy[4] = {top, top + b, top + s.size.y - b, top + s.size.y};
  const float rot = NormalizedDegrees(s.rotationDegrees);
  if (rot == 0) {
    // Whole-pixel edges, so neighbouring pieces meet without a seam.
    for (float& v : dx) v = std::round(v);
    for (float& v : dy) v = std::round(v);
  }
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      SDL_Rect src{sx[c], sy[r], sx[c + 1] - sx[c], sy[r + 1] - sy[r]};
      SDL_FRect dst{dx[c], dy[r], dx[c + 1] - dx[c], dy[r + 1] - dy[r]};
      // Middle pieces vanish when the borders meet, and source pieces when the texture's border is
      // 0; there is nothing to copy for either.
      if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
      if (rot == 0) {
        SDL_RenderCopyF(renderer_, t->texture, &src, &dst);
      } else {
        // SDL takes the pivot relative to the piece's own corner. Pointing all the pieces at the
        // sprite's centre makes them turn as one: a piece starting at x 100 in a sprite centred at
        // 150 gets a pivot x of 50.
        SDL_FPoint pivot{s.center.x - dst.x, s.center.y - dst.y};
        SDL_RenderCopyExF(renderer_, t->texture, &src, &dst, -rot, &pivot, SDL_FLIP_NONE);
      }
    }
}

// The key holds what shapes the rendered pixels: font size, weight, wrap width, horizontal
// alignment and the text. Colour, position and rotation are applied while copying, so fading or
// moving a text reuses its texture. Size 24, bold, unwrapped and centred, "Play" gives
// "24b01|Play".
void SdlRenderer::TextKey(const DrawText& t, std::string& key) {
  const int wrapWidth = t.wrap ? static_cast<int>(std::lround(t.size.x)) : 0;
  key.clear();
  key.append(std::to_string(SdlFonts::PixelSize(t.fontPixels))).push_back(t.bold ? 'b' : 'r');
  key.append(std::to_string(wrapWidth)).push_back(static_cast<char>('1' + HorizontalAlign(t.align)));
  key.push_back('|');
  key.append(t.text);
}

void SdlRenderer::KeepOnly(const DrawList& list) {
  // The sprite names are views into `list`, which outlives this call. Text keys must be stored as
  // copies, because scratchKey_ is overwritten for each text.
  std::unordered_set<std::string_view> sprites;
  std::unordered_set<std::string> texts;
  for (const DrawCommand& c : list.commands) {
    if (c.kind == DrawCommand::Kind::Sprite) sprites.insert(c.sprite.sprite);
    if (c.kind == DrawCommand::Kind::Text) {
      TextKey(c.text, scratchKey_);
      texts.insert(scratchKey_);
    }
  }
  // Leaves a dangling pointer in the Texture, so each caller erases the entry straight afterwards.
  // A text that failed to render has no texture and was never counted.
  auto drop = [&](const Texture& t) {
    if (!t.texture) return;
    SDL_DestroyTexture(t.texture);
    stats_.textureBytes -= static_cast<size_t>(t.w) * t.h * 4;
    --stats_.textureCount;
  };
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (sprites.count(it->first)) {
      ++it;
      continue;
    }
    for (const auto& sizes : it->second.textures)
      for (const Texture& t : sizes) drop(t);
    it = sprites_.erase(it);
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (texts.count(it->first)) {
      ++it;
      continue;
    }
    drop(it->second.tex);
    it = texts_.erase(it);
  }
}

void SdlRenderer::DrawTextCommand(const DrawText& t) {
  if (!fonts_ || !fonts_->ok() || t.text.empty() || t.color.a <= 0.002f) return;
  const int hAlign = HorizontalAlign(t.align), vAlign = VerticalAlign(t.align);
  TextKey(t, scratchKey_);
  auto [it, fresh] = texts_.try_emplace(scratchKey_);
  TextEntry& e = it->second;
  // A failed render also leaves its entry behind, without a texture, so the same text is not
  // attempted again on every frame.
  if (fresh) {
    SDL_Surface* surface = fonts_->Render(t.text, t.fontPixels, t.bold, t.wrap, t.size.x, hAlign);
    if (surface) {
      e.tex.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      e.tex.w = surface->w;
      e.tex.h = surface->h;
      SDL_FreeSurface(surface);
      if (e.tex.texture) {
        SDL_SetTextureBlendMode(e.tex.texture, SDL_BLENDMODE_BLEND);
        stats_.textureBytes += static_cast<size_t>(e.tex.w) * e.tex.h * 4;
        ++stats_.textureCount;
        ++stats_.texturesMade;
      }
    }
  }
  // Stamped before the null check, so the entry of a failed text ages from its last use as well.
  e.tex.lastFrame = frame_;
  if (!e.tex.texture) return;
  ++stats_.texts;
  Tint(e.tex.texture, t.color);
  const float left = t.center.x - t.size.x / 2, top = t.center.y - t.size.y / 2;
  const float w = static_cast<float>(e.tex.w), h = static_cast<float>(e.tex.h);
  // Aligns the texture's real size within the box. For a box 100 wide centred at 200 and a text 60
  // wide, x is 150 at the left, 170 centred and 190 at the right.
  float x = hAlign < 0 ? left : hAlign == 0 ? t.center.x - w / 2 : left + t.size.x - w;
  float y = vAlign < 0 ? top : vAlign == 0 ? t.center.y - h / 2 : top + t.size.y - h;
  const float rot = NormalizedDegrees(t.rotationDegrees);
  if (rot == 0) {
    // Whole-pixel positions keep an upright text a one-to-one copy; a fractional one could blur
    // the glyphs.
    SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), e.tex.w, e.tex.h};
    SDL_RenderCopy(renderer_, e.tex.texture, nullptr, &dst);
  } else {
    SDL_FRect dst{x, y, w, h};
    SDL_FPoint pivot{t.center.x - x, t.center.y - y};
    SDL_RenderCopyExF(renderer_, e.tex.texture, nullptr, &dst, -rot, &pivot, SDL_FLIP_NONE);
  }
}

// Answers true only when the next sprite is certain to hide the whole target; each doubtful case
// returns false, which costs no more than an ordinary clear. Any active clip rules it out, since
// the sprite might then be cut.
bool SdlRenderer::CoversScreen(const DrawCommand& cmd, int screenW, int screenH) {
  if (cmd.kind != DrawCommand::Kind::Sprite || !clips_.empty()) return false;
  const DrawSprite& s = cmd.sprite;
  if (s.color.a < 1 || NormalizedDegrees(s.rotationDegrees) != 0 || s.sliceBorder > 0) return false;
  const int w = Whole(s.size.x), h = Whole(s.size.y);
  const long left = std::lround(s.center.x - w / 2.0f), top = std::lround(s.center.y - h / 2.0f);
  if (left > 0 || top > 0 || left + w < screenW || top + h < screenH) return false;
  auto it = sprites_.find(s.sprite);
  if (it == sprites_.end() || !it->second.art) return false;
  // Only the upright textures matter, as turned sprites were refused above, and only one already
  // made at this exact size can tell whether it is opaque.
  for (const Texture& t : it->second.textures[0])
    if (t.w == w && t.h == h) return t.opaque;
  return false;  // not made yet: clear this once
}

void SdlRenderer::ClearTarget(const Color& c) {
  SDL_SetRenderDrawColor(renderer_, Channel(c.r), Channel(c.g), Channel(c.b), 255);
  if (!area_) {
    SDL_RenderClear(renderer_);  // the whole target, whatever the clip
    return;
  }
  // The fill must replace what the area holds, and unlike SDL_RenderClear it obeys the current
  // blend mode.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(renderer_, &*area_);
}

// Each stacked clip was already cut to its parent and to the area when pushed, so the top one
// alone is enough. With no clip and no area, the null pointer turns clipping off.
void SdlRenderer::SetClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, area_ ? &*area_ : nullptr);
  } else {
    SDL_RenderSetClipRect(renderer_, &clips_.back());
  }
}

void SdlRenderer::Execute(const DrawList& list, const PixelRect* area, size_t first, size_t end) {
  ++frame_;
  stats_.sprites = stats_.texts = stats_.skipped = stats_.texturesMade = 0;
  if (!area) BeginFrame();
  area_.reset();
  if (area) area_ = SDL_Rect{area->x, area->y, area->w, area->h};
  clips_.clear();
  SetClip();
  int screenW = 0, screenH = 0;
  SDL_GetRendererOutputSize(renderer_, &screenW, &screenH);
  end = std::min(end, list.commands.size());
  for (size_t i = 0; i < end; ++i) {
    const DrawCommand& cmd = list.commands[i];
    const bool drawn = i >= first;
    switch (cmd.kind) {
      case DrawCommand::Kind::Clear: {
        // A camera's clear under a background that covers the whole screen opaquely is
        // never seen; skipping it saves a pass over every pixel.
        if (!drawn || (i + 1 < end && CoversScreen(list.commands[i + 1], screenW, screenH))) break;
        ClearTarget(cmd.clearColor);
        break;
      }
      case DrawCommand::Kind::Sprite:
        if (!drawn || OutsideArea(cmd, screenW, screenH)) break;
        stoodIn_ = false;
        DrawSpriteCommand(cmd.sprite);
        if (stoodIn_) standIns_.push_back(CommandBounds(cmd, screenW, screenH));
        break;
      case DrawCommand::Kind::Text:
        if (drawn && !OutsideArea(cmd, screenW, screenH)) DrawTextCommand(cmd.text);
        break;
      case DrawCommand::Kind::ClipPush: {
        int x0 = static_cast<int>(std::floor(cmd.clip[0])), y0 = static_cast<int>(std::floor(cmd.clip[1]));
        int x1 = static_cast<int>(std::ceil(cmd.clip[0] + cmd.clip[2]));
        int y1 = static_cast<int>(std::ceil(cmd.clip[1] + cmd.clip[3]));
        SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        if (!clips_.empty() || area_) {
          SDL_Rect both;
          if (!SDL_IntersectRect(clips_.empty() ? &*area_ : &clips_.back(), &r, &both)) both = {0, 0, 0, 0};
          r = both;
        }
        // An empty clip rectangle would mean "no clipping" to SDL; a one-pixel one
        // outside the screen cuts everything off.
        if (r.w <= 0 || r.h <= 0) r = {-2, -2, 1, 1};
        clips_.push_back(r);
        SetClip();
        break;
      }
      case DrawCommand::Kind::ClipPop:
        if (!clips_.empty()) clips_.pop_back();
        SetClip();
        break;
    }
  }
  const bool whole = !area_ && first == 0 && end == list.commands.size();
  clips_.clear();
  area_.reset();
  SetClip();
  // A frame drawn only in an area passes over the pictures outside it: those are not
  // counted as unused (they are still on screen), only texts age.
  if (frame_ % 60 == 0) Evict(whole);
  const size_t budget =
      std::max(textureBudgetBytes, static_cast<size_t>(std::max(screensKept, 0)) * static_cast<size_t>(screenW) *
                                       static_cast<size_t>(screenH) * 4);
  if (whole && textureBudgetBytes > 0 && stats_.textureBytes > budget) EvictOverBudget(budget);
}

bool SdlRenderer::OutsideArea(const DrawCommand& c, int screenW, int screenH) const {
  if (!area_) return false;
  const PixelRect b = CommandBounds(c, screenW, screenH);
  const SDL_Rect& clip = clips_.empty() ? *area_ : clips_.back();
  return !Intersect(b, PixelRect{clip.x, clip.y, clip.w, clip.h});
}

void SdlRenderer::EvictOverBudget(size_t budget) {
  // Least recently drawn first; nothing this frame drew.
  std::vector<std::pair<uint64_t, Texture*>> idle;
  for (auto& [key, e] : sprites_)
    for (auto& list : e.textures)
      for (Texture& t : list)
        if (t.lastFrame < frame_) idle.push_back({t.lastFrame, &t});
  for (auto& [key, e] : texts_)
    if (e.tex.texture && e.tex.lastFrame < frame_) idle.push_back({e.tex.lastFrame, &e.tex});
  std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [last, t] : idle) {
    if (stats_.textureBytes <= budget) break;
    SDL_DestroyTexture(t->texture);
    t->texture = nullptr;
    stats_.textureBytes -= static_cast<size_t>(t->w) * t->h * 4;
    --stats_.textureCount;
  }
  for (auto& [key, e] : sprites_)
    for (auto& list : e.textures) std::erase_if(list, [](const Texture& t) { return t.texture == nullptr; });
  for (auto it = texts_.begin(); it != texts_.end();) it = it->second.tex.texture ? std::next(it) : texts_.erase(it);
}

void SdlRenderer::Evict(bool sprites) {
  auto old = [&](uint64_t last, uint64_t life) { return frame_ > life && last < frame_ - life; };
  for (auto& [key, e] : sprites_)
    if (sprites)
      std::erase_if(e.turns, [&](const TurnSource& t) { return old(t.lastFrame, kSpriteTextureLifeFrames); });
  for (auto& [key, e] : sprites_)
    if (sprites)
    for (auto& list : e.textures)
      std::erase_if(list, [&](const Texture& t) {
        if (!old(t.lastFrame, kSpriteTextureLifeFrames)) return false;
        SDL_DestroyTexture(t.texture);
        stats_.textureBytes -= static_cast<size_t>(t.w) * t.h * 4;
        --stats_.textureCount;
        return true;
      });
  std::erase_if(texts_, [&](auto& kv) {
    const Texture& t = kv.second.tex;
    if (!old(t.lastFrame, kTextTextureLifeFrames)) return false;
    if (t.texture) {
      SDL_DestroyTexture(t.texture);
      stats_.textureBytes -= static_cast<size_t>(t.w) * t.h * 4;
      --stats_.textureCount;
    }
    return true;
  });
}

Image SdlRenderer::Capture(int x, int y, int w, int h) const {
  // An empty size and a failed read both give an empty image, so callers should test for that.
  if (w <= 0 || h <= 0) return {};
  Image img(w, h);
  SDL_Rect r{x, y, w, h};
  // SDL_PIXELFORMAT_RGBA32 names the byte order R, G, B, A on any endianness, so the rows land
  // directly in the image's pixels.
  if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), w * 4) != 0) {
    LogError("renderer: cannot read the frame back: {}", SDL_GetError());
    return {};
  }
  return img;
}

Image SdlRenderer::CaptureAll() const {
  int w = 0, h = 0;
  // Asks the renderer for its size in pixels, which on high-density displays differs from the
  // window's size in screen coordinates.
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return Capture(0, 0, w, h);
}

}  // namespace gh::sdl
