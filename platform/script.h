#pragma once
// Scripted play: a text file of input steps, one a line, that drives the game without
// a person. The runner feeds the steps to the engine frame by frame with a fixed time
// step, so the same script gives the same run on any machine.
//
//   # comments and blank lines are skipped
//   wait 1.5            frames 10
//   tap 540 960         (reference-canvas pixels, 1080 x 1920, top-left origin)
//   tap-tile 0 1        press PlayButton        key escape
//   screenshot start    load-scene StartScene   solve
//   expect-scene Building0                      expect-dialog none
//   focus lost          focus gained            expect-locked ShopFreeHearts
//   click 540 960       click DialogClose       down 540 960    up 540 960
//   expect-texts-fit
//
// The format is documented in docs/scripts.md. Steps that know the game (tap-tile,
// solve, expect-dialog, press) go through hooks the game registers; the runner itself
// knows only the engine.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace gh {

class Engine;
class SceneObject;

struct ScriptStep {
  enum class Kind {
    Wait,
    Frames,
    Tap,
    TapTile,
    Press,
    Key,
    Type,
    Screenshot,
    LoadScene,
    Solve,
    ExpectScene,
    ExpectDialog,
    ExpectShown,
    ExpectHidden,
    ExpectText,
    Focus,
    ExpectLocked,
    Click,
    Down,
    Up,
    ExpectFocus,
    ExpectTile,
    RightTapTile,
    HoldTile,
    ExpectTextsFit
  };
  Kind kind = Kind::Frames;
  int line = 0;          // 1-based line in the file
  std::string text;      // the line as written, trimmed (for messages)
  double seconds = 0;    // wait
  int64_t count = 0;     // frames
  Vec2 point;            // tap, click, down, up, in reference pixels
  bool atButton = false;    // click, tap: at the object `name`, not at `point`
  int row = 0, column = 0;  // tap-tile, right-tap-tile, hold-tile, expect-tile
  std::string name;      // press, key, type (the text), screenshot, load-scene, expect-scene, expect-dialog,
                         // expect-shown, expect-hidden, expect-text (the object), expect-locked, expect-focus
  std::string expected;  // expect-text: the text
  bool focus = false;    // focus: gained (true) or lost (false)
};

struct Script {
  std::string source;  // file name for messages
  std::vector<ScriptStep> steps;
};

struct ScriptParseError {
  int line = 0;
  std::string message;  // "line 3: tap needs two numbers, X and Y"
};

// Parses a whole script; the first bad line gives an error naming it.
std::optional<Script> ParseScript(const std::string& text, const std::string& source, ScriptParseError* error);
// Reads and parses a script file. A directory, a file that cannot be read, one longer than
// kMaxScriptBytes (an endless device among them) or one holding a NUL byte is refused,
// naming the file.
std::optional<Script> LoadScript(const std::filesystem::path& file, ScriptParseError* error);
inline constexpr size_t kMaxScriptBytes = 4 << 20;

// The reference canvas that `tap X Y` is written in.
inline constexpr float kReferenceWidth = 1080;
inline constexpr float kReferenceHeight = 1920;

struct ScriptHooks {
  // Screen point (drawable pixels) of the centre of the tile at row, column on the
  // current level; nothing when there is no such tile.
  std::function<std::optional<Vec2>(int row, int column)> tilePoint;
  // The next tile to tap on the way to the current level's solution, as (row, column);
  // nothing when every tile is at its solution angle. Asked again after each tap.
  std::function<std::optional<std::pair<int, int>>()> nextSolutionTap;
  // The tile at row, column of the current level: its angle (whole degrees in [0, 360)) and
  // whether it is locked; nothing when there is no such tile.
  std::function<std::optional<std::pair<int, bool>>(int row, int column)> tileState;
  // False while the board cannot take a tap yet (a tile is still turning).
  std::function<bool()> boardReady;
  // True while a level is being played; `solve` fails outside one (and when this is empty).
  std::function<bool()> levelShown;
  // True while a text field has the focus; `type` fails otherwise (and when this is empty).
  std::function<bool()> textFieldFocused;
  // The kind of dialog shown, or "none".
  std::function<std::string()> currentDialog;
  // Screen point of the interface button named `name` when it is shown and can be
  // pressed; nothing otherwise.
  std::function<std::optional<Vec2>(const std::string& name)> buttonPoint;
  // True when a button named `name` is shown on a drawn canvas but cannot be pressed
  // (it is not interactable).
  std::function<bool(const std::string& name)> buttonLocked;
  // Reference pixels to screen pixels; when empty, the interface's rule: the
  // 1080 x 1920 area scaled by min(width / 1080, height / 1920), centred on the screen.
  std::function<Vec2(Vec2 reference, int screenWidth, int screenHeight)> referenceToScreen;
  // Writes a PNG of the frame last drawn; false (with a reason) when it could not.
  std::function<bool(const std::filesystem::path& file, std::string& error)> screenshot;
};

// Runs a script against an engine. The main loop calls BeforeFrame() before each
// engine step (it puts this frame's input in place) and AfterFrame() once the frame has
// been drawn (screenshots and checks look at that frame).
class ScriptRunner {
 public:
  static constexpr float kTimeStep = 1.0f / 60.0f;
  // How long hold-tile holds the pointer down.
  static constexpr float kHoldSeconds = 0.5f;

  ScriptRunner(Script script, Engine& engine, ScriptHooks hooks, std::filesystem::path screenshotDir);

  void BeforeFrame(int screenWidth, int screenHeight);
  void AfterFrame();

  bool finished() const { return done_ || failed_; }
  bool failed() const { return failed_; }
  // "script.txt:4: tap-tile 9 9: no tile at row 9, column 9"
  const std::string& failure() const { return failure_; }
  // Screenshots written so far.
  const std::vector<std::filesystem::path>& screenshots() const { return shots_; }
  int exitStatus() const { return failed_ ? 1 : 0; }

  // A solve gives up after this many frames without finishing.
  int64_t solveFrameLimit = 60 * 600;

 private:
  enum class Phase { Next, Frames, TapUp, HoldUp, Solve };
  void Fail(const ScriptStep& step, const std::string& reason);
  void Advance(int screenWidth, int screenHeight);  // runs immediate steps up to one that takes frames
  bool StartStep(const ScriptStep& step, int screenWidth, int screenHeight);
  Vec2 ToScreen(Vec2 reference, int w, int h) const;
  SceneObject* ShownObject(const std::string& name) const;

  Script script_;
  Engine& engine_;
  ScriptHooks hooks_;
  std::filesystem::path shotDir_;
  size_t next_ = 0;
  Phase phase_ = Phase::Next;
  int64_t framesLeft_ = 0;
  Vec2 tapAt_;
  bool solveTapped_ = false;
  int64_t solveFrames_ = 0;
  const ScriptStep* current_ = nullptr;
  bool done_ = false;
  bool failed_ = false;
  std::string failure_;
  std::vector<std::filesystem::path> shots_;
};

}  // namespace gh
