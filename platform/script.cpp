/*
 * Turns a plain-text script into a list of steps and plays them against a running engine, as a
 * player's input mixed with checks on what is shown. LoadScript vets the file's size and bytes and
 * hands the text to ParseScript, which refuses the script at its first bad line, so no step runs
 * from a script with a syntax error. BeforeFrame then drives Advance, a state machine that runs
 * steps until one needs a frame to pass. StartStep begins a step and, for one that lasts, leaves a
 * phase behind together with shared state such as framesLeft_ and tapAt_, which Advance works off
 * on later calls. A step that goes wrong ends in Fail, which records the reason with the script's
 * own line.
 */
#include "platform/script.h"

#include "platform/input.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/text_fit.h"
#include "platform/ui.h"

namespace gh {
namespace {

// A text as a script line can write it: each line break (\n or \r\n) read as one blank.
std::string OnOneLine(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a \r directly before \n is dropped, so "a\r\nb" becomes "a b" with one blank; a \r on
    // its own is copied through.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\n' ? ' ' : text[i];
  }
  return out;
}

// Splits at runs of white space, so the result never holds an empty word. Trailing blanks leave
// `at` and `end` both at the line's end, where nothing is added and the loop stops.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  for (auto at = line.begin(); at != line.end();) {
    at = std::find_if_not(at, line.end(), blank);
    auto end = std::find_if(at, line.end(), blank);
    if (at != end) out.emplace_back(at, end);
    at = end;
  }
  return out;
}

// Counting \r among the blanks lets a script with \r\n line ends parse like one with \n, since
// lines are cut at \n alone.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The whole word has to be a number: "1.5s" is refused because characters remain after 1.5. Both
// branches also test isfinite, as words like "inf" and "nan" are otherwise read as numbers and
// would slip past the range checks of the callers. On false, `out` may already have been changed.
bool ParseDouble(const std::string& s, double& out) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
  // This standard library has no floating-point from_chars. strtod (the program runs in
  // the C locale) reads the same decimal forms once a sign, blanks and hex are refused.
  if (s.empty() || s[0] == '+' || std::isspace(static_cast<unsigned char>(s[0])) ||
      s.find_first_of("xX") != std::string::npos)
    return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a value left by an
  // earlier call would look like a failure here.
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && errno != ERANGE && std::isfinite(out);
#else
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
#endif
}

// Takes the whole word or nothing: "5.0", "+5" and a number beyond 64 bits all return false. "-3"
// does parse, so callers have to test the range themselves.
bool ParseInt(const std::string& s, int64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Screenshot names become file names: no separators, no way out of the folder.
bool SafeFileName(const std::string& s) {
  // Refusing a leading dot rules out "." and "..", which the character test below would let
  // through.
  if (s.empty() || s.size() > 100 || s[0] == '.') return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

struct StepSpec {
  const char* word;
  ScriptStep::Kind kind;
};
// The words a script can use, each with its kind. Words must be unique, because the search in
// ParseStep does not stop at a match and the last one would win. A new kind also needs a case in
// ParseStep, or its line is refused as unhandled, and one in StartStep, where a kind without a
// case would pass without doing anything.
constexpr StepSpec kSteps[] = {
    {"wait", ScriptStep::Kind::Wait},
    {"frames", ScriptStep::Kind::Frames},
    {"tap", ScriptStep::Kind::Tap},
    {"tap-tile", ScriptStep::Kind::TapTile},
    {"expect-tile", ScriptStep::Kind::ExpectTile},
    {"right-tap-tile", ScriptStep::Kind::RightTapTile},
    {"hold-tile", ScriptStep::Kind::HoldTile},
    {"click", ScriptStep::Kind::Click},
    {"down", ScriptStep::Kind::Down},
    {"up", ScriptStep::Kind::Up},
    {"press", ScriptStep::Kind::Press},
    {"key", ScriptStep::Kind::Key},
    {"type", ScriptStep::Kind::Type},
    {"screenshot", ScriptStep::Kind::Screenshot},
    {"load-scene", ScriptStep::Kind::LoadScene},
    {"solve", ScriptStep::Kind::Solve},
    {"expect-scene", ScriptStep::Kind::ExpectScene},
    {"expect-dialog", ScriptStep::Kind::ExpectDialog},
    {"expect-locked", ScriptStep::Kind::ExpectLocked},
    {"expect-focus", ScriptStep::Kind::ExpectFocus},
    {"focus", ScriptStep::Kind::Focus},
    {"expect-shown", ScriptStep::Kind::ExpectShown},
    {"expect-hidden", ScriptStep::Kind::ExpectHidden},
    {"expect-text", ScriptStep::Kind::ExpectText},
    {"expect-texts-fit", ScriptStep::Kind::ExpectTextsFit},
};

// Parses one non-empty line; returns an error message or "".
std::string ParseStep(const std::vector<std::string>& w, ScriptStep& step) {
  const std::string& word = w[0];
  const StepSpec* spec = nullptr;
  for (const auto& s : kSteps)
    if (word == s.word) spec = &s;
  if (!spec) return fmt::format("unknown step '{}'", word);
  step.kind = spec->kind;
  const size_t args = w.size() - 1;
  // Returns an empty string when the number of arguments fits, which is why the cases below return
  // `e` only when it holds something.
  auto expect = [&](size_t n, const char* what) -> std::string {
    if (args == n) return {};
    return fmt::format("{} needs {}", word, what);
  };
  using K = ScriptStep::Kind;
  switch (step.kind) {
    case K::Wait: {
      if (auto e = expect(1, "one number of seconds"); !e.empty()) return e;
      // ParseDouble has already refused NaN, which would make both comparisons false and so pass
      // as in range.
      if (!ParseDouble(w[1], step.seconds) || step.seconds < 0 || step.seconds > 24 * 3600)
        return fmt::format("wait: '{}' is not a number of seconds from 0 to 86400", w[1]);
      return {};
    }
    case K::Frames: {
      if (auto e = expect(1, "one whole number of frames"); !e.empty()) return e;
      if (!ParseInt(w[1], step.count) || step.count < 0 || step.count > 10'000'000)
        return fmt::format("frames: '{}' is not a whole number from 0 to 10000000", w[1]);
      return {};
    }
    case K::Click:
      // A single word is taken as a button name even if it is a number, unlike in tap. With two
      // words the step falls through to the coordinate parsing shared by tap, down and up.
      if (args == 1) {
        step.name = w[1];
        step.atButton = true;
        return {};
      }
      if (args != 2) return "click needs two numbers, X and Y, or a button NAME";
      [[fallthrough]];
    case K::Tap:
      // One word that is a number is half a point, not a name.
      if (double unused; args == 1 && !ParseDouble(w[1], unused)) {
        step.name = w[1];
        step.atButton = true;
        return {};
      }
      // "tap 540" ends up here, as its one word is a number, while "tap 540 960" goes on to the
      // shared parsing below.
      if (args != 2) return "tap needs two numbers, X and Y, or the NAME of a shown object";
      [[fallthrough]];
    case K::Down:
    case K::Up: {
      if (auto e = expect(2, "two numbers, X and Y"); !e.empty()) return e;
      double x, y;
      if (!ParseDouble(w[1], x) || !ParseDouble(w[2], y)) return fmt::format("{}: X and Y must be numbers", word);
      // Both edges belong to the canvas: X equal to the reference width is accepted. The test is
      // made in double, before the values are narrowed to float.
      if (x < 0 || x > kReferenceWidth || y < 0 || y > kReferenceHeight)
        return fmt::format("{}: {} {} is outside the 1080 x 1920 reference canvas", word, w[1], w[2]);
      step.point = {static_cast<float>(x), static_cast<float>(y)};
      return {};
    }
    case K::TapTile:
    case K::RightTapTile:
    case K::HoldTile: {
      if (auto e = expect(2, "two whole numbers, ROW and COLUMN"); !e.empty()) return e;
      int64_t r, c;
      // The upper bound of 1000 keeps the casts to int below from losing anything of the 64-bit
      // values. Whether the board has such a tile is known only when the step runs.
      if (!ParseInt(w[1], r) || !ParseInt(w[2], c) || r < 0 || c < 0 || r > 1000 || c > 1000)
        return fmt::format("{}: ROW and COLUMN must be whole numbers from 0", word);
      step.row = static_cast<int>(r);
      step.column = static_cast<int>(c);
      return {};
    }
    case K::ExpectTile: {
      if (auto e = expect(3, "ROW, COLUMN and an ANGLE, locked or unlocked"); !e.empty()) return e;
      int64_t r, c, angle;
      if (!ParseInt(w[1], r) || !ParseInt(w[2], c) || r < 0 || c < 0 || r > 1000 || c > 1000)
        return "expect-tile: ROW and COLUMN must be whole numbers from 0";
      // The two words are tested first, so only other words have to parse as an angle. 270 passes,
      // 45 fails on the remainder and 450 fails because it is not below 360.
      if (w[3] != "locked" && w[3] != "unlocked" && (!ParseInt(w[3], angle) || angle < 0 || angle >= 360 || angle % 90))
        return "expect-tile: the third word must be an angle (0, 90, 180, 270), locked or unlocked";
      step.row = static_cast<int>(r);
      step.column = static_cast<int>(c);
      step.name = w[3];
      return {};
    }
    case K::Key: {
      if (auto e = expect(1, "a key name (escape, up, space, ...)"); !e.empty()) return e;
      // Escape is let through by name, whether or not KeyFromScriptName knows it; any other
      // unknown name stops the script here, before it runs.
      if (w[1] != "escape" && !KeyFromScriptName(w[1]))
        return fmt::format("key: unknown key '{}' (known: {})", w[1], KeyScriptNames());
      step.name = w[1];
      return {};
    }
    case K::Type: {
      // The rest of the line, words joined by single blanks.
      if (args == 0) return "type needs the TEXT to type";
      // Joining the words again shrinks each run of blanks to one, so "type a   b" types "a b".
      for (size_t i = 1; i < w.size(); ++i) step.name += (i > 1 ? " " : "") + w[i];
      return {};
    }
    case K::Screenshot: {
      if (auto e = expect(1, "a NAME"); !e.empty()) return e;
      if (!SafeFileName(w[1]))
        return fmt::format("screenshot: '{}' is not a plain file name (letters, digits, '-', '_', '.')", w[1]);
      step.name = w[1];
      return {};
    }
    case K::Press:
    case K::LoadScene:
    case K::ExpectScene:
    case K::ExpectDialog:
    case K::ExpectShown:
    case K::ExpectHidden:
    case K::ExpectLocked:
    case K::ExpectFocus: {
      if (auto e = expect(1, "one NAME"); !e.empty()) return e;
      step.name = w[1];
      return {};
    }
    case K::ExpectText: {
      // The rest of the line after the name, words joined by single blanks.
      if (args < 2) return "expect-text needs a NAME and the TEXT it should show";
      step.name = w[1];
      // ExpectText compares this with the shown text after OnOneLine has turned its line breaks
      // into blanks, so a text on two lines can be expected on one script line.
      for (size_t i = 2; i < w.size(); ++i) step.expected += (i > 2 ? " " : "") + w[i];
      return {};
    }
    case K::Solve:
    case K::ExpectTextsFit: return expect(0, "no arguments");
    case K::Focus: {
      if (auto e = expect(1, "lost or gained"); !e.empty()) return e;
      if (w[1] != "lost" && w[1] != "gained") return fmt::format("focus: '{}' is neither lost nor gained", w[1]);
      step.focus = w[1] == "gained";
      step.name = w[1];
      return {};
    }
  }
  return "unhandled step";
}

}  // namespace

// Gives nullopt at the first line that does not parse and, when `error` is not null, fills it with
// the line number, counted from 1, and a message starting with source and line. A text with only
// blank lines and comments gives a script without steps, which is not an error.
std::optional<Script> ParseScript(const std::string& text, const std::string& source, ScriptParseError* error) {
  Script script;
  script.source = source;
  int lineNo = 0;
  for (size_t at = 0; at < text.size();) {
    // When no \n is left, find returns npos and min turns it into the text's size, so a last line
    // without a line break is still read. For "wait 1\ntap A", 12 characters long, `end` is 6 and
    // then 12, and `at` becomes 7 and then 13, which ends the loop.
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    // A # starts a comment wherever it stands, also within the text of type or expect-text. Lines
    // emptied this way are skipped but have been counted, so line numbers in messages match the
    // file.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    line = Trim(line);
    if (line.empty()) continue;
    ScriptStep step;
    step.line = lineNo;
    // Kept so that Fail can quote the step as it was written, without its comment.
    step.text = line;
    std::string message = ParseStep(Words(line), step);
    if (!message.empty()) {
      if (error) *error = {lineNo, fmt::format("{}:{}: {}", source, lineNo, message)};
      return std::nullopt;
    }
    script.steps.push_back(std::move(step));
  }
  return script;
}

std::optional<Script> LoadScript(const std::filesystem::path& file, ScriptParseError* error) {
  auto refuse = [&](const std::string& why) -> std::optional<Script> {
    if (error) *error = {0, fmt::format("{}: {}", file.string(), why)};
    return std::nullopt;
  };
  // A directory opens as a stream with nothing in it; it must not pass for an empty script.
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return refuse("is a directory, not a script");
  auto read = ReadFileText(file, kMaxScriptBytes);
  if (!read) return refuse("cannot be read");
  const std::string& text = *read;
  // The shift by 20 in the message turns bytes into MiB: 2097152 would be told as 2.
  if (text.size() > kMaxScriptBytes)
    return refuse(fmt::format("is longer than {} MiB; it is not a script", kMaxScriptBytes >> 20));
  if (auto nul = text.find('\0'); nul != std::string::npos) {
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
    if (error) *error = {line, fmt::format("{}:{}: holds a NUL byte; it is not a script", file.string(), line)};
    return std::nullopt;
  }
  return ParseScript(text, file.string(), error);
}

ScriptRunner::ScriptRunner(Script script, Engine& engine, ScriptHooks hooks, std::filesystem::path screenshotDir)
    : script_(std::move(script)), engine_(engine), hooks_(std::move(hooks)), shotDir_(std::move(screenshotDir)) {}

// Records and logs the failure but does not leave the caller, so each caller has to return by
// itself afterwards.
void ScriptRunner::Fail(const ScriptStep& step, const std::string& reason) {
  failed_ = true;
  failure_ = fmt::format("{}:{}: {}: {}", script_.source, step.line, step.text, reason);
  LogError("script failed at {}", failure_);
}

// The first object so named that is shown: it and every parent active, and an interface
// element's canvas drawn.
SceneObject* ScriptRunner::ShownObject(const std::string& name) const {
  // A depth-first walk with its own stack. Children are pushed in reverse so that the first child
  // is taken next: with roots A and B and a child A1 of A, the order is A, A1, B. When several
  // shown objects share the name, the first in this order is returned.
  std::vector<SceneObject*> open = engine_.RootObjects();
  std::reverse(open.begin(), open.end());  // taken from the back: in creation order
  while (!open.empty()) {
    SceneObject* o = open.back();
    open.pop_back();
    if (!o->activeSelf()) continue;  // nothing below a hidden object shows
    if (o->name() == name) {
      const Canvas* canvas = o->GetComponent<RectTransform>() ? Canvas::Of(o) : nullptr;
      // A match on a canvas that is not drawn does not end the search: its children and the
      // objects after it are still looked at.
      if (!canvas || canvas->IsDrawn()) return o;
    }
    open.insert(open.end(), o->children().rbegin(), o->children().rend());
  }
  return nullptr;
}

// Maps a point of the reference canvas to screen pixels. The hook decides when there is one;
// otherwise the canvas is scaled evenly to fit and centred. On a 1080 x 2400 screen the scale is
// min(1, 1.25) = 1, so the reference point (0, 0) lands at (0, 240) and the centre (540, 960) at
// (540, 1200).
Vec2 ScriptRunner::ToScreen(Vec2 reference, int w, int h) const {
  if (hooks_.referenceToScreen) return hooks_.referenceToScreen(reference, w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float scale = std::min(fw / kReferenceWidth, fh / kReferenceHeight);
  return {fw / 2 + (reference.x - kReferenceWidth / 2) * scale, fh / 2 + (reference.y - kReferenceHeight / 2) * scale};
}

// To be called once before each frame: waits are counted in calls, and the input a step gives has
// to be in place when the frame runs.
void ScriptRunner::BeforeFrame(int screenWidth, int screenHeight) {
  if (finished()) return;
  Advance(screenWidth, screenHeight);
}

void ScriptRunner::AfterFrame() {}

// In this loop `return` lets a frame run and `continue` goes on in the same gap between frames. A
// row of checks is therefore made on one unchanged moment, without frames between them.
void ScriptRunner::Advance(int w, int h) {
  Input& input = engine_.input();
  while (!finished()) {
    switch (phase_) {
      case Phase::Frames:
        // "frames 3" is set to 3 and lowered to 2 by StartStep, whose return gives the first
        // frame. The next two calls lower it to 1 and 0 for the second and third, and the fourth
        // call finds 0 and starts the next step at once.
        if (framesLeft_ > 0) {
          --framesLeft_;
          return;
        }
        phase_ = Phase::Next;
        continue;
      case Phase::TapUp:
        // The release comes one call after the press, so the game runs a frame with the pointer
        // down. It then gets a frame of its own before the next step, making a tap two frames
        // long.
        input.ReleasePointer(tapAt_);
        phase_ = Phase::Next;
        return;
      case Phase::HoldUp:
        // The press has already taken a frame when this phase begins, so a count of 3 keeps the
        // pointer down for four frames before the release.
        if (framesLeft_ > 0) {
          --framesLeft_;
          return;
        }
        input.ReleasePointer(tapAt_);
        phase_ = Phase::Next;
        return;
      case Phase::Solve: {
        // Lets go of the tile pressed on the previous call and gives the release its own frame.
        // The phase stays Solve, so the next call asks for another tap.
        if (solveTapped_) {
          input.ReleasePointer(tapAt_);
          solveTapped_ = false;
          return;
        }
        // Tested before the board is asked whether it is ready, so a board that never becomes
        // ready ends in a failure and not in an endless wait.
        if (++solveFrames_ > solveFrameLimit) {
          Fail(*current_, fmt::format("the level was not solved within {} frames", solveFrameLimit));
          return;
        }
        // Without this hook the board counts as ready. While it is not, a frame passes and no
        // solution tap is asked for.
        if (hooks_.boardReady && !hooks_.boardReady()) return;
        // Called without a test because StartStep refuses a solve step when the hook is empty. No
        // tap returned means nothing is left to turn, and the script goes on in the same gap.
        auto tile = hooks_.nextSolutionTap();
        if (!tile) {
          phase_ = Phase::Next;
          continue;
        }
        auto at = hooks_.tilePoint ? hooks_.tilePoint(tile->first, tile->second) : std::nullopt;
        if (!at) {
          Fail(*current_, fmt::format("the solver asked for row {}, column {}, which has no tile", tile->first,
                                      tile->second));
          return;
        }
        tapAt_ = *at;
        input.PressPointer(tapAt_);
        solveTapped_ = true;
        return;
      }
      case Phase::Next:
        if (next_ >= script_.steps.size()) {
          done_ = true;
          return;
        }
        // Points into script_.steps and is still read by the Solve phase on later calls, so that
        // vector must not change while the script runs.
        current_ = &script_.steps[next_++];
        // On false the loop goes round again with whatever phase the step has set, so a solve step
        // can make its first press in this same gap.
        if (StartStep(*current_, w, h)) return;  // the step takes this frame
        continue;
    }
  }
}

// Starts a step. Returns true when it takes the coming frame; immediate steps (checks,
// screenshots) return false and the next step follows in the same gap between frames.
bool ScriptRunner::StartStep(const ScriptStep& step, int w, int h) {
  Input& input = engine_.input();
  using K = ScriptStep::Kind;
  // Presses now and leaves the release to the TapUp phase, at the remembered point even if the
  // target has moved since. It returns true so that a case can end with `return tap(...)`.
  auto tap = [&](Vec2 at, bool alternate = false) {
    tapAt_ = at;
    input.PressPointer(at, alternate);
    phase_ = Phase::TapUp;
    return true;
  };
  switch (step.kind) {
    case K::Wait:
    case K::Frames: {
      // Seconds become a whole number of frames, rounded to the nearest: with a time step of 0.02,
      // 0.5 seconds would be 25 frames. A wait shorter than half a step gives 0 and takes no frame
      // at all.
      framesLeft_ = step.kind == K::Wait ? std::llround(step.seconds / kTimeStep) : step.count;
      phase_ = Phase::Frames;
      if (framesLeft_ == 0) return false;
      // The frame about to run is the first of those asked for.
      --framesLeft_;
      return true;
    }
    case K::Tap: {
      if (!step.atButton) return tap(ToScreen(step.point, w, h));
      // Where a finger would touch the object, whether or not it takes the tap (a locked button).
      SceneObject* o = ShownObject(step.name);
      // Only an object with a RectTransform is accepted, since the tap point comes from its
      // interface geometry.
      if (!o || !o->GetComponent<RectTransform>()) {
        Fail(step, fmt::format("no interface object '{}' is shown", step.name));
        return false;
      }
      return tap(ComputeUiGeometry(*o, w, h).ScreenCenter());
    }
    case K::TapTile:
    case K::RightTapTile:
    case K::HoldTile: {
      if (!hooks_.tilePoint) {
        Fail(step, "this game has no board to tap");
        return false;
      }
      auto at = hooks_.tilePoint(step.row, step.column);
      if (!at) {
        Fail(step, fmt::format("no tile at row {}, column {} in scene '{}'", step.row, step.column,
                               engine_.activeSceneName()));
        return false;
      }
      if (step.kind == K::TapTile) return tap(*at);
      if (step.kind == K::HoldTile) {
        // Held as long as a long press takes and a little more, then let go.
        tap(*at);
        // Has to follow the call to tap, which sets the phase to TapUp; HoldUp replaces it so that
        // the release waits for the count.
        framesLeft_ = std::llround(kHoldSeconds / kTimeStep);
        phase_ = Phase::HoldUp;
        return true;
      }
      // The phase stays Next, so a right tap takes one frame and needs no release from here.
      input.PressSecondary(*at);
      return true;
    }
    case K::Press: {
      // The point comes from the hook, so a button it gives no point for fails the step, where tap
      // would still touch the object. A missing hook fails the same way.
      auto at = hooks_.buttonPoint ? hooks_.buttonPoint(step.name) : std::nullopt;
      if (!at) {
        Fail(step, fmt::format("no button '{}' is shown and pressable", step.name));
        return false;
      }
      return tap(*at);
    }
    case K::Click: {
      // Press and release reach the game in the same frame, as a quick tap does when both
      // arrive between two frames.
      std::optional<Vec2> at = ToScreen(step.point, w, h);
      // A click by name has no point of its own, so the one worked out above is replaced by the
      // button's.
      if (step.atButton) at = hooks_.buttonPoint ? hooks_.buttonPoint(step.name) : std::nullopt;
      if (!at) {
        Fail(step, fmt::format("no button '{}' is shown and pressable", step.name));
        return false;
      }
      input.PressPointer(*at);
      input.ReleasePointer(*at);
      return true;
    }
    case K::Down:
      // No release is planned, so the pointer stays down over the following steps until an up
      // step; wait or frames between the two sets how long.
      input.PressPointer(ToScreen(step.point, w, h));
      return true;
    case K::Up:
      if (!input.pointerHeld) {
        Fail(step, "the pointer is not down (a down step comes first)");
        return false;
      }
      input.ReleasePointer(ToScreen(step.point, w, h));
      return true;
    case K::Key:
      // While a text field is being edited, keys other than enter are dropped, but the step still
      // takes its frame.
      if (auto key = KeyFromScriptName(step.name)) {
        // Keys type into a focused text field, as the backends have it; Enter ends the edit.
        if (!input.textInputActive)
          input.PressKey(*key);
        else if (step.name == "enter")
          input.PressEnter();
      } else {
        input.PressBack();
      }
      return true;
    case K::Type:
      if (!hooks_.textFieldFocused || !hooks_.textFieldFocused()) {
        Fail(step, "no text field has the focus (press the field first)");
        return false;
      }
      input.TypeText(step.name);
      return true;
    case K::Focus:
      // As the desktop's focus events would: every component hears of it at once.
      engine_.SetFocus(step.focus);
      // Takes no frame, so a check on the next line sees the state right after the focus change.
      return false;
    case K::Screenshot: {
      std::string name = step.name;
      // The length is tested first because size() - 4 would wrap round for a shorter name and make
      // compare throw. "menu" becomes "menu.png" and "menu.png" stays as it is; the match is
      // case-sensitive.
      if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) name += ".png";
      std::filesystem::path file = shotDir_ / name;
      std::string error;
      if (!hooks_.screenshot) {
        Fail(step, "this backend cannot take screenshots");
        return false;
      }
      std::error_code ec;
      // A folder that already exists is not an error. With an empty shotDir_ nothing is created
      // and the file path is the bare name.
      if (!shotDir_.empty()) std::filesystem::create_directories(shotDir_, ec);
      if (ec) {
        Fail(step, fmt::format("cannot create {}: {}", shotDir_.string(), ec.message()));
        return false;
      }
      if (!hooks_.screenshot(file, error)) {
        Fail(step, error.empty() ? "the screenshot could not be written" : error);
        return false;
      }
      // Reached only after the hook reported success, so the list holds no shot that failed.
      shots_.push_back(file);
      LogInfo("screenshot {}", file.string());
      return false;
    }
    case K::LoadScene:
      if (!engine_.HasScene(step.name)) {
        Fail(step, fmt::format("there is no scene '{}'", step.name));
        return false;
      }
      engine_.LoadScene(step.name);
      // One frame runs after the load because the step returns true; with no frames left to count,
      // the following call goes straight to the next step.
      framesLeft_ = 0;
      phase_ = Phase::Frames;
      return true;
    case K::Solve:
      if (!hooks_.nextSolutionTap) {
        Fail(step, "this game has no solver");
        return false;
      }
      if (!hooks_.levelShown || !hooks_.levelShown()) {
        Fail(step, fmt::format("no level is being played (the scene is '{}')", engine_.activeSceneName()));
        return false;
      }
      // Both are reset for each solve step, so a second one in the same script starts with the
      // full frame limit.
      solveTapped_ = false;
      solveFrames_ = 0;
      phase_ = Phase::Solve;
      return false;
    case K::ExpectScene:
      if (engine_.activeSceneName() != step.name) {
        Fail(step, fmt::format("the scene is '{}'", engine_.activeSceneName()));
      }
      return false;
    case K::ExpectTile: {
      const auto tile = hooks_.tileState ? hooks_.tileState(step.row, step.column) : std::nullopt;
      if (!tile) {
        Fail(step, fmt::format("no tile at row {}, column {}", step.row, step.column));
        return false;
      }
      const auto [angle, locked] = *tile;
      // The step's name holds either one of these two words or an angle, so a line checks the lock
      // or the turn, not both.
      if (step.name == "locked" || step.name == "unlocked") {
        if (locked != (step.name == "locked")) Fail(step, locked ? "the tile is locked" : "the tile is unlocked");
      } else if (std::to_string(angle) != step.name) {
        Fail(step, fmt::format("the tile is at {} degrees", angle));
      }
      return false;
    }
    case K::ExpectDialog: {
      if (!hooks_.currentDialog) {
        Fail(step, "this game has no dialogs");
        return false;
      }
      std::string shown = hooks_.currentDialog();
      if (shown != step.name) Fail(step, fmt::format("the dialog shown is '{}'", shown));
      return false;
    }
    case K::ExpectShown:
      if (!ShownObject(step.name)) Fail(step, fmt::format("nothing named '{}' is shown", step.name));
      return false;
    case K::ExpectHidden:
      // Also passes when no object has this name at all, not just when one is hidden.
      if (ShownObject(step.name)) Fail(step, fmt::format("'{}' is shown", step.name));
      return false;
    case K::ExpectText: {
      SceneObject* o = ShownObject(step.name);
      // The Text has to sit on the found object itself; its children are not searched.
      const Text* text = o ? o->GetComponent<Text>() : nullptr;
      if (!text)
        Fail(step, fmt::format("no text named '{}' is shown", step.name));
      else if (OnOneLine(text->text) != step.expected)
        Fail(step, fmt::format("'{}' shows '{}'", step.name, text->text));
      return false;
    }
    case K::ExpectLocked:
      if (!hooks_.buttonLocked || !hooks_.buttonLocked(step.name))
        Fail(step, fmt::format("no button '{}' is shown and locked", step.name));
      return false;
    case K::ExpectTextsFit: {
      // Builds a draw list of its own from the scene as it stands, so what is judged is the text
      // as it would be drawn at this size. Texts that are empty, disabled or fully transparent do
      // not get into the list and are not checked. All misfits are gathered into one failure, so a
      // single run names every one.
      DrawList frame;
      BuildDrawList(engine_, w, h, frame);
      const std::vector<TextFitFault> faults =
          TextsThatDoNotFit(frame, TextMeasurer::Current(), LegibleTextPixels(w, h));
      if (!faults.empty()) {
        std::string told;
        for (const TextFitFault& f : faults)
          told += fmt::format("\n  {} \"{}\": {}", f.owner, OnOneLine(f.text), f.what);
        Fail(step, fmt::format("texts that do not fit at {} x {}:{}", w, h, told));
      }
      return false;
    }
    case K::ExpectFocus: {
      const EventSystem* events = EventSystem::Find(engine_);
      const Button* focused = events ? events->keyFocus() : nullptr;
      // With no EventSystem or no focused button the name is "none", so "expect-focus none" checks
      // that nothing has the keyboard focus.
      const std::string shown = focused ? focused->object()->name() : "none";
      if (shown != step.name) Fail(step, fmt::format("the keyboard focus is on '{}'", shown));
      return false;
    }
  }
  return false;
}

}  // namespace gh
