#pragma once
// Files under the persistent data directory, and the two ways the game writes and reads the files
// that hold what the player earned:
//
//  - ReplaceFile: write a temporary file under a name of its own beside the target, flush it to
//    disk, keep the previous target as the backup, then rename the temporary over the target.
//    Whatever step fails or wherever the process dies, the target (or failing that its backup) is
//    a complete file, old or new, never a mix. On request a checksum file goes beside it in the
//    same step, so a record changed on the disk afterwards is known as damaged.
//  - ReadWithFallback: read the target; if it is missing, fails its checksum or the caller
//    rejects its contents, set the bad file aside for inspection and try the backup; say in the
//    log what happened.
//
// Every file the game writes is opened without blocking and must be a regular file: a pipe, a
// device or a directory under one of its names is set aside and logged, never waited on.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace gh {

// The process-wide data directory. The app sets it from --data-dir; until then it is the default.
// Asking for it has no side effect: the directory (and its parents) is created on demand, by
// ReplaceFile when the first file is written there, or by EnsureDataDirectory.
void SetDataDirectory(std::filesystem::path dir);
std::filesystem::path DataDirectory();
// Creates the data directory if needed and returns it; throws std::system_error if it cannot.
std::filesystem::path EnsureDataDirectory();
// $XDG_DATA_HOME/gridhaven when that variable holds an absolute path, else ~/.local/share/gridhaven
// (the current directory's .gridhaven when there is no home either).
std::filesystem::path DefaultDataDirectory();

// Where a target's backup and checksum file live: beside it, so the final renames never cross
// file systems. The backup's checksum is ChecksumPath(BackupPath(target)).
std::filesystem::path BackupPath(const std::filesystem::path& target);
std::filesystem::path ChecksumPath(const std::filesystem::path& target);
// Whether `name` (a file name, no folder) is one of the temporary files ReplaceFile makes for
// `target`: "<target's name>.tmp-" and six characters, as mkstemp makes them.
bool IsTempFileOf(const std::filesystem::path& target, std::string_view name);

// The steps of ReplaceFile, in order, for failure injection in tests.
enum class WriteStep {
  CreateTemp,      // open the temporary file
  WriteData,       // write the bytes (a failure here leaves half of them in the temporary file)
  FlushData,       // fsync the temporary file
  KeepBackup,      // make the current target the backup (a hard link or a copy, then a rename)
  RenameChecksum,  // put the new checksum file in place (only with a checksum)
  RenameIntoPlace,
  SyncDirectory,  // fsync the directory so the renames are durable
};
std::string_view WriteStepName(WriteStep step);

// What an injected fault does: Fail reports an I/O error and cleans up like a real error would;
// Crash stops at once and leaves every file exactly as a killed process would.
enum class WriteFault { None, Fail, Crash };
using WriteFaultHook = std::function<WriteFault(const std::filesystem::path& target, WriteStep step)>;
// Installs a hook consulted before every step (tests only); an empty hook removes it.
void SetWriteFaultHook(WriteFaultHook hook);

// Thrown for an injected Crash: the caller's process is considered dead from that point on.
struct SimulatedCrash {
  WriteStep step;
};

// Writes `bytes` to `target` as described above, creating the target's directory when missing.
// A target that is a symbolic link is written through: the file it names is replaced and the
// link stays. A backup that cannot be kept is logged (once while the fault lasts) and the save
// goes on without it. With keepBackup false the previous target is simply replaced (preferences).
// The temporary file's name is unique (mkstemp), so nothing left under any name beside the target
// can stop a write; leftover temporary files of earlier, interrupted writes are removed.
// With withChecksum the checksum file ChecksumPath(target) is renamed into place just before the
// target, listing the new contents and the ones they replace (so a stop between the two renames
// leaves a pair that still agrees), and the backup gets the checksum file it had as the target.
// Throws std::system_error naming the step and the file.
void ReplaceFile(const std::filesystem::path& target, std::span<const uint8_t> bytes, bool keepBackup = true,
                 bool withChecksum = false);

// Appends `text` to `file`, creating it (and its directory) when missing. The file is opened
// without blocking; anything but a regular file under its name (a pipe, a device, a directory)
// is set aside as unreadable, logged, and a new file is made. Throws std::system_error.
void AppendToFile(const std::filesystem::path& file, std::string_view text);

// How `bytes`, read from `file`, compare with the checksum file beside it. NoChecksum: there is
// none (an older version or another program wrote the file), or it is not one the game wrote
// (logged); the file is taken as it is.
enum class ChecksumVerdict { NoChecksum, Match, Mismatch };
ChecksumVerdict CheckChecksum(const std::filesystem::path& file, std::span<const uint8_t> bytes);
// The checksum of a file's contents as the checksum file holds it (CRC-32, IEEE polynomial).
uint32_t Crc32(std::span<const uint8_t> bytes);

// The whole file, or nothing when it does not exist; throws std::system_error for other errors,
// also (EFBIG) for a file longer than maxBytes.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& file, size_t maxBytes = SIZE_MAX);
// Bytes read as text, without a copy (the JSON files are parsed from it: one reader of
// characters for every file instead of one per kind of byte container).
inline std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The file's bytes as text, or nothing when it cannot be opened or read; never throws. At most
// maxBytes + 1 bytes are read, so a caller with a limit sees a file that is longer, and an endless
// device ends the read.
std::optional<std::string> ReadFileText(const std::filesystem::path& file, size_t maxBytes = SIZE_MAX - 1);

// Renames a file that could not be used to "<name>.bad-<UTC stamp>" (damaged) or
// "<name>.unread-<UTC stamp>" (could not be read at all), a suffix making the name unique, so no
// later save overwrites it. Returns the new path, or nothing (and a log line) if it failed.
enum class AsideReason { Damaged, Unreadable };
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file,
                                               AsideReason reason = AsideReason::Damaged);

// An advisory lock (flock) on the lock file of a data directory, held while the object lives and
// released by the system when the process ends however it ends, so a second copy of the game on
// the same directory learns that one runs already. The lock file holds the holder's process id.
class DataDirectoryLock {
 public:
  static constexpr const char* kFileName = "gridhaven.lock";
  enum class State {
    Held,           // this process holds it
    HeldElsewhere,  // another process does: holderPid() names it when known
    Unavailable,    // the file system takes no locks (logged); the game goes on without
  };
  explicit DataDirectoryLock(const std::filesystem::path& dir);
  ~DataDirectoryLock();
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;
  State state() const { return state_; }
  long holderPid() const { return holderPid_; }

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  long holderPid_ = 0;
};

enum class ReadSource { Primary, Backup, None };

// Reads `target`, handing the bytes to `accept`, which throws (any std::exception) to reject them.
// A rejected or unreadable target is set aside and the backup tried the same way; a rejected or
// unreadable backup is set aside too. Returns which copy was accepted, or None when neither was.
// Files longer than maxBytes, and anything that is not a regular file, count as unreadable.
// A copy whose checksum file (see ReplaceFile) disagrees with it is damaged; only when neither
// copy passes is the newest one that `accept` takes read after all (logged), so a stale or
// damaged checksum file never costs the whole record.
ReadSource ReadWithFallback(const std::filesystem::path& target,
                            const std::function<void(const std::vector<uint8_t>&)>& accept,
                            size_t maxBytes = SIZE_MAX);

}  // namespace gh
