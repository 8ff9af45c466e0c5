// Checks of the shipped text resource: it parses, serves every offered language, and every
// key the game asks for is there in each of them.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "board/types.h"
#include "localization/localization.h"
#include "platform/assets.h"
#include "platform/prefs.h"

namespace gh {
namespace {

std::vector<std::string> RequiredKeys() {
  std::vector<std::string> keys = {
      // The dialog
      "AddHearts", "Back", "ConfirmLeaveOrRestart", "ContinueForStars", "Friends", "Get", "GetGift", "GetTip",
      "HeartsToHint", "Invite", "Like", "LikeUs", "MapFullUpdated", "MapUpdate", "MoreStep", "MoreTime",
      "MoreTimeForStars",
      "NotEnoughtHeartsPrt1", "NotEnoughtHeartsPrt2", "NotEnoughtStarsPrt1", "OpenNewSection", "Play", "Share",
      "Shop", "ShouldUpdateToOpen", "Support", "SupportUs", "Update", "WatchAds", "WatchAdsImage", "Yes",
      // Elsewhere in the code
      "Level", "Retry", "SectionEnd1", "SectionEnd2", "SectionEnd3", "Story", "Filled", "Learn1", "Learn2", "name",
      "LastSectionEnd1", "LastSectionEnd2", "LastSectionEnd3", "PlanetNameLine", "FinaleTitle", "FinaleText",
      "FinaleButton",
      // Bound in the scenes (docs/texts.md)
      "Next", "Start", "Menu", "Close", "No", "Moves", "Time", "Hint", "LevelComplete", "LevelFailed",
      "ResultMoves", "ResultTime", "OutOfTime", "OutOfMoves",
      "PlanetNameHint", "Settings", "Music", "Sound", "Language", "RateGame", "FollowUs", "ShopFreeBonus",
      "ShopHearts", "ShopStars", "LoadingVideo", "VideoPlaying", "ExitQuestion", "Quit"};
  for (int n = 1; n <= 6; ++n) keys.push_back(fmt::format("Remind{}", n));
  for (int n = 1; n <= 6; ++n) keys.push_back(fmt::format("BegingStory{}", n));
  for (LevelType t : kAllLevelTypes) keys.emplace_back(LevelTypeName(t));
  return keys;
}

class LanguageResource : public ::testing::Test {
 protected:
  // Runs before each test and parses the asset afresh. A failed ASSERT here makes gtest skip the
  // test body, so the tests work only on a resource without faults.
  void SetUp() override {
    auto text = ReadTextAsset(kLanguageResource);
    ASSERT_TRUE(text) << "assets/" << kLanguageResource << " is missing";
    xml_ = *text;
    parsed_ = ParseLanguageResource(xml_);
    // Reports each fault with its line before the ASSERT below stops the test, so one run shows
    // them all.
    for (const auto& fault : parsed_.faults) ADD_FAILURE() << "line " << fault.line << ": " << fault.message;
    ASSERT_TRUE(parsed_.ok());
  }
  // The reference points into parsed_ and is valid as long as the fixture is. If no entry is
  // picked, the failure is recorded and entry 0 is used, so the caller can go on.
  const Proposition& TextsFor(LanguageId language) {
    auto pick = PickLanguageEntry(parsed_.entries, language);
    EXPECT_TRUE(pick);
    return parsed_.entries.at(pick.value_or(0)).texts;
  }
  std::string xml_;
  ParsedLanguageResource parsed_;
};

// The entries in the order of the file, the languages each serves and its own name.
struct ShippedLanguage {
  const char* num;
  const char* name;
};
const std::vector<ShippedLanguage> kShipped = {{"English", "English"},
                                               {"Russian Ukrainian Belarusian", "Русский"},
                                               {"Turkish", "Türkçe"},
                                               {"German", "Deutsch"},
                                               {"French", "Français"},
                                               {"Spanish", "Español"},
                                               {"Portuguese", "Português (Brasil)"},
                                               {"Italian", "Italiano"}};

TEST_F(LanguageResource, ServesEveryOfferedLanguageWithEnglishAsFallback) {
  ASSERT_EQ(parsed_.entries.size(), kShipped.size());
  for (size_t i = 0; i < kShipped.size(); ++i) {
    EXPECT_EQ(parsed_.entries[i].num, kShipped[i].num);
    EXPECT_EQ(parsed_.entries[i].texts.at("name"), kShipped[i].name);
  }
  const std::vector<std::pair<LanguageId, const char*>> names = {{LanguageId::Ukrainian, "Русский"},
                                                                 {LanguageId::Belarusian, "Русский"},
                                                                 {LanguageId::Portuguese, "Português (Brasil)"},
                                                                 {LanguageId::Dutch, "English"},
                                                                 {LanguageId::Unknown, "English"}};
  for (const auto& [language, name] : names) EXPECT_EQ(TextsFor(language).at("name"), name) << LanguageName(language);
  // Every language the game offers has an entry of its own.
  for (LanguageId offered : LanguageState{}.language) {
    const auto pick = PickLanguageEntry(parsed_.entries, offered);
    EXPECT_TRUE(pick && (*pick > 0 || offered == LanguageId::English)) << LanguageName(offered) << " falls back";
  }
}

TEST_F(LanguageResource, EveryLanguageHoldsEveryKeyAndTheSameKeys) {
  const auto& english = parsed_.entries[0].texts;
  for (const auto& entry : parsed_.entries) {
    for (const auto& key : RequiredKeys()) {
      // Uses find, since at() would throw on the first missing key and hide the others.
      auto it = entry.texts.find(key);
      if (it == entry.texts.end()) {
        ADD_FAILURE() << entry.num << " lacks \"" << key << "\"";
      } else {
        EXPECT_FALSE(it->second.empty()) << entry.num << " \"" << key << "\" is empty";
      }
    }
    for (const auto& [key, text] : entry.texts)
      EXPECT_TRUE(english.count(key)) << entry.num << " has \"" << key << "\", English does not";
    // The loop above proves that an entry has no key beyond the English ones. Equal sizes then
    // prove that it lacks none, including keys that RequiredKeys does not list.
    EXPECT_EQ(entry.texts.size(), english.size()) << entry.num;
  }
}

TEST_F(LanguageResource, TextsKeepTheShapeTheCodeBuildsOn) {
  for (const auto& entry : parsed_.entries) {
    const auto& t = entry.texts;
    // Followed directly by a number, so it ends with a blank.
    EXPECT_EQ(t.at("Level").back(), ' ') << entry.num;
    // Followed by a count and ". ".
    EXPECT_EQ(t.at("NotEnoughtHeartsPrt1").back(), ' ') << entry.num;
    EXPECT_EQ(t.at("NotEnoughtStarsPrt1").back(), ' ') << entry.num;
    // The price is put in place of COINS.
    for (const char* priced : {"MapUpdate", "MoreTimeForStars"})
      EXPECT_NE(t.at(priced).find("COINS"), std::string::npos) << entry.num << " " << priced;
    // The day's result: its date, time, turns, streak and code are put in place of these words.
    for (const char* word : {"DATE", "TIME", "TURNS", "STREAK", "CODE"})
      EXPECT_NE(t.at("DailyShareText").find(word), std::string::npos) << entry.num << " " << word;
    EXPECT_NE(t.at("PuzzleCodeRefused").find("CODE"), std::string::npos) << entry.num;
    // The planet's name is put in place of NAME.
    EXPECT_NE(t.at("PlanetNameLine").find("NAME"), std::string::npos) << entry.num;
    for (const auto& [key, text] : t) {
      if (key != "MapUpdate" && key != "MoreTimeForStars") {
        EXPECT_EQ(text.find("COINS"), std::string::npos) << entry.num << " " << key;
      }
      // No format placeholders: no text is formatted by the code.
      EXPECT_EQ(text.find('{'), std::string::npos) << entry.num << " " << key;
      // No stray outer whitespace apart from the texts that are followed by a number.
      if (key != "Level" && key != "NotEnoughtHeartsPrt1" && key != "NotEnoughtStarsPrt1") {
        EXPECT_FALSE(text.front() == ' ' || text.back() == ' ' || text.front() == '\n' || text.back() == '\n')
            << entry.num << " " << key << ": \"" << text << "\"";
      }
    }
  }
}

// Each text is written in its language: Russian in Cyrillic, the others with letters of their
// own somewhere, and no text left in English by mistake (the few words the languages share
// with English aside).
TEST_F(LanguageResource, TextsAreWrittenInTheirOwnScript) {
  auto hasCyrillic = [](const std::string& s) {
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      auto b = static_cast<unsigned char>(s[i]);
      if (b == 0xD0 || b == 0xD1) return true;
    }
    return false;
  };
  const auto& russian = TextsFor(LanguageId::Russian);
  for (const auto& [key, text] : russian) EXPECT_TRUE(hasCyrillic(text)) << key << ": " << text;

  struct Written {
    LanguageId language;
    std::vector<const char*> letters;
    std::set<std::string> sameAsEnglish;  // words the language writes as English does
  };
  const std::vector<Written> languages = {
      {LanguageId::Turkish, {"ç", "ğ", "ı", "İ", "ö", "ş", "ü"}, {}},
      {LanguageId::German, {"ä", "ö", "ü", "ß", "Ä", "Ö", "Ü"}, {"Level", "Shop", "Vibration", "PlanetNameLine"}},
      {LanguageId::French, {"é", "è", "à", "ç", "ê", "œ", "û"}, {"Menu", "Mining"}},
      {LanguageId::Spanish, {"ñ", "á", "é", "í", "ó", "ú", "¿", "¡"}, {"No"}},
      {LanguageId::Portuguese, {"ã", "õ", "ç", "á", "é", "ê", "ó"}, {"Menu"}},
      {LanguageId::Italian, {"à", "è", "é", "ì", "ò", "ù"}, {"Menu", "No"}},
  };
  const auto& english = TextsFor(LanguageId::English);
  for (const Written& w : languages) {
    const auto& texts = TextsFor(w.language);
    for (const auto& [key, text] : texts)
      if (english.at(key) == text && !w.sameAsEnglish.count(key))
        ADD_FAILURE() << LanguageName(w.language) << " \"" << key << "\" reads as English: " << text;
    bool ownLetters = false;
    for (const char* letter : w.letters)
      for (const auto& [key, text] : texts) ownLetters |= text.find(letter) != std::string::npos;
    EXPECT_TRUE(ownLetters) << LanguageName(w.language);
  }
}

// The language button walks every language once, in its fixed order, and comes back round.
TEST_F(LanguageResource, TheLanguageButtonReachesEveryLanguageAndWraps) {
  PreferenceStore prefs;
  LanguageState state;
  Localization localization(
      state, [this] { return std::optional<std::string>(xml_); }, &prefs);
  localization.StartUp(/*firstStart=*/true, LanguageId::Italian);
  std::vector<std::string> seen = {LookupText(state, "name")};
  for (size_t i = 0; i < kShipped.size(); ++i) {
    ASSERT_TRUE(localization.SetLanguage());
    seen.push_back(LookupText(state, "name"));
    EXPECT_EQ(prefs.GetString(kLanguagePreference), LanguageName(state.currentLanguage));
  }
  // The device's language first, then English, then the others as the game lists them.
  EXPECT_EQ(seen, (std::vector<std::string>{"Italiano", "English", "Русский", "Türkçe", "Deutsch", "Français",
                                            "Español", "Português (Brasil)", "Italiano"}));
}

TEST_F(LanguageResource, LoadsThroughTheGameStartUp) {
  LanguageState state;
  Localization localization(state, [this] { return std::optional<std::string>(xml_); });
  // Set after construction and still honoured by the load, because localization works on this same
  // state object.
  state.currentLanguage = LanguageId::Turkish;
  state.proposition = localization.LoadProposition();
  ASSERT_TRUE(state.proposition);
  EXPECT_EQ(LookupText(state, "Play"), "Oyna");
  // The table holds "Seviye " with its closing blank, so appending the number directly gives
  // "Seviye 12".
  EXPECT_EQ(LookupText(state, "Level") + "12", "Seviye 12");
}

}  // namespace
}  // namespace gh
