// The test program never reads or writes the player's own data directory: before the first
// test it puts a fresh directory of its own in force, and removes it after the last. Tests
// that need a directory to themselves still make one (temp_data_dir.h), which puts this one
// back when it ends. Without it, a save left there by any earlier run changed what the
// level scenes showed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"

namespace {

class IsolatedDataDir : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "gridhaven-tests-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) {
      dir_ = made;
      gh::SetDataDirectory(dir_);
    } else {
      FAIL() << "no temporary data directory could be made under " << std::filesystem::temp_directory_path();
    }
  }
  void TearDown() override {
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
};

[[maybe_unused]] ::testing::Environment* const kIsolatedDataDir =
    ::testing::AddGlobalTestEnvironment(new IsolatedDataDir);

}  // namespace
