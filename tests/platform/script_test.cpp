/*
 * Tests the script language from text to played frames. ParseScript and LoadScript turn text into
 * steps or an error that names the file; ScriptRunner then plays the steps against an Engine, with
 * BeforeFrame before and AfterFrame after an engine step. The InputProbe component writes one text
 * line a frame about the input it sees, and the tests read those lines to tell what reached the
 * game and in which frame. What belongs to a game, such as tiles, buttons, dialogs, solving and
 * taking screenshots, comes in through ScriptHooks, which the tests fill with small lambdas.
 */
#include "platform/script.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/png.h"
#include "platform/ui.h"

namespace gh {
namespace {

TEST(ScriptParse, EveryStepWithCommentsAndBlankLines) {
  ScriptParseError err;
  auto s = ParseScript(
      "# a run\n\nwait 0.5\nframes 3\ntap 540 960  # middle\ntap-tile 1 2\npress PlayButton\n"
      "key escape\nscreenshot start-1\nload-scene StartScene\nsolve\nexpect-scene Building0\n"
      "expect-dialog none\r\nfocus lost\nfocus gained\nexpect-locked ShopFreeHearts\n",
      "t.script", &err);
  ASSERT_TRUE(s) << err.message;
  ASSERT_EQ(s->steps.size(), 14u);
  using K = ScriptStep::Kind;
  EXPECT_EQ(s->steps[0].kind, K::Wait);
  EXPECT_EQ(s->steps[0].seconds, 0.5);
  EXPECT_EQ(s->steps[0].line, 3);
  EXPECT_EQ(s->steps[1].count, 3);
  EXPECT_EQ(s->steps[2].point, (Vec2{540, 960}));
  // The step's text ends before the comment and the blanks in front of it; failure messages quote
  // this text.
  EXPECT_EQ(s->steps[2].text, "tap 540 960");
  EXPECT_EQ(s->steps[3].row, 1);
  EXPECT_EQ(s->steps[3].column, 2);
  EXPECT_EQ(s->steps[4].name, "PlayButton");
  EXPECT_EQ(s->steps[6].name, "start-1");
  EXPECT_EQ(s->steps[8].kind, K::Solve);
  EXPECT_EQ(s->steps[10].name, "none");
  EXPECT_EQ(s->steps[11].kind, K::Focus);
  EXPECT_FALSE(s->steps[11].focus);
  EXPECT_TRUE(s->steps[12].focus);
  EXPECT_EQ(s->steps[13].kind, K::ExpectLocked);
  EXPECT_EQ(s->steps[13].name, "ShopFreeHearts");
}

TEST(ScriptParse, BadLinesAreNamedWithTheirLine) {
  struct Case {
    const char* line;
    const char* says;
  };
  // Each says is a part of the message and need not be the whole. Several values sit close to what
  // is accepted: 1081 is one past the right edge at 1080, and 1s begins with a good number, so a
  // parser that stops at the first bad character would let it through. nan needs its own refusal,
  // since x < 0 is false for it and a plain range check would pass it.
  const Case cases[] = {
      {"jump 3", "unknown step 'jump'"},
      {"wait", "wait needs one number"},
      {"wait -1", "not a number of seconds"},
      {"wait 1s", "not a number of seconds"},
      {"wait nan", "not a number of seconds"},
      {"frames 2.5", "not a whole number"},
      {"tap 1 2 3", "tap needs two numbers, X and Y, or the NAME of a shown object"},
      {"tap 10", "tap needs two numbers, X and Y"},
      {"expect-texts-fit now", "expect-texts-fit needs no arguments"},
      {"tap 1081 5", "outside the 1080 x 1920 reference canvas"},
      {"tap x 5", "must be numbers"},
      {"tap-tile -1 0", "whole numbers from 0"},
      {"right-tap-tile 0 x", "right-tap-tile: ROW and COLUMN must be whole numbers from 0"},
      {"click 1 2 3", "click needs two numbers, X and Y, or a button NAME"},
      {"click", "click needs two numbers"},
      {"down 5", "down needs two numbers"},
      {"up 5 2000", "up: 5 2000 is outside the 1080 x 1920 reference canvas"},
      {"key spacebar", "unknown key 'spacebar' (known: escape, up, down"},
      {"key", "key needs a key name"},
      {"expect-focus", "expect-focus needs one NAME"},
      {"screenshot ../../etc/passwd", "not a plain file name"},
      {"screenshot a/b", "not a plain file name"},
      {"screenshot .hidden", "not a plain file name"},
      {"solve now", "solve needs no arguments"},
      {"press", "press needs one NAME"},
      {"expect-scene A B", "expect-scene needs one NAME"},
      {"focus", "focus needs lost or gained"},
      {"focus away", "'away' is neither lost nor gained"},
      {"expect-hidden", "expect-hidden needs one NAME"},
      {"expect-text Count", "expect-text needs a NAME and the TEXT"},
  };
  for (const auto& c : cases) {
    ScriptParseError err;
    // Puts the bad line third, after a good step and a blank line, so the expected number tells
    // file lines from steps: counted by steps it would be 2.
    auto s = ParseScript(std::string("frames 1\n\n") + c.line + "\nframes 1\n", "bad.script", &err);
    EXPECT_FALSE(s) << c.line;
    EXPECT_EQ(err.line, 3) << c.line;
    EXPECT_NE(err.message.find("bad.script:3: "), std::string::npos) << err.message;
    EXPECT_NE(err.message.find(c.says), std::string::npos) << c.line << " -> " << err.message;
  }
}

TEST(ScriptParse, FilesThatAreNoScriptAreRefusedByName) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "script_files";
  std::filesystem::create_directories(dir);
  const auto nul = dir / "nul.script";
  std::ofstream(nul, std::ios::binary) << std::string("frames 1\nwait 1\0\n", 17);
  struct Case {
    std::filesystem::path file;
    std::string says;
  };
  // /dev/zero never ends, so the loader has to stop at its limit and not read to the end first. It
  // also consists of NUL bytes, yet the length is what gets reported.
  const Case cases[] = {
      {"/nonexistent/dir/x.script", "/nonexistent/dir/x.script: cannot be read"},
      {dir, dir.string() + ": is a directory"},
      {"/dev/zero", "/dev/zero: is longer than 4 MiB"},
      {nul, nul.string() + ":2: holds a NUL byte"},
  };
  for (const Case& c : cases) {
    ScriptParseError err;
    EXPECT_FALSE(LoadScript(c.file, &err)) << c.file;
    EXPECT_NE(err.message.find(c.says), std::string::npos) << err.message;
  }
}

// Records, each frame, what the input said and which scene was active.
std::vector<std::string>* gLog = nullptr;
// Reaches the log through the global because AddComponent builds it without arguments. gLog must
// be set while an engine with a probe is stepping.
class InputProbe : public Component {
 protected:
  void OnFocusChanged(bool hasFocus) override {
    gLog->push_back(fmt::format("{}: focus {}", engine().time().frameCount, hasFocus ? "gained" : "lost"));
  }
  // Builds one line in a fixed order: frame number, time, the input events each with a blank in
  // front, and the scene name last. The tests search for parts such as " down " or take what lies
  // before the last blank, so a change to this layout breaks them.
  void OnFrame() override {
    const Input& in = engine().input();
    std::string e = fmt::format("{}@{:.4f}:", engine().time().frameCount, engine().time().time);
    if (in.pointerDown)
      e +=
          fmt::format(" down {} {}{}", in.pointerPosition.x, in.pointerPosition.y, in.pointerAlternate ? " other" : "");
    if (in.pointerUp) e += fmt::format(" up {} {}", in.pointerPosition.x, in.pointerPosition.y);
    if (in.secondaryDown) e += fmt::format(" secondary {} {}", in.secondaryPosition.x, in.secondaryPosition.y);
    if (in.backPressed) e += " back";
    if (in.enterPressed) e += " enter-text";
    for (Key k : in.keys) e += fmt::format(" key{}", static_cast<int>(k));
    gLog->push_back(e + " " + engine().activeSceneName());
  }
};

class ScriptRunTest : public ::testing::Test {
 protected:
  // The members exist before this body runs and are destroyed after the destructor's body, so gLog
  // never points to a dead log.
  ScriptRunTest() { gLog = &log; }
  ~ScriptRunTest() override { gLog = nullptr; }

  static void Scene(Engine& e) {
    auto* o = e.CreateObject("probe");
    o->AddComponent<InputProbe>();
  }

  // Runs `text` to its end on a fresh engine with a 200 x 400 screen; returns the runner's verdict.
  std::string Run(const std::string& text, ScriptHooks hooks = {}) {
    // The log starts afresh on each call but frames does not; a test that calls Run again and
    // cares about frames sets it back itself.
    log.clear();
    Engine engine;
    engine.RegisterScene("A", Scene);
    engine.RegisterScene("B", Scene);
    engine.LoadSceneNow("A");
    ScriptParseError err;
    auto script = ParseScript(text, "run.script", &err);
    EXPECT_TRUE(script) << err.message;
    ScriptRunner runner(*script, engine, std::move(hooks), shots);
    // The bound keeps a script that never finishes from hanging the test; the check after the loop
    // then reports it.
    for (int guard = 0; guard < 100000; ++guard) {
      // BeforeFrame may use up steps that need no frame and so reach the end of the script, in
      // which case the engine must not be stepped again. 200 x 400 is the screen size the taps are
      // mapped to.
      runner.BeforeFrame(200, 400);
      if (runner.finished()) break;
      engine.Step(ScriptRunner::kTimeStep);
      ++frames;
      runner.AfterFrame();
    }
    EXPECT_TRUE(runner.finished());
    written = runner.screenshots();
    return runner.failed() ? runner.failure() : "ok";
  }

  std::vector<std::string> log;
  int frames = 0;
  std::filesystem::path shots = std::filesystem::path(::testing::TempDir()) / "script_shots";
  std::vector<std::filesystem::path> written;
};

// Each key name reaches the game as its key, one a frame; while a text field has the focus
// the keys type instead, and only enter (ending the edit) reaches it.
TEST_F(ScriptRunTest, KeyStepsDeliverTheirKeys) {
  const std::pair<const char*, Key> names[] = {
      {"up", Key::Up},         {"down", Key::Down},          {"left", Key::Left},   {"right", Key::Right},
      {"tab", Key::Next},      {"shift-tab", Key::Previous}, {"space", Key::Activate}, {"enter", Key::Activate},
      {"h", Key::Hint},        {"r", Key::Restart},          {"l", Key::Lock},      {"u", Key::Undo},
      {"ctrl-z", Key::Undo}};
  std::string text;
  for (const auto& [name, key] : names) text += fmt::format("key {}\n", name);
  // Escape is kept out of the table because it arrives as backPressed and not as an entry in keys;
  // it accounts for the extra line in the size below.
  text += "key escape\n";
  ASSERT_EQ(Run(text), "ok");
  ASSERT_EQ(log.size(), std::size(names) + 1);
  // The blank after the number in the pattern stops key1 from matching key10.
  for (size_t i = 0; i < std::size(names); ++i)
    EXPECT_NE(log[i].find(fmt::format(": key{} ", static_cast<int>(names[i].second))), std::string::npos)
        << names[i].first << ": " << log[i];
  EXPECT_NE(log.back().find(" back"), std::string::npos) << log.back();

  // With a text field focused (the flag the field sets), nothing of the keys but enter.
  class Typing : public Component {
   protected:
    void OnFrame() override { engine().input().textInputActive = true; }
  };
  log.clear();
  Engine engine;
  engine.RegisterScene("A", [](Engine& e) {
    e.CreateObject("probe")->AddComponent<InputProbe>();
    e.CreateObject("field")->AddComponent<Typing>();
  });
  engine.LoadSceneNow("A");
  // This frame lets the field raise the flag before the first key step. Its line is log[0], so key
  // h falls in log[1] and key enter in log[2].
  engine.Step(ScriptRunner::kTimeStep);
  ScriptParseError err;
  auto script = ParseScript("key h\nkey enter\n", "typing.script", &err);
  ASSERT_TRUE(script) << err.message;
  ScriptRunner runner(*script, engine, {}, shots);
  while (!runner.finished()) {
    runner.BeforeFrame(200, 400);
    if (runner.finished()) break;
    engine.Step(ScriptRunner::kTimeStep);
    runner.AfterFrame();
  }
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].find(" key"), std::string::npos) << log[1];
  EXPECT_NE(log[2].find(" enter-text"), std::string::npos) << log[2];
  EXPECT_EQ(log[2].find(" key"), std::string::npos) << log[2];
}

TEST_F(ScriptRunTest, StepsTakeTheirFramesAndTapsMapFromTheReferenceCanvas) {
  EXPECT_EQ(Run("tap 540 960\ntap 0 0\nframes 2\nkey escape\nwait 0.05\nload-scene B\nexpect-scene B\n"), "ok");
  // tap: down, then up a frame later; frames 2; key; wait 0.05 s = 3 frames; the load's frame.
  ASSERT_EQ(frames, 2 + 2 + 2 + 1 + 3 + 1);
  // 540 of 1080 is half of 200 and 960 of 1920 is half of 400, so the canvas centre is the screen
  // centre.
  EXPECT_NE(log[0].find("down 100 200"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("up 100 200"), std::string::npos) << log[1];
  // The 200 x 400 screen is narrower than the reference shape: the reference area is
  // 200 wide and centred vertically, so its corner lies 22.2 pixels down.
  EXPECT_NE(log[2].find("down 0 22.22"), std::string::npos) << log[2];
  EXPECT_NE(log[6].find("back"), std::string::npos) << log[6];
  EXPECT_NE(log.back().find(" B"), std::string::npos) << log.back();
}

TEST_F(ScriptRunTest, ClickDownAndUpSplitOrJoinThePressAndTheRelease) {
  ScriptHooks hooks;
  // Answers in screen pixels: the point comes out as 10 390 in the log, not scaled like the canvas
  // coordinates.
  hooks.buttonPoint = [](const std::string& n) -> std::optional<Vec2> {
    if (n == "Close") return Vec2{10, 390};
    return std::nullopt;
  };
  EXPECT_EQ(Run("click 540 960\ndown 0 960\nframes 2\nup 1080 960\nclick Close\n", hooks), "ok");
  // click: down and up in one frame; down; two frames held; up elsewhere; click at a button.
  ASSERT_EQ(frames, 1 + 1 + 2 + 1 + 1);
  EXPECT_NE(log[0].find("down 100 200 up 100 200"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("down 0 200"), std::string::npos) << log[1];
  EXPECT_EQ(log[1].find(" up "), std::string::npos) << log[1];
  EXPECT_EQ(log[2].find("down"), std::string::npos) << log[2];
  // Lines: click 0, down 1, idle 2 and 3, up 4, click 5. This is the release alone, at the right
  // edge where 1080 maps to 200.
  EXPECT_NE(log[4].find("up 200 200"), std::string::npos) << log[4];
  EXPECT_EQ(log[4].find("down"), std::string::npos) << log[4];
  EXPECT_NE(log[5].find("down 10 390 up 10 390"), std::string::npos) << log[5];

  EXPECT_EQ(Run("up 5 5\n", hooks), "run.script:1: up 5 5: the pointer is not down (a down step comes first)");
  EXPECT_EQ(Run("tap 5 5\nup 5 5\n", hooks),
            "run.script:2: up 5 5: the pointer is not down (a down step comes first)");
  EXPECT_NE(Run("click Open\n", hooks).find("no button 'Open' is shown and pressable"), std::string::npos);
}

TEST_F(ScriptRunTest, TheSameScriptGivesTheSameRun) {
  const char* text = "frames 3\ntap 100 100\nwait 0.5\ntap 1080 1920\nkey escape\nload-scene B\nframes 4\n";
  Run(text);
  auto first = log;
  Run(text);
  EXPECT_EQ(first, log);
  EXPECT_FALSE(first.empty());
}

TEST_F(ScriptRunTest, FailuresNameTheStepAndStopTheRun) {
  struct Case {
    const char* script;
    const char* says;
  };
  // Run is called without hooks here, so steps that depend on the game have nothing to ask and
  // must say so. The rest fail on the engine's own state.
  const Case cases[] = {
      {"frames 1\nexpect-scene B\nframes 50\n", "run.script:2: expect-scene B: the scene is 'A'"},
      {"load-scene Nowhere\n", "run.script:1: load-scene Nowhere: there is no scene 'Nowhere'"},
      {"press Play\n", "no button 'Play' is shown and pressable"},
      {"tap-tile 0 0\n", "this game has no board"},
      {"solve\n", "this game has no solver"},
      {"expect-dialog none\n", "this game has no dialogs"},
      {"type Aurora\n", "run.script:1: type Aurora: no text field has the focus"},
      {"expect-locked Claim\n", "expect-locked Claim: no button 'Claim' is shown and locked"},
  };
  for (const auto& c : cases) {
    std::string verdict = Run(c.script);
    EXPECT_NE(verdict.find(c.says), std::string::npos) << c.script << " -> " << verdict;
    // The first script would play 51 frames if it went on after its failed second line.
    EXPECT_LT(frames, 40) << "the run went on after the failed step: " << c.script;
    frames = 0;
  }
}

TEST_F(ScriptRunTest, GameHooksDriveTilesButtonsAndDialogs) {
  // A 2 x 2 "board" at known points; tile (1, 0) needs two taps, tile (0, 1) one.
  std::vector<std::pair<int, int>> todo = {{1, 0}, {1, 0}, {0, 1}};
  int busyFrames = 0;
  ScriptHooks hooks;
  // The column gives x and the row gives y: tile (1, 0) lies at 50, 150.
  hooks.tilePoint = [](int r, int c) -> std::optional<Vec2> {
    if (r > 1 || c > 1) return std::nullopt;
    return Vec2{50.0f + 100 * c, 50.0f + 100 * r};
  };
  // Hands out the next tap and removes it; an empty answer ends the solve step. The list is
  // captured by reference, so it empties here even though Run gets a copy of the hooks.
  hooks.nextSolutionTap = [&]() -> std::optional<std::pair<int, int>> {
    if (todo.empty()) return std::nullopt;
    auto t = todo.front();
    todo.erase(todo.begin());
    busyFrames = 2;  // the tile turns for a while after each tap
    return t;
  };
  // A call made while the board is busy counts one down. After a tap sets 2, the first call leaves
  // 1 and answers no, the second leaves 0 and answers yes; at 0 the left side answers alone, so
  // the count does not go below 0.
  hooks.boardReady = [&] { return busyFrames == 0 || --busyFrames == 0; };
  hooks.buttonPoint = [](const std::string& n) -> std::optional<Vec2> {
    if (n == "Next") return Vec2{10, 390};
    return std::nullopt;
  };
  hooks.currentDialog = [] { return std::string("LeaveLevel"); };
  hooks.levelShown = [] { return true; };
  hooks.buttonLocked = [](const std::string& n) { return n == "Claim"; };
  EXPECT_EQ(Run("tap-tile 1 1\nsolve\npress Next\nexpect-dialog LeaveLevel\nexpect-locked Claim\n", hooks), "ok");
  std::vector<std::string> downs;
  // Cuts from "down " up to the last blank, which drops the scene name: "down 150 150 A" becomes
  // "down 150 150".
  for (const auto& l : log)
    if (auto p = l.find("down "); p != std::string::npos) downs.push_back(l.substr(p, l.rfind(' ') - p));
  EXPECT_EQ(downs, (std::vector<std::string>{"down 150 150", "down 50 150", "down 50 150", "down 150 50",
                                             "down 10 390"}));
  EXPECT_TRUE(todo.empty());
  EXPECT_NE(Run("tap-tile 2 0\n", hooks).find("tap-tile 2 0: no tile at row 2, column 0"), std::string::npos);
  // right-tap-tile presses the secondary button at the tile's centre; tap-tile the plain press.
  log.clear();
  EXPECT_EQ(Run("right-tap-tile 0 1\ntap-tile 0 1\n", hooks), "ok");
  std::string presses;
  // The secondary presses are gathered before the plain ones, so position 0 below shows that one
  // was found, whatever frame it came in.
  for (const auto& l : log)
    if (auto p = l.find(" secondary "); p != std::string::npos) presses += l.substr(p);
  for (const auto& l : log)
    if (auto p = l.find(" down "); p != std::string::npos) presses += l.substr(p);
  EXPECT_EQ(presses.find(" secondary 150 50"), 0u) << presses;
  EXPECT_NE(presses.find(" down 150 50"), std::string::npos) << presses;
  EXPECT_EQ(presses.find("other"), std::string::npos) << "neither is a Shift+tap: " << presses;
  // First and last occurrence are the same, so the button was pressed in one frame and tap-tile
  // did not press it.
  EXPECT_EQ(presses.find("secondary"), presses.rfind("secondary")) << presses;
  EXPECT_NE(Run("right-tap-tile 2 0\n", hooks).find("no tile at row 2, column 0"), std::string::npos);
  EXPECT_NE(Run("expect-dialog none\n", hooks).find("the dialog shown is 'LeaveLevel'"), std::string::npos);
  EXPECT_NE(Run("expect-locked Next\n", hooks).find("no button 'Next' is shown and locked"), std::string::npos);
}

TEST_F(ScriptRunTest, ShownHiddenAndTextChecksSeeWhatIsShown) {
  // A text shown in a shown panel, an object below a hidden one, and a text of several words.
  Engine engine;
  engine.RegisterScene("S", [](Engine& e) {
    SceneObject* panel = e.CreateObject("Panel");
    e.CreateObject("Count", panel)->AddComponent<Text>()->text = "4";
    e.CreateObject("Title", panel)->AddComponent<Text>()->text = "Level  2";
    e.CreateObject("Lines", panel)->AddComponent<Text>()->text = "No hearts\nNext in 1:05\r\nSoon";
    SceneObject* hidden = e.CreateObject("Hidden");
    e.CreateObject("Inside", hidden);
    // Inside keeps its own active flag; it is hidden through its parent.
    hidden->SetActive(false);
  });
  engine.LoadSceneNow("S");
  auto run = [&engine](const std::string& text) {
    ScriptParseError err;
    auto script = ParseScript(text, "run.script", &err);
    EXPECT_TRUE(script) << err.message;
    ScriptRunner runner(*script, engine, {}, {});
    // These checks take no frame: one BeforeFrame has to run the whole script, and the engine is
    // not stepped.
    runner.BeforeFrame(200, 400);
    EXPECT_TRUE(runner.finished()) << text;
    return runner.failed() ? runner.failure() : std::string("ok");
  };
  EXPECT_EQ(run("expect-shown Count\nexpect-hidden Inside\nexpect-hidden Nowhere\nexpect-text Count 4\n"), "ok");
  // A text of several lines reads as one, each line break a blank.
  EXPECT_EQ(run("expect-text Lines No hearts Next in 1:05 Soon\n"), "ok");
  struct Case {
    const char* script;
    const char* says;
  };
  // Blanks are compared as they are, so one blank does not match the two in Title, and the whole
  // text must match, so leaving out Soon fails. The message quotes the text with its own line
  // break. Panel is shown but has no text of its own.
  const Case cases[] = {
      {"expect-text Count 5\n", "expect-text Count 5: 'Count' shows '4'"},
      {"expect-text Title Level 2\n", "'Title' shows 'Level  2'"},
      {"expect-text Panel 4\n", "no text named 'Panel' is shown"},
      {"expect-text Lines No hearts Next in 1:05\n", "'Lines' shows 'No hearts\nNext in 1:05"},
      {"expect-text Inside x\n", "no text named 'Inside' is shown"},
      {"expect-hidden Count\n", "expect-hidden Count: 'Count' is shown"},
      {"expect-shown Inside\n", "nothing named 'Inside' is shown"},
  };
  for (const auto& c : cases) {
    std::string verdict = run(c.script);
    EXPECT_NE(verdict.find(c.says), std::string::npos) << c.script << " -> " << verdict;
  }
}

// `tap NAME` touches the middle of a shown interface object, even a button that takes no tap;
// `expect-texts-fit` reads the frame as drawn and names every text that does not fit.
TEST_F(ScriptRunTest, TapAtAnObjectAndTextsThatFit) {
  Engine engine;
  engine.RegisterScene("S", [](Engine& e) {
    SceneObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    SceneObject* locked = e.CreateObject("Locked", canvas);
    locked->AddComponent<RectTransform>()->SetFixed({0.5f, 0.5f}, {200, 100}, {0, -400});
    // Takes no press, so a tap on it shows that the step goes by the object's rectangle and not by
    // what is pressable.
    locked->AddComponent<Button>()->interactable = false;
    SceneObject* caption = e.CreateObject("Caption", locked);
    caption->AddComponent<RectTransform>()->SetFixed({0.5f, 0.5f}, {200, 100}, {});
    caption->AddComponent<Text>()->text = "Go";
    e.CreateObject("probe")->AddComponent<InputProbe>();
  });
  engine.LoadSceneNow("S");
  auto run = [&](const std::string& text) {
    log.clear();
    ScriptParseError err;
    auto script = ParseScript(text, "run.script", &err);
    EXPECT_TRUE(script) << err.message;
    ScriptRunner runner(*script, engine, {}, {});
    for (int guard = 0; guard < 100 && !runner.finished(); ++guard) {
      runner.BeforeFrame(540, 960);
      if (runner.finished()) break;
      engine.Step(ScriptRunner::kTimeStep);
      runner.AfterFrame();
    }
    return runner.failed() ? runner.failure() : std::string("ok");
  };
  // 400 units below the middle of a 1080 x 1920 canvas drawn at half size: 200 px under 480.
  EXPECT_EQ(run("tap Locked\n"), "ok");
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const std::string& l) { return l.find("down 270 680") != std::string::npos; }),
            log.end());
  EXPECT_NE(run("tap Nothing\n").find("no interface object 'Nothing' is shown"), std::string::npos);
  // The check reads what was drawn, so a frame has to be played first.
  EXPECT_EQ(run("frames 1\nexpect-texts-fit\n"), "ok");
  // One long word without a blank: there is no place to break it within the 200 units of the
  // caption.
  engine.FindObject("Caption")->GetComponent<Text>()->text = "Gooooooooooooooooooooooooooooooo";
  const std::string verdict = run("frames 1\nexpect-texts-fit\n");
  EXPECT_NE(verdict.find("texts that do not fit at 540 x 960"), std::string::npos) << verdict;
  EXPECT_NE(verdict.find("Caption \"Goooo"), std::string::npos) << verdict;
  EXPECT_NE(verdict.find("a word does not fit"), std::string::npos) << verdict;
}

TEST_F(ScriptRunTest, ASolveThatNeverEndsFails) {
  ScriptHooks hooks;
  hooks.tilePoint = [](int, int) { return std::optional<Vec2>(Vec2{1, 1}); };
  // There is always another tap, so solve can end just by the runner's own limit. That has to come
  // before the 100000 frames Run allows, or Run would report the script as unfinished.
  hooks.nextSolutionTap = [] { return std::optional<std::pair<int, int>>({0, 0}); };
  hooks.levelShown = [] { return true; };
  EXPECT_NE(Run("solve\n", hooks).find("not solved within"), std::string::npos);
}

TEST_F(ScriptRunTest, SolveAndTypeFailWhereThereIsNothingToSolveOrTypeInto) {
  ScriptHooks hooks;
  bool level = false, field = false;
  hooks.tilePoint = [](int, int) { return std::optional<Vec2>(Vec2{1, 1}); };
  hooks.nextSolutionTap = [] { return std::optional<std::pair<int, int>>(); };
  hooks.levelShown = [&] { return level; };
  hooks.textFieldFocused = [&] { return field; };
  // nextSolutionTap has nothing to offer, which alone would look like a solved board; levelShown
  // being false is what makes this a failure.
  EXPECT_EQ(Run("frames 1\nsolve\n", hooks), "run.script:2: solve: no level is being played (the scene is 'A')");
  EXPECT_NE(Run("type Aurora\n", hooks).find("type Aurora: no text field has the focus"), std::string::npos);
  level = field = true;
  EXPECT_EQ(Run("solve\ntype Aurora\n", hooks), "ok");
}

TEST_F(ScriptRunTest, FocusStepsReachEveryComponentBetweenFrames) {
  EXPECT_EQ(Run("frames 2\nfocus lost\nframes 1\nfocus gained\nfocus lost\n"), "ok");
  std::vector<std::string> focus;
  for (const auto& l : log)
    if (l.find("focus") != std::string::npos) focus.push_back(l);
  // The number is the frame count when the call came: the last two steps share 3, so focus steps
  // use up no frame, and just the 2 + 1 idle frames are counted.
  EXPECT_EQ(focus, (std::vector<std::string>{"2: focus lost", "3: focus gained", "3: focus lost"}));
  EXPECT_EQ(frames, 3);
}

TEST_F(ScriptRunTest, ScreenshotsGoIntoTheFolderUnderTheirName) {
  // Files of an earlier run would let the ReadPng check pass without a new write.
  std::filesystem::remove_all(shots);
  ScriptHooks hooks;
  hooks.screenshot = [](const std::filesystem::path& file, std::string&) {
    return WritePng(file.string(), Image(4, 4, Rgba{1, 2, 3, 255}));
  };
  EXPECT_EQ(Run("frames 1\nscreenshot first\nscreenshot second.png\n", hooks), "ok");
  ASSERT_EQ(written.size(), 2u);
  // The extension is added when the name has none and is not doubled when it has.
  EXPECT_EQ(written[0], shots / "first.png");
  EXPECT_EQ(written[1], shots / "second.png");
  EXPECT_TRUE(ReadPng((shots / "first.png").string()));
  hooks.screenshot = [](const std::filesystem::path&, std::string& e) {
    e = "disk full";
    return false;
  };
  EXPECT_NE(Run("screenshot x\n", hooks).find("screenshot x: disk full"), std::string::npos);
}

}  // namespace
}  // namespace gh
