#include "services/settings_file.h"

#include <system_error>

#include "platform/files.h"
#include "platform/log.h"

namespace gh {

std::optional<nlohmann::json> ReadSettingsObject(const std::filesystem::path& file, std::string_view what) {
  // Opened without blocking, regular files only, and no larger than a settings file could be.
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = ReadWholeFile(file, 1 << 20);
  } catch (const std::exception& e) {
    LogError("{} {}: cannot be read ({}); using the default settings", what, file.string(), e.what());
    return std::nullopt;
  }
  if (!bytes) return std::nullopt;
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(AsText(*bytes), nullptr, /*allow_exceptions=*/false);
  } catch (const std::exception&) {
    doc = nlohmann::json();  // no parser fault may escape; it is a file that is no object
  }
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
