#include "localization/localization.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace gh {
namespace {

bool IsRussianFamily(LanguageId id) { return id == LanguageId::Ukrainian || id == LanguageId::Belarusian; }

}  // namespace

std::optional<size_t> PickLanguageEntry(const std::vector<LanguageEntry>& entries, LanguageId language) {
  if (entries.empty()) return std::nullopt;
  const std::string_view name = LanguageName(language);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].num.find(name) != std::string::npos) return i;
  return 0;
}

void SetLanguagesOrder(LanguageState& state, LanguageId systemLanguage) {
  auto& order = state.languagesOrderList;
  order.clear();
  LanguageId first = IsRussianFamily(systemLanguage) ? LanguageId::Russian : systemLanguage;
  auto supported = [&](LanguageId id) {
    return std::find(state.language.begin(), state.language.end(), id) != state.language.end();
  };
  auto listed = [&](LanguageId id) { return std::find(order.begin(), order.end(), id) != order.end(); };
  if (supported(first)) order.push_back(first);
  // English always comes second, even when the configured list lacks it, so a player
  // who cannot read the device's language can always reach it.
  if (first != LanguageId::English) order.push_back(LanguageId::English);
  for (LanguageId id : state.language)
    if (!listed(id)) order.push_back(id);
}

std::string LookupText(const LanguageState& state, std::string_view key) {
  if (state.proposition) {
    auto it = state.proposition->find(std::string(key));
    if (it != state.proposition->end()) return it->second;
  }
  // A missing text is a fault of the resource, not of the player's game: show the key
  // and say so once, not every frame the text is drawn.
  static std::set<std::pair<LanguageId, std::string>> warned;
  if (warned.emplace(state.currentLanguage, std::string(key)).second) {
    LogWarning("text \"{}\" is missing for {}; showing the key instead", key, LanguageName(state.currentLanguage));
  }
  return std::string(key);
}

Localization::Localization(LanguageState& state)
    : Localization(state, [] {
        std::optional<std::string> text = ReadTextAsset(kLanguageResource);
        // Where it was looked for, so a broken install can be told from a broken file.
        if (!text) LogError("cannot read {}", (AssetsDir() / kLanguageResource).string());
        return text;
      }) {}

Localization::Localization(LanguageState& state, ResourceReader reader, PreferenceStore* prefs)
    : state_(state), reader_(std::move(reader)), prefs_(prefs) {}

PreferenceStore& Localization::Prefs() const { return prefs_ ? *prefs_ : PreferenceStore::Current(); }

std::shared_ptr<Proposition> Localization::BuildTable(bool& faulty) const {
  faulty = false;
  std::optional<std::string> text = reader_ ? reader_() : std::nullopt;
  if (!text) {
    LogError("text resource {} is missing; texts show their keys", kLanguageResource);
    return nullptr;
  }
  ParsedLanguageResource parsed = ParseLanguageResource(*text);
  if (!parsed.ok()) {
    for (const ResourceFault& fault : parsed.faults)
      LogError("{} line {}: {}", kLanguageResource, fault.line, fault.message);
    LogError("{} not used; the texts in force stay", kLanguageResource);
    faulty = true;
    return nullptr;
  }
  std::optional<size_t> pick = PickLanguageEntry(parsed.entries, state_.currentLanguage);
  if (!pick) {
    LogError("text resource {} holds no \"item\"; texts show their keys", kLanguageResource);
    return nullptr;
  }
  return std::make_shared<Proposition>(std::move(parsed.entries[*pick].texts));
}

std::shared_ptr<Proposition> Localization::LoadProposition() {
  bool faulty = false;
  if (auto table = BuildTable(faulty)) proposition = std::move(table);
  return proposition;
}

bool Localization::SetLanguage(const std::function<void()>& callback) {
  const auto& order = state_.languagesOrderList;
  if (order.empty()) {
    LogWarning("no language to switch to: the cycle order is empty");
    return false;
  }
  const LanguageId previous = state_.currentLanguage;
  auto it = std::find(order.begin(), order.end(), previous);
  state_.currentLanguage = it == order.end() ? order.front() : order[(static_cast<size_t>(it - order.begin()) + 1) % order.size()];

  bool faulty = false;
  std::shared_ptr<Proposition> table = BuildTable(faulty);
  if (faulty) {
    // The old texts stay readable and stay consistent with the language they belong to.
    state_.currentLanguage = previous;
    return false;
  }
  // The table in force is emptied, not dropped: a missing resource leaves it empty, so
  // every text shows its key rather than a text of the language just left.
  if (state_.proposition) state_.proposition->clear();
  if (proposition && proposition != state_.proposition) proposition->clear();
  if (table) proposition = std::move(table);
  state_.proposition = proposition;

  Prefs().SetString(kLanguagePreference, std::string(LanguageName(state_.currentLanguage)));
  if (callback) callback();
  return true;
}

void Localization::SwitchLanguage(std::string_view language) {
  const auto& supported = state_.language;
  const std::optional<LanguageId> id = LanguageFromName(language);
  if (id && std::find(supported.begin(), supported.end(), *id) != supported.end()) {
    state_.currentLanguage = *id;
  } else {
    LogWarning("the stored language \"{}\" is not one the game offers; keeping {}", language,
               LanguageName(state_.currentLanguage));
  }
}

void Localization::ChooseFirstStartLanguage(LanguageId systemLanguage) {
  const auto& supported = state_.language;
  if (std::find(supported.begin(), supported.end(), systemLanguage) != supported.end()) {
    state_.currentLanguage = systemLanguage;
  } else if (IsRussianFamily(systemLanguage)) {
    state_.currentLanguage = LanguageId::Russian;
  }
  Prefs().SetString(kLanguagePreference, std::string(LanguageName(state_.currentLanguage)));
}

void Localization::StartUp(bool firstStart, LanguageId systemLanguage) {
  if (firstStart) {
    ChooseFirstStartLanguage(systemLanguage);
  } else {
    SwitchLanguage(Prefs().GetString(kLanguagePreference));
  }
  SetLanguagesOrder(state_, systemLanguage);
  state_.proposition = LoadProposition();
}

}  // namespace gh
