/*
 * Keeps open faces by pixel size and weight, and serves measuring and drawing from that one set so
 * both work at the same rounded size. Open checks the files and records their paths; Font then
 * opens a face when a size is first needed. Render breaks the text with this object as its own
 * measurer and stacks the lines into one surface. Const methods change the caches without a lock,
 * so one object must not be used by two threads at once.
 */
#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace gh::sdl {
namespace {
constexpr size_t kMaxOpenFonts = 16;
constexpr size_t kMaxCachedWidths = 50000;
}  // namespace

bool SdlFonts::Open(const std::filesystem::path& regular, const std::filesystem::path& bold) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    LogError("fonts: SDL_ttf cannot start: {}", TTF_GetError());
    return false;
  }
  // Opened just to learn whether the file is usable. The path is stored after that succeeds, which
  // is what makes ok() true.
  TTF_Font* probe = TTF_OpenFont(regular.string().c_str(), 16);
  if (!probe) {
    LogError("fonts: cannot open {}: {}", regular.string(), TTF_GetError());
    return false;
  }
  TTF_CloseFont(probe);
  regularPath_ = regular.string();
  boldPath_ = regularPath_;
  if (TTF_Font* b = TTF_OpenFont(bold.string().c_str(), 16)) {
    TTF_CloseFont(b);
    boldPath_ = bold.string();
  } else {
    LogWarning("fonts: no bold face at {}; bold text uses the regular face", bold.string());
  }
  return true;
}

SdlFonts::~SdlFonts() {
  for (auto& [key, e] : fonts_) TTF_CloseFont(e.font);
}

int SdlFonts::PixelSize(float fontPixels) {
  // The negated test also sends NaN to 1, along with zero and negatives. Otherwise 17.4 gives 17,
  // and 0.3 rounds to 0 and is raised to 1.
  if (!(fontPixels > 0)) return 1;
  return std::clamp(static_cast<int>(std::lround(fontPixels)), 1, 1000);
}

TTF_Font* SdlFonts::Font(int pixels, bool bold) const {
  if (!ok()) return nullptr;
  auto key = std::make_pair(pixels, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.lastUse = ++uses_;
    return it->second.font;
  }
  if (fonts_.size() >= kMaxOpenFonts) {
    // The face least used of the same weight is set to the new size: a face opened anew
    // costs the font file read and its hinting worked out again (most of a text fit at a
    // window size never seen, where a whole search of sizes is measured).
    auto older = [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; };
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(), older);
    auto sameWeight = fonts_.end();
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
      if (it->first.second == bold && (sameWeight == fonts_.end() || older(*it, *sameWeight))) sameWeight = it;
    // The face now has the new size for anyone still holding its pointer, so a face must not be
    // kept across calls that may ask for other sizes.
    if (sameWeight != fonts_.end() && TTF_SetFontSize(sameWeight->second.font, pixels) == 0) {
      TTF_Font* f = sameWeight->second.font;
      fonts_.erase(sameWeight);
      fonts_[key] = {f, ++uses_};
      return f;
    }
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
  TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixels);
  if (!f) {
    LogError("fonts: cannot open the font at {} px: {}", pixels, TTF_GetError());
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = {f, ++uses_};
  return f;
}

std::vector<char32_t> SdlFonts::MissingGlyphs(std::string_view utf8, bool bold) const {
  std::vector<char32_t> missing;
  TTF_Font* font = Font(32, bold);
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t c = NextCodePoint(utf8, pos);
    if (c == U' ' || c == U'\n' || c == U'\r' || c == U'\t') continue;
    // With no usable font, every code point that is not a blank counts as missing.
    if (font && TTF_GlyphIsProvided32(font, c)) continue;
    if (std::find(missing.begin(), missing.end(), c) == missing.end()) missing.push_back(c);
  }
  return missing;
}

float SdlFonts::Width(std::string_view utf8, float fontPixels, bool bold, std::string_view) const {
  if (utf8.empty()) return 0;
  int px = PixelSize(fontPixels);
  std::string key;
  key.reserve(utf8.size() + 8);
  // The letter keeps size and text apart: size 1 with "23" gives 1r23, size 12 with "3" gives
  // 12r3.
  key.append(std::to_string(px)).push_back(bold ? 'b' : 'r');
  key.append(utf8);
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  TTF_Font* f = Font(px, bold);
  int w = 0, h = 0;
  std::string text(utf8);
  // The estimate is returned without being cached, so a later call tries the font again.
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) {
    return ApproximateTextMeasurer().Width(utf8, fontPixels, bold, {});
  }
  if (widths_.size() >= kMaxCachedWidths) widths_.clear();
  widths_.emplace(std::move(key), static_cast<float>(w));
  return static_cast<float>(w);
}

float SdlFonts::LineHeight(float fontPixels, std::string_view) const {
  TTF_Font* f = Font(PixelSize(fontPixels), false);
  if (!f) return ApproximateTextMeasurer().LineHeight(fontPixels, {});
  return static_cast<float>(TTF_FontLineSkip(f));
}

SDL_Surface* SdlFonts::Render(const std::string& utf8, float fontPixels, bool bold, bool wrap, float maxWidth,
                              int hAlign) const {
  int px = PixelSize(fontPixels);
  TTF_Font* f = Font(px, bold);
  if (!f || utf8.empty()) return nullptr;
  // Breaking asks for this face and the regular one at the same size, so at most one other face is
  // opened, and f, just used, is not the one given up.
  BreakLines(*this, utf8, fontPixels, bold, {}, wrap, maxWidth, lines_);
  if (lines_.empty()) return nullptr;
  const int skip = TTF_FontLineSkip(f);
  std::vector<SDL_Surface*> rendered;
  int width = 1;
  for (const TextLine& line : lines_) {
    SDL_Surface* s = nullptr;
    if (line.end > line.begin) {
      std::string piece = utf8.substr(line.begin, line.end - line.begin);
      s = TTF_RenderUTF8_Blended(f, piece.c_str(), SDL_Color{255, 255, 255, 255});
    }
    if (s) width = std::max(width, s->w);
    // An empty line leaves a null here, so the index still gives the row.
    rendered.push_back(s);
  }
  const int height = std::max(1, skip * static_cast<int>(lines_.size()));
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out) SDL_FillRect(out, nullptr, 0);
  for (size_t i = 0; i < rendered.size(); ++i) {
    SDL_Surface* s = rendered[i];
    if (!s) continue;
    if (out) {
      // Copies colour and alpha as they are. Blending onto the transparent surface would turn
      // white at half alpha into grey at half alpha, and the edges would darken again when drawn.
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      int x = hAlign < 0 ? 0 : hAlign == 0 ? (width - s->w) / 2 : width - s->w;
      SDL_Rect dst{x, static_cast<int>(i) * skip, s->w, s->h};
      SDL_BlitSurface(s, nullptr, out, &dst);
    }
    SDL_FreeSurface(s);
  }
  return out;
}

}  // namespace gh::sdl
