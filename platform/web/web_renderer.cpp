/*
 * Turns a draw list into calls on the page's canvas and keeps the sprite pictures those calls
 * need. Execute walks the commands in order; a sprite finds its entry by key, gets a texture of
 * the wanted size and turn from SpriteTexture, and reaches the page through Blit, while text is
 * broken into lines that are sent one by one. The frame counter, the time spent on rasterizing and
 * the incomplete flag are shared by these steps and are set at the start of Execute, so the
 * drawing methods rely on being called from there. Texture pointers point into a vector that
 * grows, so they hold only until the next texture is made or evicted.
 */
#include "platform/web/web_renderer.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/log.h"
#include "platform/web/web_js.h"

namespace gh::web {
namespace {

constexpr uint64_t kTextureLifeFrames = 600;  // about ten seconds unused
constexpr size_t kMaxCachedWidths = 8192;
static_assert(sizeof(PixelRect) == 4 * sizeof(int), "the page reads the rectangles as four ints each");

// Colour channels go to the page as 0 to 255, so 0.5 becomes 127.5 and rounds to 128; values
// outside 0 to 1 are clamped first.
int Channel(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
// At least 1, so a sprite 0.3 pixels wide still gets a picture with a pixel in it.
int Whole(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

// Clockwise quarter turns of a sprite turned `degrees` counter-clockwise on screen, when
// that is a whole number of them (0 to 3).
std::optional<int> QuarterTurns(float degrees) {
  // The input counts counter-clockwise and the result clockwise: 90 degrees gives k = 1 and a
  // result of 3, -90 gives k = -1 and a result of 1. Angles within 0.01 degree of a quarter turn
  // count as one.
  const float quarters = degrees / 90.0f;
  const float whole = std::round(quarters);
  if (std::abs(quarters - whole) * 90.0f >= 0.01f) return std::nullopt;
  // fmod keeps the sign, so k runs from -3 to 3; the + 4 below makes it non-negative before the
  // second remainder.
  const int k = static_cast<int>(std::fmod(whole, 4.0f));
  return (4 - (k + 4) % 4) % 4;
}

bool Opaque(const Image& img) {
  return std::all_of(img.pixels.begin(), img.pixels.end(), [](const Rgba& p) { return p.a == 255; });
}

// The part of the picture that paints anything, with a transparent pixel around it where
// there is room (what a smoothed draw reads beyond it); empty for a transparent picture.
PixelRect PaintedPart(const Image& img) {
  // The bounds start inverted, so x1 is still -1 after the loop when no row had a visible pixel.
  int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
  for (int y = 0; y < img.height; ++y) {
    const Rgba* row = &img.pixels[static_cast<size_t>(y) * img.width];
    int first = 0;
    while (first < img.width && row[first].a == 0) ++first;
    if (first == img.width) continue;
    // Needs no bounds check: the row is known to hold a visible pixel at `first`, where this scan
    // stops at the latest.
    int last = img.width - 1;
    while (row[last].a == 0) --last;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
  }
  if (x1 < 0) return {};
  // Widens by one pixel on each side but stays inside the picture: visible columns 5 to 9 of a
  // picture 10 wide give 4 to 9, a width of 6.
  x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
  x1 = std::min(img.width - 1, x1 + 1), y1 = std::min(img.height - 1, y1 + 1);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

int WebFonts::PixelSize(float fontPixels) { return std::max(1, static_cast<int>(std::lround(fontPixels))); }

float WebFonts::Width(std::string_view utf8, float fontPixels, bool bold, std::string_view) const {
  if (utf8.empty()) return 0;
  const int px = PixelSize(fontPixels);
  // The key is the size, then b or r, then the text, as in "16bPlay". The letter ends the digits,
  // so a text that starts with a digit can't be mistaken for another size. key_ is a member so
  // that its buffer is reused from call to call.
  key_.clear();
  key_.append(std::to_string(px)).push_back(bold ? 'b' : 'r');
  key_.append(utf8);
  if (auto it = widths_.find(key_); it != widths_.end()) return it->second;
  // Measures the tail of key_ instead of utf8, because a string_view need not end in a zero and
  // key_ does.
  const float w = static_cast<float>(gh_js_measure(key_.c_str() + (key_.size() - utf8.size()), px, bold ? 1 : 0));
  // A full cache is emptied as a whole; widths still in use are measured again when next asked
  // for.
  if (widths_.size() >= kMaxCachedWidths) widths_.clear();
  widths_.emplace(key_, w);
  return w;
}

// The line spacing of the font the page ships (1.164 of its size, as on the desktop).
float WebFonts::LineHeight(float fontPixels, std::string_view) const {
  // Works from the whole pixel size, not the requested one: 19.6 becomes 20, and 20 * 1.164 =
  // 23.28 gives 23.
  return std::round(static_cast<float>(PixelSize(fontPixels)) * 1.164f);
}

const WebRenderer::Texture* WebRenderer::SpriteTexture(SpriteEntry& e, int w, int h, int quarterTurns) {
  for (auto& t : e.textures)
    if (t.w == w && t.h == h && t.quarterTurns == quarterTurns) {
      t.lastFrame = frame_;
      return &t;
    }
  auto turned = [&](const Texture& t) { return t.quarterTurns == quarterTurns; };
  if (rasterBudgetMs > 0 && rasterMsThisFrame_ >= rasterBudgetMs &&
      std::any_of(e.textures.begin(), e.textures.end(), turned)) {
    // The distance is the ratio of the sides on a log scale, so half and double size count as
    // equally far. For 100 x 100, a 50 x 50 texture costs about 1.39 and a 120 x 120 one about
    // 0.36, so the larger is taken.
    auto cost = [&](const Texture& t) {
      if (!turned(t)) return std::numeric_limits<float>::infinity();
      return std::abs(std::log(static_cast<float>(t.w) / w)) + std::abs(std::log(static_cast<float>(t.h) / h));
    };
    auto best = std::min_element(e.textures.begin(), e.textures.end(),
                                 [&](const Texture& a, const Texture& b) { return cost(a) < cost(b); });
    // Marked as used like an exact hit, so Evict doesn't free a texture that is still standing in.
    best->lastFrame = frame_;
    incomplete_ = true;
    return &*best;
  }
  const double start = emscripten_get_now();
  Image img = sdl::RenderSpriteArt(*e.art, w, h, quarterTurns);
  rasterMsThisFrame_ += emscripten_get_now() - start;
  if (img.empty()) return nullptr;
  const int id = nextId_++;
  // Only the painted part goes to the page: less to hand over, and fewer pixels blended
  // at every draw.
  const PixelRect part = PaintedPart(img);
  if (!part.empty())
    gh_js_upload(id, reinterpret_cast<const uint8_t*>(&img.at(part.x, part.y)), part.w, part.h, img.width,
                 Opaque(img) ? 1 : 0);
  // A picture without a visible pixel is stored too, with an empty part: later draws find it here
  // instead of rasterizing again, and Blit returns early for it.
  e.textures.push_back({id, w, h, part, quarterTurns, frame_});
  ++stats_.texturesMade;
  ++stats_.textureCount;
  return &e.textures.back();
}

// Returns null as soon as an upright texture of the exact size turns up, even if a turned one was
// found before it, because the upright one needs no turning back.
const WebRenderer::Texture* WebRenderer::MadeTurned(SpriteEntry& e, int w, int h) {
  Texture* found = nullptr;
  for (auto& t : e.textures) {
    if (t.quarterTurns == 0 && t.w == w && t.h == h) return nullptr;  // the upright one is there
    // An odd number of quarter turns swaps the sides, so the height of the texture is compared
    // with the upright width. The one pixel of slack covers DrawSprite rounding edges for turned
    // pictures but sizes for upright ones.
    const bool across = t.quarterTurns % 2 == 1;
    if (!found && t.quarterTurns != 0 && std::abs((across ? t.h : t.w) - w) <= 1 &&
        std::abs((across ? t.w : t.h) - h) <= 1)
      found = &t;
  }
  if (found) found->lastFrame = frame_;
  return found;
}

void WebRenderer::Blit(const Texture& t, float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh,
                       float cx, float cy, float rotation, int r, int g, int b, float a) {
  // What falls outside the painted part paints nothing: the source rectangle is cut to it,
  // the destination in proportion.
  const PixelRect& p = t.part;
  // Source coordinates are in the full w x h picture and become relative to the uploaded part in
  // the call. With a part from 20 to 70, a source of 0 to 100 and a destination 200 wide at 10, kx
  // is 2: the page gets source 0 to 50, drawn at 10 + 20 * 2 = 50 and 100 wide.
  const float x0 = std::max(sx, static_cast<float>(p.x)), x1 = std::min(sx + sw, static_cast<float>(p.x + p.w));
  const float y0 = std::max(sy, static_cast<float>(p.y)), y1 = std::min(sy + sh, static_cast<float>(p.y + p.h));
  // Also drops NaN, which fails each of these comparisons, and keeps the divisions below from a
  // zero width or height.
  if (!(x1 > x0) || !(y1 > y0) || !(sw > 0) || !(sh > 0)) return;
  const float kx = dw / sw, ky = dh / sh;
  // The turning point cx, cy is passed on uncut, so a trimmed picture still turns about the centre
  // of the whole sprite.
  gh_js_image(t.id, x0 - static_cast<float>(p.x), y0 - static_cast<float>(p.y), x1 - x0, y1 - y0, dx + (x0 - sx) * kx,
              dy + (y0 - sy) * ky, (x1 - x0) * kx, (y1 - y0) * ky, cx, cy, rotation, r, g, b, a);
}

void WebRenderer::DrawSprite(const gh::DrawSprite& s) {
  if (s.color.a <= 0.002f || !(s.size.x > 0) || !(s.size.y > 0)) return;
  const int r = Channel(s.color.r), g = Channel(s.color.g), b = Channel(s.color.b);
  const float left = s.center.x - s.size.x / 2, top = s.center.y - s.size.y / 2;
  if (s.sprite.empty()) {  // no picture: a plain rectangle of the colour
    ++stats_.sprites;
    gh_js_rect(left, top, s.size.x, s.size.y, s.center.x, s.center.y, s.rotationDegrees, r, g, b, s.color.a);
    return;
  }
  auto [it, fresh] = sprites_.try_emplace(s.sprite);
  SpriteEntry& e = it->second;
  // A key that resolves to nothing keeps its entry without art, so the error is logged once and
  // not again at every frame.
  if (fresh) {
    SpriteKey key = ParseSpriteKey(s.sprite);
    e.art = sdl::ResolveSprite(key.name, key.section, key.step);
    if (!e.art) LogError("renderer: no sprite for the key '{}'", s.sprite);
  }
  if (!e.art) return;
  ++stats_.sprites;
  if (e.art->nineSlice > 0 && s.sliceBorder > 0) {
    DrawNineSlice(s, e);
    return;
  }
  const std::optional<int> quarters = QuarterTurns(s.rotationDegrees);
  if (quarters && *quarters != 0) {
    // Made turned and copied upright. Both edges are rounded to whole pixels, not the
    // corner and the size, so tiles laid edge to edge share their edges.
    const bool across = *quarters % 2 == 1;
    const float halfW = (across ? s.size.y : s.size.x) / 2, halfH = (across ? s.size.x : s.size.y) / 2;
    const float x0 = std::round(s.center.x - halfW), x1 = std::round(s.center.x + halfW);
    const float y0 = std::round(s.center.y - halfH), y1 = std::round(s.center.y + halfH);
    const int tw = std::max(1, static_cast<int>(x1 - x0)), th = std::max(1, static_cast<int>(y1 - y0));
    const Texture* t = SpriteTexture(e, tw, th, *quarters);
    if (!t) return;
    Blit(*t, 0, 0, static_cast<float>(t->w), static_cast<float>(t->h), x0, y0, static_cast<float>(tw),
         static_cast<float>(th), s.center.x, s.center.y, 0, r, g, b, s.color.a);
    return;
  }
  const int w = Whole(s.size.x), h = Whole(s.size.y);
  // Stricter than QuarterTurns: an angle of 0.005 degrees counts as zero quarter turns there but
  // isn't upright here, so it isn't snapped to whole pixels.
  const bool upright = std::fmod(s.rotationDegrees, 360.0f) == 0;
  if (!upright)
    if (const Texture* turned = MadeTurned(e, w, h)) {
      // A turning sprite is resampled through its turn anyway: its picture made turned at
      // this size (a tile at rest) serves, turned back by its quarter turns, and none is
      // made in the frame of a tap.
      const bool across = turned->quarterTurns % 2 == 1;
      // The box takes the swapped sides of the turned picture around the same centre, so turning
      // it back lands on the box of the sprite. At 100 degrees with a picture made with 3
      // clockwise turns the angle is 100 + 270 = 370, which is the 10 degrees still to go.
      const float dw = across ? s.size.y : s.size.x, dh = across ? s.size.x : s.size.y;
      Blit(*turned, 0, 0, static_cast<float>(turned->w), static_cast<float>(turned->h), s.center.x - dw / 2,
           s.center.y - dh / 2, dw, dh, s.center.x, s.center.y,
           s.rotationDegrees + 90.0f * static_cast<float>(turned->quarterTurns), r, g, b, s.color.a);
      return;
    }
  const Texture* t = SpriteTexture(e, w, h);
  if (!t) return;
  // An upright sprite lands on whole pixels, so it is copied without resampling.
  const float x = upright ? std::round(s.center.x - static_cast<float>(w) / 2) : left;
  const float y = upright ? std::round(s.center.y - static_cast<float>(h) / 2) : top;
  const float dw = upright ? static_cast<float>(w) : s.size.x, dh = upright ? static_cast<float>(h) : s.size.y;
  Blit(*t, 0, 0, static_cast<float>(t->w), static_cast<float>(t->h), x, y, dw, dh, s.center.x, s.center.y,
       s.rotationDegrees, r, g, b, s.color.a);
}

void WebRenderer::DrawNineSlice(const gh::DrawSprite& s, SpriteEntry& e) {
  const sdl::SpriteArt& art = *e.art;
  // Picks the picture height at which the art's border comes out about as wide as sliceBorder, so
  // corners are hardly scaled. With a border of 12 and a nineSlice of 0.25 the picture is 48 high.
  const int texH = std::max(2, static_cast<int>(std::lround(s.sliceBorder / art.nineSlice)));
  const int texW = std::max(2, static_cast<int>(std::lround(art.aspect * static_cast<float>(texH))));
  const Texture* t = SpriteTexture(e, texW, texH);
  if (!t) return;
  const int tb = std::clamp(sdl::NineSliceBorder(art, t->h), 0, (std::min(t->w, t->h) - 1) / 2);
  // Capped at half of each side so that opposite corners can't overlap in a small panel; the
  // middle slices then have no width or height and are skipped in the loop.
  const float b = std::min({s.sliceBorder, s.size.x / 2, s.size.y / 2});
  const float sx[4] = {0, static_cast<float>(tb), static_cast<float>(t->w - tb), static_cast<float>(t->w)};
  const float sy[4] = {0, static_cast<float>(tb), static_cast<float>(t->h - tb), static_cast<float>(t->h)};
  const float left = s.center.x - s.size.x / 2, top = s.center.y - s.size.y / 2;
  float dx[4] = {left, left + b, left + s.size.x - b, left + s.size.x};
  float dy[4] = {top, top + b, top + s.size.y - b, top + s.size.y};
  // Rounds the shared cut lines and not each slice's size, so neighbouring slices meet without a
  // gap or an overlap.
  if (std::fmod(s.rotationDegrees, 360.0f) == 0) {
    for (float& v : dx) v = std::round(v);
    for (float& v : dy) v = std::round(v);
  }
  const int r = Channel(s.color.r), g = Channel(s.color.g), bl = Channel(s.color.b);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
      const float dw = dx[col + 1] - dx[col], dh = dy[row + 1] - dy[row];
      if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
      // The nine slices are given the same turning point, the centre of the panel, so they turn as
      // one picture.
      Blit(*t, sx[col], sy[row], sw, sh, dx[col], dy[row], dw, dh, s.center.x, s.center.y, s.rotationDegrees, r, g, bl,
           s.color.a);
    }
}

void WebRenderer::DrawText(const gh::DrawText& t) {
  if (t.text.empty() || t.color.a <= 0.002f) return;
  const int px = WebFonts::PixelSize(t.fontPixels);
  BreakLines(fonts_, t.text, t.fontPixels, t.bold, {}, t.wrap, t.size.x, lines_);
  if (lines_.empty()) return;
  ++stats_.texts;
  const int hAlign = HorizontalAlign(t.align), vAlign = VerticalAlign(t.align);
  const float skip = fonts_.LineHeight(t.fontPixels, {});
  const float height = skip * static_cast<float>(lines_.size());
  const float left = t.center.x - t.size.x / 2, top = t.center.y - t.size.y / 2;
  // Places the block of lines by its total height. Two lines of size 20 are 46 high, so in a box
  // centred on y 150 the first starts at 127, and the shift below adds round(1.5) = 2.
  float y = vAlign < 0 ? top : vAlign == 0 ? t.center.y - height / 2 : top + t.size.y - height;
  // The glyphs sit in the line as in the desktop's font: a little below the line's top.
  y += std::round((skip - static_cast<float>(px)) / 2);
  // The x matching hAlign: the left edge, the centre or the right edge of the box. The page gets
  // hAlign too and lines the text up on this point.
  const float x = hAlign < 0 ? left : hAlign == 0 ? t.center.x : left + t.size.x;
  const int r = Channel(t.color.r), g = Channel(t.color.g), b = Channel(t.color.b);
  for (const TextLine& line : lines_) {
    // An empty line draws nothing but still moves y down, which keeps blank lines in the text.
    if (line.end > line.begin) {
      piece_.assign(t.text, line.begin, line.end - line.begin);
      gh_js_text(piece_.c_str(), std::round(x), std::round(y), px, t.bold ? 1 : 0, hAlign, t.center.x, t.center.y,
                 t.rotationDegrees, r, g, b, t.color.a);
    }
    y += skip;
  }
}

void WebRenderer::Execute(const DrawList& list, const std::vector<PixelRect>* area) {
  ++frame_;
  stats_.sprites = stats_.texts = stats_.texturesMade = 0;
  rasterMsThisFrame_ = 0;
  incomplete_ = false;
  width_ = list.width;
  height_ = list.height;
  const bool partial = area && !area->empty();
  // gh_js_begin clears the whole canvas; a partial frame must keep it.
  if (partial) {
    stats_.areaPixels = 0;
    for (const PixelRect& r : *area) stats_.areaPixels += r.area();
    // Hands the vector over as one run of ints; the size assertion at the top makes sure there is
    // nothing between the rectangles.
    gh_js_begin_area(&area->front().x, static_cast<int>(area->size()));
  } else {
    stats_.areaPixels = static_cast<long long>(list.width) * list.height;
    gh_js_begin(list.width, list.height);
  }
  for (const DrawCommand& cmd : list.commands) {
    // Only sprites and texts may be skipped. Clip commands go through even in a partial frame,
    // because dropping one would leave its partner unmatched.
    if (cmd.kind == DrawCommand::Kind::Sprite || cmd.kind == DrawCommand::Kind::Text) {
      // Off the canvas (a panel waiting to slide in): not drawn, and its picture not made.
      const PixelRect b = CommandBounds(cmd, list.width, list.height);
      if (b.empty()) continue;
      if (partial && std::none_of(area->begin(), area->end(), [&](const PixelRect& r) { return Intersect(r, b); }))
        continue;
    }
    switch (cmd.kind) {
      case DrawCommand::Kind::Clear:
        gh_js_clear(Channel(cmd.clearColor.r), Channel(cmd.clearColor.g), Channel(cmd.clearColor.b));
        break;
      case DrawCommand::Kind::Sprite:
        DrawSprite(cmd.sprite);
        break;
      case DrawCommand::Kind::Text:
        DrawText(cmd.text);
        break;
      case DrawCommand::Kind::ClipPush:
        // A negative width or height becomes 0, a clip that lets nothing through.
        gh_js_clip_push(cmd.clip[0], cmd.clip[1], std::max(0.0f, cmd.clip[2]), std::max(0.0f, cmd.clip[3]));
        break;
      case DrawCommand::Kind::ClipPop:
        gh_js_clip_pop();
        break;
    }
  }
  gh_js_end();
  // Runs after the frame's last draw, when no texture pointer is in use any more.
  if (frame_ % 60 == 0) Evict();
}

void WebRenderer::Evict() {
  for (auto& [key, e] : sprites_)
    std::erase_if(e.textures, [&](const Texture& t) {
      // The first test keeps the unsigned subtraction from wrapping in the first 600 frames. At
      // frame 1200 a texture last used in frame 600 stays and one from frame 599 goes.
      if (frame_ <= kTextureLifeFrames || t.lastFrame >= frame_ - kTextureLifeFrames) return false;
      gh_js_free(t.id);
      --stats_.textureCount;
      return true;
    });
}

Image WebRenderer::Capture(int x, int y, int w, int h) const {
  if (w <= 0 || h <= 0) return {};
  Image img(w, h);
  if (!gh_js_capture(x, y, w, h, reinterpret_cast<uint8_t*>(img.pixels.data()))) return {};
  return img;
}

}  // namespace gh::web
