// Puzzle codes: what a good code decodes to, the error each kind of bad code gets, and the check
// character catching the typing mistakes people make.
#include "board/puzzle_code.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace gh {
namespace {

// Takes each spec through EncodePuzzleCode and DecodePuzzleCode and expects an equal spec back,
// then checks the text itself, since a round trip alone would also pass if both sides changed the
// format together.
TEST(PuzzleCode, EncodesAndDecodesBackForEverySizeAndSeedRange) {
  // Seeds are written in base 31, so 31 and 961 (31 * 31) are the first seeds to carry into the
  // second and third character from the right. The rest cover both ends of the seed range and
  // sides at both limits.
  const PuzzleSpec specs[] = {
      {5, 5, false, 0},
      {7, 7, true, 1},
      {9, 9, true, 31},
      {8, 12, false, 961},
      {10, 14, true, 123456},
      {16, 4, false, kPuzzleSeedCount - 1},
      {kPuzzleMinSide, kPuzzleMaxSide, true, 28'000'000},
  };
  for (const PuzzleSpec& spec : specs) {
    const std::optional<std::string> code = EncodePuzzleCode(spec);
    ASSERT_TRUE(code.has_value());
    SCOPED_TRACE(*code);
    const PuzzleCodeResult back = DecodePuzzleCode(*code);
    ASSERT_EQ(back.error, PuzzleCodeError::None);
    EXPECT_EQ(back.spec, spec);
    // Six characters from the alphabet after the size and the dash.
    const size_t dash = code->find('-');
    EXPECT_EQ(code->substr(0, dash),
              std::to_string(spec.columns) + "x" + std::to_string(spec.rows) + (spec.wraps ? "w" : ""));
    EXPECT_EQ(code->size() - dash - 1, 6u);
    // The search starts after the dash and runs to the end, so the check character must come from
    // the alphabet as well.
    EXPECT_EQ(code->find_first_not_of(kPuzzleCodeAlphabet, dash + 1), std::string::npos);
  }
  // The seed is written most significant character first.
  EXPECT_EQ(EncodePuzzleCode({9, 9, true, 0})->substr(0, 10), "9x9w-22222");
  // Ten characters cover "9x9w-" and the five of the seed; the check character that follows is
  // left out of the comparison.
  EXPECT_EQ(EncodePuzzleCode({9, 9, true, 1})->substr(0, 10), "9x9w-22223");
  EXPECT_EQ(EncodePuzzleCode({9, 9, true, kPuzzleSeedCount - 1})->substr(0, 10), "9x9w-ZZZZZ");
}

// The examples of docs/puzzle_codes.md, worked out by hand from its description of the check.
TEST(PuzzleCode, TheDocumentedExamples) {
  // Worked through for 5F4Z4, with 2 standing for 0 and Z for 30: the digits are 3, 13, 2, 30, 2,
  // and 3*923521 + 13*29791 + 2*961 + 30*31 + 2 = 3160700. The last character, K, is the check.
  const struct {
    const char* code;
    PuzzleSpec spec;
  } cases[] = {
      {"9x9w-5F4Z4K", {9, 9, true, 3'160'700}},
      {"5x5-222236", {5, 5, false, 1}},
      {"10x14w-266GGG", {10, 14, true, 123'456}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const PuzzleCodeResult r = DecodePuzzleCode(c.code);
    ASSERT_TRUE(r) << PuzzleCodeErrorText(r.error);
    EXPECT_EQ(r.spec, c.spec);
    EXPECT_EQ(EncodePuzzleCode(c.spec), c.code);
  }
}

// Each spec breaks one limit by one: 3 columns, 17 rows, and the seed just after the last one that
// encodes.
TEST(PuzzleCode, NothingOutsideTheRangeIsEncoded) {
  EXPECT_FALSE(EncodePuzzleCode({3, 9, false, 0}));
  EXPECT_FALSE(EncodePuzzleCode({9, 17, false, 0}));
  EXPECT_FALSE(EncodePuzzleCode({9, 9, false, kPuzzleSeedCount}));
}

TEST(PuzzleCode, ReadsCodesAsPeopleTypeThem) {
  const std::string code = *EncodePuzzleCode({10, 14, true, 4242});
  std::string lower = code;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a plain char can hold.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  std::string upper = code;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // The size's x and w change case along with the rest, and blanks, tabs and newlines around the
  // code are ignored.
  for (const std::string& typed : {lower, upper, "  " + code + "\n", "\t" + lower + " "}) {
    SCOPED_TRACE(typed);
    const PuzzleCodeResult r = DecodePuzzleCode(typed);
    ASSERT_TRUE(r);
    // The extra parentheses keep the macro from splitting the braced spec at its commas.
    EXPECT_EQ(r.spec, (PuzzleSpec{10, 14, true, 4242}));
  }
}

TEST(PuzzleCode, BadCodesGetTheirOwnError) {
  const std::string good = *EncodePuzzleCode({9, 9, true, 777});  // 9x9w-22R3?
  // Skips the five characters of "9x9w-", leaving the five seed characters and the check.
  const std::string tail = good.substr(5);
  struct Case {
    std::string code;
    PuzzleCodeError error;
  };
  // Grouped by the error expected. A size with too many digits is BadSize, while a well-formed one
  // beyond the limits is SizeOutOfRange. The two-byte \xc3\xa9 replaces two characters, so the
  // length stays six and the character is what gets reported. The last two rows show that the
  // check also covers the size and the wrap flag.
  const Case cases[] = {
      {"", PuzzleCodeError::Empty},
      {"   ", PuzzleCodeError::Empty},
      {tail, PuzzleCodeError::BadSize},
      {"9x9w" + tail, PuzzleCodeError::BadSize},
      {"-" + tail, PuzzleCodeError::BadSize},
      {"9-" + tail, PuzzleCodeError::BadSize},
      {"9y9-" + tail, PuzzleCodeError::BadSize},
      {"x9-" + tail, PuzzleCodeError::BadSize},
      {"9x-" + tail, PuzzleCodeError::BadSize},
      {"09x9-" + tail, PuzzleCodeError::BadSize},
      {"9x9ww-" + tail, PuzzleCodeError::BadSize},
      {"123x9-" + tail, PuzzleCodeError::BadSize},
      {"9x9 w-" + tail, PuzzleCodeError::BadSize},
      {"99999999999999999999x9-" + tail, PuzzleCodeError::BadSize},
      {"3x9-" + tail, PuzzleCodeError::SizeOutOfRange},
      {"9x17w-" + tail, PuzzleCodeError::SizeOutOfRange},
      {"9x9w-", PuzzleCodeError::BadLength},
      {"9x9w-" + tail.substr(1), PuzzleCodeError::BadLength},
      {"9x9w-" + tail + "2", PuzzleCodeError::BadLength},
      {"9x9w-" + tail.substr(0, 5) + "-", PuzzleCodeError::BadCharacter},
      {"9x9w-0" + tail.substr(1), PuzzleCodeError::BadCharacter},
      {"9x9w-O" + tail.substr(1), PuzzleCodeError::BadCharacter},
      {"9x9w-1" + tail.substr(1), PuzzleCodeError::BadCharacter},
      {"9x9w-I" + tail.substr(1), PuzzleCodeError::BadCharacter},
      {"9x9w-l" + tail.substr(1), PuzzleCodeError::BadCharacter},
      {"9x9w-" + tail.substr(0, 2) + "\xc3\xa9" + tail.substr(4), PuzzleCodeError::BadCharacter},
      {"9x9-" + tail, PuzzleCodeError::BadCheck},   // the same seed without wrapping
      {"9x7w-" + tail, PuzzleCodeError::BadCheck},  // or of another size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const PuzzleCodeResult r = DecodePuzzleCode(c.code);
    EXPECT_EQ(r.error, c.error);
    EXPECT_FALSE(r);
    EXPECT_STRNE(PuzzleCodeErrorText(r.error), PuzzleCodeErrorText(PuzzleCodeError::None));
  }
}

// Every code of a few, with each character after the dash changed to every other character of the
// alphabet, and with each two neighbours swapped: the check character catches them all.
TEST(PuzzleCode, TheCheckCharacterCatchesOneMistypedCharacterOrASwap) {
  for (const PuzzleSpec& spec : {PuzzleSpec{5, 5, false, 12345}, PuzzleSpec{10, 14, true, 20'000'000}}) {
    const std::string code = *EncodePuzzleCode(spec);
    const size_t dash = code.find('-');
    // Runs through the last position too, so a mistyped check character is tried like the others.
    for (size_t i = dash + 1; i < code.size(); ++i) {
      for (const char* a = kPuzzleCodeAlphabet; *a; ++a) {
        if (*a == code[i]) continue;
        std::string typo = code;
        typo[i] = *a;
        EXPECT_EQ(DecodePuzzleCode(typo).error, PuzzleCodeError::BadCheck) << typo;
      }
      // Swapping equal neighbours gives back the same valid code: seed 12345 is written 22EV9, so
      // its leading pair is passed over. The last character has no right neighbour, but is itself
      // swapped with the one before it.
      if (i + 1 < code.size() && code[i] != code[i + 1]) {
        std::string swapped = code;
        std::swap(swapped[i], swapped[i + 1]);
        EXPECT_EQ(DecodePuzzleCode(swapped).error, PuzzleCodeError::BadCheck) << swapped;
      }
    }
  }
}

}  // namespace
}  // namespace gh
