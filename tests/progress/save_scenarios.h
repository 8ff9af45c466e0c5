#pragma once
// Save records shared by the save-file tests and the Mono interop test, so that the files Mono
// wrote from them (tests/data/progress/mono-*.s) can be compared with our encoding byte for byte.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "progress/data_holder.h"

namespace gh::testing {

struct SaveScenario {
  std::string name;
  DataHolder holder;
  std::string monoExtra;  // extra lines for SaveProbe's writer
};

inline std::map<LevelType, int32_t> PerSection(std::function<int32_t(int)> f) {
  std::map<LevelType, int32_t> m;
  for (LevelType t : gh::kAllLevelTypes) m[t] = f(static_cast<int>(t));
  return m;
}

inline std::vector<SaveScenario> SaveScenarios() {
  std::vector<SaveScenario> out;
  const DateTime local(2026, 12, 23, 9, 58, 34, DateTimeKind::Local);

  DataHolder first;  // what a first run saves
  first.maxLevelOpen = PerSection([](int) { return 0; });
  for (LevelType t : gh::kAllLevelTypes) first.isSectionOpen[t] = t == LevelType::Building;
  first.achievementUnlocked = PerSection([](int) { return 0; });
  for (LevelType t : gh::kAllLevelTypes) first.levelStars[t] = {};
  first.hearts = 5;
  first.regenHeartsTimer = TimeSpan::FromMinutes(30);
  first.shopAccess = local - TimeSpan::FromHours(2);
  first.moreStepAndTimeAccess = local - TimeSpan::FromHours(2);
  first.lastSaveTime = local;
  out.push_back({"first-run", first, ""});

  DataHolder full = first;  // five sections of 40 levels with stars, gifts, all three kinds
  full.maxLevelOpen = PerSection([](int s) { return 40 - s; });
  for (LevelType t : gh::kAllLevelTypes) full.isSectionOpen[t] = true;
  full.achievementUnlocked = PerSection([](int s) { return s * 3 + 1; });
  for (LevelType t : gh::kAllLevelTypes)
    for (int level = 0; level < 40; ++level) full.levelStars[t][level] = 1 + (level + static_cast<int>(t)) % 3;
  full.gift = {{"daily", true}, {"Ünïcødé gift", false}, {"подарок", true}, {"贈り物 🎁", true}, {"", false},
               {"quote \" and\ttab", true}};
  full.hearts = 2147483647;
  full.score = -2147483647 - 1;
  full.tutorial = full.intro = true;
  full.freeHint = 6;
  full.regenHeartsTimer = TimeSpan(-123456789);
  full.shopAccess = DateTime(637'000'000'000'000'001, DateTimeKind::Utc);
  full.moreStepAndTimeAccess = DateTime(DateTime::MaxTicks, DateTimeKind::Unspecified);
  full.lastSaveTime = local;
  out.push_back({"full", full, ""});

  DataHolder empty;  // every dictionary empty: none has KeyValuePairs
  out.push_back({"empty", empty, ""});

  DataHolder oneSection = first;  // many levels in one section, others without a level map
  oneSection.levelStars.clear();
  for (int level = 0; level < 150; ++level) oneSection.levelStars[LevelType::Garden][level * 7] = 3;
  oneSection.levelStars[LevelType::Science] = {};
  oneSection.gift = {{"only", true}};
  // Mono's dictionaries that were filled and cleared keep an empty KeyValuePairs array.
  out.push_back({"one-section", oneSection, "#fill-and-clear isSectionOpen\n"});
  out.back().holder.isSectionOpen.clear();

  DataHolder firstWin = first;  // the tutorial won: one section with stars, four without
  firstWin.maxLevelOpen[LevelType::Building] = 1;
  firstWin.levelStars[LevelType::Building][0] = 3;
  firstWin.score = 3;
  firstWin.tutorial = firstWin.intro = true;
  firstWin.lastSaveTime = local + TimeSpan::FromMinutes(3);
  out.push_back({"first-win", firstWin, ""});

  // Sections with stars and without, in turn, so that a dictionary layout that went out of use
  // comes back after another; a gift; the hearts timer part-way.
  DataHolder partly = firstWin;
  for (LevelType t : {LevelType::Building, LevelType::Mining, LevelType::Science}) {
    const int levels = t == LevelType::Building ? 40 : (t == LevelType::Mining ? 7 : 1);
    partly.maxLevelOpen[t] = levels;
    partly.isSectionOpen[t] = true;
    partly.achievementUnlocked[t] = levels / 3;
    for (int level = 0; level < levels; ++level) partly.levelStars[t][level] = 3 - level % 3;
  }
  partly.isSectionOpen[LevelType::Garden] = true;
  partly.maxLevelOpen[LevelType::Garden] = 0;
  partly.gift = {{"welcome", true}};
  partly.hearts = 3;
  partly.score = 57;
  partly.freeHint = 2;
  partly.regenHeartsTimer = TimeSpan::FromSeconds(754);
  out.push_back({"partly-played", partly, ""});

  // The other way round: the first of each dictionary type is empty, a later one filled.
  DataHolder emptyFirst = first;
  emptyFirst.maxLevelOpen.clear();
  emptyFirst.achievementUnlocked = PerSection([](int s) { return s; });
  emptyFirst.levelStars[LevelType::Garden] = {{0, 2}, {1, 3}};
  emptyFirst.levelStars[LevelType::Factory] = {{0, 1}};
  out.push_back({"empty-first", emptyFirst, ""});

  // The same after Mono filled and cleared a section's level map and the gifts: both keep an
  // empty KeyValuePairs array, which we read as empty maps.
  DataHolder cleared = partly;
  cleared.gift.clear();
  out.push_back({"partly-played-cleared", cleared, "#fill-and-clear gift\n#fill-and-clear levelStars Garden\n"});
  return out;
}


}  // namespace gh::testing
