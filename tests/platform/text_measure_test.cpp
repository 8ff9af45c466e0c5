#include "platform/text_measure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gh {
namespace {

// One unit per byte at size 1; lines one unit apart.
class ByteMeasurer : public TextMeasurer {
 public:
  float Width(std::string_view s, float px, bool, std::string_view) const override {
    return static_cast<float>(s.size()) * px;
  }
  float LineHeight(float px, std::string_view) const override { return px; }
};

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
