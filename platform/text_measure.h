#pragma once
// Text measurement and line breaking.
//
// Automatic text sizing has to know how wide a text is before anything is drawn, and
// the backend that draws it must break it into the same lines. So both go through one
// TextMeasurer and one line breaker here. The default measurer is an approximation
// (fixed advance per character class) good enough for headless runs and tests; the
// SDL backend installs one that asks the real font.
//
// Sizes are pixels at the size asked for. Texts are UTF-8; invalid bytes count as one
// character each and never stop the measurement.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Advance width of `utf8` set on one line (no breaking; '\n' is not expected here).
  // `font` names the font (or font asset) of the widget; empty means the default font.
  virtual float Width(std::string_view utf8, float fontPixels, bool bold, std::string_view font) const = 0;
  // Distance from one baseline to the next.
  virtual float LineHeight(float fontPixels, std::string_view font) const = 0;

  // The measurer in force: the one installed last, or the approximate default.
  static const TextMeasurer& Current();
  // Installs `measurer` (not owned; must outlive its use). nullptr restores the default.
  static void SetCurrent(const TextMeasurer* measurer);
  // Counts the installs: what was measured under another count may not hold now.
  static uint64_t Installs();
};

// Advance widths by character class: narrow punctuation, spaces, wide capitals, CJK.
// Deterministic, so tests that fit texts get the same answer on every machine.
class ApproximateTextMeasurer : public TextMeasurer {
 public:
  float Width(std::string_view utf8, float fontPixels, bool bold, std::string_view font) const override;
  float LineHeight(float fontPixels, std::string_view font) const override;
  // Width of one code point, in ems.
  static float AdvanceEm(char32_t codePoint, bool bold);
};

// One line of a broken text: bytes [begin, end) of the text, without the trailing
// spaces or newline that ended it.
struct TextLine {
  size_t begin = 0;
  size_t end = 0;
  float width = 0;
};

struct TextBreakResult {
  float width = 0;   // widest line
  float height = 0;  // lines x line height
  // False when a single word had to be cut between characters to fit the width, or
  // (without wrapping) a line is wider than `maxWidth`.
  bool fitsWidth = true;
};

// Breaks `text` into lines. '\n' always breaks. With `wrap`, lines break at spaces so
// that none is wider than `maxWidth`; a word wider than the whole line is cut between
// characters. Without `wrap` only newlines break. `lines` is cleared first and reused,
// so a caller that keeps it allocates nothing once warmed up.
TextBreakResult BreakLines(const TextMeasurer& measurer, std::string_view text, float fontPixels, bool bold,
                           std::string_view font, bool wrap, float maxWidth, std::vector<TextLine>& lines);

// Automatic sizing: the largest whole font size in [minSize, maxSize] (in the same
// units as the box) at which the text fits the box, measured at `pixelsPerUnit`
// screen pixels per unit so that the answer matches what is drawn. When even
// `minSize` does not fit, `minSize`. `scratch` is reused line storage.
float FitFontSize(const TextMeasurer& measurer, std::string_view text, float minSize, float maxSize,
                  float boxWidth, float boxHeight, float pixelsPerUnit, bool bold, std::string_view font,
                  bool wrap, std::vector<TextLine>& scratch);

// FitFontSize with the measurer in force, remembered by everything the answer depends on
// (text, font, bounds, box, scale, weight, wrapping), so a layout that comes back (a window
// resized and back, a phone turned and back) measures nothing again. A new measurer
// installed forgets them all.
float RememberedFitFontSize(std::string_view text, float minSize, float maxSize, float boxWidth, float boxHeight,
                            float pixelsPerUnit, bool bold, std::string_view font, bool wrap);

// Rich-text markup (<b>, <i>, <color=...>, <size=...> and their closing tags) removed,
// so the text measures and draws as its visible characters. Anything that is not one
// of those tags is kept as it is. `out` is overwritten.
void StripRichText(std::string_view text, std::string& out);

// Decodes one code point at `pos` and advances `pos`; invalid bytes give U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& pos);

}  // namespace gh
