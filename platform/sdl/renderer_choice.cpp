/*
 * Decides between SDL's software renderer and a GPU one, and finds the OpenGL driver's name that
 * the automatic decision needs. Start() forks a child that sends the name through a pipe; Take()
 * collects it, reaps the child and hands back an optional for ChooseRenderer. A failure on the way
 * ends as an empty optional, which an automatic choice outside headless runs answers with the
 * accelerated renderer.
 */
#include "platform/sdl/renderer_choice.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <csignal>
#include <cstring>

#include <fmt/format.h>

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

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  static constexpr std::array<std::string_view, 6> kNames = {
      "llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast", "basic render driver"};
  // The search is by substring in the lowercased name, so entries in kNames must be lower case:
  // "Software Rasterizer" becomes "software rasterizer" and matches.
  const std::string name = Lower(glRenderer);
  return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view k) { return name.find(k) != std::string::npos; });
}

RendererChoice ChooseRenderer(RendererRequest request, bool headless, const std::optional<std::string>& glRenderer) {
  // Headless wins over the command line, and the command line over the driver's name.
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

#if defined(__unix__)

namespace {

// In the child: a hidden OpenGL window, its driver's name written to `fd`.
[[noreturn]] void ProbeInChild(int fd) {
  // Stays empty if any step below fails; nothing is then written, and the parent sees end of file
  // without data.
  std::string name;
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext gl = w ? SDL_GL_CreateContext(w) : nullptr;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = gl ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
    constexpr unsigned int kGlRenderer = 0x1F01;
    if (const unsigned char* s = get ? get(kGlRenderer) : nullptr) name = reinterpret_cast<const char*>(s);
  }
  // Only the name: nothing of the parent's state is touched, no exit handlers run.
  if (!name.empty() && write(fd, name.data(), name.size()) < 0) _exit(1);
  _exit(0);
}

}  // namespace

void OpenGlProbe::Start() {
  int fds[2];
  if (pipe(fds) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    ProbeInChild(fds[1]);
  }
  // The parent must drop its copy of the write end, or read() in Take() would never report end of
  // file after the child exits.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return;
  }
  pid_ = pid;
  fd_ = fds[0];
}

std::optional<std::string> OpenGlProbe::Take() {
  if (pid_ < 0) return std::nullopt;
  std::string name;
  bool complete = false;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 3000) <= 0) break;  // a driver that hangs is not waited for
    char buf[256];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n < 0) break;
    if (n == 0) {
      complete = true;
      break;
    }
    name.append(buf, static_cast<size_t>(n));
  }
  close(fd_);
  fd_ = -1;
  // Without end of file the child may still be stuck in the driver, and waitpid() would block on
  // it. A partly received name is discarded below.
  if (!complete) kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  if (!complete || name.empty()) return std::nullopt;
  return name;
}

// Cleans up a probe that was started but never taken, as when SDL_Init fails in SdlGame::Open.
// After Take() both fields are -1 and nothing is left to do.
OpenGlProbe::~OpenGlProbe() {
  if (fd_ >= 0) close(fd_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

#else

void OpenGlProbe::Start() {}
std::optional<std::string> OpenGlProbe::Take() { return std::nullopt; }
OpenGlProbe::~OpenGlProbe() = default;

#endif

}  // namespace gh::sdl
