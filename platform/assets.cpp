/*
 * Keeps the asset folder in a function-local static, initialised on first use, and resolves asset
 * names against whichever folder is set at that moment.
 */
#include "platform/assets.h"

#include "platform/files.h"

namespace gh {
namespace {
std::filesystem::path& Dir() {
  static std::filesystem::path dir = GRIDHAVEN_SOURCE_ASSETS;
  return dir;
}
}  // namespace

const std::filesystem::path& AssetsDir() { return Dir(); }
void SetAssetsDir(std::filesystem::path dir) { Dir() = std::move(dir); }

std::optional<std::string> ReadTextAsset(const std::string& name) { return ReadFileText(Dir() / name); }

}  // namespace gh
