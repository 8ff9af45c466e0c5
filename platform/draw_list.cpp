#include "platform/draw_list.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace gh {

int HorizontalSide(TextAlign a) {
  switch (a) {
    case TextAlign::TopLeft: case TextAlign::Left: case TextAlign::BottomLeft: return -1;
    case TextAlign::TopRight: case TextAlign::Right: case TextAlign::BottomRight: return 1;
    default: return 0;
  }
}

int VerticalSide(TextAlign a) {
  switch (a) {
    case TextAlign::TopLeft: case TextAlign::Top: case TextAlign::TopRight: return -1;
    case TextAlign::BottomLeft: case TextAlign::Bottom: case TextAlign::BottomRight: return 1;
    default: return 0;
  }
}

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

bool SameDrawList(const DrawList& a, const DrawList& b) {
  if (a.width != b.width || a.height != b.height || a.commands.size() != b.commands.size()) return false;
  for (size_t i = 0; i < a.commands.size(); ++i) {
    const DrawCommand& x = a.commands[i];
    const DrawCommand& y = b.commands[i];
    if (x.kind != y.kind) return false;
    switch (x.kind) {
      case DrawCommand::Kind::Clear:
        if (!(x.clearColor == y.clearColor)) return false;
        break;
      case DrawCommand::Kind::Sprite: {
        const DrawSprite &p = x.sprite, &q = y.sprite;
        if (p.sprite != q.sprite || !(p.center == q.center) || !(p.size == q.size) ||
            p.rotationDegrees != q.rotationDegrees || !(p.color == q.color) || p.sliceBorder != q.sliceBorder)
          return false;
        break;
      }
      case DrawCommand::Kind::Text: {
        const DrawText &p = x.text, &q = y.text;
        if (p.text != q.text || !(p.center == q.center) || !(p.size == q.size) ||
            p.rotationDegrees != q.rotationDegrees || p.fontPixels != q.fontPixels || !(p.color == q.color) ||
            p.align != q.align || p.bold != q.bold || p.wrap != q.wrap)
          return false;
        break;
      }
      case DrawCommand::Kind::ClipPush:
        if (!std::equal(std::begin(x.clip), std::end(x.clip), std::begin(y.clip))) return false;
        break;
      case DrawCommand::Kind::ClipPop:
        break;
    }
  }
  return true;
}

}  // namespace gh
