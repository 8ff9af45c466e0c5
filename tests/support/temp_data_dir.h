#pragma once
// A fresh data directory and an in-memory preference store for one test, both put in
// force for its lifetime and removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/prefs.h"

namespace gh::testing {

class TempDataDir {
 public:
  TempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gridhaven-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    dir = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
    previous_ = DataDirectory();
    SetDataDirectory(dir);
    PreferenceStore::SetCurrent(&prefs);
  }
  ~TempDataDir() {
    PreferenceStore::SetCurrent(nullptr);
    SetDataDirectory(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  std::filesystem::path dir;
  PreferenceStore prefs;

 private:
  std::filesystem::path previous_;
};

}  // namespace gh::testing
