#pragma once
// The key-value preference store: integers, floats and texts by key.
//
// A store opened on a file keeps every value in that one file and rewrites it
// atomically (temporary file, flush, rename) on Save(); any text survives a round
// trip, newlines, quotes and any Unicode included. A damaged file is reported in the
// log and read as empty. A store opened without a file lives in memory only (tests).

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace gh {

class PreferenceStore {
 public:
  PreferenceStore();                                       // in memory only
  explicit PreferenceStore(std::filesystem::path file);    // loads the file if it exists

  int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  bool HasKey(const std::string& key) const;

  // Each setter writes through to the file at once (preferences are few and small).
  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the file now; false (and a log line) when it could not be written.
  bool Save();

  const std::optional<std::filesystem::path>& file() const { return file_; }

  // The store the game uses; set by the backend at start-up, an in-memory store until then.
  static PreferenceStore& Current();
  static void SetCurrent(PreferenceStore* store);

 private:
  using Value = std::variant<int32_t, float, std::string>;
  std::optional<std::filesystem::path> file_;
  std::map<std::string, Value> values_;
};

}  // namespace gh
