#pragma once
// The name the player gave the planet on the intro's last page, as the map's title, the start
// screen and the finale show it. The name is the player's own input, kept in the preferences
// (which may also have been edited by hand): it is shown only as plain text, never read as
// markup or as a format, and made fit to show first.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/object.h"

namespace gh {

class Text;

// The longest name shown, in code points; a longer one is cut and ends in "…".
inline constexpr size_t kPlanetNameShownLength = 24;

// `raw` made fit to show on one line: each invalid byte as U+FFFD, control characters (line
// breaks, tabs, ...) as spaces, runs of spaces as one, no spaces at the ends, and at most
// kPlanetNameShownLength code points. Empty when nothing but spaces is left.
std::string ShowablePlanetName(std::string_view raw);
// The stored name so made; empty when none was given.
std::string PlanetName();
// "Planet <name>" in the language in force (the text "PlanetNameLine" with the name in the
// place of its "NAME"), or empty without a name.
std::string PlanetNameLine();

// Keeps `text` showing PlanetNameLine() (or the bare name, with `bare`), as the name and the
// language change; empty without a name.
class PlanetNameLabel : public Component {
 public:
  Text* text = nullptr;
  bool bare = false;

 protected:
  void OnEnabled() override { Refresh(); }
  void OnFrame() override { Refresh(); }

 private:
  void Refresh();
  std::string shownFor_;
  bool shown_ = false;
};

}  // namespace gh
