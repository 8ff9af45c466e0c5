/*
 * Runs one table of byte strings through the UTF-8 decoder, validator, encoder, text measurer and
 * save reader to check that they agree. Each row lists the code points a lenient reader yields,
 * and the strict functions' expected results are derived from that same list, so a new row reaches
 * both tests.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/nrbf.h"
#include "platform/text_measure.h"

namespace gh {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::vector<char32_t> codePoints;  // as read: each invalid byte is one U+FFFD
};

// Doubles as the mark of invalid input, so no row may hold a correctly encoded U+FFFD: it would be
// expected to fail validation.
constexpr char32_t kBad = 0xFFFD;

const std::vector<Utf8Case>& Cases() {
  // The last row splits its literal because A is a hex digit and would otherwise be read as part
  // of the escape before it.
  static const std::vector<Utf8Case> cases = {
      {"ASCII", "A~", {U'A', U'~'}},
      {"shortest two-byte", "\xC2\x80", {0x80}},
      {"longest two-byte", "\xDF\xBF", {0x7FF}},
      {"shortest three-byte", "\xE0\xA0\x80", {0x800}},
      {"just below the surrogates", "\xED\x9F\xBF", {0xD7FF}},
      {"just above the surrogates", "\xEE\x80\x80", {0xE000}},
      {"shortest four-byte", "\xF0\x90\x80\x80", {0x10000}},
      {"the last code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"Cyrillic and an emoji", "\xD0\x9C\xF0\x9F\x99\x82", {0x041C, 0x1F642}},
      {"lone continuation byte", "\x80", {kBad}},
      {"overlong NUL", std::string("\xC0\x80", 2), {kBad, kBad}},
      {"overlong two-byte", "\xC1\xBF", {kBad, kBad}},
      {"overlong three-byte", "\xE0\x9F\xBF", {kBad, kBad, kBad}},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", {kBad, kBad, kBad, kBad}},
      {"surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
      {"five-byte form", "\xF8\x88\x80\x80\x80", {kBad, kBad, kBad, kBad, kBad}},
      {"byte FF", "\xFF", {kBad}},
      {"cut at the end", "A\xE2\x82", {U'A', kBad, kBad}},
      {"continuation missing in the middle", "\xE2(\xA1", {kBad, U'(', kBad}},
      {"lead byte before ASCII", "\xC3"
                                 "A",
       {kBad, U'A'}},
  };
  return cases;
}

std::string Encode(const std::vector<char32_t>& codePoints) {
  std::string out;
  for (char32_t cp : codePoints) AppendUtf8(out, cp);
  return out;
}

TEST(Utf8Test, DecoderValidityAndEncoderAgreeOnEveryCase) {
  for (const Utf8Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const bool valid = std::find(c.codePoints.begin(), c.codePoints.end(), kBad) == c.codePoints.end();
    EXPECT_EQ(IsValidUtf8(c.bytes), valid);
    const Utf8Sequence first = DecodeUtf8(c.bytes);
    // Only the first sequence is decoded, and length 0 reports a bad one. "Cut at the end" still
    // gives A with length 1, though the whole string is invalid.
    if (c.codePoints.front() == kBad) {
      EXPECT_EQ(first.length, 0u);
    } else {
      EXPECT_EQ(first.codePoint, c.codePoints.front());
      EXPECT_EQ(Encode({first.codePoint}), c.bytes.substr(0, first.length));
    }
    // Invalid rows cannot round-trip: the lone byte 80 would come back as EF BF BD.
    if (valid) {
      EXPECT_EQ(Encode(c.codePoints), c.bytes);
    }
  }
}

TEST(Utf8Test, TextMeasurementAndTheSaveReaderReadTheSameCodePoints) {
  for (const Utf8Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::vector<char32_t> measured;
    // NextCodePoint moves pos itself and must advance even on a bad byte, or this loop would not
    // end.
    for (size_t pos = 0; pos < c.bytes.size();) measured.push_back(NextCodePoint(c.bytes, pos));
    EXPECT_EQ(measured, c.codePoints);

    // A stream whose root is this string: header, the string record, the end.
    std::vector<uint8_t> stream = {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 6, 1, 0, 0, 0};
    // The length counts bytes, not characters: 6 for the Cyrillic and emoji row. One byte is
    // enough only while rows stay under 128 bytes.
    stream.push_back(static_cast<uint8_t>(c.bytes.size()));
    stream.insert(stream.end(), c.bytes.begin(), c.bytes.end());
    stream.push_back(11);
    const nrbf::Document doc = nrbf::Read(stream);
    // The reader is expected to replace bad bytes rather than reject the stream, so its text can
    // be longer than the input.
    EXPECT_EQ(doc.TextOf(doc.At(doc.root)), Encode(c.codePoints));
  }
}

}  // namespace
}  // namespace gh
