#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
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
fs::path ChecksumPath(const fs::path& target) { return fs::path(target.string() + ".sum"); }

std::string_view WriteStepName(WriteStep step) {
  switch (step) {
    case WriteStep::CreateTemp: return "creating the temporary file";
    case WriteStep::WriteData: return "writing";
    case WriteStep::FlushData: return "flushing";
    case WriteStep::KeepBackup: return "keeping the backup";
    case WriteStep::RenameChecksum: return "renaming the checksum into place";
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

namespace {

constexpr std::string_view kTempInfix = ".tmp-";

// A new temporary file beside `file`, under a name no other file has ("<name>.tmp-XXXXXX"), so
// nothing left under any fixed name can stop the write. Returns the descriptor, or -1 (errno).
int CreateUniqueTemp(const fs::path& file, fs::path& made) {
  std::string pattern = file.string() + std::string(kTempInfix) + "XXXXXX";
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  ::fchmod(fd, 0644);  // mkstemp makes it private; the files it replaces are not
  made = pattern;
  return fd;
}

// Removes what interrupted writes of the given files left: temporary files of ours (regular
// files or links, never anything else) and the fixed "<name>.tmp" older versions used.
void RemoveLeftoverTemps(const fs::path& dir, std::initializer_list<fs::path> files) {
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    bool ours = false;
    for (const fs::path& f : files) ours = ours || IsTempFileOf(f, name) || name == f.filename().string() + ".tmp";
    if (!ours) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
      ::unlink(it->path().c_str());
  }
}

// Something that is not a regular file (a directory, a pipe) where a file of ours is renamed to
// would fail every rename: it is set aside first. A link is left, as a target may be one.
void ClearWayFor(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    LogWarning("{} is not a regular file and stands where one is written", file.string());
    KeepAside(file, AsideReason::Unreadable);
  }
}

// One line per accepted contents ("<crc32 hex> <size>"), then "end <crc32 of the lines above>",
// so a checksum file that itself changed on the disk is known as such.
std::string ChecksumLine(std::span<const uint8_t> bytes) {
  return fmt::format("{:08x} {}\n", Crc32(bytes), bytes.size());
}

std::string SealChecksums(const std::string& lines) {
  return lines +
         fmt::format("end {:08x}\n", Crc32(std::span(reinterpret_cast<const uint8_t*>(lines.data()), lines.size())));
}

// The lines of a checksum file, or nothing when it is not one the game wrote.
std::optional<std::vector<std::pair<uint32_t, uint64_t>>> ParseChecksums(const std::string& text) {
  const size_t endAt = text.rfind("end ");
  if (endAt == std::string::npos || (endAt != 0 && text[endAt - 1] != '\n')) return std::nullopt;
  const std::string lines = text.substr(0, endAt);
  unsigned seal = 0;
  char tail = 0;
  if (std::sscanf(text.c_str() + endAt, "end %8x%c", &seal, &tail) != 2 || tail != '\n' || text.size() != endAt + 13 ||
      seal != Crc32(std::span(reinterpret_cast<const uint8_t*>(lines.data()), lines.size())))
    return std::nullopt;
  std::vector<std::pair<uint32_t, uint64_t>> out;
  size_t at = 0;
  while (at < lines.size()) {
    const size_t nl = lines.find('\n', at);
    unsigned crc = 0;
    unsigned long long size = 0;
    if (nl == std::string::npos || std::sscanf(lines.c_str() + at, "%8x %llu", &crc, &size) != 2) return std::nullopt;
    out.emplace_back(crc, size);
    at = nl + 1;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// The first line of the checksum file at `file`, when there is a valid one.
std::string FirstChecksumLine(const fs::path& file) {
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = ReadWholeFile(file, 4096);
  } catch (const std::exception&) {
    return "";
  }
  if (!bytes) return "";
  const std::string text(bytes->begin(), bytes->end());
  if (!ParseChecksums(text)) return "";
  return text.substr(0, text.find('\n') + 1);
}

}  // namespace

bool IsTempFileOf(const fs::path& target, std::string_view name) {
  const std::string prefix = target.filename().string() + std::string(kTempInfix);
  return name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix;
}

uint32_t Crc32(std::span<const uint8_t> bytes) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

ChecksumVerdict CheckChecksum(const fs::path& file, std::span<const uint8_t> bytes) {
  const fs::path sumFile = ChecksumPath(file);
  std::optional<std::vector<uint8_t>> sum;
  try {
    sum = ReadWholeFile(sumFile, 4096);
  } catch (const std::exception& e) {
    LogWarning("{}: the checksum file cannot be read ({}); the file is taken as it is", file.string(), e.what());
    return ChecksumVerdict::NoChecksum;
  }
  if (!sum) return ChecksumVerdict::NoChecksum;
  auto lines = ParseChecksums(std::string(sum->begin(), sum->end()));
  if (!lines) {
    LogWarning("{} is not a checksum file of ours; {} is taken as it is", sumFile.string(), file.string());
    return ChecksumVerdict::NoChecksum;
  }
  const uint32_t crc = Crc32(bytes);
  for (const auto& [c, size] : *lines)
    if (c == crc && size == bytes.size()) return ChecksumVerdict::Match;
  return ChecksumVerdict::Mismatch;
}

void ReplaceFile(const fs::path& target, std::span<const uint8_t> bytes, bool keepBackup, bool withChecksum) {
  const fs::path backup = BackupPath(target);
  const fs::path sumFile = ChecksumPath(target);
  const fs::path backupSum = ChecksumPath(backup);
  fs::path temp, sumTemp, backupTemp, backupSumTemp;  // each set while that file exists

  // An injected fault: Crash leaves everything as it is; Fail and real errors clean up first.
  auto fault = [&](WriteStep step) {
    if (!FaultHook()) return WriteFault::None;
    WriteFault f = FaultHook()(target, step);
    if (f == WriteFault::Crash) throw SimulatedCrash{step};
    return f;
  };
  auto removeTemps = [&] {
    for (fs::path* p : {&temp, &sumTemp, &backupTemp, &backupSumTemp})
      if (!p->empty()) ::unlink(std::exchange(*p, fs::path()).c_str());
  };
  auto fail = [&](int err, WriteStep step) {
    removeTemps();
    ThrowErrno(err, step, target);
  };
  // A new file beside `file` holding `data`, flushed; its name goes to `made`.
  auto writeTemp = [&](const fs::path& file, std::span<const uint8_t> data, fs::path& made, bool halfOnFault) {
    Fd fd(CreateUniqueTemp(file, made));
    if (fd.get() < 0) fail(errno, WriteStep::CreateTemp);
    WriteFault f = FaultHook() ? FaultHook()(target, WriteStep::WriteData) : WriteFault::None;
    if (f != WriteFault::None && halfOnFault) {
      // A write that stops part-way: the temporary file holds the first half only.
      WriteAll(fd.get(), data.data(), data.size() / 2);
      if (f == WriteFault::Crash) throw SimulatedCrash{WriteStep::WriteData};
      fd.Close();
      fail(ENOSPC, WriteStep::WriteData);
    }
    if (int err = WriteAll(fd.get(), data.data(), data.size())) fail(err, WriteStep::WriteData);
    if (fault(WriteStep::FlushData) == WriteFault::Fail) fail(EIO, WriteStep::FlushData);
    if (::fsync(fd.get()) != 0) fail(errno, WriteStep::FlushData);
    if (int err = fd.Close()) fail(err, WriteStep::FlushData);
  };

  if (fault(WriteStep::CreateTemp) == WriteFault::Fail) fail(EIO, WriteStep::CreateTemp);
  int linkErr = 0;
  std::optional<fs::path> resolved = ResolveLinks(target, linkErr);
  if (!resolved) fail(linkErr, WriteStep::CreateTemp);
  // The file replaced is the one the target names; its temporary file sits beside it, so the
  // rename stays on one file system. The backup keeps its usual name beside the target.
  const fs::path& real = *resolved;
  if (!real.parent_path().empty() && !fs::is_directory(real.parent_path())) {
    std::error_code ec;
    fs::create_directories(real.parent_path(), ec);
    if (ec) fail(ec.value(), WriteStep::CreateTemp);
  }
  if (real.parent_path() == target.parent_path()) {
    RemoveLeftoverTemps(real.parent_path(), {real, backup, sumFile, backupSum});
  } else {
    RemoveLeftoverTemps(real.parent_path(), {real});
    RemoveLeftoverTemps(target.parent_path(), {backup, sumFile, backupSum});
  }

  writeTemp(real, bytes, temp, true);
  if (withChecksum) {
    const std::string sums = SealChecksums(ChecksumLine(bytes) + FirstChecksumLine(sumFile));
    writeTemp(sumFile, std::span(reinterpret_cast<const uint8_t*>(sums.data()), sums.size()), sumTemp, false);
  }

  struct stat st{};
  if (keepBackup && ::lstat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // The backup is made beside the target and renamed over the old backup, so there is always
    // a complete backup too. A hard link costs nothing; file systems without links get a copy.
    // A backup that cannot be kept does not stop the save: the new record still replaces the
    // old one in a single rename, and the old backup (if any) stays as it was.
    auto linkOrCopy = [&](const fs::path& from, const fs::path& to, fs::path& made) -> std::pair<int, const char*> {
      // A unique name, then a link or copy under it (link() does not replace a file, so the
      // name is freed for it first).
      int fd = CreateUniqueTemp(to, made);
      if (fd < 0) return {errno, "creating"};
      ::close(fd);
      ::unlink(made.c_str());
      if (::link(from.c_str(), made.c_str()) == 0) return {0, ""};
      int err = errno;
      if (err != EPERM && err != EXDEV && err != ENOTSUP && err != EMLINK && err != ENOSYS) return {err, "linking"};
      if (int copyErr = CopyInto(from, made)) return {copyErr, "copying"};
      return {0, ""};
    };
    auto keep = [&]() -> std::pair<int, const char*> {
      if (fault(WriteStep::KeepBackup) == WriteFault::Fail) return {EIO, "injected"};
      if (auto r = linkOrCopy(real, backup, backupTemp); r.first != 0) return r;
      // The backup's checksum file is the one the record had: renamed in before the backup
      // itself (it lists the record before that too), or removed when the record had none.
      struct stat sumSt {};
      if (withChecksum && ::lstat(sumFile.c_str(), &sumSt) == 0 && S_ISREG(sumSt.st_mode)) {
        if (auto r = linkOrCopy(sumFile, backupSum, backupSumTemp); r.first != 0) return r;
        ClearWayFor(backupSum);
        if (::rename(backupSumTemp.c_str(), backupSum.c_str()) != 0) return {errno, "renaming"};
        // rename() leaves both names when they already are links to one file.
        ::unlink(std::exchange(backupSumTemp, fs::path()).c_str());
      } else if (::unlink(backupSum.c_str()) != 0 && errno != ENOENT) {
        return {errno, "removing the old checksum of"};
      }
      ClearWayFor(backup);
      if (::rename(backupTemp.c_str(), backup.c_str()) != 0) return {errno, "renaming"};
      ::unlink(std::exchange(backupTemp, fs::path()).c_str());
      return {0, ""};
    };
    auto [err, what] = keep();
    if (err != 0) {
      for (fs::path* p : {&backupTemp, &backupSumTemp})
        if (!p->empty()) ::unlink(std::exchange(*p, fs::path()).c_str());
      BackupNotKept(target, err, what);
    } else {
      BackupKept(target);
    }
  }

  if (withChecksum) {
    if (fault(WriteStep::RenameChecksum) == WriteFault::Fail) fail(EIO, WriteStep::RenameChecksum);
    ClearWayFor(sumFile);
    if (::rename(sumTemp.c_str(), sumFile.c_str()) != 0) fail(errno, WriteStep::RenameChecksum);
    sumTemp.clear();
  }
  if (fault(WriteStep::RenameIntoPlace) == WriteFault::Fail) fail(EIO, WriteStep::RenameIntoPlace);
  if (real == target) ClearWayFor(real);
  if (::rename(temp.c_str(), real.c_str()) != 0) fail(errno, WriteStep::RenameIntoPlace);
  temp.clear();

  if (fault(WriteStep::SyncDirectory) == WriteFault::Fail) fail(EIO, WriteStep::SyncDirectory);
  if (int err = SyncDirectoryOf(real)) fail(err, WriteStep::SyncDirectory);
  if ((keepBackup || withChecksum) && real.parent_path() != target.parent_path())
    if (int err = SyncDirectoryOf(target)) fail(err, WriteStep::SyncDirectory);
}

void AppendToFile(const fs::path& file, std::string_view text) {
  if (file.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
  }
  auto open = [&] {
    return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  };
  Fd fd(open());
  // A pipe without a reader refuses a non-blocking open (ENXIO), a directory any open for
  // writing (EISDIR); a device opens. None of them is the file, so each goes aside.
  struct stat st {};
  bool special =
      fd.get() < 0 ? (errno == ENXIO || errno == EISDIR) : (::fstat(fd.get(), &st) == 0 && !S_ISREG(st.st_mode));
  if (special) {
    fd.Close();
    LogError("{} is not a regular file; it is set aside and a new one is made", file.string());
    if (!KeepAside(file, AsideReason::Unreadable))
      throw std::system_error(EINVAL, std::generic_category(), file.string() + " (not a regular file)");
    Fd fresh(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (fresh.get() < 0) throw std::system_error(errno, std::generic_category(), "appending to " + file.string());
    if (int err = WriteAll(fresh.get(), reinterpret_cast<const uint8_t*>(text.data()), text.size()))
      throw std::system_error(err, std::generic_category(), "appending to " + file.string());
    if (int err = fresh.Close()) throw std::system_error(err, std::generic_category(), "appending to " + file.string());
    return;
  }
  if (fd.get() < 0) throw std::system_error(errno, std::generic_category(), "appending to " + file.string());
  if (int err = WriteAll(fd.get(), reinterpret_cast<const uint8_t*>(text.data()), text.size()))
    throw std::system_error(err, std::generic_category(), "appending to " + file.string());
  if (int err = fd.Close()) throw std::system_error(err, std::generic_category(), "appending to " + file.string());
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

std::optional<std::string> ReadFileText(const fs::path& file, size_t maxBytes) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
  if (!in) return std::nullopt;
  std::string text;
  char chunk[1 << 16];
  while (text.size() <= maxBytes) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, in.get());
    text.append(chunk, n);
    if (n < sizeof chunk) break;
  }
  if (std::ferror(in.get())) return std::nullopt;
  return text;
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
  // The newest copy that failed only its checksum, kept for when no copy passes.
  std::optional<std::pair<ReadSource, std::vector<uint8_t>>> unverified;
  auto attempt = [&](const fs::path& file, ReadSource source) {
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
    } catch (const std::exception& e) {
      LogError("{} is damaged: {}", file.string(), e.what());
      KeepAside(file);
      return false;
    }
    if (CheckChecksum(file, *bytes) == ChecksumVerdict::Mismatch) {
      // Readable, but not what was written: a change on the disk that the record's own checks
      // cannot see. It goes aside as damaged; the other copy is tried.
      LogError("{} is damaged: it does not match its checksum file {}", file.string(), ChecksumPath(file).string());
      KeepAside(file);
      if (!unverified) unverified.emplace(source, std::move(*bytes));
      return false;
    }
    return true;
  };

  if (attempt(target, ReadSource::Primary)) return ReadSource::Primary;
  const fs::path backup = BackupPath(target);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(backup, ec)) && attempt(backup, ReadSource::Backup)) {
    LogWarning("{} could not be used; loaded its backup {}", target.string(), backup.string());
    return ReadSource::Backup;
  }
  if (unverified) {
    // Better a record that may hold a changed value than none: it is logged, and the next
    // save writes it anew with its checksum.
    LogError("no copy of {} matches its checksum; reading the {} although it does not", target.string(),
             unverified->first == ReadSource::Primary ? "file" : "backup");
    accept(unverified->second);
    return unverified->first;
  }
  return ReadSource::None;
}

DataDirectoryLock::DataDirectoryLock(const fs::path& dir) {
  const fs::path file = dir / kFileName;
  auto open = [&] {
    return ::open(file.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
  };
  int fd = open();
  struct stat st {};
  if (fd < 0 ? (errno == ELOOP || errno == EISDIR || errno == ENXIO)
             : (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode))) {
    if (fd >= 0) ::close(fd);
    LogWarning("{} is not a regular file; it is set aside", file.string());
    KeepAside(file, AsideReason::Unreadable);
    fd = open();
  }
  if (fd < 0) {
    LogError("cannot open the lock file {}: {}; another copy of the game on this directory would not be noticed",
             file.string(), std::strerror(errno));
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      state_ = State::HeldElsewhere;
      char text[32] = {};
      if (::pread(fd, text, sizeof text - 1, 0) > 0) holderPid_ = std::strtol(text, nullptr, 10);
    } else {
      LogError("cannot lock {}: {}; another copy of the game on this directory would not be noticed", file.string(),
               std::strerror(err));
    }
    ::close(fd);
    return;
  }
  fd_ = fd;
  state_ = State::Held;
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
    LogWarning("cannot write the process id into {}: {}", file.string(), std::strerror(errno));
}

DataDirectoryLock::~DataDirectoryLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
}

}  // namespace gh
