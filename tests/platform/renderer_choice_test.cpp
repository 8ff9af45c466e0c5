/*
 * Covers how the software or accelerated renderer is picked and how that pick is kept on disk.
 * IsSoftwareRasteriser judges a driver name, ChooseRenderer combines the request, the headless
 * flag and that name into a choice with a reason, and RememberSoftware and RememberedSoftware
 * store and look up an answer by display key. The first two are driven by tables; the file is
 * tested in one sequence in which later steps build on the entries left by earlier ones.
 */
#include "platform/sdl/renderer_choice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/temp_data_dir.h"

namespace gh::sdl {
namespace {

TEST(RendererChoice, SoftwareRasterisersAreKnownByTheirDriverNames) {
  struct Case {
    const char* glRenderer;
    bool software;
  };
  // LLVMPIPE shows that case is ignored. The radeonsi name also holds "LLVM" but is a hardware
  // driver, so matching on that word alone would be wrong. An empty name counts as not software.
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
  const std::optional<std::string> unknown;
  struct Case {
    RendererRequest request;
    bool headless;
    std::optional<std::string> driver;
    bool software;
  };
  // The rows fix the precedence: headless wins even over an explicit Accelerated, then an explicit
  // request wins over the driver name, and the name decides under Automatic.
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

// The choice is remembered per display setting, survives another setting's entry, and a
// damaged entry or file is logged and read as nothing remembered (the driver is read again).
TEST(RendererChoice, AChoiceIsRememberedPerDisplayAndADamagedOneIsIgnored) {
  gh::testing::TempDataDir data;
  const auto file = data.dir / "renderer.txt";
  std::vector<std::string> log;
  // Takes lines of every level, so an empty log means nothing at all was reported.
  LogSink previous = SetLogSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });

  EXPECT_EQ(RememberedSoftware(file, "DISPLAY=:0"), std::nullopt);  // nothing yet
  RememberSoftware(file, "DISPLAY=:0", true, "llvmpipe (LLVM 15.0.6, 256 bits)");
  RememberSoftware(file, "DISPLAY=:1", false, "Mesa Intel(R) UHD Graphics 620");
  // Entries are lines with tab-separated fields, so a raw newline or tab in the driver name would
  // break the entry; both keys must still read back afterwards.
  RememberSoftware(file, "DISPLAY=:0", false, "line\nbreak\tand tab");  // replaces the first
  EXPECT_EQ(RememberedSoftware(file, "DISPLAY=:0"), false);
  EXPECT_EQ(RememberedSoftware(file, "DISPLAY=:1"), false);
  EXPECT_EQ(RememberedSoftware(file, "DISPLAY=:"), std::nullopt);  // a key is matched whole
  RememberSoftware(file, "DISPLAY=:1", true, "softpipe");
  EXPECT_EQ(RememberedSoftware(file, "DISPLAY=:1"), true);
  EXPECT_TRUE(log.empty());

  struct Case {
    const char* what;
    std::string text;
  };
  // The binary text is built with a length because its NUL would otherwise end the string.
  const Case damaged[] = {
      {"unknown value", "DISPLAY=:0\tsoftwar\tllvmpipe\n"},
      {"no value", "DISPLAY=:0\t\n"},
      {"binary", std::string("DISPLAY=:0\t\x01\xff\x00zz\n", 14)},
  };
  for (const Case& c : damaged) {
    SCOPED_TRACE(c.what);
    log.clear();
    std::ofstream(file, std::ios::binary) << c.text;
    EXPECT_EQ(RememberedSoftware(file, "DISPLAY=:0"), std::nullopt);
    // Stops here on a mismatch, as log[0] is read next.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("damaged"), std::string::npos) << log[0];
    // Remembering again repairs it.
    RememberSoftware(file, "DISPLAY=:0", true, "llvmpipe");
    EXPECT_EQ(RememberedSoftware(file, "DISPLAY=:0"), true);
  }
  // A file that cannot be read at all (here a folder) is logged, and so is one that cannot be written.
  log.clear();
  std::filesystem::remove(file);
  // A folder at the path defeats both the read and the write; the two calls together must log at
  // least two lines.
  std::filesystem::create_directory(file);
  EXPECT_EQ(RememberedSoftware(file, "DISPLAY=:0"), std::nullopt);
  RememberSoftware(file, "DISPLAY=:0", true, "llvmpipe");
  EXPECT_GE(log.size(), 2u);
  SetLogSink(previous);
}

}  // namespace
}  // namespace gh::sdl
