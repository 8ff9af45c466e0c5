#include "platform/draw_list.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <utility>

#include "platform/text_measure.h"

namespace gh {

SpriteKey ParseSpriteKey(const std::string& key) {
  SpriteKey k;
  size_t at = key.find('@');
  size_t hash = key.find('#');
  k.name = key.substr(0, std::min(at, hash));
  if (at != std::string::npos) k.section = key.substr(at + 1, hash == std::string::npos ? std::string::npos : hash - at - 1);
  if (hash != std::string::npos) {
    const char* first = key.data() + hash + 1;
    std::from_chars(first, key.data() + key.size(), k.step);
  }
  return k;
}

std::string MakeSpriteKey(const std::string& name, const std::string& section, int step) {
  std::string key = name;
  if (!section.empty()) key.append(1, '@').append(section);
  if (step != 0) key.append(1, '#').append(std::to_string(step));
  return key;
}

}  // namespace gh

namespace gh {
namespace {

bool SameSprite(const DrawSprite& p, const DrawSprite& q) {
  return p.sprite == q.sprite && p.center == q.center && p.size == q.size && p.rotationDegrees == q.rotationDegrees &&
         p.color == q.color && p.sliceBorder == q.sliceBorder;
}

// The same box, font and colour, whatever the words.
bool SameTextBox(const DrawText& p, const DrawText& q) {
  return p.center == q.center && p.size == q.size && p.rotationDegrees == q.rotationDegrees &&
         p.fontPixels == q.fontPixels && p.color == q.color && p.align == q.align && p.bold == q.bold &&
         p.wrap == q.wrap;
}

bool SameText(const DrawText& p, const DrawText& q) { return p.text == q.text && SameTextBox(p, q); }

bool SameCommand(const DrawCommand& x, const DrawCommand& y) {
  if (x.kind != y.kind) return false;
  switch (x.kind) {
    case DrawCommand::Kind::Clear: return x.clearColor == y.clearColor;
    case DrawCommand::Kind::Sprite: return SameSprite(x.sprite, y.sprite);
    case DrawCommand::Kind::Text: return SameText(x.text, y.text);
    case DrawCommand::Kind::ClipPush: return std::equal(std::begin(x.clip), std::end(x.clip), std::begin(y.clip));
    case DrawCommand::Kind::ClipPop: return true;
  }
  return false;
}

struct Box {
  float x0, y0, x1, y1;
};

// The pixels a rectangle of `size` about `center` can touch, turned by `rotationDegrees`:
// the box round the turned rectangle. A turn off the quarter turns is resampled into a
// picture whose edges are rounded out to whole pixels and softened by a pixel more (the
// renderers' bleed), so it gets a pixel of margin more.
Box Around(Vec2 center, Vec2 size, float rotationDegrees, float margin) {
  float hx = size.x / 2, hy = size.y / 2;
  if (rotationDegrees == 90 || rotationDegrees == 270) {
    std::swap(hx, hy);
  } else if (rotationDegrees != 0 && rotationDegrees != 180) {
    const float radians = rotationDegrees * 0.017453292f;
    const float c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
    const float x = c * hx + s * hy, y = s * hx + c * hy;
    hx = x + 1;
    hy = y + 1;
  }
  return {center.x - hx - margin, center.y - hy - margin, center.x + hx + margin, center.y + hy + margin};
}

// Where a side of an extent `length` long lies along an axis, aligned in a box from `lo`
// to `hi` (-1 at its start, 0 centred, 1 at its end), as the renderer places a text.
std::pair<float, float> Aligned(float lo, float hi, float length, int align) {
  if (align < 0) return {lo, lo + length};
  if (align > 0) return {hi - length, hi};
  const float mid = (lo + hi) / 2;
  return {mid - length / 2, mid + length / 2};
}

// What a command can paint. Sprites stay inside their rectangle (a pixel of rounding
// aside). A text's lines can stand out of its rectangle when they do not fit: a line that
// is not wrapped by as far as the measurer in force says it reaches, a wrapped text by up
// to a line above and below; the margins take in the glyphs' overhang.
Box Bounds(const DrawCommand& c) {
  if (c.kind == DrawCommand::Kind::Sprite) return Around(c.sprite.center, c.sprite.size, c.sprite.rotationDegrees, 2);
  const DrawText& t = c.text;
  if (t.wrap || t.rotationDegrees != 0) return Around(t.center, t.size, t.rotationDegrees, t.fontPixels * 1.5f + 2);
  const TextMeasurer& m = TextMeasurer::Current();
  const float margin = t.fontPixels * 0.25f + 2;
  const float lines = 1.0f + static_cast<float>(std::count(t.text.begin(), t.text.end(), '\n'));
  const float w = std::max(t.size.x, m.Width(t.text, t.fontPixels, t.bold, {})) + 2 * margin;
  const float h = std::max(t.size.y, m.LineHeight(t.fontPixels, {}) * lines) + 2 * margin;
  const auto [x0, x1] = Aligned(t.center.x - t.size.x / 2 - margin, t.center.x + t.size.x / 2 + margin, w, HorizontalAlign(t.align));
  const auto [y0, y1] = Aligned(t.center.y - t.size.y / 2 - margin, t.center.y + t.size.y / 2 + margin, h, VerticalAlign(t.align));
  return {x0, y0, x1, y1};
}

PixelRect ToPixels(const Box& b, int w, int h) {
  const int x0 = std::clamp(static_cast<int>(std::floor(b.x0)), 0, w);
  const int y0 = std::clamp(static_cast<int>(std::floor(b.y0)), 0, h);
  const int x1 = std::clamp(static_cast<int>(std::ceil(b.x1)), 0, w);
  const int y1 = std::clamp(static_cast<int>(std::ceil(b.y1)), 0, h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Intersect(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

PixelRect CommandBounds(const DrawCommand& c, int w, int h) {
  if (c.kind != DrawCommand::Kind::Sprite && c.kind != DrawCommand::Kind::Text) return {};
  return ToPixels(Bounds(c), w, h);
}

int HorizontalAlign(TextAlign a) {
  switch (a) {
    case TextAlign::TopLeft: case TextAlign::Left: case TextAlign::BottomLeft: return -1;
    case TextAlign::TopRight: case TextAlign::Right: case TextAlign::BottomRight: return 1;
    default: return 0;
  }
}

int VerticalAlign(TextAlign a) {
  switch (a) {
    case TextAlign::TopLeft: case TextAlign::Top: case TextAlign::TopRight: return -1;
    case TextAlign::BottomLeft: case TextAlign::Bottom: case TextAlign::BottomRight: return 1;
    default: return 0;
  }
}

bool SameDrawList(const DrawList& a, const DrawList& b) {
  if (a.width != b.width || a.height != b.height || a.commands.size() != b.commands.size()) return false;
  for (size_t i = 0; i < a.commands.size(); ++i)
    if (!SameCommand(a.commands[i], b.commands[i])) return false;
  return true;
}

size_t SamePrefix(const DrawList& a, const DrawList& b) {
  const size_t n = std::min(a.commands.size(), b.commands.size());
  size_t i = 0;
  while (i < n && SameCommand(a.commands[i], b.commands[i])) ++i;
  return i;
}

std::vector<PixelRect> ChangedArea(const DrawList& before, const DrawList& after, size_t maxRects) {
  const int w = after.width, h = after.height;
  const std::vector<PixelRect> whole{{0, 0, w, h}};
  if (before.width != w || before.height != h) return whole;
  const auto& a = before.commands;
  const auto& b = after.commands;
  // The lists agree at both ends; what lies between changed (a sprite moved, one came or went).
  size_t head = 0;
  while (head < a.size() && head < b.size() && SameCommand(a[head], b[head])) ++head;
  if (head == a.size() && head == b.size()) return {};
  size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         SameCommand(a[a.size() - 1 - tail], b[b.size() - 1 - tail]))
    ++tail;
  std::vector<PixelRect> rects;
  auto add = [&](const DrawCommand& c) {
    // A clear or a clip that came, went or changed reaches everything drawn after it.
    if (c.kind != DrawCommand::Kind::Sprite && c.kind != DrawCommand::Kind::Text) return false;
    PixelRect r = ToPixels(Bounds(c), w, h);
    if (!r.empty()) rects.push_back(r);
    return true;
  };
  // Between the agreeing ends the lists are paired command by command: what is the same
  // on both sides is passed over, so two small changes far apart (a turning tile, a
  // counter) stay two small rectangles. Commands that came or went are found by looking a
  // little ahead on the other side. Outside the unpaired commands' bounds both lists draw
  // the same paired commands in the same order, so the picture there is unchanged.
  constexpr size_t kLookAhead = 16;
  auto find = [](const std::vector<DrawCommand>& list, size_t from, size_t end, const DrawCommand& c) {
    for (size_t k = from; k < std::min(end, from + kLookAhead); ++k)
      if (SameCommand(list[k], c)) return k;
    return end;
  };
  const size_t aEnd = a.size() - tail, bEnd = b.size() - tail;
  for (size_t i = head, j = head; i < aEnd || j < bEnd;) {
    if (i < aEnd && j < bEnd && SameCommand(a[i], b[j])) {
      ++i, ++j;
      continue;
    }
    const size_t came = i < aEnd ? find(b, j + 1, bEnd, a[i]) : bEnd;  // b[j..came) are new
    const size_t went = j < bEnd ? find(a, i + 1, aEnd, b[j]) : aEnd;  // a[i..went) are gone
    const bool cameFound = i < aEnd && came < bEnd, wentFound = j < bEnd && went < aEnd;
    if (cameFound && (!wentFound || came - j <= went - i)) {
      for (; j < came; ++j)
        if (!add(b[j])) return whole;
    } else if (wentFound) {
      for (; i < went; ++i)
        if (!add(a[i])) return whole;
    } else {
      if (i < aEnd && !add(a[i++])) return whole;
      if (j < bEnd && !add(b[j++])) return whole;
    }
  }
  return MergedRects(std::move(rects), maxRects);
}

std::vector<PixelRect> MergedRects(std::vector<PixelRect> rects, size_t maxRects) {
  if (rects.empty()) return rects;
  if (rects.size() > 64) {  // much of the scene moved: one rectangle round all of it
    PixelRect all = rects.front();
    for (const PixelRect& r : rects) all = Union(all, r);
    return {all};
  }
  // Overlapping rectangles become one, then the nearest pairs until few enough are left.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size() && !merged; ++j)
        if (Intersect(rects[i], rects[j])) {
          rects[i] = Union(rects[i], rects[j]);
          rects.erase(rects.begin() + static_cast<long>(j));
          merged = true;
        }
  }
  while (rects.size() > std::max<size_t>(1, maxRects)) {
    size_t bi = 0, bj = 1;
    long long best = -1;
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const long long grow = Union(rects[i], rects[j]).area() - rects[i].area() - rects[j].area();
        if (best < 0 || grow < best) best = grow, bi = i, bj = j;
      }
    rects[bi] = Union(rects[bi], rects[bj]);
    rects.erase(rects.begin() + static_cast<long>(bj));
  }
  return rects;
}

bool OnlyWordsDiffer(const DrawList& a, const DrawList& b) {
  if (a.width != b.width || a.height != b.height || a.commands.size() != b.commands.size()) return false;
  bool differ = false;
  for (size_t i = 0; i < a.commands.size(); ++i) {
    const DrawCommand& x = a.commands[i];
    const DrawCommand& y = b.commands[i];
    if (SameCommand(x, y)) continue;
    if (x.kind != DrawCommand::Kind::Text || y.kind != DrawCommand::Kind::Text || !SameTextBox(x.text, y.text))
      return false;
    differ = true;
  }
  return differ;
}

}  // namespace gh
