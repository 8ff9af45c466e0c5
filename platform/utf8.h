#pragma once
// The one UTF-8 decoder of the program: the save reader, the preference store and text
// measurement all read text through it, so they agree on what is valid. A sequence is
// valid when it is the shortest form of a code point up to U+10FFFF that is not a
// surrogate; anything else is one invalid byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gh {

struct Utf8Sequence {
  char32_t codePoint = 0;
  size_t length = 0;  // 0: the first byte does not start a valid sequence
};

// Decodes the sequence that starts `bytes` (which is not empty).
inline Utf8Sequence DecodeUtf8(std::string_view bytes) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char c = byte(0);
  if (c < 0x80) return {c, 1};
  size_t length;
  char32_t cp;
  if ((c & 0xE0) == 0xC0) {
    length = 2, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3, cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4, cp = c & 0x07;
  } else {
    return {};
  }
  if (length > bytes.size()) return {};
  for (size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (byte(k) & 0x3F);
  }
  static constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, length};
}

inline bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = DecodeUtf8(text.substr(i)).length;
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Appends the UTF-8 form of `cp` (a code point up to U+10FFFF).
inline void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace gh
