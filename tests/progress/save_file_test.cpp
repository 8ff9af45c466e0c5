/*
 * These tests write saves into a temporary directory, damage the files there directly, and check
 * what loading and printing make of them. Each WriteSaveFile turns the save before it into the
 * backup, so a test that needs a fallback writes twice, the older record first. LoadSaveFile tries
 * the main file, then the backup, and says in its result which one it used. ShowSave reads just
 * the path it is given and answers through its return value and two streams.
 */
#include "progress/save_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/log.h"
#include "support/temp_data_dir.h"
#include "tests/progress/save_scenarios.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink holds a pointer to this fixture, so TearDown must remove it before the fixture is
    // destroyed.
    previousSink_ = SetLogSink([this](LogLevel, std::string_view line) { log_.emplace_back(line); });
    // The truncation test expects exact byte offsets, which depend on this record; choosing
    // another scenario or changing its contents can move them.
    holder_ = testing::SaveScenarios()[1].holder;
  }
  void TearDown() override { SetLogSink(previousSink_); }

  testing::TempDataDir data_;
  DataHolder holder_;
  std::vector<std::string> log_;
  LogSink previousSink_;
};

TEST_F(SaveFileTest, LivesInTheDataDirectory) { EXPECT_EQ(SaveFilePath(), data_.dir / "state.s"); }

TEST_F(SaveFileTest, ShowSavePrintsTheRecordAsOneJsonObject) {
  WriteSaveFile(holder_);
  std::ostringstream out, err;
  EXPECT_EQ(ShowSave(SaveFilePath(), out, err), 0);
  EXPECT_EQ(err.str(), "");
  // Comparing parsed values ignores spacing, but ordered_json keeps its keys in order, so the
  // order of the fields is checked too.
  EXPECT_EQ(nlohmann::ordered_json::parse(out.str()), DataHolderToJson(holder_));
}

TEST_F(SaveFileTest, ShowSaveNamesTheOffsetAndTheFaultOfABadFile) {
  WriteSaveFile(holder_);
  fs::resize_file(SaveFilePath(), 1000);
  std::ostringstream out, err;
  EXPECT_EQ(ShowSave(SaveFilePath(), out, err), 1);
  EXPECT_EQ(out.str(), "");
  const std::string line = err.str();
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  // The cut falls inside the name of the fourth dictionary's comparer type.
  EXPECT_EQ(line, SaveFilePath().string() + ": byte offset 966: string of 422 bytes runs past the end (32 left)\n");

  std::ostringstream out2, err2;
  EXPECT_EQ(ShowSave(data_.dir / "absent.s", out2, err2), 1);
  EXPECT_NE(err2.str().find("no such file"), std::string::npos);
}

TEST_F(SaveFileTest, ADamagedSaveFallsBackToItsBackupAndIsKeptAside) {
  DataHolder older = holder_;
  older.hearts = 1;
  WriteSaveFile(older);
  // The second write leaves the older record as the backup that the load below must return.
  WriteSaveFile(holder_);
  { std::ofstream(SaveFilePath(), std::ios::binary | std::ios::trunc) << "garbage"; }
  std::optional<LoadedSave> loaded = LoadSaveFile();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->source, ReadSource::Backup);
  EXPECT_EQ(loaded->holder, older);
  bool aside = false;
  // Just the start of the name is compared, because what follows the prefix is not fixed here.
  for (const auto& e : fs::directory_iterator(data_.dir)) aside = aside || e.path().filename().string().rfind("state.s.bad-", 0) == 0;
  EXPECT_TRUE(aside);
  bool named = false;
  for (const std::string& line : log_) named = named || line.find("offset 0: not an NRBF stream") != std::string::npos;
  EXPECT_TRUE(named);
  // The damaged file has already been moved aside by the load, so without the backup there is
  // nothing to read and the result is empty.
  fs::remove(BackupPath(SaveFilePath()));
  EXPECT_FALSE(LoadSaveFile());
}

// One flipped bit that the record's own checks cannot see (a score of 123,456 read as 123,457):
// the save goes aside as damaged and the backup is read; --show-save still prints the record as it
// is, byte for byte as before, and says on standard error that it does not match.
TEST_F(SaveFileTest, ASaveChangedOnTheDiskIsKnownByItsChecksum) {
  DataHolder older = holder_;
  older.score = 17;
  holder_.score = 123456;
  WriteSaveFile(older);
  WriteSaveFile(holder_);
  std::ostringstream goodOut, goodErr;
  // The intact file must print without any message, so that the one expected later can be put down
  // to the flipped bit.
  ASSERT_EQ(ShowSave(SaveFilePath(), goodOut, goodErr), 0);
  EXPECT_EQ(goodErr.str(), "");

  std::vector<uint8_t> bytes = *ReadWholeFile(SaveFilePath());
  const uint8_t score[] = {0x40, 0xE2, 0x01, 0x00};  // 123456, little-endian
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(score), std::end(score));
  ASSERT_NE(at, bytes.end());
  // The pattern must occur once, or the flip could hit another field. Flipping the lowest bit of
  // its first byte turns 0x40 into 0x41, and so 123456 into 123457.
  ASSERT_EQ(std::search(at + 1, bytes.end(), std::begin(score), std::end(score)), bytes.end());
  *at ^= 1;
  {
    // Written past WriteSaveFile on purpose, so the checksum file still belongs to the unflipped
    // bytes.
    std::ofstream out(SaveFilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  DataHolder flipped = holder_;
  flipped.score = 123457;
  std::ostringstream out, err;
  // A mismatch alone does not make ShowSave fail: the record can still be parsed, so it returns 0.
  EXPECT_EQ(ShowSave(SaveFilePath(), out, err), 0);
  EXPECT_EQ(out.str(), DataHolderToJson(flipped).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
  EXPECT_NE(err.str().find("does not match its checksum file"), std::string::npos) << err.str();

  std::optional<LoadedSave> loaded = LoadSaveFile();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->source, ReadSource::Backup);
  EXPECT_EQ(loaded->holder, older);
  // The next save writes a checked record again, with the damaged one kept aside.
  WriteSaveFile(loaded->holder);
  // Reading the primary again shows that the write renewed the checksum along with the record.
  EXPECT_EQ(LoadSaveFile()->source, ReadSource::Primary);
}

TEST_F(SaveFileTest, AFileFarLargerThanASaveIsNotReadIntoMemory) {
  WriteSaveFile(holder_);
  // Writing the same record twice provides a good backup for when the main file is refused.
  WriteSaveFile(holder_);
  fs::resize_file(SaveFilePath(), kMaxSaveFileBytes + 1);  // sparse: costs no disk space
  std::optional<LoadedSave> loaded = LoadSaveFile();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->source, ReadSource::Backup);
  std::ostringstream out, err;
  // Now the backup is one byte over the limit as well, and ShowSave, pointed straight at it, must
  // refuse it too.
  fs::resize_file(BackupPath(SaveFilePath()), kMaxSaveFileBytes + 1);
  EXPECT_EQ(ShowSave(BackupPath(SaveFilePath()), out, err), 1);
  EXPECT_NE(err.str().find("File too large"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace gh
