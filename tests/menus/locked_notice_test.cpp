// What opens a locked thing: the reason told for a locked section, level and map upgrade.
#include "menus/locked_notice.h"

#include <gtest/gtest.h>

#include "localization/ui_localization.h"
#include "menus/menu_fixture.h"
#include "support/progress_edit.h"

namespace gh {
namespace {

// Builds the expected text from the localized template, so the tests hold whatever the wording.
// The pairs are applied in order, each to the result of the one before, so an inserted value that
// contains a later placeholder would be changed as well.
std::string Filled(std::string text, std::initializer_list<std::pair<std::string_view, std::string>> values) {
  for (const auto& [from, to] : values) text = ReplaceAll(std::move(text), from, to);
  return text;
}

class LockedNotice : public ::testing::Test {
 protected:
  testing::MenuFixture f;  // five sections of 40 levels
};

TEST_F(LockedNotice, ASectionNamesWhatTheOneBeforeItStillNeeds) {
  const std::string town = LocalizedText("Building"), garden = LocalizedText("Garden");
  // With 12 of 40 levels won the reason is the missing wins; with all 40 won, what remains is the
  // rebuilding.
  testing::EditProgress([](DataHolder& h) { h.maxLevelOpen[LevelType::Building] = 12; });
  EXPECT_EQ(LockedSectionReason(LevelType::Garden),
            Filled(LocalizedText("LockedSectionWin"), {{"PREV", town}, {"NEXT", garden}}));
  testing::EditProgress([](DataHolder& h) { h.maxLevelOpen[LevelType::Building] = 40; });
  EXPECT_EQ(LockedSectionReason(LevelType::Garden),
            Filled(LocalizedText("LockedSectionRebuild"), {{"PREV", town}, {"NEXT", garden}}));
  EXPECT_EQ(LockedSectionReason(LevelType::Building), "") << "the first section has none before it";
}

TEST_F(LockedNotice, ALevelNamesTheNewestOpenOneAsItsButtonShowsIt) {
  testing::EditProgress([](DataHolder& h) {
    h.maxLevelOpen[LevelType::Building] = 40;
    // Nine levels won make index 9 the newest open one: 40 + 9 + 1 = 50.
    h.maxLevelOpen[LevelType::Garden] = 9;
  });
  // Garden's tenth level is the 50th of the game.
  EXPECT_EQ(LockedLevelReason(LevelType::Garden), Filled(LocalizedText("LockedLevel"), {{"NEWEST", "50"}}));
}

TEST_F(LockedNotice, TheUpgradeCountsTheLevelsToGoOrNamesTheNextSection) {
  // 40 levels and 5 upgrades: one upgrade for each 8 levels won.
  const std::string town = LocalizedText("Building");
  // won is written into the progress, while bought is passed straight to the call.
  struct Case {
    const char* what;
    int32_t won, bought;
    std::string says;
  };
  // With one upgrade bought, the second needs 2 * 8 = 16 wins: 15 leaves one to go, and 16 leaves
  // no reason to tell. Once all five are bought, the text points to the next section until the 40
  // levels are won.
  const Case cases[] = {
      {"none won", 0, 0, Filled(LocalizedText("LockedUpgradeWin"), {{"SECTION", town}, {"COUNT", "8"}})},
      {"one short of the second", 15, 1,
       Filled(LocalizedText("LockedUpgradeWin"), {{"SECTION", town}, {"COUNT", "1"}})},
      {"an upgrade earned", 16, 1, ""},
      {"all bought, levels left", 30, 5,
       Filled(LocalizedText("LockedUpgradeDone"), {{"SECTION", town}, {"NEXT", LocalizedText("Garden")}})},
      {"all bought, all won", 40, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::EditProgress([&](DataHolder& h) { h.maxLevelOpen[LevelType::Building] = c.won; });
    EXPECT_EQ(LockedUpgradeReason(LevelType::Building, c.bought, 5, 40), c.says);
  }
  // All five are bought here too, but Science has no section after it to name.
  EXPECT_EQ(LockedUpgradeReason(LevelType::Science, 5, 5, 40), "") << "nothing after the last section";
}

TEST(LockedNoticeTexts, EveryLanguageFillsEveryPlaceholder) {
  for (LanguageId language : LanguageState{}.language) {
    SCOPED_TRACE(LanguageName(language));
    testing::MenuFixture other(language);
    // Three wins are short of both the 8 for an upgrade and the 40 of the section, so all four
    // calls have something to say.
    testing::EditProgress([](DataHolder& h) { h.maxLevelOpen[LevelType::Building] = 3; });
    for (const std::string& text :
         {LockedSectionReason(LevelType::Garden), LockedLevelReason(LevelType::Building),
          LockedUpgradeReason(LevelType::Building, 0, 5, 40), LockedUpgradeReason(LevelType::Building, 5, 5, 40)}) {
      // An empty text would pass the search below without proving anything.
      EXPECT_FALSE(text.empty());
      for (const char* placeholder : {"PREV", "NEXT", "NEWEST", "SECTION", "COUNT"})
        EXPECT_EQ(text.find(placeholder), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace gh
