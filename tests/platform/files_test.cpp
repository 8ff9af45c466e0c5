#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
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

// Temporary files of ReplaceFile left beside `target`.
int TempsBeside(const fs::path& target) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(target.parent_path())) {
    const std::string name = e.path().filename().string();
    for (const fs::path& of : {target, ChecksumPath(target), BackupPath(target), ChecksumPath(BackupPath(target))})
      if (IsTempFileOf(of, name)) {
        ++n;
        ADD_FAILURE() << "left behind: " << name;
      }
  }
  return n;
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
  EXPECT_EQ(TempsBeside(Target()), 0);
  ReplaceFile(Target(), Bytes("no backup"), false);
  EXPECT_EQ(Text(BackupPath(Target())), "second");
}

// Whatever step fails, and whether the writer reports the error or dies on the spot, what a
// later start-up reads is a complete file: the old one or the new one, never a mix, never none;
// with a checksum file beside it too, which then agrees with what is read.
TEST_F(FilesTest, AFaultAtAnyStepLeavesACompleteOldOrNewFile) {
  const std::string oldText(3000, 'o');
  const std::string newText(5000, 'n');
  for (bool checksum : {false, true}) {
    for (WriteStep step : {WriteStep::CreateTemp, WriteStep::WriteData, WriteStep::FlushData, WriteStep::KeepBackup,
                           WriteStep::RenameChecksum, WriteStep::RenameIntoPlace, WriteStep::SyncDirectory}) {
      if (step == WriteStep::RenameChecksum && !checksum) continue;
      for (WriteFault fault : {WriteFault::Fail, WriteFault::Crash}) {
        SCOPED_TRACE(std::string(WriteStepName(step)) + (fault == WriteFault::Fail ? " / fail" : " / crash") +
                     (checksum ? " / checksum" : ""));
        for (const auto& e : fs::directory_iterator(data_.dir)) fs::remove(e.path());
        ReplaceFile(Target(), Bytes("older"), true, checksum);
        ReplaceFile(Target(), Bytes(oldText), true, checksum);
        SetWriteFaultHook([&](const fs::path&, WriteStep s) { return s == step ? fault : WriteFault::None; });
        // A backup that cannot be kept is logged and the new file still goes in place.
        const bool writtenAnyway = step == WriteStep::KeepBackup && fault == WriteFault::Fail;
        if (writtenAnyway)
          EXPECT_NO_THROW(ReplaceFile(Target(), Bytes(newText), true, checksum));
        else if (fault == WriteFault::Fail)
          EXPECT_THROW(ReplaceFile(Target(), Bytes(newText), true, checksum), std::system_error);
        else
          EXPECT_THROW(ReplaceFile(Target(), Bytes(newText), true, checksum), SimulatedCrash);
        SetWriteFaultHook({});

        std::string loaded;
        ReadSource source = ReadWithFallback(Target(), [&](const std::vector<uint8_t>& b) {
          loaded.assign(b.begin(), b.end());
          if (loaded != oldText && loaded != newText) throw std::runtime_error("a mix");
        });
        EXPECT_EQ(source, ReadSource::Primary);
        EXPECT_TRUE(loaded == oldText || loaded == newText);
        EXPECT_TRUE(Beside(data_.dir, "state.s.bad-").empty()) << "a sound file was taken for a damaged one";
        if (checksum) {
          EXPECT_EQ(CheckChecksum(Target(), Bytes(loaded)), ChecksumVerdict::Match);
          const std::string backup = Text(BackupPath(Target()));
          EXPECT_EQ(CheckChecksum(BackupPath(Target()), Bytes(backup)), ChecksumVerdict::Match) << backup.size();
        }
        // The new file is in place exactly when the rename happened.
        EXPECT_EQ(loaded == newText, step == WriteStep::SyncDirectory || writtenAnyway);
        if (fault == WriteFault::Fail) {
          EXPECT_EQ(TempsBeside(Target()), 0);  // an error cleans up after itself
        }
        // The next save works normally, whatever the last one left behind, and clears it.
        ReplaceFile(Target(), Bytes("next"), true, checksum);
        EXPECT_EQ(Text(Target()), "next");
        EXPECT_EQ(TempsBeside(Target()), 0);
      }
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

  // Nor is a pipe where older versions put the temporary file.
  ASSERT_TRUE(testing::MakeFifo(data_.dir / "state.s.tmp"));
  EXPECT_TRUE(testing::Within(Target(), [&] { ReplaceFile(Target(), Bytes("new")); }));
  EXPECT_EQ(Text(Target()), "new");
}

// Nothing left under a fixed name beside the target stops a write, however long it stays: the
// temporary files have names of their own, and what stands where a file of ours is renamed to is
// set aside. Every write goes in, the backup and the checksum files with it.
TEST_F(FilesTest, WhatStandsUnderAFixedNameStopsNoWrite) {
  for (const char* blockedName :
       {"state.s.tmp", "state.s.bak", "state.s.bak.tmp", "state.s.sum", "state.s.bak.sum", "state.s.sum.tmp"}) {
    SCOPED_TRACE(blockedName);
    const fs::path target = data_.dir / ("beside-" + std::string(blockedName)) / "state.s";
    fs::create_directories(target.parent_path());
    ReplaceFile(target, Bytes("old"), true, true);
    fs::remove(target.parent_path() / blockedName);
    fs::create_directories(target.parent_path() / blockedName / "inside");
    for (const char* text : {"new", "newer", "newest"}) {
      ASSERT_NO_THROW(ReplaceFile(target, Bytes(text), true, true));
      EXPECT_EQ(Text(target), text);
      EXPECT_EQ(CheckChecksum(target, Bytes(text)), ChecksumVerdict::Match);
    }
    EXPECT_EQ(Text(BackupPath(target)), "newer");
    EXPECT_EQ(CheckChecksum(BackupPath(target), Bytes("newer")), ChecksumVerdict::Match);
    EXPECT_EQ(TempsBeside(target), 0);
    // The obstacle is kept, under its own name or set aside with what it holds.
    int kept = 0;
    for (const auto& e : fs::directory_iterator(target.parent_path())) kept += fs::is_directory(e.path() / "inside");
    EXPECT_EQ(kept, 1);
  }
}

// A backup that cannot be kept does not stop the save, and is said once while the fault lasts.
TEST_F(FilesTest, ABackupThatCannotBeKeptIsSaidOnce) {
  ReplaceFile(Target(), Bytes("old"));
  SetWriteFaultHook(
      [](const fs::path&, WriteStep s) { return s == WriteStep::KeepBackup ? WriteFault::Fail : WriteFault::None; });
  ReplaceFile(Target(), Bytes("new"));
  ReplaceFile(Target(), Bytes("newer"));
  SetWriteFaultHook({});
  EXPECT_EQ(Text(Target()), "newer");
  int said = 0;
  for (const std::string& line : log_)
    said += line.find("cannot keep the backup of " + Target().string()) != std::string::npos;
  EXPECT_EQ(said, 1);
  ReplaceFile(Target(), Bytes("newest"));
  EXPECT_EQ(Text(BackupPath(Target())), "newer");
  EXPECT_TRUE(Logged(log_, "is kept again"));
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
  EXPECT_EQ(TempsBeside(real), 0);
  std::string loaded;
  EXPECT_EQ(ReadWithFallback(Target(), [&](const std::vector<uint8_t>& b) { loaded.assign(b.begin(), b.end()); }),
            ReadSource::Primary);
  EXPECT_EQ(loaded, "again");
}

// A record changed on the disk after it was written (one flipped bit) reads as damaged: it goes
// aside and the backup is read, which its own checksum vouches for. A file with no checksum
// file beside it, or with one the game did not write, is read as it is.
TEST_F(FilesTest, AFileThatFailsItsChecksumIsSetAsideAndTheBackupRead) {
  const std::string older(600, 'a');
  const std::string old(700, 'b');
  std::string loaded;
  auto accept = [&](const std::vector<uint8_t>& b) { loaded.assign(b.begin(), b.end()); };
  for (size_t bit : {size_t{0}, size_t{7}, size_t{8 * 350 + 3}, size_t{8 * 699 + 7}}) {
    SCOPED_TRACE(bit);
    for (const auto& e : fs::directory_iterator(data_.dir)) fs::remove(e.path());
    ReplaceFile(Target(), Bytes(older), true, true);
    ReplaceFile(Target(), Bytes(old), true, true);
    std::vector<uint8_t> flipped = Bytes(old);
    flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    {
      std::ofstream out(Target(), std::ios::binary | std::ios::trunc);  // the same inode, as a disk fault
      out.write(reinterpret_cast<const char*>(flipped.data()), static_cast<std::streamsize>(flipped.size()));
    }
    EXPECT_EQ(ReadWithFallback(Target(), accept), ReadSource::Backup);
    EXPECT_EQ(loaded, older);
    const auto aside = Beside(data_.dir, "state.s.bad-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside.begin()->second, std::string(flipped.begin(), flipped.end()));
    EXPECT_TRUE(Logged(log_, "does not match its checksum"));
  }

  // No checksum file, or one that is not ours (damaged itself): read as it is.
  for (const char* sum : {"", "3 dozen\n", "deadbeef 700\nend 00000000\n"}) {
    SCOPED_TRACE(sum);
    ReplaceFile(Target(), Bytes(old), true, true);
    if (*sum)
      std::ofstream(ChecksumPath(Target()), std::ios::trunc) << sum;
    else
      fs::remove(ChecksumPath(Target()));
    EXPECT_EQ(ReadWithFallback(Target(), accept), ReadSource::Primary);
    EXPECT_EQ(loaded, old);
  }
}

// When no copy passes its checksum (a checksum file left by hand, a backup gone), the newest
// copy that reads is taken after all, and the log says so: a record is never dropped for its
// checksum alone.
TEST_F(FilesTest, WhenNoCopyPassesItsChecksumTheNewestIsReadAfterAll) {
  std::string loaded;
  auto accept = [&](const std::vector<uint8_t>& b) { loaded.assign(b.begin(), b.end()); };
  ReplaceFile(Target(), Bytes("first"), true, true);
  ReplaceFile(Target(), Bytes("second"), true, true);
  std::ofstream(Target(), std::ios::trunc) << "written by another program";
  std::ofstream(BackupPath(Target()), std::ios::trunc) << "and its backup too";
  EXPECT_EQ(ReadWithFallback(Target(), accept), ReadSource::Primary);
  EXPECT_EQ(loaded, "written by another program");
  EXPECT_TRUE(Logged(log_, "no copy of " + Target().string() + " matches its checksum"));
  // Both kept for inspection.
  EXPECT_EQ(Beside(data_.dir, "state.s.bad-").size(), 1u);
  EXPECT_EQ(Beside(data_.dir, "state.s.bak.bad-").size(), 1u);
}

// Appending (the analytics lines) never waits on what stands under the name: a pipe, a device
// or a directory goes aside and a regular file takes its place.
TEST_F(FilesTest, AppendingSetsAsideWhatIsNoRegularFile) {
  const fs::path file = data_.dir / "lines.jsonl";
  AppendToFile(file, "one\n");
  AppendToFile(file, "two\n");
  EXPECT_EQ(Text(file), "one\ntwo\n");
  const std::vector<std::function<void()>> obstacles = {
      [&] { ASSERT_TRUE(testing::MakeFifo(file)); },
      [&] { fs::create_symlink("/dev/null", file); },
      [&] { fs::create_directories(file / "inside"); },
  };
  for (size_t i = 0; i < obstacles.size(); ++i) {
    SCOPED_TRACE(i);
    fs::remove(file);
    obstacles[i]();
    EXPECT_TRUE(testing::Within(file, [&] { AppendToFile(file, "three\n"); })) << "appending blocked";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(Text(file), "three\n");
    EXPECT_TRUE(Logged(log_, "not a regular file"));
  }
  int aside = 0;
  for (const auto& e : fs::directory_iterator(data_.dir))
    aside += e.path().filename().string().rfind("lines.jsonl.unread-", 0) == 0;
  EXPECT_EQ(aside, 3);
}

// One holder of a data directory's lock at a time; it is free again once the holder lets go,
// and another directory has its own.
TEST_F(FilesTest, TheDataDirectoryLockHasOneHolder) {
  auto first = std::make_unique<DataDirectoryLock>(data_.dir);
  EXPECT_EQ(first->state(), DataDirectoryLock::State::Held);
  {
    DataDirectoryLock second(data_.dir);
    EXPECT_EQ(second.state(), DataDirectoryLock::State::HeldElsewhere);
    EXPECT_EQ(second.holderPid(), static_cast<long>(::getpid()));
  }
  const fs::path other = data_.dir / "other";
  fs::create_directories(other);
  EXPECT_EQ(DataDirectoryLock(other).state(), DataDirectoryLock::State::Held);
  first.reset();
  EXPECT_EQ(DataDirectoryLock(data_.dir).state(), DataDirectoryLock::State::Held);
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
