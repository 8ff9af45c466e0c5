// The menus as the scenes build them: the buttons scripts press by name, and what they do.
#include "scenes/menu_scenes.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include "platform/text_measure.h"

#include "menus/inner_menu.h"
#include "menus/intro_story.h"
#include "menus/menu_fixture.h"
#include "menus/menu_out.h"
#include "scenes/ui_build.h"
#include "support/progress_edit.h"

namespace gh {
namespace {

using testing::MenuFixture;

class MenuScenesTest : public ::testing::Test {
 protected:
  MenuScenesTest() {
    testing::EditProgress([](DataHolder& h) {
      for (LevelType t : kAllLevelTypes) {
        h.isSectionOpen[t] = false;
        h.maxLevelOpen[t] = 0;
      }
      h.isSectionOpen[LevelType::Building] = true;
    });
  }
  bool Pressable(const char* name) { return FindPressableButton(f.engine, name) != nullptr; }
  // As a script's press finds it: pressable, and the top-most thing at its centre.
  bool OnTop(const char* name) {
    Button* b = FindPressableButton(f.engine, name);
    if (!b) return false;
    auto hits = EventSystem::Get(f.engine).RaycastAll(MenuFixture::CenterOf(b->object()));
    return !hits.empty() && hits[0].object == b->object();
  }
  bool PressByName(const char* name) {
    Button* b = FindPressableButton(f.engine, name);
    if (!b) return false;
    f.Tap(b->object());
    return true;
  }
  MenuFixture f;
};

TEST_F(MenuScenesTest, LevelSelectButtonsAreFoundByNameAndOnlyOpenLevelsPress) {
  testing::EditProgress([&](DataHolder& h) { h.maxLevelOpen[LevelType::Building] = 2; });
  f.Open(InnerMenuTemplate(LevelType::Building));
  for (const char* name : {"LevelButton_0", "LevelButton_2", "MenuArrowRight", "MenuBack", "MenuMap", "MenuShop"})
    EXPECT_TRUE(Pressable(name)) << name;
  EXPECT_FALSE(Pressable("LevelButton_3"));  // locked

  int loads = 0;
  f.engine.RegisterScene("Building2", [&loads](Engine&) { ++loads; });
  ASSERT_TRUE(PressByName("LevelButton_2"));
  EXPECT_EQ(loads, 1);
}

TEST_F(MenuScenesTest, LevelSelectHasOnePagePerEightLevels) {
  f.Open(InnerMenuTemplate(LevelType::Factory));
  InnerMenu* menu = InnerMenu::instance.get();
  ASSERT_EQ(menu->Levels.size(), 5u);
  ASSERT_EQ(menu->levelButtonParent.size(), 5u);
  for (SceneObject* container : menu->levelButtonParent) EXPECT_EQ(container->childCount(), 8u);
  EXPECT_EQ(menu->levelButtonParent[1]->child(0)->name(), "LevelButton_8");
}

TEST_F(MenuScenesTest, ArrowButtonsPageTheLevelSelect) {
  testing::EditProgress([&](DataHolder& h) { h.maxLevelOpen[LevelType::Building] = 20; });
  f.Open(InnerMenuTemplate(LevelType::Building));
  InnerMenu* menu = InnerMenu::instance.get();
  ASSERT_EQ(menu->nowPanelInView, 2);
  ASSERT_TRUE(PressByName("MenuArrowLeft"));
  EXPECT_EQ(menu->nowPanelInView, 1);
  f.Seconds(1);
  EXPECT_TRUE(OnTop("LevelButton_8"));
  EXPECT_FALSE(OnTop("LevelButton_16"));  // a page away: off the screen and cut by the page column
}

TEST_F(MenuScenesTest, CarouselCardsAndBackAreFoundByName) {
  f.Open(OutMenuTemplate());
  for (const char* name : {"SectionCard_Building", "MenuArrowRight", "MenuBack", "MenuMap", "MenuShop"})
    EXPECT_TRUE(Pressable(name)) << name;
  ASSERT_TRUE(PressByName("SectionCard_Building"));
  f.Frames(3);
  ASSERT_TRUE(InnerMenu::instance);
  EXPECT_EQ(InnerMenu::instance->levelType, LevelType::Building);
}

TEST_F(MenuScenesTest, IntroButtonsAreFoundByNameOnceShown) {
  SceneObject* canvas = ui::MakeCanvas(f.engine, "Flow", Camera::Main(), 10);
  SceneObject* panel = BuildIntroCanvas(f.engine, canvas);
  EXPECT_FALSE(Pressable("IntroNext"));
  panel->SetActive(true);
  f.Frames(1);
  for (const char* name : {"IntroBack", "IntroNext", "IntroStart"}) EXPECT_TRUE(Pressable(name)) << name;
  ASSERT_TRUE(PressByName("IntroNext"));
  EXPECT_EQ(panel->GetComponent<IntroStory>()->currentStory, 1);
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

// Every caption of a level select is set whole (no word cut) at a legible size or more, the
// captions of its bottom bar at one size, and its title clear of the two counters, in every
// language and every section.
TEST(MenuTexts, LevelSelectTextsFitInEveryLanguage) {
  for (LanguageId language : {LanguageId::English, LanguageId::Russian, LanguageId::Turkish}) {
    testing::MenuFixture f(language);
    for (LevelType section : kAllLevelTypes) {
      SCOPED_TRACE(fmt::format("{} {}", LanguageName(language), LevelTypeName(section)));
      SceneObject* menu = f.Open(InnerMenuTemplate(section));
      f.Frames(3);  // the size group has been evened out
      std::function<SceneObject*(SceneObject*, std::string_view)> find = [&](SceneObject* o,
                                                                             std::string_view name) -> SceneObject* {
        if (o->name() == name) return o;
        for (SceneObject* c : o->children())
          if (SceneObject* found = find(c, name)) return found;
        return nullptr;
      };
      auto named = [&](std::string_view name) { return find(menu, name); };
      const UiRect title = named("SectionTitle")->GetComponent<RectTransform>()->ScreenRect();
      for (const char* counter : {"HeartsCounter", "StarsCounter"}) {
        const UiRect c = named(counter)->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_TRUE(title.xMax < c.xMin || title.xMin > c.xMax) << counter;
      }
      std::vector<float> barSizes;
      for (const char* name : {"MenuBackCaption", "MenuMapCaption", "MenuShopCaption"}) {
        SceneObject* o = named(name);
        ASSERT_NE(o, nullptr) << name;
        const Text* caption = o->GetComponent<Text>();
        const float size = caption->currentFontSize();
        EXPECT_GE(size, ui::kMinCaptionSize) << name << " \"" << caption->text << "\"";
        const Vec2 box = o->GetComponent<RectTransform>()->Size();
        std::vector<TextLine> lines;
        const TextBreakResult r =
            BreakLines(TextMeasurer::Current(), caption->text, size, caption->bold, caption->font, true, box.x, lines);
        EXPECT_TRUE(r.fitsWidth) << name << " \"" << caption->text << "\" has a word cut at " << size;
        EXPECT_LE(r.height, box.y + 0.01f) << name;
        barSizes.push_back(size);
      }
      EXPECT_EQ(std::adjacent_find(barSizes.begin(), barSizes.end(), std::not_equal_to<>()), barSizes.end())
          << "the bottom bar's captions share one size";
      f.engine.Destroy(menu);
      f.Frames(1);
    }
  }
}

}  // namespace
}  // namespace gh
