#pragma once
// The browser frontend: the page's canvas, its fonts, Web Audio and the page services,
// and the main loop, one engine step per animation frame of the browser.
//
// One frame: the page's events since the last one have become this frame's input
// (touch is the primary pointer, a mouse works the same way; Escape and the browser's
// back navigation are the back key; typed text goes to the focused field; the page
// hidden or shown is the focus and pause events); the engine steps, and at its draw
// point the scene's draw list is built and drawn on the canvas, unless it would look
// exactly like the frame on screen. The canvas is the page's size in device pixels.
//
// At rest (half a second of frames that drew nothing, and no input) the game asks for no
// animation frames: it steps on a timer when the engine has something due (a routine's
// wait, the level clock's next second) and otherwise once a second at most, so the
// browser makes no frames either; the first input, or two frames in a row that draw,
// bring back a step at every animation frame.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/draw_list.h"
#include "platform/image.h"
#include "platform/script.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_renderer.h"

namespace gh {
class Engine;
}

namespace gh::web {

// The page services: the browser's language, network state, screen wake lock,
// opening addresses in a new tab, the share sheet where the browser has one.
class WebDevice : public Device {
 public:
  explicit WebDevice(std::optional<LanguageId> languageOverride);
  LanguageId SystemLanguage() const override { return language_; }
  NetworkReachability InternetReachability() const override;
  int ScreenWidth() const override { return width; }
  int ScreenHeight() const override { return height; }
  void SetNeverSleep(bool neverSleep) override;
  void SetLevelInPlay(bool inPlay) override;
  void Vibrate(int milliseconds) override;
  void SetThemeColor(Color color) override;
  void Quit() override;
  void OpenUrl(const std::string& url) override;
  void Share(const std::string& file, const std::string& subject, const std::string& text) override;
  void ShareText(const std::string& text) override;
  Image CaptureScreen(int x, int y, int w, int h) const override;

  int width = 1080, height = 1920;
  const WebRenderer* renderer = nullptr;

 private:
  LanguageId language_;
};

class WebGame {
 public:
  explicit WebGame(std::optional<LanguageId> language);
  ~WebGame();

  // The script hooks of the program (buttons by name, screenshots through this game),
  // for scripts and for ButtonPoint; set before Start.
  std::function<ScriptHooks()> makeScriptHooks;

  // Installs the services, registers the page's event handlers and starts the loop;
  // returns at once (the browser calls back every frame).
  void Start(Engine& engine, std::optional<Script> script, std::string screenshotDir);
  // A script started on the running game (the page's JavaScript call).
  void RunScript(Script script);
  // The state of the script in the page: "none", "running", "passed" or "failed: why".
  std::string ScriptState() const;
  void PressBack();
  void SetHidden(bool hidden);
  // The game went on in another tab: this one holds still for good, as a hidden page does.
  void Hold();

  // The centre of the interface button `name` in page (CSS) pixels, if it is pressable.
  std::optional<Vec2> ButtonPoint(const std::string& name);
  // The centre of the tile at row, column of the level in play, in page (CSS) pixels.
  std::optional<Vec2> TilePoint(int row, int column);
  // Milliseconds per frame, averaged over `frames`: `drawOnly` draws the frame on screen
  // again (and waits for the canvas to have its pixels); otherwise a whole frame of the
  // game (step, draw list, compare, and drawing when the picture changed).
  double Bench(int frames, bool drawOnly);

  // The pixels the last frame drawn drew again (all of them but for a partial frame).
  long long lastDrawnPixels() const { return renderer_.stats().areaPixels; }

  int width() const { return width_; }
  int height() const { return height_; }
  Image Screenshot();

  // Browser event handlers (static trampolines in the .cpp call these).
  bool multiTouch() const;
  void PointerDown(double cssX, double cssY, bool alternate = false);
  // The secondary button (a right click) went down: it locks a tile, or turns it counter-clockwise
  // in free play.
  void SecondaryDown(double cssX, double cssY);
  void PointerMove(double cssX, double cssY);
  void PointerUp(double cssX, double cssY);
  // Whether the key is the game's (the page must not act on it too).
  bool Key(const char* key, bool repeat, bool shift, bool ctrl);
  void Type(const char* utf8);
  void Resized();
  // The page changed size: drawn again at once, also at rest.
  void PageResized();
  // One turn of the loop: a step of the game, and the next turn asked for.
  void Tick();

 private:
  void Step();
  void Schedule();
  // `frameSeconds`: the frame's length before `dt` was capped (negative: `dt`).
  void Frame(float dt, bool scripted, float frameSeconds = -1);
  void Pause(bool paused);
  std::optional<Vec2> ToPage(std::optional<Vec2> drawable) const;
  void Draw();
  Vec2 ToDrawable(double cssX, double cssY) const;

  Engine* engine_ = nullptr;
  WebFonts fonts_;
  WebRenderer renderer_{fonts_};
  WebAudioDevice audio_;
  WebDevice device_;
  std::unique_ptr<ScriptRunner> runner_;
  std::string screenshotDir_;
  std::string scriptState_ = "none";
  DrawList building_, shown_;
  std::vector<PixelRect> area_;  // what this frame draws again, when not all
  bool forceRedraw_ = true;
  bool drewOnce_ = false;
  bool paused_ = false;
  bool held_ = false;  // Hold(): paused whatever the page's visibility
  double lastTick_ = 0;
  int width_ = 1, height_ = 1;
  bool pointerHeld_ = false;
  bool textInput_ = false;
  bool drewThisFrame_ = false;
  bool wordsOnly_ = false;     // this frame changed only the words of texts
  bool inputPending_ = false;  // page input since the last step
  int restingFrames_ = 0;      // steps in a row that drew nothing
  int drawnInRow_ = 0;         // steps in a row that drew
  bool resting_ = false;       // the loop runs on the slow timer
  long frameRequest_ = 0;      // the animation frame asked for, if any
  long restTimer_ = 0;         // the rest step's timer, if any
  void Wake();
};

}  // namespace gh::web
