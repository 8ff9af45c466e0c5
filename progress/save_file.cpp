/*
 * Moves a DataHolder between memory and disk: the codec turns it into bytes, and the platform file
 * functions do the replacing, backup and fallback. The game loads through LoadSaveFile, which can
 * end up with the backup, while ShowSave reads just the file it is given. ReadFileToShow reports
 * its own failures, so callers simply stop on an empty result.
 */
#include "progress/save_file.h"

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/nrbf.h"

namespace gh {

std::filesystem::path SaveFilePath() { return DataDirectory() / "state.s"; }

void WriteSaveFile(const DataHolder& holder, const std::filesystem::path& file) {
  std::vector<uint8_t> bytes = EncodeDataHolder(holder);
  ReplaceFile(file, bytes, /*keepBackup=*/true, /*withChecksum=*/true);
}

// symlink_status looks at a link itself, so a link whose target is gone still counts as something
// there. The error_code form reports trouble without throwing.
bool SaveFileMayExist(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(file, ec)) ||
         std::filesystem::exists(std::filesystem::symlink_status(BackupPath(file), ec));
}

std::optional<LoadedSave> LoadSaveFile(const std::filesystem::path& file) {
  std::optional<DataHolder> holder;
  // holder is assigned only once DecodeDataHolder returns, so a decode that throws leaves nothing
  // half-read behind.
  ReadSource source = ReadWithFallback(
      file, [&](const std::vector<uint8_t>& bytes) { holder = DecodeDataHolder(bytes); }, kMaxSaveFileBytes);
  if (source == ReadSource::None || !holder) return std::nullopt;
  return LoadedSave{std::move(*holder), source};
}

std::optional<std::vector<uint8_t>> ReadFileToShow(const std::filesystem::path& file, size_t maxBytes,
                                                   std::ostream& err) {
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = ReadWholeFile(file, maxBytes);
  } catch (const std::exception& e) {
    err << fmt::format("{}: cannot read: {}\n", file.string(), e.what());
    return std::nullopt;
  }
  if (!bytes) err << fmt::format("{}: no such file\n", file.string());
  return bytes;
}

int ShowSave(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  const std::optional<std::vector<uint8_t>> bytes = ReadFileToShow(file, kMaxSaveFileBytes, err);
  if (!bytes) return 1;
  try {
    DataHolder holder = DecodeDataHolder(*bytes);
    // A record that reads but is not what the game wrote: the printout is what it holds.
    if (CheckChecksum(file, *bytes) == ChecksumVerdict::Mismatch)
      err << fmt::format("{}: does not match its checksum file {}; the game sets it aside as damaged\n", file.string(),
                         ChecksumPath(file).string());
    // The replace handler substitutes invalid UTF-8 in a string; the default one would throw and
    // lose the whole printout.
    out << DataHolderToJson(holder).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return 0;
  } catch (const nrbf::DecodeError& e) {
    err << fmt::format("{}: byte offset {}: {}\n", file.string(), e.offset(), e.fault());
  } catch (const std::exception& e) {
    err << fmt::format("{}: {}\n", file.string(), e.what());
  }
  return 1;
}

}  // namespace gh
