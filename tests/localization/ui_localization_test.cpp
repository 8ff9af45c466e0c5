/*
 * Checks that a widget bound to a text key takes the text and font of the current language. Bind
 * builds a widget and attaches a UiLocalization, which applies both at once if the text table is
 * there. Switch then changes the language and table in the game manager but touches no widget, so
 * SetText or RefreshUiLocalizations must follow before a change can be seen. Font records in
 * specificFonts have to be in place before the call that should use them.
 */
#include "localization/ui_localization.h"

#include <gtest/gtest.h>

#include "menus/menu_fixture.h"
#include "platform/ui.h"

namespace gh {
namespace {

using testing::MenuFixture;

class UiLocalizationTest : public ::testing::Test {
 protected:
  UiLocalizationTest() { canvas->AddComponent<Canvas>(); }

  // A plain or rich widget with the scene's font, bound to `key`.
  UiLocalization* Bind(const std::string& key, bool rich, const std::string& font, bool onlyFont = false) {
    SceneObject* o = f.engine.CreateObject("Label", canvas);
    Text* t = rich ? o->AddComponent<RichText>() : o->AddComponent<Text>();
    // Text and font are set before the UiLocalization is added, because adding it may already
    // replace them. "as designed" marks a text that was never touched.
    t->text = "as designed";
    t->font = font;
    return o->AddComponent<UiLocalization>(key, t, onlyFont);
  }
  void Switch(LanguageId language) {
    f.gameManager->languages.currentLanguage = language;
    f.gameManager->languages.proposition = f.gameManager->localization->LoadProposition();
  }

  MenuFixture f;
  // Declared after f, since its initialiser needs f.engine.
  SceneObject* canvas = f.engine.CreateObject("Canvas");
};

TEST_F(UiLocalizationTest, ShowsTheKeysTextAsSoonAsItIsShownAndAfterASwitch) {
  UiLocalization* l = Bind("Story", false, "Body");
  EXPECT_FALSE(l->isRichText);
  EXPECT_EQ(l->Driven()->text, LocalizedText("Story"));
  // If the key itself came back on both sides, the line above would pass without a real text; this
  // rules that out.
  EXPECT_NE(l->Driven()->text, "Story");
  const std::string english = l->Driven()->text;
  Switch(LanguageId::Russian);
  l->SetText();
  EXPECT_NE(l->Driven()->text, english);
  EXPECT_EQ(l->Driven()->text, LocalizedText("Story"));
}

TEST_F(UiLocalizationTest, PlainFontFollowsTheLanguageAndComesBackWithoutARecord) {
  f.gameManager->specificFonts = {{LanguageId::Russian, "Cyrillic", {}}};
  UiLocalization* l = Bind("Back", false, "Body");
  EXPECT_EQ(l->Driven()->font, "Body");
  Switch(LanguageId::Russian);
  l->SetText();
  EXPECT_EQ(l->Driven()->font, "Cyrillic");
  // Turkish has no font record, so the widget returns to the font it had in the scene and does not
  // keep the Russian one.
  Switch(LanguageId::Turkish);
  l->SetText();
  EXPECT_EQ(l->Driven()->font, "Body");
  EXPECT_EQ(l->defaultTextFont, "Body");  // captured once, at the first change
}

TEST_F(UiLocalizationTest, OnlyTheFirstRecordOfALanguageCounts) {
  f.gameManager->specificFonts = {{LanguageId::Turkish, "First", {{"Title", "TitleFirst"}}},
                                  {LanguageId::Turkish, "Second", {{"Title", "TitleSecond"}}}};
  Switch(LanguageId::Turkish);
  // The plain widget takes the record's own font, while the rich one below takes the partner of
  // its font's name from the pairs.
  EXPECT_EQ(Bind("Back", false, "Body")->Driven()->font, "First");
  EXPECT_EQ(Bind("Back", true, "Title")->Driven()->font, "TitleFirst");
}

TEST_F(UiLocalizationTest, ChangeOnlyFontLeavesTheTextAlone) {
  f.gameManager->specificFonts = {{LanguageId::Russian, "Cyrillic", {}}};
  Switch(LanguageId::Russian);
  UiLocalization* l = Bind("Back", false, "Body", /*onlyFont=*/true);
  EXPECT_EQ(l->Driven()->text, "as designed");
  EXPECT_EQ(l->Driven()->font, "Cyrillic");
}

TEST_F(UiLocalizationTest, RichFontsArePairedByNameAndAMissingPairKeepsTheFont) {
  // "Title" stands second in the Russian pairs, so finding "TitleCyr" depends on the name and not
  // on the position.
  f.gameManager->specificFonts = {{LanguageId::Russian, "Cyrillic", {{"Other", "OtherCyr"}, {"Title", "TitleCyr"}}},
                                  {LanguageId::Turkish, "Latin", {{"Other", "OtherTr"}}}};
  UiLocalization* l = Bind("Shop", true, "Title");
  ASSERT_TRUE(l->isRichText);
  Switch(LanguageId::Russian);
  l->SetText();
  EXPECT_EQ(l->Driven()->font, "TitleCyr");
  EXPECT_EQ(l->defaultRichFont, "Title");

  testing::LogCapture log;
  Switch(LanguageId::Turkish);  // no pair for "Title": keeps what it has
  l->SetText();
  EXPECT_EQ(l->Driven()->font, "TitleCyr");
  ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
  // The message names the font the widget has now, "TitleCyr", not the scene's "Title".
  EXPECT_EQ(log.lines.back().second, "Lettering localization. lc: Turkish. For 'TitleCyr' asset, not found alternative.");

  f.gameManager->specificFonts.push_back({LanguageId::English, "Latin", {{"Other", "OtherEn"}}});
  Switch(LanguageId::English);  // another language without a pair: still unchanged
  l->SetText();
  EXPECT_EQ(l->Driven()->font, "TitleCyr");
  // A record without a fitting pair keeps the current font, but no record at all restores the one
  // in defaultRichFont.
  f.gameManager->specificFonts.pop_back();
  l->SetText();  // English without a record: the scene's font again
  EXPECT_EQ(l->Driven()->font, "Title");
}

TEST_F(UiLocalizationTest, WaitsForTheEndOfTheFrameWhenTheTableIsNotThereYet) {
  auto table = f.gameManager->languages.proposition;
  // With the table gone, binding cannot fill in the text and has to leave it for later in the
  // frame.
  f.gameManager->languages.proposition.reset();
  UiLocalization* l = Bind("Building", false, "Body");
  EXPECT_EQ(l->Driven()->text, "as designed");
  // The table arrives during the frame, after the components' first step.
  f.engine.onDraw = [&] { f.gameManager->languages.proposition = table; };
  f.Frames(1);
  // The callback refers to the local table, so it is removed before that goes out of scope.
  f.engine.onDraw = nullptr;
  EXPECT_EQ(l->Driven()->text, LocalizedText("Building"));
  EXPECT_NE(l->Driven()->text, "Building");
}

TEST_F(UiLocalizationTest, RefreshReachesHiddenWidgetsToo) {
  UiLocalization* l = Bind("Menu", false, "Body");
  // The refresh has to visit inactive objects too, or a hidden menu would keep the text of the old
  // language.
  l->object()->SetActive(false);
  Switch(LanguageId::Russian);
  RefreshUiLocalizations(f.engine);
  EXPECT_EQ(l->Driven()->text, LocalizedText("Menu"));
}

}  // namespace
}  // namespace gh
