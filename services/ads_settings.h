#pragma once
// Settings of the ad-mediation SDK: the application key and the mediation metadata.
// The key is a setting, never a constant of the code, and is handed to the SDK only:
// no log line and no file of ours ever holds it.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gh {

// Well-formed and obviously not real; used when no key is configured.
inline constexpr const char* kPlaceholderAdsAppKey = "00000000";
// Overrides the settings file.
inline constexpr const char* kAdsAppKeyVariable = "GRIDHAVEN_ADS_APP_KEY";
// The settings file's usual name in the data directory:
// {"appKey": "0a1b2c3d", "metaData": {"Key": "value", ...}}, every field optional;
// metadata entries given there replace the default of the same key or are added.
inline constexpr const char* kAdsSettingsFileName = "ads-settings.json";

struct AdsSettings {
  std::string appKey = kPlaceholderAdsAppKey;  // 8 hexadecimal digits
  // Sent to the SDK in this order. The defaults keep the audience marked as not
  // child-directed, not under the age of consent and not age-restricted, and ask one
  // network to cache images only.
  std::vector<std::pair<std::string, std::string>> metaData = {
      {"NetworkA_ChildDirected", "false"},
      {"NetworkA_UnderAgeOfConsent", "false"},
      {"NetworkB_AgeRestrictedUser", "false"},
      {"NetworkC_CacheFlag", "IMAGE"},
  };
};

bool IsAdsAppKey(const std::string& text);

using AdsEnvironmentReader = std::function<const char*(const char*)>;

// Defaults, overridden by the settings file (when given and present), overridden by the
// environment. A damaged file or a key of the wrong form is reported (never echoed)
// and the default kept.
AdsSettings LoadAdsSettings(
    const std::optional<std::filesystem::path>& settingsFile,
    const AdsEnvironmentReader& environment = [](const char* name) -> const char* { return std::getenv(name); });

}  // namespace gh
