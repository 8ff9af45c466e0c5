#pragma once
// What the three analytics start-up objects do; the engine's components wrap these.
//
// - Profile service: the first instance claims the static instance, initialises the
//   service with the application id and secret key and sets its logging from
//   `activeLog`; a later instance does nothing.
// - Progression service: initialised when its object is created.
// - Social SDK: told of the activation on creation and on every resume from a pause,
//   initialising it first when needed.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace gh {

// Settings of the profile service. The secret key is a setting, never a constant of the
// code; it is handed to the service and to nothing else (no log line, no file).
struct ProfileAnalyticsSettings {
  std::string appId;      // a GUID in its 36-character text form
  std::string secretKey;  // 32 letters and digits
  bool activeLog = false;
};

// Stand-ins used when no real value is configured: well-formed, and obviously not real.
inline constexpr const char* kPlaceholderAnalyticsAppId = "00000000-0000-0000-0000-000000000000";
inline constexpr const char* kPlaceholderAnalyticsSecretKey = "00000000000000000000000000000000";

// Environment variables that override the settings file.
inline constexpr const char* kAnalyticsAppIdVariable = "GRIDHAVEN_ANALYTICS_APP_ID";
inline constexpr const char* kAnalyticsSecretKeyVariable = "GRIDHAVEN_ANALYTICS_SECRET_KEY";
inline constexpr const char* kAnalyticsLogVariable = "GRIDHAVEN_ANALYTICS_LOG";
// The settings file's usual name in the data directory:
// {"appId": "...", "secretKey": "...", "activeLog": false}, every field optional.
inline constexpr const char* kAnalyticsSettingsFileName = "analytics-settings.json";

bool IsAnalyticsAppId(const std::string& text);
bool IsAnalyticsSecretKey(const std::string& text);

using EnvironmentReader = std::function<const char*(const char*)>;

// Placeholders, overridden by the settings file (when given and present), overridden by
// the environment. A value of the wrong form is reported and replaced by its placeholder.
ProfileAnalyticsSettings LoadProfileAnalyticsSettings(
    const std::optional<std::filesystem::path>& settingsFile,
    const EnvironmentReader& environment = [](const char* name) -> const char* { return std::getenv(name); });

class ProfileAnalyticsStartup {
 public:
  explicit ProfileAnalyticsStartup(ProfileAnalyticsSettings settings);
  ~ProfileAnalyticsStartup();
  ProfileAnalyticsStartup(const ProfileAnalyticsStartup&) = delete;
  ProfileAnalyticsStartup& operator=(const ProfileAnalyticsStartup&) = delete;

  void OnCreate();

  // The instance that initialised the service; empty before that and after it is gone.
  static ProfileAnalyticsStartup* instance();

  bool activeLog = false;

 private:
  ProfileAnalyticsSettings settings_;
};

class ProgressionAnalyticsStartup {
 public:
  void OnCreate();
};

class SocialSdkStartup {
 public:
  void OnCreate();
  // Called with true when the application goes to the background, false when it returns.
  void OnApplicationPause(bool paused);

 private:
  void Activate();
};

}  // namespace gh
