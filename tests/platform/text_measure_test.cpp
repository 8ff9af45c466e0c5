#include "platform/text_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/byte_measurer.h"

namespace gh {
namespace {

using testing::ByteMeasurer;

std::vector<std::string> Lines(std::string_view text, bool wrap, float width, TextBreakResult* r = nullptr) {
  ByteMeasurer m;
  std::vector<TextLine> lines;
  TextBreakResult res = BreakLines(m, text, 1, false, {}, wrap, width, lines);
  if (r) *r = res;
  std::vector<std::string> out;
  for (const TextLine& l : lines) out.emplace_back(text.substr(l.begin, l.end - l.begin));
  return out;
}

using Strs = std::vector<std::string>;

TEST(TextMeasureTest, BreaksAtSpacesNewlinesAndCutsOnlyOverlongWords) {
  TextBreakResult r;
  EXPECT_EQ(Lines("aa bb cc", true, 5, &r), (Strs{"aa bb", "cc"}));
  EXPECT_TRUE(r.fitsWidth);
  EXPECT_EQ(r.width, 5);
  EXPECT_EQ(r.height, 2);
  EXPECT_EQ(Lines("aa  bb", true, 3), (Strs{"aa", "bb"}));       // spaces at the break vanish
  // A no-break space keeps "!" with its word: the pair goes to the next line whole.
  EXPECT_EQ(Lines("Oui aa\u00a0! b", true, 6), (Strs{"Oui", "aa\u00a0!", "b"}));
  EXPECT_EQ(Lines("aa\u202f? b", true, 6), (Strs{"aa\u202f?", "b"}));
  EXPECT_EQ(Lines("one\n\ntwo", true, 10), (Strs{"one", "", "two"}));  // an empty line stays
  EXPECT_EQ(Lines("one\r\ntwo", false, 1, &r), (Strs{"one", "two"}));
  EXPECT_FALSE(r.fitsWidth);  // unwrapped lines wider than the box
  EXPECT_EQ(Lines("abcdefg hi", true, 3, &r), (Strs{"abc", "def", "g", "hi"}));
  EXPECT_FALSE(r.fitsWidth);
  EXPECT_EQ(Lines("", true, 3, &r), (Strs{""}));
  EXPECT_EQ(r.height, 1);
  // A zero-width box still takes one character a line, never loops.
  EXPECT_EQ(Lines("ab", true, 0), (Strs{"a", "b"}));
}

// The line breaker as it was first written: greedy, measuring the whole line again for every
// word and every character tried. The breaker must find the same lines, only faster.
std::vector<TextLine> ReferenceLines(const TextMeasurer& m, std::string_view para, float px, float maxWidth) {
  std::vector<TextLine> lines;
  const float limit = maxWidth + 0.01f;
  auto isSpace = [](char32_t c) { return c == U' ' || c == U'\t'; };
  auto width = [&](size_t s, size_t e) { return m.Width(para.substr(s, e - s), px, false, {}); };
  size_t lineStart = 0, lineEnd = 0, pos = 0;
  bool lineHasWord = false;
  while (pos < para.size()) {
    size_t wordStart = pos;
    while (wordStart < para.size()) {
      size_t p = wordStart;
      if (!isSpace(NextCodePoint(para, p))) break;
      wordStart = p;
    }
    if (wordStart >= para.size()) break;
    size_t wordEnd = wordStart;
    while (wordEnd < para.size()) {
      size_t p = wordEnd;
      if (isSpace(NextCodePoint(para, p))) break;
      wordEnd = p;
    }
    if (!lineHasWord) lineStart = wordStart;
    if (width(lineStart, wordEnd) <= limit) {
      lineEnd = wordEnd;
      lineHasWord = true;
      pos = wordEnd;
      continue;
    }
    if (lineHasWord) {
      lines.push_back({lineStart, lineEnd, width(lineStart, lineEnd)});
      lineHasWord = false;
      pos = wordStart;
      continue;
    }
    size_t cut = wordStart;
    for (size_t p = wordStart; p < wordEnd;) {
      size_t next = p;
      NextCodePoint(para, next);
      if (width(wordStart, next) > limit && cut > wordStart) break;
      cut = p = next;
    }
    if (cut >= wordEnd) {
      lineStart = wordStart;
      lineEnd = wordEnd;
      lineHasWord = true;
      pos = wordEnd;
    } else {
      lines.push_back({wordStart, cut, width(wordStart, cut)});
      pos = cut;
    }
  }
  if (lineHasWord) lines.push_back({lineStart, lineEnd, width(lineStart, lineEnd)});
  if (lines.empty()) lines.push_back({0, 0, 0});
  return lines;
}

// Whole pixels and a pair that kerns closer, as a real font measures: not the sum of its
// characters' widths, but never narrower for a longer text.
class KerningMeasurer : public TextMeasurer {
 public:
  float Width(std::string_view s, float px, bool bold, std::string_view) const override {
    float w = ApproximateTextMeasurer().Width(s, px, bold, {});
    for (size_t i = 0; i + 1 < s.size(); ++i)
      if (s[i] == 'A' && s[i + 1] == 'V') w -= 0.2f * px;
    return std::ceil(w);
  }
  float LineHeight(float px, std::string_view) const override { return px; }
};

TEST(TextMeasureTest, LinesAndCutPointsAreTheGreedyBreakersOnes) {
  std::string longWord;
  for (int i = 0; i < 1200; ++i) longWord.push_back(static_cast<char>('a' + i % 26));
  std::string cyrillic;
  for (int i = 0; i < 200; ++i) cyrillic += i % 2 ? "\xD0\x96" : "\xD1\x8B";  // two-byte letters
  const std::vector<std::string> texts = {
      "aa bb cc",
      "Tap a tile to turn it. Turn the highlighted tiles so that the wires join up.",
      "AVAVAVAVAVAV AVA VAVAVAVAVAVAVAVAVAVAVA WAVE",
      "short " + longWord + " tail words after it",
      longWord,
      cyrillic + " " + cyrillic.substr(0, 60),
      "\xF0\x9F\x99\x82\xF0\x9F\x99\x82 emoji\xFF\xFE bad bytes \xE2\x82",
      "   leading and trailing spaces   ",
  };
  ByteMeasurer bytes;
  ApproximateTextMeasurer approximate;
  KerningMeasurer kerning;
  for (const TextMeasurer* m : std::initializer_list<const TextMeasurer*>{&bytes, &approximate, &kerning})
    for (const std::string& text : texts)
      for (float width : {0.0f, 7.0f, 40.0f, 133.0f, 490.0f, 5000.0f}) {
        SCOPED_TRACE(::testing::Message() << text.substr(0, 30) << " in " << width);
        std::vector<TextLine> lines;
        const float px = m == &bytes ? 1 : 20;
        TextBreakResult r = BreakLines(*m, text, px, false, {}, true, width, lines);
        const std::vector<TextLine> expected = ReferenceLines(*m, text, px, width);
        ASSERT_EQ(lines.size(), expected.size());
        for (size_t i = 0; i < lines.size(); ++i) {
          EXPECT_EQ(lines[i].begin, expected[i].begin) << "line " << i;
          EXPECT_EQ(lines[i].end, expected[i].end) << "line " << i;
          EXPECT_EQ(lines[i].width, expected[i].width) << "line " << i;
        }
        float widest = 0;
        for (const TextLine& l : expected) widest = std::max(widest, l.width);
        EXPECT_EQ(r.width, widest);
      }
  // A long word in a narrow box: every cut at a code point, none inside a two-byte letter.
  std::vector<TextLine> lines;
  BreakLines(approximate, cyrillic, 20, false, {}, true, 100, lines);
  ASSERT_GT(lines.size(), 10u);
  for (const TextLine& l : lines) EXPECT_EQ((l.end - l.begin) % 2, 0u);
  EXPECT_EQ(lines.back().end, cyrillic.size());
}

TEST(TextMeasureTest, CodePointsDecodeAndBadBytesCountOnce) {
  std::string s = "A\xD0\x9C\xE2\x82\xAC\xF0\x9F\x99\x82\xFF\xC3";  // A, M (Cyrillic), euro, emoji, bad, cut
  std::vector<char32_t> cps;
  for (size_t pos = 0; pos < s.size();) cps.push_back(NextCodePoint(s, pos));
  EXPECT_EQ(cps, (std::vector<char32_t>{U'A', 0x041C, 0x20AC, 0x1F642, 0xFFFD, 0xFFFD}));
  // The approximate measurer widens with the text and with bold.
  ApproximateTextMeasurer m;
  EXPECT_GT(m.Width("WWW", 20, false, {}), m.Width("iii", 20, false, {}));
  EXPECT_GT(m.Width("Play", 20, true, {}), m.Width("Play", 20, false, {}));
  EXPECT_NEAR(m.Width("Play", 40, false, {}), 2 * m.Width("Play", 20, false, {}), 1e-4f);
}

TEST(TextMeasureTest, FitFindsTheLargestWholeSizeAndFallsBackToTheMinimum) {
  ByteMeasurer m;
  std::vector<TextLine> scratch;
  // "abcd" needs 4 units a size: in a 100 x 50 box at most 25.
  EXPECT_EQ(FitFontSize(m, "abcd", 5, 60, 100, 50, 1, false, {}, true, scratch), 25);
  // Measured at two pixels a unit, the answer in units is the same.
  EXPECT_EQ(FitFontSize(m, "abcd", 5, 60, 100, 50, 2, false, {}, true, scratch), 25);
  // Capped by the maximum, floored by the minimum.
  EXPECT_EQ(FitFontSize(m, "a", 5, 30, 100, 50, 1, false, {}, true, scratch), 30);
  EXPECT_EQ(FitFontSize(m, "abcdefghijklmnopqrstuvwxyz", 8, 30, 100, 50, 1, false, {}, true, scratch), 8);
}

TEST(TextMeasureTest, RichTextTagsAreRemovedAndOtherAngleBracketsKept) {
  std::string out;
  StripRichText("<b>Bold</b> <color=#FF0000>red</color> <size=40>big</size> <I>x</I>", out);
  EXPECT_EQ(out, "Bold red big x");
  StripRichText("1 < 2 and 3 > 2, <tag>, <b", out);
  EXPECT_EQ(out, "1 < 2 and 3 > 2, <tag>, <b");
}

}  // namespace
}  // namespace gh
