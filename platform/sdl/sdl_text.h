#pragma once
// Text through SDL2_ttf: the real TextMeasurer (so automatic sizing fits what is drawn)
// and white text images, one per laid-out text, that the renderer tints.
//
// Sizes are rounded to whole pixels for both measuring and drawing, so the line breaks
// the toolkit computed are the ones drawn.

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text_measure.h"

namespace gh::sdl {

class SdlFonts : public TextMeasurer {
 public:
  // Opens the regular and bold faces; false (and a log line) when the regular one is missing.
  bool Open(const std::filesystem::path& regular, const std::filesystem::path& bold);
  ~SdlFonts() override;

  float Width(std::string_view utf8, float fontPixels, bool bold, std::string_view font) const override;
  float LineHeight(float fontPixels, std::string_view font) const override;

  // The text broken into lines for `maxWidth` (when `wrap`), drawn white on transparent,
  // each line placed left, centred or right (`hAlign` -1, 0, 1) within the widest line.
  // Null for an empty text.
  SDL_Surface* Render(const std::string& utf8, float fontPixels, bool bold, bool wrap, float maxWidth,
                      int hAlign) const;

  // The code points of `utf8` (blanks and line breaks aside) that the face lacks, each once,
  // in the order they first occur: the font would draw them as empty boxes.
  std::vector<char32_t> MissingGlyphs(std::string_view utf8, bool bold) const;

  static int PixelSize(float fontPixels);
  bool ok() const { return regularPath_.size() > 0; }

 private:
  TTF_Font* Font(int pixels, bool bold) const;

  std::string regularPath_, boldPath_;
  struct Entry {
    TTF_Font* font;
    uint64_t lastUse;
  };
  mutable std::map<std::pair<int, bool>, Entry> fonts_;
  mutable uint64_t uses_ = 0;
  mutable std::unordered_map<std::string, float> widths_;
  mutable std::vector<TextLine> lines_;
};

}  // namespace gh::sdl
