// The notice of a failed save: up once a run for a few seconds, over whatever is shown.
#include "progress/save_notice.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"
#include "support/temp_data_dir.h"

namespace gh {
namespace {

// Builds a hidden notice panel beside the game's progress, then checks what it shows when a save
// fails and when other news arrives. The fixture can make saves fail through the write fault hook,
// and steps the engine by hand so that display times pass without waiting. The hook and the log
// sink outlive a test, so the destructor puts both back.
class SaveNoticeTest : public ::testing::Test {
 protected:
  SaveNoticeTest() {
    previousSink_ = SetLogSink([](LogLevel, std::string_view) {});
    engine.BeginBatch();
    engine.CreateObject("GameManager")->AddComponent<GameManager>();  // the progress that saves
    SceneObject* canvas = engine.CreateObject("SaveNoticeCanvas");
    notice = canvas->AddComponent<SaveNotice>();
    notice->panel = engine.CreateObject("SaveNotice", canvas);
    notice->text = notice->panel->AddComponent<Text>();
    notice->panel->SetActive(false);
    engine.EndBatch();
  }
  ~SaveNoticeTest() override {
    SetWriteFaultHook({});
    SetLogSink(previousSink_);
  }
  // Steps whole frames of 1/60 s and drops a fraction of one: Run(1) is 60 steps, Run(0.1f) is 6.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.Step(1.0f / 60);
  }
  static void FailSaves() {
    // Stays in force until the destructor clears it, so later saves in the same test fail too, at
    // the step that creates the temporary file.
    SetWriteFaultHook([](const std::filesystem::path&, WriteStep s) {
      return s == WriteStep::CreateTemp ? WriteFault::Fail : WriteFault::None;
    });
  }

  // Declared before the engine, so it is destroyed after it.
  testing::TempDataDir data;
  Engine engine;
  SaveNotice* notice = nullptr;
  LogSink previousSink_;
};

TEST_F(SaveNoticeTest, AFailedSaveShowsTheNoticeOnceForAFewSeconds) {
  Progress().SaveOrLog("a sound save");
  Run(1);
  EXPECT_FALSE(notice->panel->activeSelf());

  FailSaves();
  Progress().SaveOrLog("the level result");
  Run(0.1f);
  EXPECT_TRUE(notice->Showing());
  EXPECT_EQ(notice->text->text, LocalizedText("SaveFailed"));
  Run(notice->showSeconds + 0.5f);
  EXPECT_FALSE(notice->panel->activeSelf());

  Progress().SaveOrLog("the heart timer");
  Run(1);
  EXPECT_FALSE(notice->panel->activeSelf()) << "once a run; later failures go to the log";
}

TEST_F(SaveNoticeTest, OtherNewsShowsForItsTimeAndNeverHidesTheSaveFailure) {
  ShowNotice("Win level 3 first", 2);
  EXPECT_TRUE(notice->Showing());
  EXPECT_EQ(notice->text->text, "Win level 3 first");
  ShowNotice("Rebuild Town", 2);
  EXPECT_EQ(notice->text->text, "Rebuild Town") << "a newer tap's reason takes its place";
  Run(2.1f);
  EXPECT_FALSE(notice->panel->activeSelf());

  FailSaves();
  Progress().SaveOrLog("the level result");
  Run(0.1f);
  // News that comes while the failure shows is dropped, not kept for later: the panel is down once
  // the failure's time is over.
  ShowNotice("Win level 3 first", 2);
  EXPECT_EQ(notice->text->text, LocalizedText("SaveFailed"));
  Run(notice->showSeconds + 0.5f);
  EXPECT_FALSE(notice->panel->activeSelf());
  ShowNotice("Win level 3 first", 2);
  EXPECT_EQ(notice->text->text, "Win level 3 first") << "once the failure's notice is over, news shows again";
}

}  // namespace
}  // namespace gh
