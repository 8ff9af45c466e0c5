/*
 * Loads the profile service's settings and starts the three services. The settings start as
 * placeholders, are overridden by the file and then by the environment, and are tested for form
 * only at the end. The first ProfileAnalyticsStartup whose OnCreate runs claims gProfileStartup
 * and passes its settings to the service. The social SDK goes through Activate both at creation
 * and on resume, while the progression service is just initialised.
 */
#include "services/analytics_startup.h"

#include <nlohmann/json.hpp>

#include <cctype>

#include "platform/analytics.h"
#include "platform/log.h"
#include "services/settings_file.h"

namespace gh {
namespace {

// Not an owner: the first OnCreate sets it and that object's destructor clears it, after which a
// new object can claim it and initialise the service again.
ProfileAnalyticsStartup* gProfileStartup = nullptr;

// The cast is required because isxdigit is undefined for negative values, which a non-ASCII byte
// gives where char is signed.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The comparison is case-sensitive. A text such as "TRUE" is not recognised and returns
// `fallback`, so the value from the file or the default stands.
bool ParseFlag(const std::string& text, bool fallback) {
  if (text == "1" || text == "true" || text == "on" || text == "yes") return true;
  if (text == "0" || text == "false" || text == "off" || text == "no") return false;
  return fallback;
}

void ReadSettingsFile(const std::filesystem::path& file, ProfileAnalyticsSettings& settings) {
  const std::optional<nlohmann::json> read = ReadSettingsObject(file, "analytics settings");
  if (!read) return;
  const nlohmann::json& doc = *read;
  ReadTextSetting(doc, "appId", settings.appId, file, "analytics settings");
  ReadTextSetting(doc, "secretKey", settings.secretKey, file, "analytics settings");
  if (auto it = doc.find("activeLog"); it != doc.end()) {
    if (it->is_boolean()) settings.activeLog = it->get<bool>();
    else LogWarning("analytics settings {}: \"activeLog\" is not true or false", file.string());
  }
}

}  // namespace

bool IsAnalyticsAppId(const std::string& text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The dashes split the text into groups of 8, 4, 4, 4 and 12 characters; the other 32
    // positions must be hexadecimal digits.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !IsHex(text[i])) return false;
  }
  return true;
}

bool IsAnalyticsSecretKey(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

ProfileAnalyticsSettings LoadProfileAnalyticsSettings(const std::optional<std::filesystem::path>& settingsFile,
                                                      const EnvironmentReader& environment) {
  ProfileAnalyticsSettings settings{kPlaceholderAnalyticsAppId, kPlaceholderAnalyticsSecretKey, false};
  if (settingsFile) ReadSettingsFile(*settingsFile, settings);
  if (environment) {
    if (const char* v = environment(kAnalyticsAppIdVariable); v && *v) settings.appId = v;
    if (const char* v = environment(kAnalyticsSecretKeyVariable); v && *v) settings.secretKey = v;
    if (const char* v = environment(kAnalyticsLogVariable); v && *v) settings.activeLog = ParseFlag(v, settings.activeLog);
  }
  if (!IsAnalyticsAppId(settings.appId)) {
    LogWarning("analytics: the application id setting is not a GUID; using the placeholder");
    settings.appId = kPlaceholderAnalyticsAppId;
  }
  if (!IsAnalyticsSecretKey(settings.secretKey)) {
    // Never echo the value: a mistyped key is still mostly the key.
    LogWarning("analytics: the secret key setting is not 32 letters and digits; using the placeholder");
    settings.secretKey = kPlaceholderAnalyticsSecretKey;
  }
  return settings;
}

// OnCreate passes the public activeLog to the service, not the copy inside settings_, so a change
// made to it before OnCreate takes effect.
ProfileAnalyticsStartup::ProfileAnalyticsStartup(ProfileAnalyticsSettings settings)
    : activeLog(settings.activeLog), settings_(std::move(settings)) {}

ProfileAnalyticsStartup::~ProfileAnalyticsStartup() {
  // A later instance that OnCreate ignored must not clear the claim of the first one, hence the
  // comparison.
  if (gProfileStartup == this) gProfileStartup = nullptr;
}

ProfileAnalyticsStartup* ProfileAnalyticsStartup::instance() { return gProfileStartup; }

void ProfileAnalyticsStartup::OnCreate() {
  if (gProfileStartup) return;
  gProfileStartup = this;
  ProfileService().Initialize(settings_.appId, settings_.secretKey);
  ProfileService().SetLogging(activeLog);
}

void ProgressionAnalyticsStartup::OnCreate() { ProgressionService().Initialize(); }

void SocialSdkStartup::OnCreate() { Activate(); }

void SocialSdkStartup::OnApplicationPause(bool paused) {
  if (!paused) Activate();
}

// Activation is reported directly once the SDK is initialised. Otherwise it waits for the
// completion of Initialize, so ActivateApp is not called here on an uninitialised SDK.
void SocialSdkStartup::Activate() {
  SocialSdk& sdk = SocialService();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
    return;
  }
  // The completion may come later; by then the services in force are the ones to tell.
  sdk.Initialize([] { SocialService().ActivateApp(); });
}

}  // namespace gh
