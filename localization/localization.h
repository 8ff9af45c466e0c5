#pragma once
// The text table and the choice of language.
//
// Every text the game shows is looked up by key in one table, `proposition`, built from
// the text resource "Language.xml" for the language in force. The table lives with the
// root object (GameManager owns a LanguageState); Localization does the loading, the
// first-start choice, the restore on later starts and the switch to the next language.
//
// A broken resource never stops the game: the fault is logged with its line and the
// table in force stays as it was (before the first load there is none, so every lookup
// shows its key).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/device.h"

namespace gh {

class PreferenceStore;

// Key -> text for one language. Replaced as a whole on every load, never edited.
using Proposition = std::unordered_map<std::string, std::string>;

// The language fields of the root object, which owns them.
struct LanguageState {
  // The languages offered, in the order the language button reaches them after the
  // device's own language and English (see SetLanguagesOrder).
  std::vector<LanguageId> language = {LanguageId::English,    LanguageId::Russian, LanguageId::Turkish,
                                      LanguageId::German,     LanguageId::French,  LanguageId::Spanish,
                                      LanguageId::Portuguese, LanguageId::Italian};
  std::vector<LanguageId> languagesOrderList;
  LanguageId currentLanguage = LanguageId::English;
  std::shared_ptr<Proposition> proposition;
};

// Preference that holds the text form of the chosen language.
inline constexpr const char* kLanguagePreference = "Language";
// Name of the text resource in the assets folder.
inline constexpr const char* kLanguageResource = "Language.xml";

// One fault of the text resource, with the 1-based line it was found on.
struct ResourceFault {
  int line = 0;
  std::string message;
};

// What a parse of the text resource found: every entry's languages and texts, in
// document order, or the faults that make it unusable.
struct LanguageEntry {
  std::string num;
  int line = 0;
  Proposition texts;
};
struct ParsedLanguageResource {
  std::vector<LanguageEntry> entries;
  std::vector<ResourceFault> faults;  // non-empty: the resource must not be used
  bool ok() const { return faults.empty(); }
};

// Parses the resource text. Checks the whole document (every entry, not only the one
// in use), so a fault shows up whatever the player's language.
ParsedLanguageResource ParseLanguageResource(std::string_view xml);

// The index of the entry that serves `language`: the first whose "num" contains the
// language's text form; the first entry when none does; nothing when there are none.
std::optional<size_t> PickLanguageEntry(const std::vector<LanguageEntry>& entries, LanguageId language);

// Rebuilds `languagesOrderList`: the system language (Ukrainian and Belarusian count as
// Russian) when supported, then English, then the other supported languages.
void SetLanguagesOrder(LanguageState& state, LanguageId systemLanguage);

// The text for `key` in the table in force. A key the table lacks yields the key itself
// and one warning in the log per key and language.
std::string LookupText(const LanguageState& state, std::string_view key);

class Localization {
 public:
  // Gives the resource text, or nothing when the resource is missing.
  using ResourceReader = std::function<std::optional<std::string>()>;

  // Reads the shipped resource and uses the current preference store.
  explicit Localization(LanguageState& state);
  // For tests and tools: another resource source and another store (null: the current one).
  Localization(LanguageState& state, ResourceReader reader, PreferenceStore* prefs = nullptr);

  // Reads the resource and returns the table for `currentLanguage`, also kept in
  // `proposition`. On a missing resource, a resource without entries or a faulty
  // resource it returns the table it held before (none before the first load).
  std::shared_ptr<Proposition> LoadProposition();

  // The player's language button: the next language of the cycle, its table, the
  // preference, then `callback`. When the new table cannot be built, nothing changes
  // (language, table and preference stay; the callback does not run) and false is returned.
  bool SetLanguage(const std::function<void()>& callback = {});

  // Sets `currentLanguage` from a stored text form when it names one of the offered
  // languages (`language`); anything else leaves it unchanged, with a warning.
  void SwitchLanguage(std::string_view language);

  // The very first start: the system language when supported, Russian for Ukrainian and
  // Belarusian devices, else the configured default; the choice is stored.
  void ChooseFirstStartLanguage(LanguageId systemLanguage);

  // The whole start-up sequence of the root object: the first-start choice or the stored
  // preference, the cycle order, then the table into the state.
  void StartUp(bool firstStart, LanguageId systemLanguage);
  void StartUp(bool firstStart) { StartUp(firstStart, Device::Current().SystemLanguage()); }

  // The table built last (shared with the state after a load); empty before the first load.
  std::shared_ptr<Proposition> proposition;

 private:
  // Builds the table for `currentLanguage`; nothing when the resource was missing, had
  // no entry or was faulty (`faulty` tells the last case apart).
  std::shared_ptr<Proposition> BuildTable(bool& faulty) const;
  PreferenceStore& Prefs() const;

  LanguageState& state_;
  ResourceReader reader_;
  PreferenceStore* prefs_ = nullptr;
};

}  // namespace gh
