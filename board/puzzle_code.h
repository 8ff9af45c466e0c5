#pragma once
// Puzzle codes: a short text that names a generated puzzle fully (its size, whether its edges
// wrap, and the seed it is made from), in a form a person can read out and type, such as
// "9x9w-3F7K2Q". The format is described in docs/puzzle_codes.md.
//
//   <columns>x<rows>[w]-<five seed characters><one check character>
//
// Seed and check characters come from a 31-character alphabet without 0, O, 1, I and L. Decoding
// ignores case and surrounding blanks; anything else that is not a well-formed code is an error
// value, never an exception.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gh {

inline constexpr char kPuzzleCodeAlphabet[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr int kPuzzleCodeBase = 31;
inline constexpr int kPuzzleCodeSeedLength = 5;
// Seeds run from 0 to kPuzzleSeedCount - 1 (31^5).
inline constexpr uint32_t kPuzzleSeedCount = 28'629'151;
// Columns and rows a code may name.
inline constexpr int kPuzzleMinSide = 4;
inline constexpr int kPuzzleMaxSide = 16;

struct PuzzleSpec {
  int columns = 0;
  int rows = 0;
  bool wraps = false;
  uint32_t seed = 0;  // below kPuzzleSeedCount

  bool operator==(const PuzzleSpec&) const = default;
};

enum class PuzzleCodeError {
  None,
  Empty,           // nothing but blanks
  BadSize,         // no "<columns>x<rows>" before the dash, or no dash
  SizeOutOfRange,  // columns or rows outside kPuzzleMinSide..kPuzzleMaxSide
  BadLength,       // not six characters after the dash
  BadCharacter,    // a character outside the alphabet after the dash (0, O, 1, I and L among them)
  BadCheck,        // the check character does not match: a character mistyped or two swapped
};

struct PuzzleCodeResult {
  PuzzleCodeError error = PuzzleCodeError::None;
  PuzzleSpec spec;  // meaningful only without an error

  explicit operator bool() const { return error == PuzzleCodeError::None; }
};

// The code of a puzzle; nullopt when its size is out of range or its seed too large.
std::optional<std::string> EncodePuzzleCode(const PuzzleSpec& spec);
PuzzleCodeResult DecodePuzzleCode(std::string_view code);
// An English sentence for the log or a tool's error output.
const char* PuzzleCodeErrorText(PuzzleCodeError error);

}  // namespace gh
