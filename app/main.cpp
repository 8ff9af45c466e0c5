// gridhaven: the desktop game. Reads the command line, opens the SDL frontend (a window,
// or an offscreen one with --headless), registers the scenes and runs the main loop,
// optionally driven by a script.

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/options.h"
#include "app/script_hooks.h"
#include "platform/analytics_desktop.h"
#include "platform/assets.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/launch_settings.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/notifications_desktop.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/script.h"
#include "platform/sdl/sdl_game.h"
#include "progress/save_file.h"
#include "progress/stats_file.h"
#include "scenes/game_scenes.h"

namespace fs = std::filesystem;

namespace {

// As near to the start of the process as the program can see.
const auto kProcessStart = std::chrono::steady_clock::now();

// The most memory the process has held (resident), in MiB; 0 where it cannot be read.
double PeakMemoryMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// A build folder carries its own assets (with the font) beside the executable; an
// installed game has them in share/gridhaven beside its games/ (or bin/) folder. A program run from
// anywhere else falls back to the source tree's.
void FindAssets() {
  char* base = SDL_GetBasePath();  // the executable's folder, on every platform SDL knows
  if (!base) return;
  const fs::path dir(base);
  SDL_free(base);
  for (const fs::path& candidate : {dir / "assets", dir / ".." / "share" / "gridhaven"}) {
    std::error_code ec;
    if (fs::exists(candidate / "Language.xml", ec)) {
      gh::SetAssetsDir(fs::weakly_canonical(candidate, ec));
      if (ec) gh::SetAssetsDir(candidate);
      break;
    }
  }
  gh::LogInfo("assets from {}", gh::AssetsDir().string());
}

int Fail(const std::string& message, int status) {
  std::cerr << "gridhaven: " << message << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  gh::KeepAllocatorLean();
  std::string error;
  auto options = gh::app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "gridhaven: " << error << "\nTry 'gridhaven --help' for more information.\n";
    return 2;
  }
  if (options->help) {
    std::cout << gh::app::Usage();
    return 0;
  }
  if (options->version) {
    std::cout << "gridhaven " << GRIDHAVEN_VERSION << "\n";
    return 0;
  }
  if (options->showSave) return gh::ShowSave(*options->showSave, std::cout, std::cerr);
  if (options->showStats) return gh::ShowStats(*options->showStats, std::cout, std::cerr);
  gh::app::ApplyPuzzleOptions(*options, std::cerr);

  FindAssets();
  if (options->dataDir) gh::SetDataDirectory(fs::absolute(*options->dataDir));

  std::optional<gh::Script> script;
  if (options->script) {
    gh::ScriptParseError parseError;
    script = gh::LoadScript(*options->script, &parseError);
    if (!script) return Fail(parseError.message, 1);
  }

  gh::LaunchSettings& launch = gh::LaunchSettings::Current();
  launch.ads = options->ads;
  launch.headless = options->headless;
  launch.scripted = script.has_value();

  fs::path dataDir;
  try {
    dataDir = gh::EnsureDataDirectory();
  } catch (const std::exception& e) {
    return Fail(std::string("the data directory cannot be made: ") + e.what(), 1);
  }
  // One copy of the game per data directory: a second one would write its own, older state over
  // what the first one saves. The second copy says so and quits before it reads or writes a file.
  gh::DataDirectoryLock lock(dataDir);
  if (lock.state() == gh::DataDirectoryLock::State::HeldElsewhere) {
    const std::string message =
        "Gridhaven is already running" +
        (lock.holderPid() > 0 ? " (process " + std::to_string(lock.holderPid()) + ")" : std::string()) +
        " with the data directory " + dataDir.string() +
        ". Only one copy can play at a time, so this one quits; switch to the game that is open.";
    std::cerr << "gridhaven: " << message << "\n";
    if (!options->headless)
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Gridhaven is already running", message.c_str(), nullptr);
    return 1;
  }
  gh::PreferenceStore preferences(dataDir / "preferences.json");
  gh::PreferenceStore::SetCurrent(&preferences);
  // The desktop's services: analytics as JSON lines, pending notifications in a file, both
  // in the data directory. Declared before the engine, whose components report to them.
  gh::DesktopAnalytics analytics(dataDir);
  analytics.Install();
  gh::DesktopNotifications notifications(dataDir / gh::kNotificationsFileName);
  gh::SetCurrentNotificationFacility(&notifications);

  // Declared before the engine: the scene's components still reach the audio and
  // device services while the engine tears them down.
  gh::sdl::SdlGame game;
  gh::sdl::SdlGameOptions sdlOptions;
  sdlOptions.headless = options->headless;
  sdlOptions.width = options->width;
  sdlOptions.height = options->height;
  sdlOptions.renderer = options->softwareRenderer      ? gh::sdl::RendererRequest::Software
                        : options->acceleratedRenderer ? gh::sdl::RendererRequest::Accelerated
                                                       : gh::sdl::RendererRequest::Automatic;
  sdlOptions.language = options->language;
  sdlOptions.processStart = kProcessStart;
  if (!game.Open(sdlOptions)) {
    return Fail(game.error() + (options->headless ? "" : " (on a machine without a display, use --headless)"), 1);
  }
  gh::Device::Current().SetReducedMotion(options->reducedMotion);
  game.buildDrawList = [](gh::Engine& e, int w, int h, gh::DrawList& list) { gh::BuildDrawList(e, w, h, list); };

  int status = 0;
  {
    gh::Engine engine;
    // Build index 0 is the first scene (the logo). A missing catalogue is logged; the
    // start scene still comes up.
    gh::RegisterGameScenes(engine);
    // The old scene's objects, textures and texts are gone by now.
    engine.sceneLoaded.push_back([](const std::string&) { gh::ReturnFreeMemory(); });
    engine.LoadSceneNow(engine.SceneName(0));
    if (script) {
      gh::app::ScriptScreen screen{[&game] { return game.drawableWidth(); }, [&game] { return game.drawableHeight(); },
                                   [&game] { return game.Screenshot(); }};
      gh::ScriptRunner runner(std::move(*script), engine, gh::app::MakeScriptHooks(engine, std::move(screen)),
                              options->screenshotDir);
      status = game.Run(engine, &runner, options->paced);
      if (runner.failed()) {
        std::cerr << "gridhaven: script failed: " << runner.failure() << "\n";
      } else {
        for (const auto& shot : runner.screenshots()) std::cout << "screenshot: " << shot.string() << "\n";
        std::cout.flush();
        // The script has brought the game somewhere; a person (or a measurement) goes on.
        if (options->keepPlaying && runner.finished() && !game.quitRequested()) status = game.Run(engine);
      }
    } else {
      status = game.Run(engine);
    }
  }
  gh::SetCurrentNotificationFacility(nullptr);
  gh::PreferenceStore::SetCurrent(nullptr);
  gh::LogInfo("peak memory {:.1f} MiB", PeakMemoryMiB());
  return status;
}
