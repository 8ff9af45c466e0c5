/*
 * Checks how software or accelerated drawing is picked, in two tables of cases.
 * IsSoftwareRasteriser sorts driver names, and ChooseRenderer weighs the command line's request,
 * headless mode and the driver name, giving a decision together with a reason for the log. The
 * driver name matters only when the request is Automatic and a window is shown.
 */
#include "platform/sdl/renderer_choice.h"

#include <gtest/gtest.h>

namespace gh::sdl {
namespace {

TEST(RendererChoice, SoftwareRasterisersAreKnownByTheirDriverNames) {
  struct Case {
    const char* glRenderer;
    bool software;
  };
  // "LLVMPIPE" shows that case is ignored. The Radeon name contains "LLVM 15.0.6" and must still
  // count as hardware, so a match on "LLVM" alone would be too wide. An empty name is not taken
  // for software.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Google SwiftShader", true},
      {"SwiftShader Device (Subzero) (0x0000C0DE)", true},
      {"Software Rasterizer", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      {"LLVMPIPE", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl (Mesa)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

TEST(RendererChoice, TheCommandLineOverridesTheDriverAndHeadlessIsAlwaysSoftware) {
  const std::optional<std::string> llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  const std::optional<std::string> gpu = "Mesa Intel(R) UHD Graphics 620";
  // Left empty on purpose: the driver's name could not be found out, which is not a sign of
  // software drawing.
  const std::optional<std::string> unknown;
  struct Case {
    RendererRequest request;
    bool headless;
    std::optional<std::string> driver;
    bool software;
  };
  // The order of precedence is headless, then an explicit request, then the driver. The sixth case
  // shows the first step: Accelerated on a real GPU still gives software when headless.
  const Case cases[] = {
      {RendererRequest::Automatic, false, llvmpipe, true},
      {RendererRequest::Automatic, false, gpu, false},
      {RendererRequest::Automatic, false, unknown, false},  // SDL's own fallback decides
      {RendererRequest::Accelerated, false, llvmpipe, false},
      {RendererRequest::Software, false, gpu, true},
      {RendererRequest::Accelerated, true, gpu, true},
      {RendererRequest::Automatic, true, unknown, true},
  };
  for (const Case& c : cases) {
    RendererChoice choice = ChooseRenderer(c.request, c.headless, c.driver);
    EXPECT_EQ(choice.software, c.software) << static_cast<int>(c.request) << " " << c.headless << " "
                                           << c.driver.value_or("(none)");
    EXPECT_FALSE(choice.reason.empty());
  }
  // The log says why, naming the driver and the way out.
  RendererChoice chosen = ChooseRenderer(RendererRequest::Automatic, false, llvmpipe);
  EXPECT_NE(chosen.reason.find("llvmpipe"), std::string::npos);
  EXPECT_NE(chosen.reason.find("--accelerated-renderer"), std::string::npos);
}

}  // namespace
}  // namespace gh::sdl
