/*
 * Writes real save files into a temporary data directory, damages them, and checks what
 * LoadSaveFile and ShowSave make of them. Writing twice is what produces a backup: the second
 * write keeps the first save under the backup path, and the fallback tests depend on that. Log
 * lines are collected so that a test can look for the reason a file was rejected.
 */
#include "progress/save_file.h"

#include <gtest/gtest.h>

#include <fstream>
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
    previousSink_ = SetLogSink([this](LogLevel, std::string_view line) { log_.emplace_back(line); });
    // The offsets expected for the cut file below depend on how this scenario encodes, so changing
    // or reordering the scenarios can move them.
    holder_ = testing::SaveScenarios()[1].holder;
  }
  // The sink holds this fixture's address, so it must be replaced before log_ is destroyed.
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
  // parse throws on trailing text, so this also proves that nothing follows the object.
  EXPECT_EQ(nlohmann::ordered_json::parse(out.str()), DataHolderToJson(holder_));
}

TEST_F(SaveFileTest, ShowSaveNamesTheOffsetAndTheFaultOfABadFile) {
  WriteSaveFile(holder_);
  // A length of 422 takes two prefix bytes, so the text starts at 966 + 2 = 968 and 1000 - 968 =
  // 32 bytes remain.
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
  // The changed heart count tells the backup apart from the newer save.
  older.hearts = 1;
  WriteSaveFile(older);
  WriteSaveFile(holder_);
  { std::ofstream(SaveFilePath(), std::ios::binary | std::ios::trunc) << "garbage"; }
  std::optional<LoadedSave> loaded = LoadSaveFile();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->source, ReadSource::Backup);
  EXPECT_EQ(loaded->holder, older);
  bool aside = false;
  for (const auto& e : fs::directory_iterator(data_.dir)) aside = aside || e.path().filename().string().rfind("state.s.bad-", 0) == 0;
  EXPECT_TRUE(aside);
  bool named = false;
  for (const std::string& line : log_) named = named || line.find("offset 0: not an NRBF stream") != std::string::npos;
  EXPECT_TRUE(named);
  // The damaged file was moved aside, so without the backup nothing is left to load.
  fs::remove(BackupPath(SaveFilePath()));
  EXPECT_FALSE(LoadSaveFile());
}

TEST_F(SaveFileTest, AFileFarLargerThanASaveIsNotReadIntoMemory) {
  WriteSaveFile(holder_);
  WriteSaveFile(holder_);
  fs::resize_file(SaveFilePath(), kMaxSaveFileBytes + 1);  // sparse: costs no disk space
  std::optional<LoadedSave> loaded = LoadSaveFile();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->source, ReadSource::Backup);
  std::ostringstream out, err;
  // The backup is enlarged only now, because the load above needed it intact.
  fs::resize_file(BackupPath(SaveFilePath()), kMaxSaveFileBytes + 1);
  EXPECT_EQ(ShowSave(BackupPath(SaveFilePath()), out, err), 1);
  EXPECT_NE(err.str().find("File too large"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace gh
