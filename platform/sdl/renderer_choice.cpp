/*
 * Picks between SDL's software renderer and an accelerated one, and remembers the outcome in a
 * small text file. A forked child loads OpenGL and sends its driver name back through a pipe;
 * ChooseRenderer turns that name into a choice, and RememberSoftware stores it under the DriverKey
 * of the current environment, where RememberedSoftware can find it again. The probe has to be used
 * in the order Start, Go, then Poll until it returns true, with Take covering the last two in one
 * blocking call. Outside Unix the probe does nothing and yields no name.
 */
#include "platform/sdl/renderer_choice.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <span>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "platform/files.h"
#include "platform/log.h"

#if defined(__unix__)
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace gh::sdl {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

// Matches by lower-cased substring, since drivers put more text around the name: "LLVMpipe (LLVM,
// 256 bits)" contains "llvmpipe" and counts as software.
bool IsSoftwareRasteriser(std::string_view glRenderer) {
  static constexpr std::array<std::string_view, 6> kNames = {
      "llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast", "basic render driver"};
  const std::string name = Lower(glRenderer);
  return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view k) { return name.find(k) != std::string::npos; });
}

// The order of the tests is the precedence: headless beats even an explicit accelerated request,
// an explicit request beats the driver name, and an unread driver falls to the accelerated
// renderer.
RendererChoice ChooseRenderer(RendererRequest request, bool headless, const std::optional<std::string>& glRenderer) {
  if (headless) return {true, "headless runs draw offscreen"};
  switch (request) {
    case RendererRequest::Software: return {true, "asked for with --software-renderer"};
    case RendererRequest::Accelerated: return {false, "asked for with --accelerated-renderer"};
    case RendererRequest::Automatic: break;
  }
  if (!glRenderer) return {false, "the OpenGL driver could not be read"};
  if (IsSoftwareRasteriser(*glRenderer))
    return {true, fmt::format("the OpenGL driver '{}' is a software rasteriser (--accelerated-renderer uses it anyway)",
                              *glRenderer)};
  return {false, fmt::format("the OpenGL driver is '{}'", *glRenderer)};
}

std::optional<std::string> CurrentGlRenderer() {
  using GetString = const unsigned char* (*)(unsigned int);
  // The function is looked up at run time through SDL, so this code needs no link to an OpenGL
  // library. A context must be current for the call to give a name.
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = get ? get(kGlRenderer) : nullptr;
  if (!name || !*name) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(name));
}

// The variables are joined in a fixed order, so equal environments give equal keys: DISPLAY=:0
// with DRI_PRIME=1 gives "DISPLAY=:0 DRI_PRIME=1". A variable set to nothing still adds "NAME=",
// which differs from its being unset.
std::string DriverKey() {
  static constexpr std::array<const char*, 9> kVariables = {"SDL_VIDEODRIVER",
                                                            "WAYLAND_DISPLAY",
                                                            "DISPLAY",
                                                            "LIBGL_ALWAYS_SOFTWARE",
                                                            "GALLIUM_DRIVER",
                                                            "MESA_LOADER_DRIVER_OVERRIDE",
                                                            "__GLX_VENDOR_LIBRARY_NAME",
                                                            "__EGL_VENDOR_LIBRARY_FILENAMES",
                                                            "DRI_PRIME"};
  std::string key;
  for (const char* name : kVariables) {
    const char* value = SDL_getenv(name);
    if (!value) continue;
    if (!key.empty()) key += ' ';
    key.append(name).append(1, '=');
    // One line of the file: no tabs or line breaks inside.
    for (const char* c = value; *c; ++c) key += static_cast<unsigned char>(*c) < 0x20 ? '?' : *c;
  }
  return key.empty() ? std::string("(no display variables)") : key;
}

namespace {

constexpr std::string_view kSoftware = "software";
constexpr std::string_view kAccelerated = "accelerated";

// The file's lines, each "key<TAB>software|accelerated<TAB>GL driver name".
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = ReadWholeFile(file, 64 * 1024);
  } catch (const std::exception& e) {
    LogWarning(
        "the remembered renderer choice cannot be read ({}); the software renderer draws and the driver is read again",
        e.what());
    return lines;
  }
  // No bytes without an exception means nothing is remembered, so no warning is logged.
  if (!bytes) return lines;
  std::string text(bytes->begin(), bytes->end());
  // Empty lines are dropped and the last line needs no line break: "a\n\nb" gives "a" and "b".
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

}  // namespace

std::optional<bool> RememberedSoftware(const std::filesystem::path& file, const std::string& key) {
  for (const std::string& line : Lines(file)) {
    const size_t tab = line.find('\t');
    // The whole field before the first tab must equal the key, so DISPLAY=:1 does not pick up the
    // line of DISPLAY=:10. The first matching line decides.
    if (tab == std::string::npos || line.compare(0, tab, key) != 0 || tab != key.size()) continue;
    const size_t tab2 = line.find('\t', tab + 1);
    const std::string_view value =
        std::string_view(line).substr(tab + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab - 1);
    if (value == kSoftware) return true;
    if (value == kAccelerated) return false;
    LogWarning("the remembered renderer choice in {} is damaged ('{}'); it is ignored and the driver is read again",
               file.filename().string(), value);
    return std::nullopt;
  }
  return std::nullopt;
}

void RememberSoftware(const std::filesystem::path& file, const std::string& key, bool software,
                      const std::string& glRenderer) {
  std::string text;
  for (const std::string& line : Lines(file))
    if (line.rfind(key + '\t', 0) != 0) text.append(line).append(1, '\n');
  std::string name = glRenderer;
  // A tab or line break inside the driver name would split the record, so control characters are
  // replaced as in DriverKey.
  std::replace_if(
      name.begin(), name.end(), [](unsigned char c) { return c < 0x20; }, '?');
  text.append(key)
      .append(1, '\t')
      .append(software ? kSoftware : kAccelerated)
      .append(1, '\t')
      .append(name)
      .append(1, '\n');
  try {
    ReplaceFile(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), false);
  } catch (const std::exception& e) {
    LogWarning("the renderer choice cannot be remembered ({}); the next start reads the driver again", e.what());
  }
}

#if defined(__unix__)

namespace {

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// In the child: once let go, a hidden OpenGL window, its driver's name written to `fd`.
[[noreturn]] void ProbeInChild(int go, int fd) {
  char byte = 0;
  ssize_t n;
  // Blocks until Go writes its byte. If the parent closes the pipe or exits first, read returns 0
  // and the child leaves without starting SDL.
  do n = read(go, &byte, 1);
  while (n < 0 && errno == EINTR);
  if (n != 1) _exit(0);  // the game needs no name (or is gone)
  std::string name;
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext gl = w ? SDL_GL_CreateContext(w) : nullptr;
    if (gl) name = CurrentGlRenderer().value_or("");
  }
  // Only the name: nothing of the parent's state is touched, no exit handlers run.
  if (!name.empty() && write(fd, name.data(), name.size()) < 0) _exit(1);
  _exit(0);
}

}  // namespace

void OpenGlProbe::Start() {
  if (pid_ > 0) return;
  int fds[2], go[2];
  if (pipe(fds) != 0) return;
  if (pipe(go) != 0) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // The child must drop its own copy of the write end, or its read would never see the end of
    // the pipe when the parent goes away.
    close(go[1]);
    ProbeInChild(go[0], fds[1]);
  }
  // Likewise the parent keeps no write end of the answer pipe, so the child's exit shows up as end
  // of file in Poll.
  close(fds[1]);
  close(go[0]);
  if (pid < 0) {
    close(fds[0]);
    close(go[1]);
    return;
  }
  pid_ = pid;
  fd_ = fds[0];
  go_ = go[1];
}

void OpenGlProbe::Go() {
  if (go_ < 0) return;
  const char byte = 1;
  if (write(go_, &byte, 1) != 1) {}  // a child already gone answers nothing, which Poll sees
  // Closing go_ also marks the child as released: a second Go returns early, and Poll starts to
  // look for an answer.
  close(go_);
  go_ = -1;
  wentAt_ = NowMs();
}

// An incomplete child is killed first so that waitpid cannot block on a hung driver. The wait also
// reaps the child, leaving no zombie.
void OpenGlProbe::Finish(bool complete) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (go_ >= 0) close(go_);
  go_ = -1;
  if (!complete) kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

bool OpenGlProbe::Poll(std::optional<std::string>& name) {
  name.reset();
  if (pid_ < 0) return true;
  if (go_ >= 0) return false;  // not let go yet
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    // A zero timeout keeps Poll from blocking, so it can be called once a frame.
    const int ready = poll(&p, 1, 0);
    if (ready == 0) {
      // The 3000 ms count from Go, not from Start, so time the child spends waiting to be released
      // is not held against it.
      if (NowMs() - wentAt_ < 3000) return false;
      Finish(false);  // a driver that hangs is not waited for
      return true;
    }
    char buf[256];
    const ssize_t n = ready < 0 ? -1 : read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Finish(n == 0);
      // The name is handed out only at end of file, when it is whole; after a read error the
      // partial text is discarded.
      if (n == 0 && !name_.empty()) name = std::move(name_);
      name_.clear();
      return true;
    }
    // The answer may come in pieces: a 300-byte name takes at least two reads of this 256-byte
    // buffer.
    name_.append(buf, static_cast<size_t>(n));
  }
}

// Go does nothing if the child was already released, and the time limit in Poll bounds this wait.
std::optional<std::string> OpenGlProbe::Take() {
  Go();
  std::optional<std::string> name;
  while (!Poll(name)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return name;
}

OpenGlProbe::~OpenGlProbe() {
  // Reached when the probe was never polled to its end; the child is killed whether or not it was
  // released.
  if (pid_ > 0) Finish(false);
}

#else

void OpenGlProbe::Start() {}
void OpenGlProbe::Go() {}
bool OpenGlProbe::Poll(std::optional<std::string>& name) {
  name.reset();
  return true;
}
std::optional<std::string> OpenGlProbe::Take() { return std::nullopt; }
OpenGlProbe::~OpenGlProbe() = default;

#endif

}  // namespace gh::sdl
