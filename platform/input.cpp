/*
 * Turns script key names into Key values through a linear search of one constant table.
 */
#include "platform/input.h"

#include <array>
#include <utility>

namespace gh {
namespace {

// 13 must equal the rows: a spare one would have an empty name and match "" as Key::Up.
constexpr std::array<std::pair<std::string_view, Key>, 13> kScriptKeys{{
    {"up", Key::Up},
    {"down", Key::Down},
    {"left", Key::Left},
    {"right", Key::Right},
    {"tab", Key::Next},
    {"shift-tab", Key::Previous},
    {"space", Key::Activate},
    {"enter", Key::Activate},
    {"h", Key::Hint},
    {"r", Key::Restart},
    {"l", Key::Lock},
    {"u", Key::Undo},
    {"ctrl-z", Key::Undo},
}};

}  // namespace

std::optional<Key> KeyFromScriptName(std::string_view name) {
  // Matching is exact, so "H" finds nothing.
  for (const auto& [n, key] : kScriptKeys)
    if (n == name) return key;
  return std::nullopt;
}

std::string_view KeyScriptNames() {
  // Separate from kScriptKeys: a name added there must be added here too.
  return "escape, up, down, left, right, tab, shift-tab, space, enter, h, r, l, u, ctrl-z";
}

}  // namespace gh
