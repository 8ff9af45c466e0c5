// The planet's name as the map, the start screen and the finale show it: the player's input
// (or a hand-edited preference) made fit for one line, shown as plain text in every language.
#include <gtest/gtest.h>

#include <string>

#include "menus/intro_story.h"
#include "menus/map.h"
#include "menus/menu_fixture.h"
#include "menus/planet_name.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "scenes/map_scene.h"
#include "scenes/start_scene.h"

namespace gh {
namespace {

using namespace gh::testing;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(PlanetName, TheStoredNameIsMadeFitForOneLine) {
  struct Case {
    const char* name;
    std::string raw, shown;
  };
  const std::vector<Case> cases = {
      {"plain", "Nova", "Nova"},
      {"empty", "", ""},
      {"only blanks and breaks", " \t\n\u00a0 ", ""},
      {"blanks at the ends and inside", "  Yeni   Dünya ", "Yeni Dünya"},
      {"line breaks and controls become one blank", "Terra\r\nNova\x07!", "Terra Nova !"},
      {"an invalid byte",
       "A\xff"
       "B",
       "A\uFFFD"
       "B"},
      {"a cut sequence at the end", "Nova\xe2\x82", "Nova\uFFFD\uFFFD"},
      {"markup stays text", "<b>Nova</b>", "<b>Nova</b>"},
      {"emoji and other scripts", "🌍 Земля 地球", "🌍 Земля 地球"},
      {"24 code points", Repeat("я", 24), Repeat("я", 24)},
      {"longer: cut, with an ellipsis", Repeat("я", 60), Repeat("я", 24) + "\u2026"},
      {"no blank before the ellipsis", Repeat("a", 23) + " bcd", Repeat("a", 23) + "\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShowablePlanetName(c.raw), c.shown);
  }
}

TEST(PlanetName, TheLineNamesThePlanetInEachLanguageAndNothingWithoutAName) {
  struct Case {
    LanguageId language;
    std::string name, line;
  };
  const std::vector<Case> cases = {
      {LanguageId::English, "Nova", "Planet Nova"},
      {LanguageId::Russian, "Нова", "Планета «Нова»"},
      {LanguageId::Turkish, "Nova", "Nova gezegeni"},
      // The name is put in place once; what it holds is never read again.
      {LanguageId::English, "NAME {0} %s", "Planet NAME {0} %s"},
      {LanguageId::English, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MenuFixture f(c.language);
    PreferenceStore::Current().SetString(IntroStory::kPlanetNamePreference, c.name);
    EXPECT_EQ(PlanetNameLine(), c.line);
  }
}

TEST(PlanetName, TheMapsTitleAndTheFinaleShowTheNameAsItChanges) {
  MenuFixture f;
  f.engine.BeginBatch();
  Map* map = BuildWorldMap(f.engine);
  f.engine.EndBatch();
  map->Show();
  map->ShowFinale();
  f.Frames(1);
  Text* title = f.engine.FindObject("MapPlanetName")->GetComponent<Text>();
  Text* finale = f.engine.FindObject("FinalePlanetName")->GetComponent<Text>();
  EXPECT_EQ(title->text, "") << "no name given";
  PreferenceStore::Current().SetString(IntroStory::kPlanetNamePreference, "<color=red>Nova</color>");
  f.Frames(1);
  // Shown as typed, not as markup: the bare name under the map's title, its line in the finale.
  EXPECT_EQ(title->visibleText(), "<color=red>Nova</color>");
  EXPECT_EQ(finale->visibleText(), "Planet <color=red>Nova</color>");
  EXPECT_FALSE(title->richText || finale->richText);
}

}  // namespace
}  // namespace gh
