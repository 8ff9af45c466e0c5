#pragma once
// The services' settings files: one JSON object each. A missing file is no fault; a file that
// is not an object, or a member of the wrong kind, is logged naming the file (and the member)
// and the defaults stand.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gh {

// The object the file holds; nothing when it is missing or is not a JSON object (logged as
// "<what> <file>: not a JSON object"). `what` names the settings in the log ("ad settings").
std::optional<nlohmann::json> ReadSettingsObject(const std::filesystem::path& file, std::string_view what);

// The text member `key` of `doc` into `out`; a member that is not a text is logged and `out`
// keeps its value.
void ReadTextSetting(const nlohmann::json& doc, const char* key, std::string& out, const std::filesystem::path& file,
                     std::string_view what);

}  // namespace gh
