/*
 * Keeps typed preferences in a map and mirrors them to a JSON file when the store was given one.
 * The constructor loads the file, and from then on reads come from memory, while each change
 * rewrites the whole file through Save. A file that cannot be read or parsed leaves the store
 * empty instead of partly filled. The rest of the program reaches a store through Current, which
 * falls back to a memory-only one until SetCurrent names another.
 */
#include "platform/prefs.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/utf8.h"

namespace gh {
namespace {

using nlohmann::json;
constexpr const char* kFormat = "gridhaven-preferences";
constexpr int kVersion = 1;
constexpr size_t kMaxFileBytes = 16u << 20;  // preferences are a few hundred bytes

// Two digits per byte, high half first: byte 0xe9 gives "e9". The loop variable is unsigned so
// that bytes above 127 do not index the table with a negative number.
std::string ToHex(const std::string& s) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size() * 2);
  for (unsigned char c : s) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// Throws on an odd length or a foreign character; the constructor catches it and treats the whole
// file as damaged.
std::string FromHex(const std::string& hex) {
  if (hex.size() % 2) throw std::runtime_error("odd hex length");
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::runtime_error("bad hex digit");
  };
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) out.push_back(static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1])));
  return out;
}

// Texts go in as JSON strings when they are UTF-8 and as hex otherwise, so any byte string
// comes back exactly; JSON escapes newlines, quotes and control characters itself.
void PutText(json& entry, const char* field, const std::string& text) {
  if (IsValidUtf8(text))
    entry[field] = text;
  else
    entry[std::string(field) + "_hex"] = ToHex(text);
}

// Looks for the plain field first, then its hex twin. Nothing found is not an error here: the
// caller decides what that means.
std::optional<std::string> GetText(const json& entry, const char* field) {
  if (auto it = entry.find(field); it != entry.end()) return it->get<std::string>();
  if (auto it = entry.find(std::string(field) + "_hex"); it != entry.end()) return FromHex(it->get<std::string>());
  return std::nullopt;
}

// Returns a reference to the pointer so that SetCurrent can assign through it. As a function
// static it is ready even when first used during start-up.
PreferenceStore*& CurrentStore() {
  static PreferenceStore* current = nullptr;
  return current;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = ReadWholeFile(*file_, kMaxFileBytes);
  } catch (const std::exception& e) {
    LogError("preferences: cannot read {}: {}; starting empty", file_->string(), e.what());
    KeepAside(*file_, AsideReason::Unreadable);
    return;
  }
  // No bytes and no exception: start empty, with nothing logged or set aside.
  if (!bytes) return;
  try {
    json doc = json::parse(AsText(*bytes));
    if (!doc.is_object() || doc.value("format", "") != kFormat) throw std::runtime_error("not a preferences file");
    if (doc.at("version").get<int>() != kVersion) throw std::runtime_error("unknown version");
    // Filled separately and moved into `values_` only after the last entry, so a bad entry halfway
    // leaves no partial set behind.
    std::map<std::string, Value> loaded;
    for (const json& entry : doc.at("entries")) {
      std::optional<std::string> key = GetText(entry, "key");
      if (!key) throw std::runtime_error("entry without a key");
      Value value;
      if (auto it = entry.find("int"); it != entry.end()) {
        // Only whole numbers that fit: anything else is a damaged file, not a value.
        if (!it->is_number_integer()) throw std::runtime_error("an integer entry holds no whole number");
        const int64_t v = it->get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error("an integer entry is out of range");
        value = static_cast<int32_t>(v);
      } else if (auto fl = entry.find("float"); fl != entry.end()) {
        const double d = fl->get<double>();
        // Tested while still a double, because converting one beyond the float range is undefined.
        // The limit is the largest finite float.
        if (!std::isfinite(d) || std::fabs(d) > 3.4028234663852886e38)
          throw std::runtime_error("a floating-point entry is out of range");
        value = static_cast<float>(d);
      } else if (auto bits = entry.find("float_bits"); bits != entry.end()) {
        uint32_t raw = bits->get<uint32_t>();
        float f;
        // Copies the bit pattern unchanged: 2139095040, which is 0x7f800000, becomes infinity.
        std::memcpy(&f, &raw, sizeof f);
        value = f;
      } else if (std::optional<std::string> text = GetText(entry, "text")) {
        value = std::move(*text);
      } else {
        throw std::runtime_error("entry without a value");
      }
      // If a key appears twice, the later entry wins.
      loaded[std::move(*key)] = std::move(value);
    }
    values_ = std::move(loaded);
  } catch (const std::exception& e) {
    LogError("preferences: {} is damaged ({}); starting empty", file_->string(), e.what());
    // Set the damaged file aside so the next write does not destroy what might be recovered.
    KeepAside(*file_);
  }
}

// No conversion between types: a key holding a float or text gives the fallback here, although
// HasKey says true. The other getters work the same way.
int32_t PreferenceStore::GetInt(const std::string& key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const int32_t* v = std::get_if<int32_t>(&it->second)) return *v;
  return fallback;
}

float PreferenceStore::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

// Replaces any earlier value, whatever its type. Save's result is dropped, so after a failed write
// the new value is still in memory and goes out with the next successful save.
void PreferenceStore::SetInt(const std::string& key, int32_t value) {
  values_[key] = value;
  if (file_) Save();
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
  values_[key] = value;
  if (file_) Save();
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  if (file_) Save();
}

void PreferenceStore::DeleteKey(const std::string& key) {
  // A key that was not there changes nothing, so the file is not rewritten.
  if (values_.erase(key) && file_) Save();
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  if (file_) Save();
}

// Writes every entry, not just the changed one. A store without a file has nothing to write and
// reports success.
bool PreferenceStore::Save() {
  if (!file_) return true;
  json entries = json::array();
  for (const auto& [key, value] : values_) {
    json entry = json::object();
    PutText(entry, "key", key);
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      entry["int"] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      if (std::isfinite(*f)) {
        // A float widens to double without loss, so narrowing it on load gives the same value
        // back.
        entry["float"] = static_cast<double>(*f);
      } else {
        // JSON has no numbers for infinity or NaN, so their bits are stored as an integer.
        uint32_t raw;
        std::memcpy(&raw, f, sizeof raw);
        entry["float_bits"] = raw;
      }
    } else {
      PutText(entry, "text", std::get<std::string>(value));
    }
    entries.push_back(std::move(entry));
  }
  json doc = {{"format", kFormat}, {"version", kVersion}, {"entries", std::move(entries)}};
  // `dump` throws on strings that are not UTF-8, which is why keys and texts went through PutText.
  std::string text = doc.dump(1) + "\n";
  try {
    ReplaceFile(*file_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), false);
    return true;
  } catch (const std::system_error& e) {
    LogError("preferences: could not write {}: {}", file_->string(), e.what());
    return false;
  }
}

PreferenceStore& PreferenceStore::Current() {
  if (PreferenceStore* store = CurrentStore()) return *store;
  // Created on first need and kept until exit. Values set here are not carried over to a store
  // named later.
  static PreferenceStore memoryOnly;
  return memoryOnly;
}

// Only the pointer is kept, so the store must outlive its use as current. Null brings back the
// memory-only fallback.
void PreferenceStore::SetCurrent(PreferenceStore* store) { CurrentStore() = store; }

}  // namespace gh
