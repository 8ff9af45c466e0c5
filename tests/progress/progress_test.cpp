// The operations that change progress, on a DataState of its own: a level's result, the costs
// of a level, map purchases, and Progress() when no game is running.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "progress/data_state.h"
#include "progress/save_file.h"
#include "support/progress_edit.h"
#include "support/temp_data_dir.h"

namespace gh {
namespace {

constexpr LevelType B = LevelType::Building;
constexpr LevelType G = LevelType::Garden;

// googletest builds a new fixture for each test, so state_ starts fresh there, but within a test
// it carries over from one table row to the next. Each row therefore has to set the fields it
// depends on.
class ProgressOps : public ::testing::Test {
 protected:
  // The sink that drops every line stays in place until the destructor puts the previous one back,
  // so a test that reads log lines must install its own.
  ProgressOps() {
    previousSink_ = SetLogSink([](LogLevel, std::string_view) {});
  }
  ~ProgressOps() override { SetLogSink(previousSink_); }

  // Members are built in declaration order and destroyed in reverse, so the temporary directory is
  // there before state_ is built and outlives it.
  testing::TempDataDir data_;
  LogSink previousSink_;
  DataState state_;
};

// A win awards just the stars above the stored best: with 2 stored, a win of 3 awards 1, the score
// goes from 10 to 11 and the best becomes 3. A win of 1 awards 0 and leaves the 2. Levels count
// from 0, so winning level n raises the open level to n + 1 but never lowers it: level 2 won with
// 5 open stays at 5.
TEST_F(ProgressOps, AWinKeepsTheBestStarsAndOpensTheNextLevel) {
  struct Case {
    const char* name;
    std::optional<int32_t> stored;  // the level's best before the win
    int32_t open;                   // maxLevelOpen of Building before
    bool tutorialBefore;
    int32_t level, stars;
    int32_t wantAwarded, wantStored, wantOpen;
  };
  const std::vector<Case> cases = {
      {"first win of the tutorial", std::nullopt, 0, false, 0, 2, 2, 2, 1},
      {"first win of the newest level", std::nullopt, 4, true, 4, 3, 3, 3, 5},
      {"better than before", 2, 5, true, 4, 3, 1, 3, 5},
      {"worse than before", 2, 5, true, 4, 1, 0, 2, 5},
      {"as good as the best of three", 3, 5, true, 4, 3, 0, 3, 5},
      {"an earlier level, the next one already open", std::nullopt, 5, true, 2, 1, 1, 1, 5},
      {"the last level of the section", std::nullopt, 19, true, 19, 2, 2, 2, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the reset, the stars recorded for level 4 by one row would be the stored best of the
    // next row that plays level 4.
    state_ = DataState();
    testing::EditProgress(state_, [&](DataHolder& h) {
      h.score = 10;
      h.maxLevelOpen[B] = c.open;
      h.maxLevelOpen[G] = 3;
      h.tutorial = c.tutorialBefore;
      // For nullopt no entry is written at all, so these rows cover a level missing from the map,
      // not one with a best of 0.
      if (c.stored) h.levelStars[B][c.level] = *c.stored;
    });
    const DataState::WinOutcome outcome = state_.RecordWin(B, c.level, c.stars);
    EXPECT_EQ(outcome.awarded, c.wantAwarded);
    EXPECT_EQ(state_.Score(), 10 + c.wantAwarded);
    EXPECT_EQ(state_.LevelStars(B, c.level), c.wantStored);
    EXPECT_EQ(state_.MaxLevelOpen(B), c.wantOpen);
    // Winning level 19, the twentieth, moves the open level to 20, which equals the section's
    // level count and so means complete.
    EXPECT_EQ(state_.SectionComplete(B, 20), c.wantOpen >= 20);
    EXPECT_EQ(state_.MaxLevelOpen(G), 3) << "another section is left alone";
    // The outcome reports the change, so it is true just for the win that finishes the tutorial;
    // TutorialDone() holds after every row.
    EXPECT_EQ(outcome.tutorialDone, !c.tutorialBefore);
    EXPECT_TRUE(state_.TutorialDone());
  }
}

// Leaving, restarting and giving up a level cost a heart; continuing a timed level costs stars
// and is saved at once.
TEST_F(ProgressOps, TheCostsOfALevel) {
  // wantLeft is whether a heart remains afterwards, not whether one was taken: going from 1 to 0
  // gives false. Zero stays at zero, and 8 drops to 7 without being cut to the regeneration
  // maximum.
  struct HeartCase {
    int32_t hearts;
    int32_t wantHearts;
    bool wantLeft;
  };
  for (HeartCase c : {HeartCase{0, 0, false}, HeartCase{1, 0, false}, HeartCase{5, 4, true}, HeartCase{8, 7, true}}) {
    SCOPED_TRACE(c.hearts);
    state_.SetHearts(c.hearts, false);
    // Asked before the heart is taken, because TakeLevelHeart changes the count that the answer
    // depends on.
    EXPECT_EQ(state_.CanStartLevel(), c.hearts > 0);
    EXPECT_EQ(state_.TakeLevelHeart(), c.wantLeft);
    EXPECT_EQ(state_.Hearts(), c.wantHearts);
  }

  // The rows separate the price from a minimum holding: 4 stars are refused although the price is
  // 1, while 5 stars with a price of 2 are accepted and leave 3.
  struct StarCase {
    int32_t stars, price;
    DataState::ContinueResult want;
    int32_t wantStars;
  };
  for (StarCase c :
       {StarCase{0, 1, DataState::ContinueResult::NotEnoughStars, 0},
        StarCase{4, 1, DataState::ContinueResult::NotEnoughStars, 4},
        StarCase{5, 2, DataState::ContinueResult::Paid, 3}, StarCase{30, 1, DataState::ContinueResult::Paid, 29}}) {
    SCOPED_TRACE(c.stars);
    state_.SetScore(c.stars, false);
    // This puts the starting score on disk. In a paid row the file can then hold the lower score
    // just if ContinueForStars saved by itself, and in a refused row it must still hold the old
    // one.
    state_.SaveData();
    state_.SetScore(c.stars, false);
    EXPECT_EQ(state_.ContinueForStars(c.price), c.want);
    EXPECT_EQ(state_.Score(), c.wantStars);
    std::optional<LoadedSave> onDisk = LoadSaveFile();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->holder.score, c.wantStars) << "what a quit right after would find";
  }
}

// A step is earned by levels won (the map's button waits for that) and bought with stars.
TEST_F(ProgressOps, AMapStepIsEarnedByLevelsAndBoughtWithStars) {
  // held is the number of steps already bought and won the number of levels won. With 1 held, the
  // next step is the second and needs 2 * 8 = 16 wins; with 2 held it needs 24, so 16 wins fall
  // short.
  struct Case {
    const char* name;
    int32_t held, won, stars;
    bool wantEarned, wantAffordable;
    DataState::MapPurchase want;
    int32_t wantHeld, wantStars;
  };
  // Five steps over 40 levels: one for every 8 levels won.
  const std::vector<Case> cases = {
      {"earned and paid", 1, 16, 12, true, true, DataState::MapPurchase::Bought, 2, 2},
      {"stars short", 1, 16, 9, true, false, DataState::MapPurchase::NotEnoughStars, 1, 9},
      {"not yet earned: the price alone is checked", 2, 16, 12, false, true, DataState::MapPurchase::Bought, 3, 2},
      {"all bought", 5, 40, 50, false, false, DataState::MapPurchase::AllBought, 5, 50},
      {"a damaged count above the steps", 9, 40, 50, false, false, DataState::MapPurchase::AllBought, 9, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::EditProgress(state_, [&](DataHolder& h) {
      h.achievementUnlocked[B] = c.held;
      h.maxLevelOpen[B] = c.won;
      h.score = c.stars;
    });
    // Both questions come before BuyMapStep, which raises the held count and takes 10 stars from
    // the score.
    EXPECT_EQ(state_.MapStepEarned(B, 5, 40), c.wantEarned);
    // Affordable also requires a step to be left: with all five bought it is false even at 50
    // stars.
    EXPECT_EQ(state_.MapStepAffordable(B, 5, 10), c.wantAffordable);
    EXPECT_EQ(state_.BuyMapStep(B, 5, 10), c.want);
    EXPECT_EQ(state_.MapStepsBought(B), c.wantHeld);
    EXPECT_EQ(state_.Score(), c.wantStars);
  }
  // This relies on the last row, which left a count of 9. Mending cuts it to the 5 steps that
  // exist and returns true because something changed; the second call finds nothing to do.
  EXPECT_TRUE(state_.MendMapSteps(B, 5));
  EXPECT_EQ(state_.MapStepsBought(B), 5);
  EXPECT_FALSE(state_.MendMapSteps(B, 5));

  EXPECT_TRUE(state_.OpenSection(G));
  EXPECT_TRUE(state_.IsSectionOpen(G));
  EXPECT_FALSE(state_.OpenSection(G)) << "already open";
}

// "An upgrade can be bought now": the newest open section's next step is earned and paid for.
TEST_F(ProgressOps, AnUpgradeIsAvailableOnlyWhenTheNewestSectionsNextStepIsEarnedAndItsPriceHeld) {
  constexpr LevelType S = LevelType::Science;
  struct Case {
    const char* name;
    std::vector<LevelType> open;
    std::map<LevelType, int32_t> won, bought;
    int32_t stars;
    bool want;
  };
  // With n steps bought, the next one needs (n + 1) * 8 wins and 5 stars. Sections left out of won
  // or bought count as 0, so in the row for the last step of the game the earlier sections have
  // nothing bought, yet Science alone decides: (4 + 1) * 8 = 40.
  const std::vector<Case> cases = {
      {"8 wins, 5 stars: the first step", {B}, {{B, 8}}, {}, 5, true},
      {"8 wins, 4 stars", {B}, {{B, 8}}, {}, 4, false},
      {"9 wins, one step bought: the second needs 16", {B}, {{B, 9}}, {{B, 1}}, 20, false},
      {"16 wins, one bought", {B}, {{B, 16}}, {{B, 1}}, 5, true},
      {"Town all bought, Garden open and not yet earned", {B, G}, {{B, 40}, {G, 7}}, {{B, 5}}, 50, false},
      {"Garden earned: the newest section counts, not Town", {B, G}, {{B, 40}, {G, 8}}, {{B, 4}}, 5, true},
      {"the whole game won and bought",
       {B, G, LevelType::Mining, LevelType::Factory, S},
       {{B, 40}, {G, 40}, {LevelType::Mining, 40}, {LevelType::Factory, 40}, {S, 40}},
       {{B, 5}, {G, 5}, {LevelType::Mining, 5}, {LevelType::Factory, 5}, {S, 5}},
       400,
       false},
      {"the last step of the game, its levels won",
       {B, G, LevelType::Mining, LevelType::Factory, S},
       {{S, 40}},
       {{S, 4}},
       5,
       true},
      {"no section open (a damaged save)", {}, {{B, 40}}, {}, 50, false},
      {"a damaged count above the steps", {B}, {{B, 40}}, {{B, 9}}, 50, false},
  };
  // One price serves all sections, while the steps and levels are given per section.
  DataState::MapTerms terms;
  terms.price = 5;
  for (LevelType t : kAllLevelTypes) {
    terms.steps[t] = 5;
    terms.levels[t] = 40;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::EditProgress(state_, [&](DataHolder& h) {
      // state_ is not reset between rows, so every section is written each time, including false
      // and 0 for those the row does not name.
      for (LevelType t : kAllLevelTypes) {
        h.isSectionOpen[t] = std::find(c.open.begin(), c.open.end(), t) != c.open.end();
        h.maxLevelOpen[t] = c.won.count(t) ? c.won.at(t) : 0;
        h.achievementUnlocked[t] = c.bought.count(t) ? c.bought.at(t) : 0;
      }
      h.score = c.stars;
    });
    EXPECT_EQ(state_.UpgradeAvailable(terms), c.want);
  }
  // Terms without the section's steps or levels offer nothing.
  testing::EditProgress(state_, [](DataHolder& h) {
    // Wins, stars and the open section would all allow a purchase, which leaves the empty terms as
    // the one reason to refuse.
    h.isSectionOpen[B] = true;
    h.maxLevelOpen[B] = 40;
    h.achievementUnlocked[B] = 0;
    h.score = 50;
  });
  EXPECT_FALSE(state_.UpgradeAvailable({{}, {}, 5}));
}

// Without a GameManager the progress is a stand-in: it works, says so once, and never writes
// over the player's save file.
TEST_F(ProgressOps, WithoutAGameTheStandInSaysSoOnceAndNeverSaves) {
  std::vector<std::string> errors;
  // Replaces the fixture's silent sink and keeps lines of level Error and above, so lesser
  // messages cannot upset the count below.
  SetLogSink([&](LogLevel level, std::string_view line) {
    if (level >= LogLevel::Error) errors.emplace_back(line);
  });
  state_.SetHearts(4, false);
  state_.SaveData();  // the player's save
  const std::vector<uint8_t> before = *ReadWholeFile(SaveFilePath());

  Engine engine;  // the stand-in is the engine's: none is left from an earlier engine
  Progress().SetHearts(1, false);
  EXPECT_FALSE(Progress().TakeLevelHeart());
  Progress().SaveOrLog("a test");
  EXPECT_EQ(Progress().Hearts(), 0);
  EXPECT_EQ(*ReadWholeFile(SaveFilePath()), before);
  // Progress() was called four times above, yet just one error was logged.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no GameManager"), std::string::npos);
}

}  // namespace
}  // namespace gh
