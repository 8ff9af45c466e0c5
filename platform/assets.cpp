/*
 * Reads whole files from one shared folder, which starts at a path fixed at build time.
 */
#include "platform/assets.h"

#include <fstream>
#include <sstream>

namespace gh {
namespace {
std::filesystem::path& Dir() {
  static std::filesystem::path dir = GRIDHAVEN_SOURCE_ASSETS;
  return dir;
}
}  // namespace

const std::filesystem::path& AssetsDir() { return Dir(); }
void SetAssetsDir(std::filesystem::path dir) { Dir() = std::move(dir); }

std::optional<std::string> ReadTextAsset(const std::string& name) {
  std::ifstream in(Dir() / name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file sets failbit on `text`, not `in`, and so yields an empty string.
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace gh
