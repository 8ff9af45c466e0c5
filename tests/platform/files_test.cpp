#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "support/temp_data_dir.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string Text(const fs::path& p) {
  auto bytes = ReadWholeFile(p);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSink_ = SetLogSink([this](LogLevel, std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    SetWriteFaultHook({});
    SetLogSink(previousSink_);
  }
  fs::path Target() const { return data_.dir / "state.s"; }

  testing::TempDataDir data_;
  std::vector<std::string> log_;
  LogSink previousSink_;
};

TEST_F(FilesTest, ReplaceKeepsThePreviousFileAsTheBackup) {
  ReplaceFile(Target(), Bytes("first"));
  EXPECT_EQ(Text(Target()), "first");
  EXPECT_FALSE(fs::exists(BackupPath(Target())));
  ReplaceFile(Target(), Bytes("second"));
  ReplaceFile(Target(), Bytes("third"));
  EXPECT_EQ(Text(Target()), "third");
  EXPECT_EQ(Text(BackupPath(Target())), "second");
  EXPECT_FALSE(fs::exists(TempPath(Target())));
  ReplaceFile(Target(), Bytes("no backup"), false);
  EXPECT_EQ(Text(BackupPath(Target())), "second");
}

// Whatever step fails, and whether the writer reports the error or dies on the spot, what a
// later start-up reads is a complete file: the old one or the new one, never a mix, never none.
TEST_F(FilesTest, AFaultAtAnyStepLeavesACompleteOldOrNewFile) {
  const std::string oldText(3000, 'o');
  const std::string newText(5000, 'n');
  for (WriteStep step : {WriteStep::CreateTemp, WriteStep::WriteData, WriteStep::FlushData, WriteStep::KeepBackup,
                         WriteStep::RenameIntoPlace, WriteStep::SyncDirectory}) {
    for (WriteFault fault : {WriteFault::Fail, WriteFault::Crash}) {
      SCOPED_TRACE(std::string(WriteStepName(step)) + (fault == WriteFault::Fail ? " / fail" : " / crash"));
      for (const auto& e : fs::directory_iterator(data_.dir)) fs::remove(e.path());
      ReplaceFile(Target(), Bytes("older"));
      ReplaceFile(Target(), Bytes(oldText));
      SetWriteFaultHook([&](const fs::path&, WriteStep s) { return s == step ? fault : WriteFault::None; });
      // A backup that cannot be kept is logged and the new file still goes in place.
      const bool writtenAnyway = step == WriteStep::KeepBackup && fault == WriteFault::Fail;
      if (writtenAnyway)
        EXPECT_NO_THROW(ReplaceFile(Target(), Bytes(newText)));
      else if (fault == WriteFault::Fail)
        EXPECT_THROW(ReplaceFile(Target(), Bytes(newText)), std::system_error);
      else
        EXPECT_THROW(ReplaceFile(Target(), Bytes(newText)), SimulatedCrash);
      SetWriteFaultHook({});

      std::string loaded;
      ReadSource source = ReadWithFallback(Target(), [&](const std::vector<uint8_t>& b) {
        loaded.assign(b.begin(), b.end());
        if (loaded != oldText && loaded != newText) throw std::runtime_error("a mix");
      });
      EXPECT_EQ(source, ReadSource::Primary);
      EXPECT_TRUE(loaded == oldText || loaded == newText);
      // The new file is in place exactly when the rename happened.
      EXPECT_EQ(loaded == newText, step == WriteStep::SyncDirectory || writtenAnyway);
      if (fault == WriteFault::Fail) {
        EXPECT_FALSE(fs::exists(TempPath(Target())));  // an error cleans up after itself
      }
      // The next save works normally, whatever the last one left behind.
      ReplaceFile(Target(), Bytes("next"));
      EXPECT_EQ(Text(Target()), "next");
    }
  }
}

TEST_F(FilesTest, ADamagedFileIsSetAsideAndTheBackupUsed) {
  ReplaceFile(Target(), Bytes("good"));
  ReplaceFile(Target(), Bytes("damaged"));
  auto acceptGood = [](const std::vector<uint8_t>& b) {
    if (std::string(b.begin(), b.end()) != "good") throw std::runtime_error("bad record");
  };
  EXPECT_EQ(ReadWithFallback(Target(), acceptGood), ReadSource::Backup);
  EXPECT_FALSE(fs::exists(Target()));
  int aside = 0;
  for (const auto& e : fs::directory_iterator(data_.dir)) {
    if (e.path().filename().string().rfind("state.s.bad-", 0) == 0) {
      ++aside;
      EXPECT_EQ(Text(e.path()), "damaged");
    }
  }
  EXPECT_EQ(aside, 1);
  bool named = false;
  for (const std::string& line : log_) named = named || line.find("bad record") != std::string::npos;
  EXPECT_TRUE(named);

  // A damaged backup goes aside too, and then nothing is left to load.
  EXPECT_EQ(ReadWithFallback(Target(), [](const std::vector<uint8_t>&) { throw std::runtime_error("no"); }),
            ReadSource::None);
  EXPECT_FALSE(fs::exists(BackupPath(Target())));
  EXPECT_EQ(ReadWithFallback(data_.dir / "never-written", acceptGood), ReadSource::None);
}

TEST_F(FilesTest, TheDataDirectoryIsCreatedOnDemand) {
  const fs::path nested = data_.dir / "a" / "b";
  SetDataDirectory(nested);
  EXPECT_EQ(DataDirectory(), nested);
  EXPECT_FALSE(fs::exists(nested));  // asking has no side effect
  ReplaceFile(DataDirectory() / "f", Bytes("x"));
  EXPECT_EQ(Text(nested / "f"), "x");
  fs::remove_all(data_.dir / "a");
  EXPECT_EQ(EnsureDataDirectory(), nested);
  EXPECT_TRUE(fs::is_directory(nested));
  SetDataDirectory(data_.dir);
}

TEST_F(FilesTest, TheDefaultDirectoryFollowsXdg) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = xdg ? xdg : "";
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(DefaultDataDirectory(), fs::path("/xdg/data/gridhaven"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  ::setenv("HOME", "/home/player", 1);
  EXPECT_EQ(DefaultDataDirectory(), fs::path("/home/player/.local/share/gridhaven"));
  if (xdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
  if (home) ::setenv("HOME", savedHome.c_str(), 1); else ::unsetenv("HOME");
}

}  // namespace
}  // namespace gh
