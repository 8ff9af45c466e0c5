/*
 * Cleans the stored name on each read, sets it into the localized line and writes the result to a
 * label only when it differs from the last one written.
 */
#include "menus/planet_name.h"

#include "localization/ui_localization.h"
#include "menus/intro_story.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/utf8.h"

namespace gh {

namespace {
// Where the name goes in the text "PlanetNameLine".
constexpr std::string_view kNamePlace = "NAME";
}  // namespace

std::string ShowablePlanetName(std::string_view raw) {
  std::string out;
  size_t count = 0;
  bool space = false;  // a space is due before the next character
  bool cut = false;
  for (size_t i = 0; i < raw.size();) {
    const Utf8Sequence seq = DecodeUtf8(raw.substr(i));
    // Length 0 marks an invalid sequence; one byte is still consumed, so the loop moves on and
    // decoding resumes at the next byte.
    char32_t cp = seq.length == 0 ? U'\uFFFD' : seq.codePoint;
    i += seq.length == 0 ? 1 : seq.length;
    const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
    if (control || cp == U' ' || cp == 0xA0 || cp == 0x3000) {
      // The space is only remembered, and only after a first character, so leading and trailing
      // ones are never written and a run becomes one.
      space = count > 0;
      continue;
    }
    // A pending space counts too: with 23 written and a space due, 23 + 1 reaches 24 and the cut
    // comes before the space.
    if (count + (space ? 1 : 0) >= kPlanetNameShownLength) {
      cut = true;
      break;
    }
    if (space) {
      out.push_back(' ');
      ++count;
      space = false;
    }
    AppendUtf8(out, cp);
    ++count;
  }
  if (cut) out += "\u2026";
  return out;
}

std::string PlanetName() {
  return ShowablePlanetName(PreferenceStore::Current().GetString(IntroStory::kPlanetNamePreference));
}

std::string PlanetNameLine() {
  const std::string name = PlanetName();
  if (name.empty()) return {};
  std::string line = LocalizedText("PlanetNameLine");
  const size_t at = line.find(kNamePlace);
  if (at == std::string::npos) return line + " " + name;
  // The name goes in literally and is not searched again, so one containing NAME or braces stays
  // as typed.
  return line.replace(at, kNamePlace.size(), name);
}

void PlanetNameLabel::Refresh() {
  if (!text) return;
  const std::string line = bare ? PlanetName() : PlanetNameLine();
  // shown_ tells "never written" from "written as empty", so the first refresh clears the label
  // even without a name.
  if (shown_ && line == shownFor_) return;
  shown_ = true;
  shownFor_ = line;
  text->text = line;
}

}  // namespace gh
