// The menus as the scenes build them: the buttons scripts press by name, and what they do.
#include "scenes/menu_scenes.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include "art/palette.h"
#include "art/sprites.h"
#include "platform/draw_list.h"
#include "platform/image.h"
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
  // As f is a member, its game manager exists before this edit. Only Building starts open, with no
  // level progress in any section, so a case that needs open levels sets them before it opens a
  // menu.
  MenuScenesTest() {
    testing::EditProgress([](DataHolder& h) {
      for (LevelType t : kAllLevelTypes) {
        h.isSectionOpen[t] = false;
        h.maxLevelOpen[t] = 0;
      }
      h.isSectionOpen[LevelType::Building] = true;
    });
  }
  // A null result covers more than a missing name: a locked level button and a button on an
  // inactive panel are not found either.
  bool Pressable(const char* name) { return FindPressableButton(f.engine, name) != nullptr; }
  // As a script's press finds it: pressable, and the top-most thing at its centre.
  bool OnTop(const char* name) {
    Button* b = FindPressableButton(f.engine, name);
    if (!b) return false;
    // The ray goes through the button's centre and the first hit must be the button's own object.
    // A button that is off the screen or clipped there gives no hit of its own, so it fails even
    // though Pressable may accept it.
    auto hits = EventSystem::Get(f.engine).RaycastAll(MenuFixture::CenterOf(b->object()));
    return !hits.empty() && hits[0].object == b->object();
  }
  // Presses with a real pointer tap at the button's centre, which steps two frames, so whatever
  // covers the button would take the tap. True means only that the button was found; callers check
  // the effect themselves.
  bool PressByName(const char* name) {
    Button* b = FindPressableButton(f.engine, name);
    if (!b) return false;
    f.Tap(b->object());
    return true;
  }
  MenuFixture f;
};

TEST_F(MenuScenesTest, LevelSelectButtonsAreFoundByNameAndOnlyOpenLevelsPress) {
  // The limit is inclusive and counts from 0: with 2, buttons 0, 1 and 2 press and button 3 is
  // locked.
  testing::EditProgress([&](DataHolder& h) { h.maxLevelOpen[LevelType::Building] = 2; });
  f.Open(InnerMenuTemplate(LevelType::Building));
  for (const char* name : {"LevelButton_0", "LevelButton_2", "MenuArrowRight", "MenuBack", "MenuMap", "MenuShop"})
    EXPECT_TRUE(Pressable(name)) << name;
  EXPECT_FALSE(Pressable("LevelButton_3"));  // locked

  int loads = 0;
  // The scene name is the section's name followed by the button's index, so LevelButton_2 must
  // load Building2, and the counter shows it loads exactly once.
  f.engine.RegisterScene("Building2", [&loads](Engine&) { ++loads; });
  ASSERT_TRUE(PressByName("LevelButton_2"));
  EXPECT_EQ(loads, 1);
}

TEST_F(MenuScenesTest, LevelSelectHasOnePagePerEightLevels) {
  // Factory has no progress here, so the page count depends on the catalogue alone: 40 levels at 8
  // per page give 5 pages, and page 1 begins with level 8.
  f.Open(InnerMenuTemplate(LevelType::Factory));
  InnerMenu* menu = InnerMenu::instance.get();
  ASSERT_EQ(menu->Levels.size(), 5u);
  ASSERT_EQ(menu->levelButtonParent.size(), 5u);
  for (SceneObject* container : menu->levelButtonParent) EXPECT_EQ(container->childCount(), 8u);
  EXPECT_EQ(menu->levelButtonParent[1]->child(0)->name(), "LevelButton_8");
}

TEST_F(MenuScenesTest, ArrowButtonsPageTheLevelSelect) {
  // Level 20 lies on page 20 / 8 = 2, which holds buttons 16 to 23, so the menu opens there and
  // one step left shows buttons 8 to 15.
  testing::EditProgress([&](DataHolder& h) { h.maxLevelOpen[LevelType::Building] = 20; });
  f.Open(InnerMenuTemplate(LevelType::Building));
  InnerMenu* menu = InnerMenu::instance.get();
  ASSERT_EQ(menu->nowPanelInView, 2);
  ASSERT_TRUE(PressByName("MenuArrowLeft"));
  EXPECT_EQ(menu->nowPanelInView, 1);
  // The page index changes with the press, but the pages need time to slide; what lies under the
  // centre is checked only after that.
  f.Seconds(1);
  EXPECT_TRUE(OnTop("LevelButton_8"));
  EXPECT_FALSE(OnTop("LevelButton_16"));  // a page away: off the screen and cut by the page column
}

TEST_F(MenuScenesTest, CarouselCardsAndBackAreFoundByName) {
  f.Open(OutMenuTemplate());
  // MenuArrowLeft is left out because the carousel opens on Building, its first page, where the
  // left arrow is transparent.
  for (const char* name : {"SectionCard_Building", "MenuArrowRight", "MenuBack", "MenuMap", "MenuShop"})
    EXPECT_TRUE(Pressable(name)) << name;
  ASSERT_TRUE(PressByName("SectionCard_Building"));
  f.Frames(3);
  ASSERT_TRUE(InnerMenu::instance);
  EXPECT_EQ(InnerMenu::instance->levelType, LevelType::Building);
}

TEST_F(MenuScenesTest, IntroButtonsAreFoundByNameOnceShown) {
  SceneObject* canvas = ui::MakeCanvas(f.engine, "Flow", Camera::Main(), 10);
  // The panel is built inactive, so its buttons cannot be found until SetActive, and the frame
  // after that lets it start.
  SceneObject* panel = BuildIntroCanvas(f.engine, canvas);
  EXPECT_FALSE(Pressable("IntroNext"));
  panel->SetActive(true);
  f.Frames(1);
  for (const char* name : {"IntroBack", "IntroNext"}) EXPECT_TRUE(Pressable(name)) << name;
  EXPECT_FALSE(Pressable("IntroStart")) << "with the name field, on the last page only";
  ASSERT_TRUE(PressByName("IntroNext"));
  EXPECT_EQ(panel->GetComponent<IntroStory>()->currentStory, 1);
  // The press happens in the condition, so the body stays empty. The loop ends once the last story
  // is reached, or earlier if IntroNext can no longer be pressed.
  while (PressByName("IntroNext") &&
         panel->GetComponent<IntroStory>()->currentStory < panel->GetComponent<IntroStory>()->lastStory) {}
  EXPECT_TRUE(Pressable("IntroStart"));
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

// Every caption of a level select is set whole (no word cut) at a legible size or more, the
// captions of its bottom bar at one size, and its title clear of the two counters, in every
// language and every section.
TEST(MenuTexts, LevelSelectTextsFitInEveryLanguage) {
  for (LanguageId language : LanguageState{}.language) {
    // The language is set on the device before the fixture loads its texts, so each language needs
    // a fresh fixture.
    testing::MenuFixture f(language);
    for (LevelType section : kAllLevelTypes) {
      SCOPED_TRACE(fmt::format("{} {}", LanguageName(language), LevelTypeName(section)));
      SceneObject* menu = f.Open(InnerMenuTemplate(section));
      f.Frames(3);  // the size group has been evened out
      // Depth-first search that tests the object itself before its children and gives null when
      // nothing matches. It is a std::function because the lambda has to call itself by name.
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
        // Only the horizontal spans are compared, and strictly: a title from 300 to 700 needs a
        // counter that starts beyond 700 or ends before 300.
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
        // The caption is broken again at the size actually in use and at its box's width, which
        // reveals a cut word. The height check leaves 0.01 for rounding.
        const TextBreakResult r =
            BreakLines(TextMeasurer::Current(), caption->text, size, caption->bold, caption->font, true, box.x, lines);
        EXPECT_TRUE(r.fitsWidth) << name << " \"" << caption->text << "\" has a word cut at " << size;
        EXPECT_LE(r.height, box.y + 0.01f) << name;
        barSizes.push_back(size);
      }
      // Searches for the first neighbours that differ; reaching the end means all sizes are equal.
      // The comparison is exact, so 28 and 28.5 would fail.
      EXPECT_EQ(std::adjacent_find(barSizes.begin(), barSizes.end(), std::not_equal_to<>()), barSizes.end())
          << "the bottom bar's captions share one size";
      f.engine.Destroy(menu);
      f.Frames(1);
    }
  }
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

// The colour a dot is seen in: its sprite's covered pixels, tinted.
Color SeenColor(const UiImage& dot) {
  const SpriteKey key = ParseSpriteKey(dot.sprite);
  const std::optional<SpriteId> id = SpriteFromName(key.name);
  // An unknown sprite yields full transparency, which Over turns into the bare background, so the
  // contrast checks fail instead of passing on a made-up colour.
  if (!id) return {0, 0, 0, 0};
  const Image image = RenderSprite(*id, 26, MenuPalette());
  double r = 0, g = 0, b = 0, n = 0;
  for (const Rgba& p : image.pixels) {
    // Pixels below half coverage are skipped so that soft edges do not pull the average away from
    // the dot's body.
    if (p.a < 128) continue;
    r += p.r / 255.0;
    g += p.g / 255.0;
    b += p.b / 255.0;
    n += 1;
  }
  if (n == 0) return {0, 0, 0, 0};
  return {static_cast<float>(r / n) * dot.color.r, static_cast<float>(g / n) * dot.color.g,
          static_cast<float>(b / n) * dot.color.b, dot.color.a};
}

Color Over(Color top, Color bottom) {
  const float a = top.a;
  return {top.r * a + bottom.r * (1 - a), top.g * a + bottom.g * (1 - a), top.b * a + bottom.b * (1 - a), 1};
}

// The page dots of every level select stand out from its background, the dark and purple
// sections' included, and the page in view stands out from the others.
TEST(MenuDots, PageDotsAreSeenOnEverySectionsBackground) {
  testing::MenuFixture f;
  for (LevelType section : kAllLevelTypes) {
    SCOPED_TRACE(LevelTypeName(section));
    SceneObject* menu = f.Open(InnerMenuTemplate(section));
    f.Frames(2);
    std::vector<UiImage*> dots;
    // Collects parents before children and siblings in order, so the dots keep their order in the
    // menu.
    std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
      if (o->name().starts_with("PageDot") && o->GetComponent<UiImage>()) dots.push_back(o->GetComponent<UiImage>());
      for (SceneObject* c : o->children()) collect(c);
    };
    collect(menu);
    ASSERT_GE(dots.size(), 2u);
    const Palette& pal = PaletteFor(section);
    for (Color background : {pal.backgroundTop, pal.backgroundBottom}) {
      // The first dot stands for the page in view, which relies on the menu opening at its first
      // page with the fixture's unedited progress.
      const Color current = Over(SeenColor(*dots[0]), background);
      const Color other = Over(SeenColor(*dots[1]), background);
      EXPECT_GE(ContrastRatio(current, background), 3.0f);
      EXPECT_GE(ContrastRatio(other, background), 1.8f);
      EXPECT_GE(ContrastRatio(current, other), 1.5f);
    }
    f.engine.Destroy(menu);
    f.Frames(1);
  }
}

}  // namespace
}  // namespace gh
