/*
 * Converts language ids to and from their English names and locale codes, and gives the base
 * device behaviour that a backend overrides. The two tables drive the language lookups, while the
 * base device methods return fixed answers, store a flag or text, or just log. Callers reach a
 * device through Device::Current, which falls back to a built-in instance while no other is set.
 */
#include "platform/device.h"

#include <array>
#include <cctype>

#include "platform/log.h"

namespace gh {
namespace {

// Indexed by the numeric value of LanguageId, so the order must match the enum exactly: English is
// 10 in both, and Unknown comes last at 42.
constexpr std::array<std::string_view, 43> kLanguageNames = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech",
    "Danish", "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek",
    "Hebrew", "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian",
    "Lithuanian", "Norwegian", "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian",
    "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese",
    "ChineseSimplified", "ChineseTraditional", "Unknown"};

struct LocaleCode {
  std::string_view code;
  LanguageId id;
};
// Codes must be lower case, since the lookup lowers its input first. Two codes may share a
// language, as nb and no do.
constexpr std::array<LocaleCode, 40> kLocaleCodes = {{
    {"af", LanguageId::Afrikaans}, {"ar", LanguageId::Arabic}, {"eu", LanguageId::Basque},
    {"be", LanguageId::Belarusian}, {"bg", LanguageId::Bulgarian}, {"ca", LanguageId::Catalan},
    {"zh", LanguageId::Chinese}, {"cs", LanguageId::Czech}, {"da", LanguageId::Danish},
    {"nl", LanguageId::Dutch}, {"en", LanguageId::English}, {"et", LanguageId::Estonian},
    {"fo", LanguageId::Faroese}, {"fi", LanguageId::Finnish}, {"fr", LanguageId::French},
    {"de", LanguageId::German}, {"el", LanguageId::Greek}, {"he", LanguageId::Hebrew},
    {"hu", LanguageId::Hungarian}, {"is", LanguageId::Icelandic}, {"id", LanguageId::Indonesian},
    {"it", LanguageId::Italian}, {"ja", LanguageId::Japanese}, {"ko", LanguageId::Korean},
    {"lv", LanguageId::Latvian}, {"lt", LanguageId::Lithuanian}, {"nb", LanguageId::Norwegian},
    {"no", LanguageId::Norwegian}, {"pl", LanguageId::Polish}, {"pt", LanguageId::Portuguese},
    {"ro", LanguageId::Romanian}, {"ru", LanguageId::Russian}, {"sr", LanguageId::SerboCroatian},
    {"sk", LanguageId::Slovak}, {"sl", LanguageId::Slovenian}, {"es", LanguageId::Spanish},
    {"sv", LanguageId::Swedish}, {"th", LanguageId::Thai}, {"tr", LanguageId::Turkish},
    {"uk", LanguageId::Ukrainian},
}};

Device& DefaultDevice() {
  static Device device;
  return device;
}
// Returns a reference to the pointer itself, so that SetCurrent can assign through it.
Device*& CurrentDevice() {
  static Device* device = nullptr;
  return device;
}

}  // namespace

std::string_view LanguageName(LanguageId id) {
  // A negative id turns into a huge index here, so the one upper-bound test below covers both
  // ends.
  auto i = static_cast<size_t>(id);
  return i < kLanguageNames.size() ? kLanguageNames[i] : "Unknown";
}

// The match is case-sensitive. "Unknown" is itself a table entry, so it yields LanguageId::Unknown
// rather than an empty result.
std::optional<LanguageId> LanguageFromName(std::string_view name) {
  for (size_t i = 0; i < kLanguageNames.size(); ++i)
    if (kLanguageNames[i] == name) return static_cast<LanguageId>(i);
  return std::nullopt;
}

LanguageId LanguageFromLocale(std::string_view locale) {
  std::string code;
  for (char c : locale) {
    // Stops at the first non-letter, so "tr_TR.UTF-8" gives "tr" and "zh_TW" gives plain Chinese.
    // The cast matters because isalpha is undefined for negative char values.
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (code == "vi") return LanguageId::Vietnamese;
  for (const auto& entry : kLocaleCodes)
    if (entry.code == code) return entry.id;
  return LanguageId::Unknown;
}

LanguageId Device::SystemLanguage() const { return LanguageId::English; }
NetworkReachability Device::InternetReachability() const { return NetworkReachability::ViaLocalArea; }
int Device::ScreenWidth() const { return 1080; }
int Device::ScreenHeight() const { return 1920; }
void Device::SetNeverSleep(bool neverSleep) { neverSleep_ = neverSleep; }
void Device::Vibrate(int /*milliseconds*/) {}
// Only raises the flag that QuitRequested reports; nothing is stopped here.
void Device::Quit() { quitRequested_ = true; }
void Device::OpenUrl(const std::string& url) { LogInfo("open address: {}", url); }
void Device::Share(const std::string& file, const std::string& subject, const std::string& text) {
  LogInfo("share: file '{}', subject '{}', text '{}'", file, subject, text);
}
void Device::ShareText(const std::string& text) {
  sharedText_ = text;
  LogInfo("shared text: {}", text);
}
Image Device::CaptureScreen(int, int, int, int) const { return {}; }

Device& Device::Current() { return CurrentDevice() ? *CurrentDevice() : DefaultDevice(); }
// Ownership is not taken: the device must outlive its use through Current. Passing null brings the
// default back.
void Device::SetCurrent(Device* device) { CurrentDevice() = device; }

}  // namespace gh
