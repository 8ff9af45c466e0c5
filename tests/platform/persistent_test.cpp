// The lookup of a persistent object: found, or missing and said once in the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/persistent.h"

namespace gh {
namespace {

// OnCreated claims the shared slot for this object; the first Keeper made holds it, and a second
// one made later does not take it over.
class Keeper : public Component {
 public:
  static WeakRef<Keeper> instance;

 protected:
  void OnCreated() override { ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/true); }
};
WeakRef<Keeper> Keeper::instance;

TEST(Persistent, FindsTheClaimedCopyAndSaysOnceWhenThereIsNone) {
  std::vector<std::string> warnings;
  // The sink writes into the local warnings vector, so the previous sink goes back before that
  // vector dies. The engine is torn down first, inside the inner scope.
  LogSink previous = SetLogSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  {
    Engine engine;
    EXPECT_EQ(Persistent<Keeper>(), nullptr);
    EXPECT_EQ(Persistent<Keeper>(), nullptr);
    ASSERT_EQ(warnings.size(), 1u) << "said once, not at every look";
    EXPECT_NE(warnings[0].find("Keeper is missing"), std::string::npos) << warnings[0];

    Keeper* first = engine.CreateObject("First")->AddComponent<Keeper>();
    engine.CreateObject("Second")->AddComponent<Keeper>();
    EXPECT_EQ(Persistent<Keeper>(), first);
    // The lookup gives null straight after Destroy, with no Step in between, and this third miss
    // adds no second warning.
    engine.Destroy(first->object());
    EXPECT_EQ(Persistent<Keeper>(), nullptr);
  }
  SetLogSink(previous);
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace gh
