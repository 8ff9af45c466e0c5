#pragma once
// Resources shipped with the game (Language.xml, levels/*.json, the font). The app
// sets the folder at start-up; until then the source tree's assets/ folder is used.

#include <filesystem>
#include <optional>
#include <string>

namespace gh {

const std::filesystem::path& AssetsDir();
void SetAssetsDir(std::filesystem::path dir);

// The whole text of assets/<name>, or nothing when it is missing or unreadable.
std::optional<std::string> ReadTextAsset(const std::string& name);

}  // namespace gh
