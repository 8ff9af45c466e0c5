// gridhaven in a browser page: the same game behind the web backend. The program's
// entry point, as main.cpp is the desktop's; built by the web build only
// (platform/web/CMakeLists.txt). The page (platform/web/page/index.html) mounts the data
// folder from IndexedDB before main runs and passes the address's options as arguments
// (--script FILE, --language NAME, --ads ...).

#include <emscripten.h>
#include <fmt/format.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script_hooks.h"
#include "flow/puzzle_play.h"
#include "platform/analytics_desktop.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/launch_settings.h"
#include "platform/log.h"
#include "platform/notifications_desktop.h"
#include "platform/prefs.h"
#include "platform/script.h"
#include "platform/web/web_game.h"
#include "progress/data_state.h"
#include "scenes/game_scenes.h"

namespace {

// The page's lifetime is the program's: these are made once and never torn down.
gh::web::WebGame* g_game = nullptr;
std::string g_scriptState;  // the text last handed to the page

}  // namespace

extern "C" {

// Starts a script on the running game; false (and a log line) when it does not parse.
EMSCRIPTEN_KEEPALIVE int gh_web_run_script(const char* text) {
  if (!g_game) return 0;
  gh::ScriptParseError error;
  auto script = gh::ParseScript(text ? text : "", "page", &error);
  if (!script) {
    gh::LogError("script: {}", error.message);
    return 0;
  }
  g_game->RunScript(std::move(*script));
  return 1;
}

EMSCRIPTEN_KEEPALIVE const char* gh_web_script_state() {
  g_scriptState = g_game ? g_game->ScriptState() : "none";
  return g_scriptState.c_str();
}

// "x y" of the button's centre in page pixels, or "" when it is not pressable.
EMSCRIPTEN_KEEPALIVE const char* gh_web_button_point(const char* name) {
  g_scriptState.clear();
  if (g_game && name)
    if (auto at = g_game->ButtonPoint(name)) g_scriptState = fmt::format("{} {}", at->x, at->y);
  return g_scriptState.c_str();
}

// The same for the tile at row, column of the level in play.
EMSCRIPTEN_KEEPALIVE const char* gh_web_tile_point(int row, int column) {
  g_scriptState.clear();
  if (g_game)
    if (auto at = g_game->TilePoint(row, column)) g_scriptState = fmt::format("{} {}", at->x, at->y);
  return g_scriptState.c_str();
}

EMSCRIPTEN_KEEPALIVE double gh_web_last_drawn_pixels() {
  return g_game ? static_cast<double>(g_game->lastDrawnPixels()) : 0;
}

EMSCRIPTEN_KEEPALIVE double gh_web_bench(int frames, int drawOnly) {
  return g_game ? g_game->Bench(frames, drawOnly != 0) : -1;
}

// Text typed into the page's text input.
EMSCRIPTEN_KEEPALIVE void gh_web_type(const char* utf8) {
  if (g_game) g_game->Type(utf8);
}

EMSCRIPTEN_KEEPALIVE void gh_web_press_back() {
  if (g_game) g_game->PressBack();
}

EMSCRIPTEN_KEEPALIVE void gh_web_visibility(int hidden) {
  if (g_game) g_game->SetHidden(hidden != 0);
}

// The page could not keep the data folder in the browser's storage, or can again.
EMSCRIPTEN_KEEPALIVE void gh_web_store_failed() { gh::Progress().NoteSaveFailure(); }
EMSCRIPTEN_KEEPALIVE void gh_web_store_works() { gh::Progress().NoteSavingWorks(); }

// The page handed the game to another tab of the same site.
// The puzzle in play (flow/puzzle_play.h PuzzleBoardText), for the browser test that compares it
// with the native generator.
EMSCRIPTEN_KEEPALIVE const char* gh_web_puzzle_board() {
  static std::string text;
  text = gh::PuzzleBoardText();
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void gh_web_hold() {
  if (g_game) g_game->Hold();
}

}  // extern "C"

int main(int argc, char** argv) {
  std::string error;
  auto options = gh::app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "gridhaven: " << error << "\n";
    return 2;
  }
  gh::SetAssetsDir("/assets");
  gh::SetDataDirectory(options->dataDir ? *options->dataDir : std::filesystem::path("/data"));
  gh::app::ApplyPuzzleOptions(*options, std::cerr);

  std::optional<gh::Script> script;
  if (options->script) {
    gh::ScriptParseError parseError;
    script = gh::LoadScript(*options->script, &parseError);
    if (!script) {
      std::cerr << "gridhaven: " << parseError.message << "\n";
      return 1;
    }
  }

  gh::LaunchSettings& launch = gh::LaunchSettings::Current();
  launch.ads = options->ads;
  launch.scripted = script.has_value();

  std::filesystem::path dataDir;
  try {
    dataDir = gh::EnsureDataDirectory();
  } catch (const std::exception& e) {
    std::cerr << "gridhaven: the data directory cannot be made: " << e.what() << "\n";
    return 1;
  }
  auto* preferences = new gh::PreferenceStore(dataDir / "preferences.json");
  gh::PreferenceStore::SetCurrent(preferences);
  // The same services as on the desktop, in the data folder and so in IndexedDB:
  // analytics as JSON lines, pending notifications in a file.
  auto* analytics = new gh::DesktopAnalytics(dataDir);
  analytics->Install();
  auto* notifications = new gh::DesktopNotifications(dataDir / gh::kNotificationsFileName);
  gh::SetCurrentNotificationFacility(notifications);

  g_game = new gh::web::WebGame(options->language);
  auto* engine = new gh::Engine;
  g_game->makeScriptHooks = [engine] {
    gh::web::WebGame& game = *g_game;
    gh::app::ScriptScreen screen{[&game] { return game.width(); }, [&game] { return game.height(); },
                                 [&game] { return game.Screenshot(); }};
    return gh::app::MakeScriptHooks(*engine, std::move(screen));
  };
  gh::RegisterGameScenes(*engine);
  engine->LoadSceneNow(engine->SceneName(0));
  g_game->Start(*engine, std::move(script), options->screenshotDir.string());
  return 0;
}
