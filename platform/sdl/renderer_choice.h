#pragma once
// Which SDL renderer draws the game.
//
// A GPU renderer is the default, but where OpenGL itself is a software rasteriser (a
// machine without a graphics driver, a virtual display, a remote desktop) it only adds a
// whole GL driver's memory and its copies to what SDL's software renderer does directly:
// there the software renderer is used, unless the command line asks for either one.
//
// The OpenGL driver's name is read in a short-lived child process (ProbeOpenGlRenderer),
// so the driver is never loaded into the game itself.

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

// Starts reading the OpenGL driver's name in a child process; call before SDL starts
// its video in this process. Take() waits for it (a few seconds at most) and returns
// nothing when there is no OpenGL or the child failed.
class OpenGlProbe {
 public:
  OpenGlProbe() = default;
  ~OpenGlProbe();
  OpenGlProbe(const OpenGlProbe&) = delete;
  OpenGlProbe& operator=(const OpenGlProbe&) = delete;
  void Start();
  std::optional<std::string> Take();

 private:
  int pid_ = -1;
  int fd_ = -1;
};

}  // namespace gh::sdl
