#include "localization/localization.h"

#include <pugixml.hpp>

#include <algorithm>
#include <set>
#include <utility>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace gh {
namespace {

// 1-based line of a byte offset into the resource text.
int LineOf(std::string_view text, ptrdiff_t offset) {
  if (offset < 0) return 0;
  auto end = text.begin() + std::min<ptrdiff_t>(offset, static_cast<ptrdiff_t>(text.size()));
  return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

// The element's whole text content: every text and CDATA node below it, in order.
void AppendTextContent(const pugi::xml_node& node, std::string& out) {
  for (pugi::xml_node child : node.children()) {
    switch (child.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        out += child.value();
        break;
      case pugi::node_element:
        AppendTextContent(child, out);
        break;
      default:
        break;
    }
  }
}

std::string TextContent(const pugi::xml_node& node) {
  std::string out;
  AppendTextContent(node, out);
  return out;
}

// Every "item" element wherever it stands, in document order.
void CollectItems(const pugi::xml_node& node, std::vector<pugi::xml_node>& items) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string_view(child.name()) == "item") items.push_back(child);
    CollectItems(child, items);
  }
}

bool IsRussianFamily(LanguageId id) { return id == LanguageId::Ukrainian || id == LanguageId::Belarusian; }

}  // namespace

ParsedLanguageResource ParseLanguageResource(std::string_view xml) {
  ParsedLanguageResource parsed;
  pugi::xml_document doc;
  // Whitespace-only text is kept so that a text made of blanks survives as written;
  // between elements it is ignored like any other node.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
  pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
  if (!result) {
    parsed.faults.push_back({LineOf(xml, result.offset),
                             fmt::format("the text resource is not well-formed XML: {}", result.description())});
    return parsed;
  }

  std::vector<pugi::xml_node> items;
  CollectItems(doc, items);
  for (const pugi::xml_node& item : items) {
    LanguageEntry entry;
    entry.line = LineOf(xml, item.offset_debug());
    pugi::xml_attribute num = item.attribute("num");
    if (!num) {
      parsed.faults.push_back({entry.line, "an \"item\" has no \"num\" attribute naming its languages"});
    } else {
      entry.num = num.value();
    }
    for (pugi::xml_node child : item.children()) {
      if (child.type() != pugi::node_element) continue;
      std::string_view name = child.name();
      std::string key;
      if (name == "name") {
        key = "name";
      } else if (name == "proposition") {
        pugi::xml_attribute keyAttr = child.attribute("key");
        if (!keyAttr) {
          parsed.faults.push_back({LineOf(xml, child.offset_debug()), "a \"proposition\" has no \"key\" attribute"});
          continue;
        }
        key = keyAttr.value();
      } else {
        continue;
      }
      if (!entry.texts.emplace(key, TextContent(child)).second) {
        parsed.faults.push_back({LineOf(xml, child.offset_debug()),
                                 fmt::format("the key \"{}\" occurs twice in the entry \"{}\"", key, entry.num)});
      }
    }
    parsed.entries.push_back(std::move(entry));
  }
  return parsed;
}

std::optional<size_t> PickLanguageEntry(const std::vector<LanguageEntry>& entries, LanguageId language) {
  if (entries.empty()) return std::nullopt;
  const std::string_view name = LanguageName(language);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].num.find(name) != std::string::npos) return i;
  return 0;
}

void SetLangugesOrder(LanguageState& state, LanguageId systemLanguage) {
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
  if (language == "English") {
    state_.currentLanguage = LanguageId::English;
  } else if (language == "Turkish") {
    state_.currentLanguage = LanguageId::Turkish;
  } else if (language == "Russian") {
    state_.currentLanguage = LanguageId::Russian;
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
  SetLangugesOrder(state_, systemLanguage);
  state_.proposition = LoadProposition();
}

}  // namespace gh
