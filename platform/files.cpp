#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
  Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return errno;
  Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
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

void ReplaceFile(const fs::path& target, std::span<const uint8_t> bytes, bool keepBackup) {
  const fs::path temp = TempPath(target);
  const fs::path backup = BackupPath(target);
  const fs::path backupTemp = fs::path(backup.string() + ".tmp");
  bool tempExists = false;

  // An injected fault: Crash leaves everything as it is; Fail and real errors clean up first.
  auto fault = [&](WriteStep step) {
    if (!FaultHook()) return WriteFault::None;
    WriteFault f = FaultHook()(target, step);
    if (f == WriteFault::Crash) throw SimulatedCrash{step};
    return f;
  };
  auto fail = [&](int err, WriteStep step) {
    if (tempExists) ::unlink(temp.c_str());
    ::unlink(backupTemp.c_str());
    ThrowErrno(err, step, target);
  };

  if (fault(WriteStep::CreateTemp) == WriteFault::Fail) fail(EIO, WriteStep::CreateTemp);
  if (!target.parent_path().empty() && !fs::is_directory(target.parent_path())) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) fail(ec.value(), WriteStep::CreateTemp);
  }
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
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
  if (keepBackup && ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    if (fault(WriteStep::KeepBackup) == WriteFault::Fail) fail(EIO, WriteStep::KeepBackup);
    // The backup is made beside the target and renamed over the old backup, so there is always
    // a complete backup too. A hard link costs nothing; file systems without links get a copy.
    ::unlink(backupTemp.c_str());
    if (::link(target.c_str(), backupTemp.c_str()) != 0) {
      int err = errno;
      if (err != EPERM && err != EXDEV && err != ENOTSUP && err != EMLINK && err != ENOSYS) fail(err, WriteStep::KeepBackup);
      if (int copyErr = CopyInto(target, backupTemp)) fail(copyErr, WriteStep::KeepBackup);
    }
    if (::rename(backupTemp.c_str(), backup.c_str()) != 0) fail(errno, WriteStep::KeepBackup);
  }

  if (fault(WriteStep::RenameIntoPlace) == WriteFault::Fail) fail(EIO, WriteStep::RenameIntoPlace);
  if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno, WriteStep::RenameIntoPlace);
  tempExists = false;

  if (fault(WriteStep::SyncDirectory) == WriteFault::Fail) fail(EIO, WriteStep::SyncDirectory);
  fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.get() < 0) fail(errno, WriteStep::SyncDirectory);
  // Some file systems cannot sync a directory; the data itself is already durable then.
  if (::fsync(dirFd.get()) != 0 && errno != EINVAL && errno != EROFS) fail(errno, WriteStep::SyncDirectory);
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const fs::path& file, size_t maxBytes) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw std::system_error(errno, std::generic_category(), "reading " + file.string());
  }
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0) throw std::system_error(errno, std::generic_category(), "reading " + file.string());
  if (!S_ISREG(st.st_mode)) throw std::system_error(EISDIR, std::generic_category(), "reading " + file.string());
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

std::optional<fs::path> KeepAside(const fs::path& file) {
  const std::string base = file.string() + ".bad-" + UtcStamp();
  fs::path aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
  if (::rename(file.c_str(), aside.c_str()) != 0) {
    LogError("could not set {} aside: {}", file.string(), std::strerror(errno));
    return std::nullopt;
  }
  LogWarning("kept the damaged file as {}", aside.string());
  return aside;
}

ReadSource ReadWithFallback(const fs::path& target, const std::function<void(const std::vector<uint8_t>&)>& accept,
                            size_t maxBytes) {
  auto attempt = [&](const fs::path& file) {
    std::optional<std::vector<uint8_t>> bytes;
    try {
      bytes = ReadWholeFile(file, maxBytes);
    } catch (const std::exception& e) {
      // Not read is not damaged (no permission, too many open files, a passing I/O
      // error): the file stays where it is, and the next save keeps it as the backup.
      LogError("cannot read {}: {}", file.string(), e.what());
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
