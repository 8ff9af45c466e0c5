#include "board/puzzle_code.h"

#include <array>

namespace gh {

namespace {

// Value of an alphabet character (upper or lower case), or -1.
int AlphabetValue(char ch) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  for (int i = 0; i < kPuzzleCodeBase; ++i)
    if (kPuzzleCodeAlphabet[i] == ch) return i;
  return -1;
}

int SizePartValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch == 'x') return 10;
  return ch == 'w' ? 11 : 12;
}

// The check character's value over the canonical text before it: the characters of the size part
// count as 0-9 for digits, 10 for 'x', 11 for 'w', 12 for '-', the seed characters as their
// alphabet values; the i-th character (from 1) is weighed by i. Codes are shorter than 31
// characters, so every weight differs modulo 31: one changed character or two neighbours swapped
// always change the sum.
int CheckValue(std::string_view head) {
  const size_t dash = head.find('-');
  int sum = 0;
  for (size_t i = 0; i < head.size(); ++i) {
    const char ch = head[i];
    const int v = i > dash ? AlphabetValue(ch) : SizePartValue(ch);
    sum = (sum + static_cast<int>(i + 1) * v) % kPuzzleCodeBase;
  }
  return sum;
}

bool SideInRange(int side) { return side >= kPuzzleMinSide && side <= kPuzzleMaxSide; }

// A decimal number of one or two digits without a leading zero, or -1.
int ParseSide(std::string_view text) {
  if (text.empty() || text.size() > 2 || text[0] == '0') return -1;
  int v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return -1;
    v = v * 10 + (ch - '0');
  }
  return v;
}

}  // namespace

std::optional<std::string> EncodePuzzleCode(const PuzzleSpec& spec) {
  if (!SideInRange(spec.columns) || !SideInRange(spec.rows) || spec.seed >= kPuzzleSeedCount) return std::nullopt;
  std::string code = std::to_string(spec.columns) + "x" + std::to_string(spec.rows) + (spec.wraps ? "w" : "") + "-";
  std::array<char, kPuzzleCodeSeedLength> digits{};
  uint32_t seed = spec.seed;
  for (int i = kPuzzleCodeSeedLength - 1; i >= 0; --i) {
    digits[static_cast<size_t>(i)] = kPuzzleCodeAlphabet[seed % kPuzzleCodeBase];
    seed /= kPuzzleCodeBase;
  }
  code.append(digits.begin(), digits.end());
  code += kPuzzleCodeAlphabet[CheckValue(code)];
  return code;
}

PuzzleCodeResult DecodePuzzleCode(std::string_view code) {
  auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
  while (!code.empty() && blank(code.front())) code.remove_prefix(1);
  while (!code.empty() && blank(code.back())) code.remove_suffix(1);
  PuzzleCodeResult out;
  if (code.empty()) {
    out.error = PuzzleCodeError::Empty;
    return out;
  }
  // The size part, lower-cased.
  const size_t dash = code.find('-');
  if (dash == std::string_view::npos) {
    out.error = PuzzleCodeError::BadSize;
    return out;
  }
  std::string size;
  for (char ch : code.substr(0, dash)) size += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
  const bool wraps = !size.empty() && size.back() == 'w';
  if (wraps) size.pop_back();
  const size_t x = size.find('x');
  const int columns = x == std::string::npos ? -1 : ParseSide(std::string_view(size).substr(0, x));
  const int rows = x == std::string::npos ? -1 : ParseSide(std::string_view(size).substr(x + 1));
  if (columns < 0 || rows < 0) {
    out.error = PuzzleCodeError::BadSize;
    return out;
  }
  if (!SideInRange(columns) || !SideInRange(rows)) {
    out.error = PuzzleCodeError::SizeOutOfRange;
    return out;
  }
  const std::string_view tail = code.substr(dash + 1);
  if (tail.size() != kPuzzleCodeSeedLength + 1) {
    out.error = PuzzleCodeError::BadLength;
    return out;
  }
  uint32_t seed = 0;
  for (char ch : tail) {
    if (AlphabetValue(ch) < 0) {
      out.error = PuzzleCodeError::BadCharacter;
      return out;
    }
  }
  for (size_t i = 0; i < kPuzzleCodeSeedLength; ++i)
    seed = seed * kPuzzleCodeBase + static_cast<uint32_t>(AlphabetValue(tail[i]));
  const PuzzleSpec spec{columns, rows, wraps, seed};
  const std::optional<std::string> canonical = EncodePuzzleCode(spec);
  if (!canonical || AlphabetValue(tail.back()) != AlphabetValue(canonical->back())) {
    out.error = PuzzleCodeError::BadCheck;
    return out;
  }
  out.spec = spec;
  return out;
}

const char* PuzzleCodeErrorText(PuzzleCodeError error) {
  switch (error) {
    case PuzzleCodeError::None: return "the code is valid";
    case PuzzleCodeError::Empty: return "the code is empty";
    case PuzzleCodeError::BadSize: return "the code does not start with a size such as 9x9 or 9x9w and a dash";
    case PuzzleCodeError::SizeOutOfRange: return "the code names a board size that is not made (4 to 16 a side)";
    case PuzzleCodeError::BadLength: return "the code needs six characters after the dash";
    case PuzzleCodeError::BadCharacter:
      return "the code holds a character that codes never use (codes use no 0, O, 1, I or L)";
    case PuzzleCodeError::BadCheck: return "the code's last character does not match: a character is mistyped";
  }
  return "the code is not valid";
}

}  // namespace gh
