// The one-time card about a level's counter: shown on the first level with that counter, the
// clock held while it shows, sent away by a tap on it, its button or the first move, and
// remembered as seen only then.
#include <gtest/gtest.h>

#include <functional>

#include "board/counter_card.h"

#include <fmt/format.h>

#include "board/lessons.h"
#include "board/tile.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "scenes/level_scene.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

// The robot faces away from the source: three turns solve it.
LevelData SmallLevel() {
  return MakeLevel({
      {{kTileSource, R}, {kTileRobot, T, 90}},
      {{kTileBlank, 0}, {kTileBlank, 0}},
  });
}

class Card : public ::testing::Test {
 protected:
  // A player who has seen none of the cards.
  explicit Card(GameType game = GameType::Time) : f(game, 30) { f.data.prefs.DeleteAll(); }
  void Start() {
    f.Load(SmallLevel());
    f.Frames(1);
    card = f.engine.FindComponent<CounterCard>();
    ASSERT_NE(card, nullptr);
  }
  bool Shown() const { return card->card->activeInHierarchy(); }
  LevelFixture f;
  CounterCard* card = nullptr;
};

TEST_F(Card, TheClockWaitsWhileTheCardShowsAndRunsOnceItIsAnswered) {
  Start();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(card->lesson(), Lesson::TimeCounter);
  EXPECT_EQ(card->title->text, LocalizedText("TimeCardTitle"));
  EXPECT_EQ(card->body->text, LocalizedText("TimeCardText"));
  f.Frames(600);  // ten seconds of reading
  EXPECT_EQ(f.player->State().seconds, 0.0f);
  EXPECT_EQ(f.gameController->bar().TimeShown(), "30");
  EXPECT_TRUE(LessonDue(Lesson::TimeCounter)) << "seen only once answered";
  ASSERT_TRUE(card->okButton->Press());
  EXPECT_FALSE(LessonDue(Lesson::TimeCounter));
  f.Frames(60);
  EXPECT_FALSE(Shown()) << "it slides away";
  EXPECT_NEAR(f.player->State().seconds, 1.0f, 0.05f);
  EXPECT_EQ(f.gameController->bar().TimeShown(), "29");
}

// The three ways to answer the card; each leaves it seen, and the next such level without it.
TEST_F(Card, AnyAnswerIsRememberedAndTheNextLevelShowsNoCard) {
  struct Answer {
    const char* what;
    std::function<void(Card&)> answer;
  };
  const Answer answers[] = {
      {"its button", [this](Card&) { card->okButton->Press(); }},
      {"a tap on the card", [this](Card&) { card->cardButton->Press(); }},
      {"the first move", [this](Card&) { f.Tap(0, 1); }},
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.what);
    f.data.prefs.DeleteAll();
    Start();
    ASSERT_TRUE(Shown());
    a.answer(*this);
    f.Frames(60);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(LessonDue(Lesson::TimeCounter));
    Start();
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(card->lesson().has_value());
    EXPECT_FALSE((f.player->State().phase == LevelPhase::Starting));
  }
}

// The time display belongs to the flow controller's bar, which outlives every level.
TEST_F(Card, TheCounterItExplainsPulsesAndIsLeftAtRestWhenItGoes) {
  SceneObject* display = f.engine.CreateObject("TimeDisplay", f.gameController->object());
  f.gameController->bar().Wire({.time = f.engine.CreateObject("TimeCounter", display)->AddComponent<Text>()});
  for (bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "the level left with the card up" : "the card answered");
    f.data.prefs.DeleteAll();
    Start();
    f.Frames(10);
    EXPECT_GT(display->transform().localScale.x, 1.01f);
    if (leave) {
      f.engine.RegisterScene("Elsewhere", nullptr);
      f.engine.LoadSceneNow("Elsewhere");
    } else {
      card->okButton->Press();
    }
    f.Frames(2);
    EXPECT_EQ(display->transform().localScale.x, 1.0f);
  }
}

// A board as tall as a phone's screen allows: without room kept for the card, its last row
// would be under the card.
TEST_F(Card, TheBoardStaysAboveTheCard) {
  std::vector<std::vector<Cell>> rows(7, std::vector<Cell>(5, Cell{kTileStraight, T | B}));
  rows[0][0] = {kTileSource, B};
  rows[6][0] = {kTileRobot, T};
  const LevelData tall = MakeLevel(rows);
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{412, 915}, std::pair{1080, 1920}}) {
    SCOPED_TRACE(fmt::format("{}x{}", w, h));
    f.device.screenWidth = w;
    f.device.screenHeight = h;
    f.data.prefs.DeleteAll();
    f.Load(tall);
    f.Frames(60);  // the card has slid in
    card = f.engine.FindComponent<CounterCard>();
    ASSERT_TRUE(Shown());
    auto* rect = card->card->GetComponent<RectTransform>();
    const float scale = std::min(w / 1080.0f, h / 1920.0f);
    const float cardTopPixel = h - (rect->anchoredPosition().y + rect->sizeDelta.y / 2) * scale;
    Camera* cam = Camera::Main();
    float boardBottomPixel = 0;
    for (Tile* t : f.player->Tiles()) {
      const Vec2 at = cam->WorldToScreen(t->object()->position(), w, h);
      const float half = BoardCellSize(5) / 2 / cam->orthographicSize * h / 2;
      boardBottomPixel = std::max(boardBottomPixel, at.y + half);
    }
    EXPECT_LT(boardBottomPixel, cardTopPixel);
  }
}

TEST_F(Card, ALevelLeftWithTheCardUnansweredShowsItAgain) {
  Start();
  f.Frames(30);
  Start();  // the level again, as after leaving it
  EXPECT_TRUE(Shown());
}

TEST_F(Card, TheFirstMoveTurnsItsTileAndCounts) {
  Start();
  f.Tap(0, 1);
  f.Frames(1);
  EXPECT_EQ(f.player->State().moves, 1);
  EXPECT_EQ(f.TileAt(0, 1)->rotationTile.AngleZ(), 270.0f);
  EXPECT_FALSE((f.player->State().phase == LevelPhase::Starting));
}

class MovesCard : public Card {
 protected:
  MovesCard() : Card(GameType::Step) {}
};

TEST_F(MovesCard, AStepLevelExplainsTheMoveCounter) {
  Start();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(card->lesson(), Lesson::MovesCounter);
  EXPECT_EQ(card->title->text, LocalizedText("MovesCardTitle"));
  EXPECT_EQ(card->icon->sprite, card->movesIcon);
  card->okButton->Press();
  EXPECT_FALSE(LessonDue(Lesson::MovesCounter));
  EXPECT_TRUE(LessonDue(Lesson::TimeCounter)) << "the clock's card is still to come";
}

class RelaxCard : public Card {
 protected:
  RelaxCard() : Card(GameType::Relax) {}
};

TEST_F(RelaxCard, ALevelWithoutACounterShowsNone) {
  Start();
  EXPECT_FALSE(Shown());
  f.Frames(60);
  EXPECT_GT(f.player->State().seconds, 0.9f);
}

}  // namespace
}  // namespace gh
