// Per-engine typed events: who hears a raise, leaving by handle, answers, and a listener
// that outlives its engine.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/events.h"

namespace gh {
namespace {

// Carries a value to the listeners; raised without an argument, it is 0.
struct Ping {
  int value = 0;
};
// A listener writes into it and the raiser reads the result.
struct Question {
  std::string answer;
};

TEST(Events, ARaiseReachesTheListenersOfItsEngineAndTypeInTheOrderTheyJoined) {
  Engine a;
  Engine b;
  std::string heard;
  Subscription first = Events<Ping>::Subscribe(a, [&](Ping& p) { heard += "1:" + std::to_string(p.value) + " "; });
  Subscription second = Events<Ping>::Subscribe(a, [&](Ping& p) { heard += "2:" + std::to_string(p.value) + " "; });
  // Same type on another engine, and below it another type on the same engine: neither may hear
  // the raise on a.
  Subscription other = Events<Ping>::Subscribe(b, [&](Ping&) { heard += "b "; });
  Subscription otherType = Events<Question>::Subscribe(a, [&](Question&) { heard += "q "; });
  // The returned handles are kept in variables because dropping one would end its subscription at
  // once.
  Events<Ping>::Raise(a, {7});
  EXPECT_EQ(heard, "1:7 2:7 ");
  heard.clear();
  Events<Ping>::Raise(b);
  EXPECT_EQ(heard, "b ");
}

TEST(Events, DestroyingResettingOrMovingOntoAHandleLeaves) {
  Engine e;
  int calls = 0;
  {
    Subscription s = Events<Ping>::Subscribe(e, [&](Ping&) { ++calls; });
    Events<Ping>::Raise(e);
  }
  Events<Ping>::Raise(e);
  EXPECT_EQ(calls, 1) << "destroyed";

  Subscription s = Events<Ping>::Subscribe(e, [&](Ping&) { ++calls; });
  Subscription moved = std::move(s);
  EXPECT_FALSE(s.active());
  Events<Ping>::Raise(e);
  EXPECT_EQ(calls, 2) << "the moved-to handle still holds it";
  // Adds 10 where the old listener adds 1, so the total shows who was called: 2 + 10 = 12, where
  // 13 would mean the old one was still there.
  moved = Events<Ping>::Subscribe(e, [&](Ping&) { calls += 10; });
  Events<Ping>::Raise(e);
  EXPECT_EQ(calls, 12) << "assigning over a handle leaves what it held";
  moved.Reset();
  Events<Ping>::Raise(e);
  EXPECT_EQ(calls, 12);
  EXPECT_EQ(Events<Ping>::Listeners(e), 0u);
}

TEST(Events, AListenerLeftDuringARaiseIsNotCalledAndOneJoinedWaitsForTheNext) {
  Engine e;
  std::string heard;
  // Declared ahead of the first listener, which captures it by reference and resets it in
  // mid-raise.
  Subscription second;
  std::optional<Subscription> joined;
  Subscription first = Events<Ping>::Subscribe(e, [&](Ping&) {
    heard += "1 ";
    second.Reset();
    // The optional keeps the new handle alive after the callback returns and stops a second one
    // from joining on the next raise.
    if (!joined) joined = Events<Ping>::Subscribe(e, [&](Ping&) { heard += "3 "; });
  });
  second = Events<Ping>::Subscribe(e, [&](Ping&) { heard += "2 "; });
  Events<Ping>::Raise(e);
  EXPECT_EQ(heard, "1 ");
  Events<Ping>::Raise(e);
  // The first raise added "1 ", the second "1 3 ": the removed listener stays out and the new one
  // now takes part.
  EXPECT_EQ(heard, "1 1 3 ");
}

TEST(Events, ListenersFillInTheAnswerAndWithoutOneItStaysAsRaised) {
  Engine e;
  // Raise returns the event as the listeners left it, so with none the caller's own default comes
  // back.
  EXPECT_EQ(Events<Question>::Raise(e, {"none"}).answer, "none");
  Subscription s = Events<Question>::Subscribe(e, [](Question& q) { q.answer = "42"; });
  EXPECT_EQ(Events<Question>::Raise(e).answer, "42");
}

TEST(Events, AHandleThatOutlivesItsEngineLeavesNothingBehind) {
  // Declared outside the block so that the engine is destroyed first.
  Subscription s;
  {
    Engine e;
    s = Events<Ping>::Subscribe(e, [](Ping&) {});
  }
  s.Reset();  // the engine's list is gone: nothing to touch (AddressSanitizer watches)
  EXPECT_FALSE(s.active());
}

}  // namespace
}  // namespace gh
