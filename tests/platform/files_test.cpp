#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "platform/log.h"
#include "support/fifo.h"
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

// Files whose names start with `prefix`, with what they hold.
std::map<std::string, std::string> Beside(const fs::path& dir, const std::string& prefix) {
  std::map<std::string, std::string> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && e.is_regular_file()) found[name] = Text(e.path());
  }
  return found;
}

bool Logged(const std::vector<std::string>& log, const std::string& part) {
  for (const std::string& line : log)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// A file that is there but cannot be read (too large here; a pipe, a device, no permission or an
// I/O error likewise) may hold the player's progress: it goes aside under a name of its own, and
// no number of later saves touches it.
TEST_F(FilesTest, AnUnreadableFileIsKeptAsideThroughEveryLaterSave) {
  ReplaceFile(Target(), Bytes(std::string(64, 'p')));
  auto accept = [](const std::vector<uint8_t>&) {};
  EXPECT_EQ(ReadWithFallback(Target(), accept, 10), ReadSource::None);
  EXPECT_FALSE(fs::exists(Target()));
  for (const char* next : {"first run", "second", "third"}) ReplaceFile(Target(), Bytes(next));
  const auto aside = Beside(data_.dir, "state.s.unread-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside.begin()->second, std::string(64, 'p'));
  EXPECT_TRUE(Logged(log_, "kept the unreadable file as"));
  EXPECT_EQ(Text(Target()), "third");
}

TEST_F(FilesTest, APipeUnderTheNameIsRefusedWithoutBlocking) {
  ReplaceFile(Target(), Bytes("backup"));
  ReplaceFile(Target(), Bytes("primary"));
  fs::remove(Target());
  ASSERT_TRUE(testing::MakeFifo(Target()));
  std::string loaded;
  ReadSource source = ReadSource::None;
  EXPECT_TRUE(testing::Within(Target(), [&] {
    source = ReadWithFallback(Target(), [&](const std::vector<uint8_t>& b) { loaded.assign(b.begin(), b.end()); });
  })) << "reading blocked on the pipe";
  EXPECT_EQ(source, ReadSource::Backup);
  EXPECT_EQ(loaded, "backup");
  EXPECT_TRUE(Logged(log_, "not a regular file"));

  // A pipe where the temporary file goes is not opened either.
  ASSERT_TRUE(testing::MakeFifo(TempPath(Target())));
  EXPECT_TRUE(testing::Within(TempPath(Target()), [&] { ReplaceFile(Target(), Bytes("new")); }));
  EXPECT_EQ(Text(Target()), "new");
}

// Whatever stands where the backup goes, the new file is written, in one rename, and the fault
// is logged; the obstacle itself is left alone.
TEST_F(FilesTest, ABackupThatCannotBeKeptDoesNotStopTheSave) {
  for (const char* blockedName : {"state.s.bak", "state.s.bak.tmp"}) {
    SCOPED_TRACE(blockedName);
    const fs::path target = data_.dir / ("beside-" + std::string(blockedName)) / "state.s";
    fs::create_directories(target.parent_path());
    const fs::path blocked = target.parent_path() / blockedName;
    log_.clear();
    ReplaceFile(target, Bytes("old"));
    fs::create_directories(blocked / "inside");
    ReplaceFile(target, Bytes("new"));
    ReplaceFile(target, Bytes("newer"));
    EXPECT_EQ(Text(target), "newer");
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    EXPECT_FALSE(fs::exists(TempPath(target)));
    int said = 0;
    for (const std::string& line : log_) said += line.find("cannot keep the backup of " + target.string()) != std::string::npos;
    EXPECT_EQ(said, 1) << "once while the fault lasts";
  }
}

TEST_F(FilesTest, ALinkedTargetIsWrittenThroughAndStaysALink) {
  const fs::path elsewhere = data_.dir / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path real = elsewhere / "real.s";
  ReplaceFile(real, Bytes("before"));
  fs::create_symlink("elsewhere/real.s", Target());
  ReplaceFile(Target(), Bytes("after"));
  EXPECT_TRUE(fs::is_symlink(Target()));
  EXPECT_EQ(Text(real), "after");
  EXPECT_EQ(Text(BackupPath(Target())), "before");
  ReplaceFile(Target(), Bytes("again"));
  EXPECT_EQ(Text(real), "again");
  EXPECT_EQ(Text(BackupPath(Target())), "after");
  EXPECT_FALSE(fs::exists(TempPath(real)));
  std::string loaded;
  EXPECT_EQ(ReadWithFallback(Target(), [&](const std::vector<uint8_t>& b) { loaded.assign(b.begin(), b.end()); }),
            ReadSource::Primary);
  EXPECT_EQ(loaded, "again");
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
