// Checks of the shipped text resource: it parses, serves the three languages, and every
// key the game asks for is there in each of them.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "board/types.h"
#include "localization/localization.h"
#include "platform/assets.h"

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
  void SetUp() override {
    auto text = ReadTextAsset(kLanguageResource);
    ASSERT_TRUE(text) << "assets/" << kLanguageResource << " is missing";
    xml_ = *text;
    parsed_ = ParseLanguageResource(xml_);
    for (const auto& fault : parsed_.faults) ADD_FAILURE() << "line " << fault.line << ": " << fault.message;
    ASSERT_TRUE(parsed_.ok());
  }
  const Proposition& TextsFor(LanguageId language) {
    auto pick = PickLanguageEntry(parsed_.entries, language);
    EXPECT_TRUE(pick);
    return parsed_.entries.at(pick.value_or(0)).texts;
  }
  std::string xml_;
  ParsedLanguageResource parsed_;
};

TEST_F(LanguageResource, ServesTheThreeLanguagesWithEnglishAsFallback) {
  ASSERT_EQ(parsed_.entries.size(), 3u);
  EXPECT_EQ(parsed_.entries[0].num, "English");
  EXPECT_EQ(parsed_.entries[1].num, "Russian Ukrainian Belarusian");
  EXPECT_EQ(parsed_.entries[2].num, "Turkish");
  const std::vector<std::pair<LanguageId, const char*>> names = {
      {LanguageId::English, "English"},   {LanguageId::Russian, "Русский"},    {LanguageId::Ukrainian, "Русский"},
      {LanguageId::Belarusian, "Русский"}, {LanguageId::Turkish, "Türkçe"},     {LanguageId::German, "English"},
      {LanguageId::Unknown, "English"}};
  for (const auto& [language, name] : names) EXPECT_EQ(TextsFor(language).at("name"), name) << LanguageName(language);
}

TEST_F(LanguageResource, EveryLanguageHoldsEveryKeyAndTheSameKeys) {
  const auto& english = parsed_.entries[0].texts;
  for (const auto& entry : parsed_.entries) {
    for (const auto& key : RequiredKeys()) {
      auto it = entry.texts.find(key);
      if (it == entry.texts.end()) {
        ADD_FAILURE() << entry.num << " lacks \"" << key << "\"";
      } else {
        EXPECT_FALSE(it->second.empty()) << entry.num << " \"" << key << "\" is empty";
      }
    }
    for (const auto& [key, text] : entry.texts)
      EXPECT_TRUE(english.count(key)) << entry.num << " has \"" << key << "\", English does not";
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

TEST_F(LanguageResource, TextsAreWrittenInTheirOwnScript) {
  // Each Russian text carries Cyrillic; Turkish uses its own letters somewhere; no
  // translation was left in English by mistake (apart from the game's name).
  auto hasCyrillic = [](const std::string& s) {
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      auto b = static_cast<unsigned char>(s[i]);
      if (b == 0xD0 || b == 0xD1) return true;
    }
    return false;
  };
  const auto& russian = TextsFor(LanguageId::Russian);
  for (const auto& [key, text] : russian) EXPECT_TRUE(hasCyrillic(text)) << key << ": " << text;

  const auto& english = TextsFor(LanguageId::English);
  const auto& turkish = TextsFor(LanguageId::Turkish);
  int same = 0;
  for (const auto& [key, text] : turkish)
    if (english.at(key) == text) ++same, ADD_FAILURE() << "Turkish \"" << key << "\" reads as English: " << text;
  EXPECT_EQ(same, 0);
  bool turkishLetters = false;
  for (const char* letter : {"ç", "ğ", "ı", "İ", "ö", "ş", "ü"})
    for (const auto& [key, text] : turkish) turkishLetters |= text.find(letter) != std::string::npos;
  EXPECT_TRUE(turkishLetters);
}

TEST_F(LanguageResource, LoadsThroughTheGameStartUp) {
  LanguageState state;
  Localization localization(state, [this] { return std::optional<std::string>(xml_); });
  state.currentLanguage = LanguageId::Turkish;
  state.proposition = localization.LoadProposition();
  ASSERT_TRUE(state.proposition);
  EXPECT_EQ(LookupText(state, "Play"), "Oyna");
  EXPECT_EQ(LookupText(state, "Level") + "12", "Seviye 12");
}

}  // namespace
}  // namespace gh
