/*
 * Walks the draw list once, keeping a stack of clips as it goes, and breaks each visible text into
 * lines with the given measurer to see where its ink lands. That ink is compared with the text's
 * box, the legible size and the clip in force, and one text can yield several faults.
 */
#include "platform/text_fit.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace gh {
namespace {

// Half a pixel of slack: the boxes and sizes are floating point, the font's metrics whole pixels.
constexpr float kSlack = 0.5f;

struct Rect {
  float x0, y0, x1, y1;
  bool Contains(const Rect& r) const {
    return r.x0 >= x0 - kSlack && r.y0 >= y0 - kSlack && r.x1 <= x1 + kSlack && r.y1 <= y1 + kSlack;
  }
  bool Overlaps(const Rect& r) const { return r.x0 < x1 && r.x1 > x0 && r.y0 < y1 && r.y1 > y0; }
  Rect Intersect(const Rect& r) const {
    return {std::max(x0, r.x0), std::max(y0, r.y0), std::min(x1, r.x1), std::min(y1, r.y1)};
  }
};

// Where the lines of a text stand: their block placed in the box as the alignment puts it.
Rect InkRect(const DrawText& t, const TextBreakResult& lines) {
  const float w = std::min(lines.width, t.size.x), h = lines.height;
  const float left = t.center.x - t.size.x / 2, top = t.center.y - t.size.y / 2;
  // Alignments -1, 0 and 1 take none, half or all of the free space: a 120 px line block in a 200
  // px box starts at 0, 40 or 80. Height is not capped as width is, so 60 px of lines centred in a
  // 40 px box start 10 px above it.
  const float x = left + (t.size.x - w) * (HorizontalAlign(t.align) + 1) / 2.0f;
  const float y = top + (t.size.y - h) * (VerticalAlign(t.align) + 1) / 2.0f;
  return {x, y, x + w, y + h};
}

}  // namespace

float LegibleTextPixels(int width, int height) {
  // The tighter side decides: 540 x 1920 gives a scale of 0.5, so 16 px.
  const float scale = std::min(static_cast<float>(width) / 1080.0f, static_cast<float>(height) / 1920.0f);
  return kLegibleTextSize * scale;
}

std::vector<TextFitFault> TextsThatDoNotFit(const DrawList& list, const TextMeasurer& measurer, float legiblePixels) {
  std::vector<TextFitFault> faults;
  std::vector<Rect> clips = {{0, 0, static_cast<float>(list.width), static_cast<float>(list.height)}};
  std::vector<TextLine> lines;
  for (const DrawCommand& c : list.commands) {
    if (c.kind == DrawCommand::Kind::ClipPush) {
      // Each entry is already cut by those below it, so the last one alone is the limit in force.
      clips.push_back(clips.back().Intersect({c.clip[0], c.clip[1], c.clip[0] + c.clip[2], c.clip[1] + c.clip[3]}));
      continue;
    }
    if (c.kind == DrawCommand::Kind::ClipPop) {
      // The screen at the bottom stays, so back() is valid even after an unmatched pop.
      if (clips.size() > 1) clips.pop_back();
      continue;
    }
    if (c.kind != DrawCommand::Kind::Text || c.text.color.a <= 0) continue;
    const DrawText& t = c.text;
    const TextBreakResult r = BreakLines(measurer, t.text, t.fontPixels, t.bold, {}, t.wrap, t.size.x, lines);
    // Turned texts (none in the interface today) are only checked against their box.
    const bool upright = std::fmod(std::fabs(t.rotationDegrees), 360.0f) < 0.01f;
    const Rect ink = InkRect(t, r);
    if (upright && !clips.back().Overlaps(ink)) continue;  // not seen: scrolled away, off the screen
    auto fault = [&](std::string what) { faults.push_back({c.owner, t.text, std::move(what)}); };
    if (!r.fitsWidth)
      fault(fmt::format("a word does not fit the box's width of {:.0f} px at {:.1f} px", t.size.x, t.fontPixels));
    if (r.height > t.size.y + kSlack)
      fault(fmt::format("{} lines take {:.0f} px, the box is {:.0f} px high", lines.size(), r.height, t.size.y));
    if (t.fontPixels < legiblePixels - 0.01f)
      fault(fmt::format("set at {:.1f} px, under the legible {:.1f} px", t.fontPixels, legiblePixels));
    // With the half pixel of slack, ink ending at 100.4 passes a clip ending at 100, and 100.6 is
    // reported.
    if (upright && !clips.back().Contains(ink))
      fault(
          fmt::format("cut off: its lines reach ({:.0f}, {:.0f})-({:.0f}, {:.0f}), the {} ends at ({:.0f}, "
                      "{:.0f})-({:.0f}, {:.0f})",
                      ink.x0, ink.y0, ink.x1, ink.y1, clips.size() > 1 ? "clip" : "screen", clips.back().x0,
                      clips.back().y0, clips.back().x1, clips.back().y1));
  }
  return faults;
}

}  // namespace gh
