// One-time explanations: due until seen, remembered in the preference file across launches,
// which card a rule set calls for, and the stars note on the first win panel only.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/engine.h"
#include "platform/prefs.h"
#include "board/lessons.h"
#include "support/temp_data_dir.h"

namespace gh {
namespace {

using gh::testing::TempDataDir;

// Two stores are opened on one file in turn. The inner block ends the first store's life before
// the second opens, so what the second reports can only have come through the file.
TEST(Lessons, SeenOnceIsRememberedInThePreferenceFile) {
  TempDataDir data;
  const auto file = data.dir / "preferences.json";
  {
    PreferenceStore first(file);
    PreferenceStore::SetCurrent(&first);
    // An unrelated setting goes in beside the lesson, to prove that marking a lesson seen keeps
    // the other preferences in the file.
    first.SetString("Language", "Turkish");
    for (Lesson l : {Lesson::MovesCounter, Lesson::TimeCounter, Lesson::Stars}) EXPECT_TRUE(LessonDue(l));
    MarkLessonSeen(Lesson::TimeCounter);
    EXPECT_FALSE(LessonDue(Lesson::TimeCounter));
  }
  PreferenceStore second(file);  // the next launch
  // The lesson functions take no store and work on the current one, so this has to come before the
  // next LessonDue; the store set before it is already destroyed.
  PreferenceStore::SetCurrent(&second);
  EXPECT_FALSE(LessonDue(Lesson::TimeCounter));
  EXPECT_TRUE(LessonDue(Lesson::MovesCounter));
  EXPECT_TRUE(LessonDue(Lesson::Stars));
  EXPECT_EQ(second.GetString("Language"), "Turkish");
  // `second` is destroyed before `data`, so the current pointer goes back to the store that
  // outlives it.
  PreferenceStore::SetCurrent(&data.prefs);
}

TEST(Lessons, KeysAreTheirOwn) {
  // The keys the game already keeps must not be taken over.
  const std::set<std::string> existing = {"FirstPlay", "Language", "Like", "Support", "like",
                                          "sfx_mute", "bgm_mute", "sfx_volume", "bgm_volume", "PlanetName"};
  std::set<std::string> keys;
  // insert().second is false for a key already in the set, so two lessons sharing one key would
  // fail here.
  for (Lesson l : {Lesson::MovesCounter, Lesson::TimeCounter, Lesson::Stars}) {
    const std::string key(LessonKey(l));
    EXPECT_FALSE(existing.count(key)) << key;
    EXPECT_TRUE(keys.insert(key).second) << key << " twice";
  }
}

TEST(Lessons, TheCardEachRuleSetCallsFor) {
  TempDataDir data;
  struct Case {
    GameType type;
    std::optional<Lesson> fresh, afterTime, afterBoth;
  };
  const Case cases[] = {
      {GameType::Relax, std::nullopt, std::nullopt, std::nullopt},
      {GameType::Step, Lesson::MovesCounter, Lesson::MovesCounter, std::nullopt},
      {GameType::Time, Lesson::TimeCounter, std::nullopt, std::nullopt},
      {GameType::TimeAndStep, Lesson::TimeCounter, Lesson::MovesCounter, std::nullopt},
  };
  // Marks add up within a row, so each row starts from empty preferences. TimeAndStep walks the
  // full path: the clock's card first, the moves card once that is seen, then none.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(GameTypeName(c.type)));
    data.prefs.DeleteAll();
    EXPECT_EQ(CounterLessonFor(c.type), c.fresh);
    MarkLessonSeen(Lesson::TimeCounter);
    EXPECT_EQ(CounterLessonFor(c.type), c.afterTime);
    MarkLessonSeen(Lesson::MovesCounter);
    EXPECT_EQ(CounterLessonFor(c.type), c.afterBoth);
  }
}

TEST(Lessons, TheStarsNoteShowsOnTheFirstWinPanelOnly) {
  TempDataDir data;
  Engine engine;
  SceneObject* panel = engine.CreateObject("WinPanel");
  SceneObject* note = engine.CreateObject("WinStarsNote", panel);
  panel->AddComponent<FirstWinNote>()->note = note;
  // The panel is hidden before the first engine step, as a panel waiting for a win would be; being
  // built must not use up the lesson.
  panel->SetActive(false);
  engine.Step(1 / 60.0f);
  EXPECT_TRUE(LessonDue(Lesson::Stars)) << "built but not shown";
  panel->SetActive(true);
  EXPECT_TRUE(note->activeInHierarchy());
  EXPECT_FALSE(LessonDue(Lesson::Stars));
  // Hiding and showing again stands for a second win. No engine step runs in between, so the note
  // has to be settled by the activation itself.
  panel->SetActive(false);
  panel->SetActive(true);  // the next win
  EXPECT_FALSE(note->activeInHierarchy());
}

}  // namespace
}  // namespace gh
