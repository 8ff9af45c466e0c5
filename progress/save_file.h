#pragma once
// The save file "state.s" in the data directory: written whole on every save through the
// replace-with-backup writer, read back with a fallback to the backup, and shown as JSON for
// players and support ("gridhaven --show-save FILE").

#include <filesystem>
#include <optional>
#include <ostream>

#include "platform/files.h"
#include "progress/data_holder.h"

namespace gh {

// DataDirectory() / "state.s".
std::filesystem::path SaveFilePath();

// A save is some 15 KB; a file far beyond that is not one, and is not read into memory.
inline constexpr size_t kMaxSaveFileBytes = 16u << 20;

// Encodes and writes the record; the previous file becomes the backup. Throws std::system_error
// when the file cannot be written (the previous file and its backup are then left intact).
void WriteSaveFile(const DataHolder& holder, const std::filesystem::path& file = SaveFilePath());

struct LoadedSave {
  DataHolder holder;
  ReadSource source = ReadSource::Primary;
};

// Whether anything (readable or not) sits where the save file or its backup belongs.
bool SaveFileMayExist(const std::filesystem::path& file = SaveFilePath());

// Reads the save file; a damaged one is set aside and logged, and the backup is tried. Nothing
// when neither copy exists or can be read.
std::optional<LoadedSave> LoadSaveFile(const std::filesystem::path& file = SaveFilePath());

// Prints the record in `file` as one JSON object on `out` and returns 0; for a file that cannot be
// read or decoded prints one line naming the file, the byte offset and the fault on `err` and
// returns 1.
int ShowSave(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

// The whole of `file` for a printout (--show-save, --show-stats); nothing, with one line on `err`
// naming the file and why, when it is missing, longer than maxBytes or cannot be read.
std::optional<std::vector<uint8_t>> ReadFileToShow(const std::filesystem::path& file, size_t maxBytes,
                                                   std::ostream& err);

}  // namespace gh
