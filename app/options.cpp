/*
 * Turns the command line into an Options value, then hands the date and puzzle it names to the
 * game. ParseOptions walks the arguments once from left to right, stops at the first bad one with
 * a message in `error`, and checks combinations of options after the walk. Both the desktop and
 * the browser entry points then call ApplyPuzzleOptions, before any scene is registered. That step
 * relies on the first: the date text it reads has already been checked, while the puzzle code has
 * not.
 */
#include "app/options.h"

#include <charconv>

#include <fmt/format.h>

#include "board/puzzle_code.h"
#include "flow/puzzle_play.h"
#include "platform/log.h"
#include "progress/stats_file.h"

namespace gh::app {
namespace {

// Splits at the first 'x' and wants a whole number on each side: 540x960 gives w 540 and h 960,
// while 540x960x2 fails because the second part, 960x2, is not used up by the parse. A number is
// stored before its range is tested, so w and h may be changed even when the result is false; the
// caller must then drop them.
bool ParseSize(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  auto one = [](std::string_view v, int& out) {
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // Reaching the end of the text rules out a tail such as the px in 960px, and the error code
    // covers empty and overflowing text. A negative number parses but falls below 64.
    return ec == std::errc() && p == v.data() + v.size() && out >= 64 && out <= 8192;
  };
  return one(std::string_view(s).substr(0, x), w) && one(std::string_view(s).substr(x + 1), h);
}

}  // namespace

// The defaults in this text are typed by hand, so a change to those in Options, such as 540 by
// 960, has to be made here too.
std::string Usage() {
  return "Usage: gridhaven [OPTION]...\n"
         "A calm tile-rotation puzzle game.\n"
         "\n"
         "  --data-dir DIR          keep the save file, preferences and service logs in DIR\n"
         "                          (default: $XDG_DATA_HOME/gridhaven or ~/.local/share/gridhaven)\n"
         "  --headless              no window and no sound card: render offscreen\n"
         "  --script FILE           play the steps of FILE with a fixed time step, then quit\n"
         "                          (exit status 1 at the first failed step)\n"
         "  --screenshot-dir DIR    where the script's screenshot steps write (default: .)\n"
         "  --paced                 play the script at the display's pace, not as fast as possible\n"
         "  --keep-playing          when the script has ended, go on as the game runs for a player\n"
         "                          (real time, mouse and keys) instead of quitting\n"
         "  --reduced-motion        movements become fades (the pulses, the stars' drop, the map's\n"
         "                          growing steps), as a system's reduced-motion setting asks\n"
         "  --language NAME         pretend the system language is NAME (English, Russian, ...)\n"
         "  --ads MODE              rewarded videos are available, unavailable or flaky\n"
         "  --window WxH            the window's size (default: 540x960)\n"
         "  --software-renderer     draw with SDL's software renderer\n"
         "  --accelerated-renderer  draw with the GPU renderer even where OpenGL is a software\n"
         "                          rasteriser (by default the software renderer is used there)\n"
         "  --today YYYY-MM-DD      the local date the game believes (the puzzle a day, its streak)\n"
         "  --puzzle CODE           open free play with the puzzle of CODE (such as 9x9w-3F7K2Q);\n"
         "                          a bad code is named, and the start screen comes up\n"
         "  --show-save FILE        print a save file in readable form and exit\n"
         "  --show-stats FILE       print a statistics file (stats.json) as the game reads it and exit\n"
         "  --help                  show this help and exit\n"
         "  --version               show the version and exit\n"
         "\n"
         "Mouse or touch to play; Escape is the back key. By keyboard: the arrows move a cursor\n"
         "over the board, Space or Enter turns the tile under it, H asks for a hint, R restarts;\n"
         "in menus and dialogs Tab and the arrows move the focus, Enter presses.\n";
}

// A repeated option overwrites the earlier value. --help and --version just set a flag, so a bad
// argument after them still fails the whole line.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0) {
      // The first '=' splits, so --data-dir=a=b keeps a=b as the value. A single-dash argument is
      // not split.
      if (auto eq = arg.find('='); eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg.resize(eq);
      }
    }
    // An inline value wins, even an empty one. Otherwise the next argument is taken as it stands,
    // dashes included, and i moves past it so that the loop does not read it as an option: with
    // --window and 540x960 at 0 and 1, the loop goes on at 2. Call it once per option, since a
    // second call could use up another argument.
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 >= args.size()) {
        error = fmt::format("option '{}' needs {}", arg, what);
        return std::nullopt;
      }
      return args[++i];
    };
    // Refuses a value glued to a switch, as in --paced=1. A word after the switch is left for the
    // loop, which treats it as an argument of its own.
    auto flag = [&]() {
      if (!inlineValue) return true;
      error = fmt::format("option '{}' takes no value", arg);
      return false;
    };
    if (arg == "--help" || arg == "-h") {
      if (!flag()) return std::nullopt;
      o.help = true;
    } else if (arg == "--version") {
      if (!flag()) return std::nullopt;
      o.version = true;
    } else if (arg == "--headless") {
      if (!flag()) return std::nullopt;
      o.headless = true;
    } else if (arg == "--paced") {
      if (!flag()) return std::nullopt;
      o.paced = true;
    } else if (arg == "--keep-playing") {
      if (!flag()) return std::nullopt;
      o.keepPlaying = true;
    } else if (arg == "--reduced-motion") {
      if (!flag()) return std::nullopt;
      o.reducedMotion = true;
    } else if (arg == "--software-renderer") {
      if (!flag()) return std::nullopt;
      o.softwareRenderer = true;
    } else if (arg == "--accelerated-renderer") {
      if (!flag()) return std::nullopt;
      o.acceleratedRenderer = true;
    } else if (arg == "--data-dir") {
      auto v = value("a directory");
      if (!v) return std::nullopt;
      // Writing --data-dir= gives an empty inline value, which value() lets through, so emptiness
      // is tested here.
      if (v->empty()) {
        error = "option '--data-dir' needs a directory";
        return std::nullopt;
      }
      o.dataDir = *v;
    } else if (arg == "--script") {
      auto v = value("a file");
      if (!v) return std::nullopt;
      o.script = *v;
    } else if (arg == "--screenshot-dir") {
      auto v = value("a directory");
      if (!v) return std::nullopt;
      o.screenshotDir = *v;
    } else if (arg == "--show-save") {
      auto v = value("a file");
      if (!v) return std::nullopt;
      o.showSave = *v;
    } else if (arg == "--show-stats") {
      auto v = value("a file");
      if (!v) return std::nullopt;
      o.showStats = *v;
    } else if (arg == "--today") {
      auto v = value("a date YYYY-MM-DD");
      if (!v) return std::nullopt;
      if (!CalendarDate::Parse(*v)) {
        error = fmt::format("--today needs a date YYYY-MM-DD, not '{}'", *v);
        return std::nullopt;
      }
      o.today = *v;
    } else if (arg == "--puzzle") {
      auto v = value("a puzzle code");
      if (!v) return std::nullopt;
      o.puzzle = *v;
    } else if (arg == "--language") {
      auto v = value("a language name");
      if (!v) return std::nullopt;
      auto id = LanguageFromName(*v);
      if (!id) {
        error = fmt::format("unknown language '{}' (names as English, Russian, Turkish, ...)", *v);
        return std::nullopt;
      }
      o.language = *id;
    } else if (arg == "--ads") {
      auto v = value("available, unavailable or flaky");
      if (!v) return std::nullopt;
      auto a = AdsAvailabilityFromName(*v);
      if (!a) {
        error = fmt::format("--ads must be available, unavailable or flaky, not '{}'", *v);
        return std::nullopt;
      }
      o.ads = *a;
    } else if (arg == "--window") {
      auto v = value("a size such as 540x960");
      if (!v) return std::nullopt;
      if (!ParseSize(*v, o.width, o.height)) {
        error = fmt::format("--window needs WIDTHxHEIGHT from 64 to 8192, not '{}'", *v);
        return std::nullopt;
      }
    } else {
      // Quotes args[i] and not arg, which has lost anything from '=' on.
      error = fmt::format("unrecognized option '{}'", args[i]);
      return std::nullopt;
    }
  }
  // Tested after the loop, so --keep-playing may stand before or after --script.
  if (o.keepPlaying && !o.script) {
    error = "option '--keep-playing' goes with '--script'";
    return std::nullopt;
  }
  if (o.softwareRenderer && o.acceleratedRenderer) {
    error = "options '--software-renderer' and '--accelerated-renderer' exclude each other";
    return std::nullopt;
  }
  return o;
}

void ApplyPuzzleOptions(const Options& options, std::ostream& err) {
  // There is no failure branch because ParseOptions has refused a date that does not parse;
  // Options filled in another way must hold a valid one too.
  if (options.today) SetToday(CalendarDate::Parse(*options.today));
  if (!options.puzzle) return;
  const PuzzleCodeResult code = DecodePuzzleCode(*options.puzzle);
  if (!code) {
    const std::string message =
        fmt::format("--puzzle '{}' is not a puzzle code: {}", *options.puzzle, PuzzleCodeErrorText(code.error));
    err << "gridhaven: " << message << "; the start screen comes up\n";
    LogError("{}", message);
    // The refused text is handed on in place of a puzzle, and the return keeps SetLaunchPuzzle for
    // codes that decoded.
    SetRefusedLaunchCode(*options.puzzle);
    return;
  }
  SetLaunchPuzzle(code.spec);
}

}  // namespace gh::app
