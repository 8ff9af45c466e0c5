#include "platform/draw_list.h"

#include <charconv>

namespace gh {

SpriteKey ParseSpriteKey(const std::string& key) {
  SpriteKey k;
  size_t at = key.find('@');
  size_t hash = key.find('#');
  k.name = key.substr(0, std::min(at, hash));
  if (at != std::string::npos) k.section = key.substr(at + 1, hash == std::string::npos ? std::string::npos : hash - at - 1);
  if (hash != std::string::npos) {
    const char* first = key.data() + hash + 1;
    std::from_chars(first, key.data() + key.size(), k.step);
  }
  return k;
}

std::string MakeSpriteKey(const std::string& name, const std::string& section, int step) {
  std::string key = name;
  if (!section.empty()) key.append(1, '@').append(section);
  if (step != 0) key.append(1, '#').append(std::to_string(step));
  return key;
}

}  // namespace gh
