/*
 * Builds the ad SDK's settings in layers: the defaults of AdsSettings first, then the settings
 * file, then the environment variable for the key. The form of the key is tested once, after the
 * last layer, so a malformed key from either source ends as the placeholder. The metadata list
 * takes its values from the defaults and the file only.
 */
#include "services/ads_settings.h"

#include <nlohmann/json.hpp>

#include <cctype>

#include "platform/log.h"
#include "services/settings_file.h"

namespace gh {
namespace {

// Replacing in place keeps an entry's position, which matters because the list is sent in order. A
// new key goes to the end.
void SetMeta(AdsSettings& settings, const std::string& key, const std::string& value) {
  for (auto& entry : settings.metaData) {
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  }
  settings.metaData.emplace_back(key, value);
}

void ReadSettingsFile(const std::filesystem::path& file, AdsSettings& settings) {
  const std::optional<nlohmann::json> read = ReadSettingsObject(file, "ad settings");
  if (!read) return;
  const nlohmann::json& doc = *read;
  ReadTextSetting(doc, "appKey", settings.appKey, file, "ad settings");
  if (auto it = doc.find("metaData"); it != doc.end()) {
    if (!it->is_object()) {
      LogWarning("ad settings {}: \"metaData\" is not an object of texts", file.string());
      return;
    }
    for (auto& [key, value] : it->items()) {
      if (value.is_string()) SetMeta(settings, key, value.get<std::string>());
      else LogWarning("ad settings {}: metadata \"{}\" is not a text; skipped", file.string(), key);
    }
  }
}

}  // namespace

bool IsAdsAppKey(const std::string& text) {
  if (text.size() != 8) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

AdsSettings LoadAdsSettings(const std::optional<std::filesystem::path>& settingsFile,
                            const AdsEnvironmentReader& environment) {
  AdsSettings settings;
  if (settingsFile) ReadSettingsFile(*settingsFile, settings);
  // A variable that is set but empty counts as unset, so it cannot wipe out the key read from the
  // file.
  if (environment)
    if (const char* v = environment(kAdsAppKeyVariable); v && *v) settings.appKey = v;
  if (!IsAdsAppKey(settings.appKey)) {
    // Never echo the value: a mistyped key is still mostly the key.
    LogWarning("ad settings: the application key is not 8 hexadecimal digits; using the placeholder");
    settings.appKey = kPlaceholderAdsAppKey;
  }
  return settings;
}

}  // namespace gh
