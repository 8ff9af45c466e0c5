/*
 * Reads a settings file as a JSON object and copies text members out of it, leaving the caller's
 * values untouched when something is missing or of the wrong kind.
 */
#include "services/settings_file.h"

#include <fstream>
#include <system_error>

#include "platform/log.h"

namespace gh {

std::optional<nlohmann::json> ReadSettingsObject(const std::filesystem::path& file, std::string_view what) {
  // With the error code, a failing check does not throw; it gives false, and the file is treated
  // as missing.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  // Without exceptions, broken JSON gives a discarded value, which is not an object, so the test
  // below covers it too.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    LogError("{} {}: not a JSON object; using the default settings", what, file.string());
    return std::nullopt;
  }
  return doc;
}

void ReadTextSetting(const nlohmann::json& doc, const char* key, std::string& out, const std::filesystem::path& file,
                     std::string_view what) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (it->is_string()) out = it->get<std::string>();
  else LogWarning("{} {}: \"{}\" is not a text", what, file.string(), key);
}

}  // namespace gh
