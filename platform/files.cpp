#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <utility>

#include "platform/log.h"

namespace gh {
namespace fs = std::filesystem;

namespace {

struct DirectoryState {
  std::optional<fs::path> chosen;
  fs::path created;  // the last directory known to exist, so the check is not repeated per call
};

DirectoryState& Directory() {
  static DirectoryState state;
  return state;
}

WriteFaultHook& FaultHook() {
  static WriteFaultHook hook;
  return hook;
}

[[noreturn]] void ThrowErrno(int err, WriteStep step, const fs::path& file) {
  throw std::system_error(err, std::generic_category(),
                          fmt::format("{} ({})", file.string(), WriteStepName(step)));
}

// Closes a descriptor once; the destructor covers the error paths.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int Close() {
    if (fd_ < 0) return 0;
    int r = ::close(std::exchange(fd_, -1));
    return r == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int CopyInto(const fs::path& from, const fs::path& to) {
  Fd in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (in.get() < 0) return errno;
  Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (out.get() < 0) return errno;
  uint8_t buffer[16384];
  for (;;) {
    ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    if (int err = WriteAll(out.get(), buffer, static_cast<size_t>(n))) return err;
  }
  if (::fsync(out.get()) != 0) return errno;
  return out.Close();
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

}  // namespace

void SetDataDirectory(fs::path dir) {
  Directory().chosen = std::move(dir);
  Directory().created.clear();
}

fs::path DefaultDataDirectory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "gridhaven";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "gridhaven";
  return fs::current_path() / ".gridhaven";
}

fs::path DataDirectory() {
  const DirectoryState& s = Directory();
  return s.chosen ? *s.chosen : DefaultDataDirectory();
}

namespace {
void CreateDirectory(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir))
    throw std::system_error(ec ? ec : std::make_error_code(std::errc::not_a_directory), "creating " + dir.string());
}
}  // namespace

fs::path EnsureDataDirectory() {
  DirectoryState& s = Directory();
  fs::path dir = DataDirectory();
  if (s.created != dir) {
    CreateDirectory(dir);
    s.created = dir;
  }
  return dir;
}

fs::path BackupPath(const fs::path& target) { return fs::path(target.string() + ".bak"); }
fs::path TempPath(const fs::path& target) { return fs::path(target.string() + ".tmp"); }

std::string_view WriteStepName(WriteStep step) {
  switch (step) {
    case WriteStep::CreateTemp: return "creating the temporary file";
    case WriteStep::WriteData: return "writing";
    case WriteStep::FlushData: return "flushing";
    case WriteStep::KeepBackup: return "keeping the backup";
    case WriteStep::RenameIntoPlace: return "renaming into place";
    case WriteStep::SyncDirectory: return "syncing the directory";
  }
  return "?";
}

void SetWriteFaultHook(WriteFaultHook hook) { FaultHook() = std::move(hook); }

namespace {

// Where a write to `target` really goes: through a symbolic link (or a chain of them) to the
// file it names, so a linked save stays linked. Nothing when the chain cannot be followed.
std::optional<fs::path> ResolveLinks(const fs::path& target, int& err) {
  fs::path path = target;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::error_code ec;
    fs::path next = fs::read_symlink(path, ec);
    if (ec) {
      err = ec.value();
      return std::nullopt;
    }
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  err = ELOOP;
  return std::nullopt;
}

// A backup that cannot be kept is said once while the fault lasts; the saves go on without it.
std::set<std::string>& BackupFaults() {
  static std::set<std::string> faults;
  return faults;
}

void BackupNotKept(const fs::path& target, int err, std::string_view why) {
  if (!BackupFaults().insert(target.string()).second) return;
  LogError("cannot keep the backup of {} ({}: {}); saving without a new backup", target.string(), why,
           std::strerror(err));
}

void BackupKept(const fs::path& target) {
  if (BackupFaults().erase(target.string())) LogInfo("the backup of {} is kept again", target.string());
}

int SyncDirectoryOf(const fs::path& file) {
  fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.get() < 0) return errno;
  // Some file systems cannot sync a directory; the data itself is already durable then.
  if (::fsync(dirFd.get()) != 0 && errno != EINVAL && errno != EROFS) return errno;
  return 0;
}

}  // namespace

void ReplaceFile(const fs::path& target, std::span<const uint8_t> bytes, bool keepBackup) {
  const fs::path backup = BackupPath(target);
  const fs::path backupTemp = fs::path(backup.string() + ".tmp");
  bool tempExists = false;
  bool backupTempMade = false;
  fs::path temp = TempPath(target);

  // An injected fault: Crash leaves everything as it is; Fail and real errors clean up first.
  auto fault = [&](WriteStep step) {
    if (!FaultHook()) return WriteFault::None;
    WriteFault f = FaultHook()(target, step);
    if (f == WriteFault::Crash) throw SimulatedCrash{step};
    return f;
  };
  auto fail = [&](int err, WriteStep step) {
    if (tempExists) ::unlink(temp.c_str());
    if (backupTempMade) ::unlink(backupTemp.c_str());
    ThrowErrno(err, step, target);
  };

  if (fault(WriteStep::CreateTemp) == WriteFault::Fail) fail(EIO, WriteStep::CreateTemp);
  int linkErr = 0;
  std::optional<fs::path> resolved = ResolveLinks(target, linkErr);
  if (!resolved) fail(linkErr, WriteStep::CreateTemp);
  // The file replaced is the one the target names; its temporary file sits beside it, so the
  // rename stays on one file system. The backup keeps its usual name beside the target.
  const fs::path& real = *resolved;
  temp = TempPath(real);
  if (!real.parent_path().empty() && !fs::is_directory(real.parent_path())) {
    std::error_code ec;
    fs::create_directories(real.parent_path(), ec);
    if (ec) fail(ec.value(), WriteStep::CreateTemp);
  }
  // A temporary file is only ever one of ours left by an interrupted save; whatever else sits
  // there (a pipe, a link) is not opened, so the save neither blocks nor writes elsewhere.
  ::unlink(temp.c_str());
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (fd.get() < 0) fail(errno, WriteStep::CreateTemp);
  tempExists = true;

  {
    WriteFault f = FaultHook() ? FaultHook()(target, WriteStep::WriteData) : WriteFault::None;
    if (f != WriteFault::None) {
      // A write that stops part-way: the temporary file holds the first half only.
      WriteAll(fd.get(), bytes.data(), bytes.size() / 2);
      if (f == WriteFault::Crash) throw SimulatedCrash{WriteStep::WriteData};
      fd.Close();
      fail(ENOSPC, WriteStep::WriteData);
    }
    if (int err = WriteAll(fd.get(), bytes.data(), bytes.size())) fail(err, WriteStep::WriteData);
  }

  if (fault(WriteStep::FlushData) == WriteFault::Fail) fail(EIO, WriteStep::FlushData);
  if (::fsync(fd.get()) != 0) fail(errno, WriteStep::FlushData);
  if (int err = fd.Close()) fail(err, WriteStep::FlushData);

  struct stat st{};
  if (keepBackup && ::lstat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // The backup is made beside the target and renamed over the old backup, so there is always
    // a complete backup too. A hard link costs nothing; file systems without links get a copy.
    // A backup that cannot be kept does not stop the save: the new record still replaces the
    // old one in a single rename, and the old backup (if any) stays as it was.
    auto keep = [&]() -> std::pair<int, const char*> {
      if (fault(WriteStep::KeepBackup) == WriteFault::Fail) return {EIO, "injected"};
      ::unlink(backupTemp.c_str());
      if (::link(real.c_str(), backupTemp.c_str()) != 0) {
        int err = errno;
        if (err != EPERM && err != EXDEV && err != ENOTSUP && err != EMLINK && err != ENOSYS) return {err, "linking"};
        backupTempMade = true;
        if (int copyErr = CopyInto(real, backupTemp)) return {copyErr, "copying"};
      }
      backupTempMade = true;
      if (::rename(backupTemp.c_str(), backup.c_str()) != 0) return {errno, "renaming"};
      backupTempMade = false;
      return {0, ""};
    };
    auto [err, what] = keep();
    if (err != 0) {
      if (backupTempMade) ::unlink(backupTemp.c_str());
      backupTempMade = false;
      BackupNotKept(target, err, what);
    } else {
      BackupKept(target);
    }
  }

  if (fault(WriteStep::RenameIntoPlace) == WriteFault::Fail) fail(EIO, WriteStep::RenameIntoPlace);
  if (::rename(temp.c_str(), real.c_str()) != 0) fail(errno, WriteStep::RenameIntoPlace);
  tempExists = false;

  if (fault(WriteStep::SyncDirectory) == WriteFault::Fail) fail(EIO, WriteStep::SyncDirectory);
  if (int err = SyncDirectoryOf(real)) fail(err, WriteStep::SyncDirectory);
  if (keepBackup && real.parent_path() != target.parent_path())
    if (int err = SyncDirectoryOf(target)) fail(err, WriteStep::SyncDirectory);
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const fs::path& file, size_t maxBytes) {
  // Opened without blocking: a pipe or a device under the file's name would otherwise hold the
  // open until something writes to it. Only a regular file is read.
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw std::system_error(errno, std::generic_category(), "reading " + file.string());
  }
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0) throw std::system_error(errno, std::generic_category(), "reading " + file.string());
  if (!S_ISREG(st.st_mode))
    throw std::system_error(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, std::generic_category(),
                            "reading " + file.string() + " (not a regular file)");
  if (int flags = ::fcntl(fd.get(), F_GETFL); flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  if (static_cast<uint64_t>(st.st_size) > maxBytes)
    throw std::system_error(EFBIG, std::generic_category(), fmt::format("reading {} ({} bytes)", file.string(), st.st_size));
  std::vector<uint8_t> data;
  data.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "reading " + file.string());
    }
    if (n == 0) break;
    if (data.size() + static_cast<size_t>(n) > maxBytes)  // the file grew while it was read
      throw std::system_error(EFBIG, std::generic_category(), "reading " + file.string());
    data.insert(data.end(), buffer, buffer + n);
  }
  return data;
}

std::optional<fs::path> KeepAside(const fs::path& file, AsideReason reason) {
  const bool damaged = reason == AsideReason::Damaged;
  const std::string base = file.string() + (damaged ? ".bad-" : ".unread-") + UtcStamp();
  fs::path aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
  if (::rename(file.c_str(), aside.c_str()) != 0) {
    LogError("could not set {} aside: {}", file.string(), std::strerror(errno));
    return std::nullopt;
  }
  LogWarning("kept the {} file as {}", damaged ? "damaged" : "unreadable", aside.string());
  return aside;
}

ReadSource ReadWithFallback(const fs::path& target, const std::function<void(const std::vector<uint8_t>&)>& accept,
                            size_t maxBytes) {
  auto attempt = [&](const fs::path& file) {
    std::optional<std::vector<uint8_t>> bytes;
    try {
      bytes = ReadWholeFile(file, maxBytes);
    } catch (const std::exception& e) {
      // Not read is not damaged (no permission, a passing I/O error, too large, not a regular
      // file), but what it holds may still be the player's: it goes aside under a name of its
      // own before any save could replace it or rotate it out as the backup.
      LogError("cannot read {}: {}", file.string(), e.what());
      KeepAside(file, AsideReason::Unreadable);
      return false;
    }
    if (!bytes) return false;
    try {
      accept(*bytes);
      return true;
    } catch (const std::exception& e) {
      LogError("{} is damaged: {}", file.string(), e.what());
      KeepAside(file);
      return false;
    }
  };

  if (attempt(target)) return ReadSource::Primary;
  const fs::path backup = BackupPath(target);
  std::error_code ec;
  if (!fs::exists(backup, ec)) return ReadSource::None;
  if (attempt(backup)) {
    LogWarning("{} could not be used; loaded its backup {}", target.string(), backup.string());
    return ReadSource::Backup;
  }
  return ReadSource::None;
}

}  // namespace gh
