#include "platform/sdl/sprite_art.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "art/sprites.h"

namespace gh::sdl {

// The one file of the backend that sees the art headers.
std::optional<SpriteArt> ResolveSprite(const std::string& name, const std::string& section, int step) {
  auto id = SpriteFromName(name);
  SpriteArt art;
  if (section.empty()) {
    art.section = static_cast<int>(LevelType::Building);
  } else if (section == "Menu") {
    art.section = -1;
  } else if (auto t = LevelTypeFromName(section)) {
    art.section = static_cast<int>(*t);
  } else {
    return std::nullopt;
  }
  if (!id) return std::nullopt;
  const SpriteInfo& info = GetSpriteInfo(*id);
  art.id = static_cast<int>(*id);
  art.step = step;
  art.aspect = info.aspect;
  art.nineSlice = info.nineSlice;
  return art;
}

namespace {

// The last upright pictures of a board's size, so the other quarter turns of a cell's wire
// (a board needs most of the four) are turned from one drawing instead of drawn again.
class UprightPictures {
 public:
  const Image& Get(const SpriteArt& art, int width, int height, const Palette& palette) {
    const Key key{art.id, art.section, art.step, width, height};
    for (Entry& e : entries_)
      if (e.key == key) {
        e.lastUse = ++uses_;
        return e.image;
      }
    Image img = RenderSpriteSized(static_cast<SpriteId>(art.id), width, height, palette, art.step);
    if (entries_.size() < kKept) return entries_.emplace_back(Entry{key, std::move(img), ++uses_}).image;
    Entry& oldest = *std::min_element(entries_.begin(), entries_.end(),
                                      [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    oldest = {key, std::move(img), ++uses_};
    return oldest.image;
  }

  // Pictures up to the size of a large tile are kept (a few screens of them would be megabytes).
  static constexpr size_t kMostPixels = 256 * 256;

 private:
  static constexpr size_t kKept = 16;
  struct Key {
    int id, section, step, width, height;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    Image image;
    uint64_t lastUse;
  };
  std::vector<Entry> entries_;
  uint64_t uses_ = 0;
};

}  // namespace

Image RenderSpriteArt(const SpriteArt& art, int width, int height, int quarterTurns) {
  const Palette& palette = art.section < 0 ? MenuPalette() : PaletteFor(static_cast<LevelType>(art.section));
  quarterTurns = ((quarterTurns % 4) + 4) % 4;
  // A quarter turn swaps the sides: draw upright at the turned size, then turn exactly.
  if (quarterTurns % 2 == 1) std::swap(width, height);
  if (static_cast<size_t>(width) * static_cast<size_t>(height) > UprightPictures::kMostPixels) {
    Image img = RenderSpriteSized(static_cast<SpriteId>(art.id), width, height, palette, art.step);
    return quarterTurns ? RotateQuarterTurns(img, quarterTurns) : img;
  }
  static thread_local UprightPictures uprights;
  return RotateQuarterTurns(uprights.Get(art, width, height, palette), quarterTurns);
}

int NineSliceBorder(const SpriteArt& art, int height) {
  return NineSliceFor(static_cast<SpriteId>(art.id), height).top;
}

}  // namespace gh::sdl
