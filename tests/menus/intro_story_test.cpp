/*
 * Plays the intro story page by page in several languages, up to the load of the tutorial level,
 * and checks the company logo's handover to the start scene. Make builds the panel hidden, marks
 * the intro as unseen and then shows it; Next and Back press the real buttons and run a frame. The
 * last Next stores the planet's name, saves and loads Building0, whose scene function here counts
 * the load and reads the save back at that moment. The logo test uses a fixture of its own.
 */
#include "menus/intro_story.h"

#include <gtest/gtest.h>

#include <string>

#include "menus/company_logo.h"
#include "menus/menu_fixture.h"
#include "platform/prefs.h"
#include "scenes/ui_build.h"
#include "support/progress_edit.h"

namespace gh {
namespace {

using testing::MenuFixture;

// The fixture is held by pointer so that one test can call Make several times, each time with a
// new language. Make replaces panel and intro, so pointers kept from an earlier call are no longer
// valid. It does not reset levelLoads or saved.
class IntroStoryTest : public ::testing::Test {
 protected:
  void Make(LanguageId language) {
    f.reset();  // one set of persistent objects at a time
    f = std::make_unique<MenuFixture>(language);
    f->engine.RegisterScene("Logo", [](Engine&) {});
    f->engine.RegisterScene("StartScene", [](Engine&) {});
    f->engine.RegisterScene("Building0", [this](Engine&) {
      ++levelLoads;
      saved = DataState().LoadSave();  // what a crash at this point would find on disk
    });
    // As in the game: the intro lives on the flow controller's canvas, kept across loads.
    SceneObject* canvas = ui::MakeCanvas(f->engine, "Flow", nullptr, 10);
    f->engine.DontDestroyOnLoad(canvas);
    panel = BuildIntroCanvas(f->engine, canvas);
    intro = panel->GetComponent<IntroStory>();
    EXPECT_FALSE(panel->activeSelf());
    // The flag is cleared while the panel is still hidden, so a true value seen later was set by
    // the intro.
    testing::EditProgress([&](DataHolder& h) { h.intro = false; });
    panel->SetActive(true);
    f->Frames(1);
  }
  void Next() {
    intro->next->Press();
    f->Frames(1);
  }
  void Back() {
    intro->back->Press();
    f->Frames(1);
  }

  std::unique_ptr<MenuFixture> f;
  SceneObject* panel = nullptr;
  IntroStory* intro = nullptr;
  int levelLoads = 0;
  std::optional<DataHolder> saved;
};

TEST_F(IntroStoryTest, PagesPerLanguageEndWithTheTutorialLevel) {
  struct Case {
    LanguageId language;
    int pages;
  };
  for (const Case& c : {Case{LanguageId::English, 5}, Case{LanguageId::Russian, 6}, Case{LanguageId::Turkish, 4},
                        Case{LanguageId::German, 4}, Case{LanguageId::Portuguese, 4}}) {
    // Make leaves the counter alone, so it is cleared here for each language.
    levelLoads = 0;
    Make(c.language);
    ASSERT_EQ(f->gameManager->languages.currentLanguage, c.language);
    // lastStory is an index: five English pages give 4.
    EXPECT_EQ(intro->lastStory, c.pages - 1) << LanguageName(c.language);
    ASSERT_EQ(intro->text.size(), 6u);  // every key is fetched in every language
    // There are as many presses as pages. With four pages, three presses turn the page and the
    // fourth leaves the story, so the load count is checked as 0 before each press.
    for (int page = 0; page < c.pages; ++page) {
      EXPECT_EQ(intro->currentStory, page);
      EXPECT_EQ(intro->introText->text, LocalizedText(IntroStory::kPageKeys[page])) << LanguageName(c.language);
      EXPECT_EQ(levelLoads, 0) << LanguageName(c.language) << " page " << page;
      // One dot per page of this language, the current one lit.
      int shown = 0;
      for (size_t i = 0; i < intro->pageDots.size(); ++i) {
        UiImage* dot = intro->pageDots[i];
        if (!dot->object()->activeSelf()) continue;
        ++shown;
        // Comparing both sides for equality catches a second lit dot as well as an unlit current
        // one.
        EXPECT_EQ(dot->color == intro->currentDotColor, static_cast<int>(i) == page)
            << LanguageName(c.language) << " page " << page << " dot " << i;
      }
      EXPECT_EQ(shown, c.pages) << LanguageName(c.language);
      Next();
    }
    EXPECT_EQ(levelLoads, 1) << LanguageName(c.language);
    EXPECT_EQ(f->engine.activeSceneName(), "Building0");
  }
}

TEST_F(IntroStoryTest, BackStopsAtTheFirstPageAndNextReturnsToTheSamePage) {
  Make(LanguageId::English);
  // An unavailable Back is shown by the alpha of its image; full alpha means it can be used.
  auto backLooksAvailable = [&] { return intro->back->GetComponent<UiImage>()->color.a == 1.0f; };
  EXPECT_FALSE(backLooksAvailable());
  // Pressing it on the first page anyway must not take the index below 0.
  Back();
  EXPECT_EQ(intro->currentStory, 0);
  EXPECT_EQ(intro->introText->text, LocalizedText("BegingStory1"));
  Next();
  EXPECT_TRUE(backLooksAvailable());
  Next();
  Back();
  EXPECT_EQ(intro->currentStory, 1);
  Next();
  EXPECT_EQ(intro->currentStory, 2);
  EXPECT_EQ(intro->introText->text, LocalizedText("BegingStory3"));
}

TEST_F(IntroStoryTest, LeavingTheLastPageStoresTheNameAndSavesBeforeTheLevelLoads) {
  Make(LanguageId::Turkish);
  intro->planetsNameInputField->SetText("Yeni Dünya");
  // Turkish has four pages, so the fourth press is the one that leaves the last page.
  for (int i = 0; i < 4; ++i) Next();
  EXPECT_EQ(PreferenceStore::Current().GetString("PlanetName"), "Yeni Dünya");
  EXPECT_TRUE(Progress().IntroSeen());
  ASSERT_TRUE(saved.has_value());
  // This copy was read inside the level's scene function, so a true flag proves that the save came
  // before the load.
  EXPECT_TRUE(saved->intro);
  bool musicStarted = false;
  for (const auto& e : f->audio.events)
    musicStarted |= e.kind == HeadlessAudioDevice::Event::Kind::Play && e.clip == "Background";
  EXPECT_TRUE(musicStarted);
  EXPECT_FALSE(panel->activeSelf());  // the persistent panel does not cover the level
}

TEST_F(IntroStoryTest, AnEmptyNameIsStoredAsTheEmptyText) {
  Make(LanguageId::Turkish);
  // An older name is stored first, so that a skipped write would show up.
  PreferenceStore::Current().SetString("PlanetName", "old");
  for (int i = 0; i < 4; ++i) Next();
  EXPECT_TRUE(PreferenceStore::Current().HasKey("PlanetName"));
  // The fallback would come back if the key were absent, which tells a stored name from a missing
  // one.
  EXPECT_EQ(PreferenceStore::Current().GetString("PlanetName", "missing"), "");
}

TEST_F(IntroStoryTest, HandlersGoWhenThePanelHidesAndComeBackOnce) {
  Make(LanguageId::English);
  // The intro's own handler and the button's punch.
  EXPECT_EQ(intro->next->onClick.listenerCount(), 2u);
  panel->SetActive(false);
  // Hiding removes the button's own punch listener too, hence 0 and not 1.
  EXPECT_EQ(intro->next->onClick.listenerCount(), 0u);
  EXPECT_EQ(intro->back->onClick.listenerCount(), 0u);
  EXPECT_EQ(intro->start->onClick.listenerCount(), 0u);
  // Showing the panel repeatedly must not stack handlers: a doubled one would raise the count and
  // turn two pages per press.
  for (int shows = 0; shows < 2; ++shows) {
    panel->SetActive(false);
    panel->SetActive(true);
  }
  f->Frames(1);
  EXPECT_EQ(intro->next->onClick.listenerCount(), 2u);
  EXPECT_EQ(intro->start->onClick.listenerCount(), 1u) << "the tick waits, hidden, for the last page";
  Next();
  EXPECT_EQ(intro->currentStory, 1);  // one page per press, however often the panel showed
  while (intro->currentStory < intro->lastStory) Next();
  // The tick is visible on the last page, so its punch listener joins the intro's handler.
  EXPECT_EQ(intro->start->onClick.listenerCount(), 2u);
  intro->start->Press();  // does nothing
  EXPECT_EQ(intro->currentStory, intro->lastStory);
}

TEST_F(IntroStoryTest, OnlyTheLastPageAsksForTheName) {
  Make(LanguageId::Russian);
  for (int page = 0; page <= intro->lastStory; ++page) {
    SCOPED_TRACE(page);
    const bool last = page == intro->lastStory;
    EXPECT_EQ(intro->planetsNameInputField->object()->activeSelf(), last);
    EXPECT_EQ(intro->start->object()->activeSelf(), last);
    // No press on the last page: it would load the level instead of turning a page.
    if (!last) Next();
  }
  // The handler is called directly and no frame follows, so the field must be hidden at once.
  intro->back_OnClick();
  EXPECT_FALSE(intro->planetsNameInputField->object()->activeSelf()) << "going back hides it again";
}

TEST(CompanyLogoTest, LogoStaysTwoSecondsWhileTheStartSceneWaitsThenHandsOver) {
  MenuFixture f;
  int starts = 0;
  f.engine.RegisterScene("Logo", BuildLogoScene);
  f.engine.RegisterScene("StartScene", [&starts](Engine&) { ++starts; });
  f.engine.LoadSceneNow("Logo");
  ASSERT_NE(f.engine.FindComponent<CompanyLogo>(), nullptr);
  f.Seconds(1.9f);
  EXPECT_EQ(f.engine.activeSceneName(), "Logo");
  EXPECT_EQ(starts, 0);
  // 1.9 + 0.3 = 2.2 seconds, just past the two the logo stays.
  f.Seconds(0.3f);
  EXPECT_EQ(f.engine.activeSceneName(), "StartScene");
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(f.engine.SceneBuildIndex("Logo"), 0);
}

}  // namespace
}  // namespace gh
