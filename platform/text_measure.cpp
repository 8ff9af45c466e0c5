#include "platform/text_measure.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/utf8.h"

namespace gh {

namespace {

const ApproximateTextMeasurer& DefaultMeasurer() {
  static const ApproximateTextMeasurer measurer;
  return measurer;
}

const TextMeasurer*& CurrentSlot() {
  static const TextMeasurer* current = nullptr;
  return current;
}

std::atomic<uint64_t>& InstallCount() {
  static std::atomic<uint64_t> count{0};
  return count;
}

// Where a line may break. The no-break spaces (U+00A0, U+202F: French puts them before
// "!", "?" and ":" and inside guillemets) measure as blanks but hold their words together.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

const TextMeasurer& TextMeasurer::Current() {
  const TextMeasurer* m = CurrentSlot();
  return m ? *m : DefaultMeasurer();
}

void TextMeasurer::SetCurrent(const TextMeasurer* measurer) {
  CurrentSlot() = measurer;
  ++InstallCount();
}

uint64_t TextMeasurer::Installs() { return InstallCount().load(); }

char32_t NextCodePoint(std::string_view text, size_t& pos) {
  const Utf8Sequence c = DecodeUtf8(text.substr(pos));
  if (c.length == 0) {
    ++pos;
    return 0xFFFD;
  }
  pos += c.length;
  return c.codePoint;
}

float ApproximateTextMeasurer::AdvanceEm(char32_t c, bool bold) {
  float em;
  if (c == U' ' || c == 0x00A0) {
    em = 0.32f;
  } else if (c == 0x202F) {
    em = 0.2f;
  } else if (c == U'i' || c == U'l' || c == U'j' || c == U'!' || c == U'.' || c == U',' || c == U':' || c == U';' ||
             c == U'\'' || c == U'|' || c == U'I') {
    em = 0.28f;
  } else if (c == U'm' || c == U'w' || c == U'M' || c == U'W' || c == U'@') {
    em = 0.86f;
  } else if ((c >= U'A' && c <= U'Z') || (c >= 0x0410 && c <= 0x042F) || c == 0x0401) {
    em = 0.68f;  // Latin and Cyrillic capitals
  } else if (c >= U'0' && c <= U'9') {
    em = 0.64f;
  } else if (c >= 0x2E80 && c <= 0xFFEF) {
    em = 1.0f;  // CJK and full-width forms
  } else {
    em = 0.56f;
  }
  return bold ? em * 1.08f : em;
}

float ApproximateTextMeasurer::Width(std::string_view utf8, float fontPixels, bool bold, std::string_view) const {
  float em = 0;
  for (size_t pos = 0; pos < utf8.size();) em += AdvanceEm(NextCodePoint(utf8, pos), bold);
  return em * fontPixels;
}

float ApproximateTextMeasurer::LineHeight(float fontPixels, std::string_view) const { return fontPixels * 1.17f; }

namespace {

// Whether `text` is wider than `limit`, measuring no more of it than it takes to tell. Widths
// grow as characters are added (a measurer never makes a text narrower by lengthening it), so
// once a prefix is too wide the whole is. The first `known` bytes are known to fit; prefixes
// from twice that length on are tried, each twice the last, so a long word costs a few times
// the part of it that fits a line, however long the rest of it is, and a line of short words
// is measured once per word as before.
bool WiderThan(const TextMeasurer& m, std::string_view text, float px, bool bold, std::string_view font, float limit,
               size_t known) {
  constexpr size_t kFirstProbe = 256;  // bytes; most lines are shorter
  size_t probe = std::max(kFirstProbe, 2 * known);
  for (size_t end = 0; probe < text.size();) {
    while (end < probe) NextCodePoint(text, end);  // to the next code point boundary
    if (end >= text.size()) break;
    if (m.Width(text.substr(0, end), px, bold, font) > limit) return true;
    probe = 2 * end;
  }
  return m.Width(text, px, bold, font) > limit;
}

// Advances `pos` by up to `n` code points, not past `end`; returns how many it moved.
size_t Advance(std::string_view text, size_t& pos, size_t end, size_t n) {
  size_t moved = 0;
  while (moved < n && pos < end) {
    NextCodePoint(text, pos);
    ++moved;
  }
  return moved;
}

// Where a word wider than the line is cut: the end of its longest prefix of code points that is
// no wider than `limit`, and at least its first code point. Widths grow with the prefix, so the
// prefix is found by doubling and then halving its length: O(n log n) code points measured for a
// cut of n, where trying one more code point at a time costs O(n^2).
size_t CutPoint(const TextMeasurer& m, std::string_view word, float px, bool bold, std::string_view font,
                float limit) {
  size_t fits = 0;
  NextCodePoint(word, fits);  // the first code point is always taken
  size_t over = std::string_view::npos;
  for (size_t step = 1; fits < word.size(); step *= 2) {
    size_t next = fits;
    Advance(word, next, word.size(), step);
    if (m.Width(word.substr(0, next), px, bold, font) > limit) {
      over = next;
      break;
    }
    fits = next;
  }
  if (over == std::string_view::npos) return fits;
  // fits is no wider than the limit and over is: halve the code points between them.
  size_t between = 0;
  for (size_t p = fits; p < over; ++between) NextCodePoint(word, p);
  while (between > 1) {
    size_t mid = fits;
    const size_t half = Advance(word, mid, over, between / 2);
    if (m.Width(word.substr(0, mid), px, bold, font) > limit) {
      over = mid;
      between = half;
    } else {
      fits = mid;
      between -= half;
    }
  }
  return fits;
}

}  // namespace

TextBreakResult BreakLines(const TextMeasurer& m, std::string_view text, float px, bool bold, std::string_view font,
                           bool wrap, float maxWidth, std::vector<TextLine>& lines) {
  lines.clear();
  TextBreakResult result;
  // A small tolerance: a box sized to the text must not wrap it because of rounding.
  const float limit = maxWidth + 0.01f;

  size_t paraStart = 0;
  while (true) {
    size_t nl = text.find('\n', paraStart);
    size_t paraEnd = nl == std::string_view::npos ? text.size() : nl;
    std::string_view para = text.substr(paraStart, paraEnd - paraStart);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);

    const size_t linesBefore = lines.size();
    if (!wrap) {
      float w = m.Width(para, px, bold, font);
      lines.push_back({paraStart, paraStart + para.size(), w});
      if (w > limit) result.fitsWidth = false;
    } else {
      // Greedy: take words while they fit; a word wider than a line is cut.
      size_t lineStart = 0;   // within para
      size_t lineEnd = 0;     // end of the last word that fit
      size_t pos = 0;
      bool lineHasWord = false;
      // The word being cut: its end is found once, not again after every cut.
      size_t cutWordEnd = 0;
      auto flush = [&](size_t s, size_t e) {
        std::string_view seg = para.substr(s, e - s);
        lines.push_back({paraStart + s, paraStart + e, m.Width(seg, px, bold, font)});
      };
      while (pos < para.size()) {
        // Skip spaces between words.
        size_t wordStart = pos;
        while (wordStart < para.size()) {
          size_t p = wordStart;
          if (!IsSpace(NextCodePoint(para, p))) break;
          wordStart = p;
        }
        if (wordStart >= para.size()) break;
        size_t wordEnd = wordStart;
        if (wordStart < cutWordEnd) {
          wordEnd = cutWordEnd;
        } else {
          while (wordEnd < para.size()) {
            size_t p = wordEnd;
            if (IsSpace(NextCodePoint(para, p))) break;
            wordEnd = p;
          }
        }
        if (!lineHasWord) lineStart = wordStart;
        const size_t known = lineHasWord ? lineEnd - lineStart : 0;
        if (!WiderThan(m, para.substr(lineStart, wordEnd - lineStart), px, bold, font, limit, known)) {
          lineEnd = wordEnd;
          lineHasWord = true;
          pos = wordEnd;
          continue;
        }
        if (lineHasWord) {
          // The word goes to the next line.
          flush(lineStart, lineEnd);
          lineHasWord = false;
          pos = wordStart;
          continue;
        }
        // A single word wider than the line: cut it between characters.
        result.fitsWidth = false;
        const size_t cut = wordStart + CutPoint(m, para.substr(wordStart, wordEnd - wordStart), px, bold, font, limit);
        if (cut >= wordEnd) {
          lineStart = wordStart;
          lineEnd = wordEnd;
          lineHasWord = true;
          pos = wordEnd;
        } else {
          flush(wordStart, cut);
          cutWordEnd = wordEnd;
          pos = cut;
        }
      }
      if (lineHasWord) flush(lineStart, lineEnd);
      // An empty paragraph (or one of spaces only) still takes a line.
      if (lines.size() == linesBefore) lines.push_back({paraStart, paraStart, 0});
    }
    if (nl == std::string_view::npos) break;
    paraStart = nl + 1;
  }
  for (const TextLine& l : lines) result.width = std::max(result.width, l.width);
  result.height = static_cast<float>(lines.size()) * m.LineHeight(px, font);
  return result;
}

float FitFontSize(const TextMeasurer& m, std::string_view text, float minSize, float maxSize, float boxWidth,
                  float boxHeight, float pixelsPerUnit, bool bold, std::string_view font, bool wrap,
                  std::vector<TextLine>& scratch) {
  int lo = static_cast<int>(std::ceil(std::max(1.0f, minSize)));
  int hi = static_cast<int>(std::floor(std::max(maxSize, static_cast<float>(lo))));
  if (pixelsPerUnit <= 0) pixelsPerUnit = 1;
  const float wPx = boxWidth * pixelsPerUnit, hPx = boxHeight * pixelsPerUnit;
  auto fits = [&](int size) {
    float px = static_cast<float>(size) * pixelsPerUnit;
    TextBreakResult r = BreakLines(m, text, px, bold, font, wrap, wPx, scratch);
    return r.fitsWidth && r.width <= wPx + 0.01f && r.height <= hPx + 0.01f;
  };
  if (!fits(lo)) return static_cast<float>(lo);
  // Fitting is monotone in the size: the largest size that fits, by bisection.
  while (lo < hi) {
    int mid = lo + (hi - lo + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return static_cast<float>(lo);
}

float RememberedFitFontSize(std::string_view text, float minSize, float maxSize, float boxWidth, float boxHeight,
                            float pixelsPerUnit, bool bold, std::string_view font, bool wrap) {
  // A screen's texts at the few sizes a window takes; past the bound it starts over.
  constexpr size_t kMostRemembered = 4096;
  struct Memo {
    uint64_t installs = 0;
    std::unordered_map<std::string, float> sizes;
    std::string key;
    std::vector<TextLine> scratch;
  };
  static thread_local Memo memo;
  if (memo.installs != TextMeasurer::Installs()) {
    memo.sizes.clear();
    memo.installs = TextMeasurer::Installs();
  }
  const float numbers[] = {minSize, maxSize, boxWidth, boxHeight, pixelsPerUnit};
  std::string& key = memo.key;
  key.assign(reinterpret_cast<const char*>(numbers), sizeof numbers);
  key.push_back(static_cast<char>((bold ? 1 : 0) | (wrap ? 2 : 0)));
  key.append(std::to_string(font.size())).push_back('|');
  key.append(font).append(text);
  if (auto it = memo.sizes.find(key); it != memo.sizes.end()) return it->second;
  const float size = FitFontSize(TextMeasurer::Current(), text, minSize, maxSize, boxWidth, boxHeight, pixelsPerUnit,
                                 bold, font, wrap, memo.scratch);
  if (memo.sizes.size() >= kMostRemembered) memo.sizes.clear();
  memo.sizes.emplace(key, size);
  return size;
}

void StripRichText(std::string_view text, std::string& out) {
  out.clear();
  static constexpr std::string_view kTags[] = {"b", "i", "u", "s", "color", "size", "font", "material"};
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        std::string_view inner = text.substr(i + 1, close - i - 1);
        if (!inner.empty() && inner[0] == '/') inner.remove_prefix(1);
        size_t nameEnd = inner.find_first_of("= ");
        std::string_view name = inner.substr(0, nameEnd);
        bool known = false;
        for (std::string_view t : kTags) {
          if (name.size() != t.size()) continue;
          bool same = true;
          for (size_t k = 0; k < t.size(); ++k)
            if (std::tolower(static_cast<unsigned char>(name[k])) != t[k]) same = false;
          if (same) known = true;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    out.push_back(text[i]);
    ++i;
  }
}

}  // namespace gh
