#pragma once
// Which SDL renderer draws the game.
//
// A GPU renderer is the default, but where OpenGL itself is a software rasteriser (a
// machine without a graphics driver, a virtual display, a remote desktop) it only adds a
// whole GL driver's memory and its copies to what SDL's software renderer does directly:
// there the software renderer is used, unless the command line asks for either one.
//
// The OpenGL driver's name is read in a short-lived child process (OpenGlProbe), so the
// driver is never loaded into the game itself, and only after the first frame is on
// screen: until then, and for the rest of a start that has nothing remembered, the
// software renderer draws. What the probe found is remembered in the data directory per
// display setting (DriverKey), so later starts open the right renderer at once and fork
// no probe at all.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gh::sdl {

enum class RendererRequest { Automatic, Software, Accelerated };

// Whether an OpenGL renderer string (GL_RENDERER) names a software rasteriser.
bool IsSoftwareRasteriser(std::string_view glRenderer);

struct RendererChoice {
  bool software = false;
  std::string reason;  // for the log
};
// `glRenderer`: the OpenGL driver's name, when it could be read.
RendererChoice ChooseRenderer(RendererRequest request, bool headless, const std::optional<std::string>& glRenderer);

// The OpenGL driver's name (GL_RENDERER) of the context current in this process.
std::optional<std::string> CurrentGlRenderer();

// What decides which OpenGL driver a window of this process gets, as far as the
// environment says before SDL starts: the display and the variables that pick a video
// or GL driver. The key under which a choice is remembered.
std::string DriverKey();

// The choice remembered for `key` in `file` (true: software), or nothing when there is
// none. A damaged file or line is logged and ignored.
std::optional<bool> RememberedSoftware(const std::filesystem::path& file, const std::string& key);
// Remembers the choice for `key` (with the GL driver's name it came from), keeping the
// other keys' lines; a file that cannot be written is logged.
void RememberSoftware(const std::filesystem::path& file, const std::string& key, bool software,
                      const std::string& glRenderer);

// Reads the OpenGL driver's name in a child process. Start() forks the child, which
// waits; call it before SDL starts its video in this process (a child forked later would
// share its display connection). Go() lets it load the driver; Poll() returns false
// while it works, then true once, with `name` set when a name was read (nothing when
// there is no OpenGL, the child failed, or it took more than a few seconds).
class OpenGlProbe {
 public:
  OpenGlProbe() = default;
  ~OpenGlProbe();
  OpenGlProbe(const OpenGlProbe&) = delete;
  OpenGlProbe& operator=(const OpenGlProbe&) = delete;
  void Start();
  bool started() const { return pid_ > 0; }
  void Go();
  bool Poll(std::optional<std::string>& name);
  // Waits for the child and returns what it read.
  std::optional<std::string> Take();

 private:
  void Finish(bool complete);
  int pid_ = -1;
  int fd_ = -1;           // the child's answer
  int go_ = -1;           // a byte written here lets the child go on
  long long wentAt_ = 0;  // ms (steady clock) when Go() was called
  std::string name_;
};

}  // namespace gh::sdl
