#include "platform/web/web_game.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/web/web_js.h"

namespace gh::web {
namespace {

constexpr const char* kCanvas = "#canvas";
// Most time a scripted run spends stepping per animation frame, so the page stays live.
constexpr double kScriptSliceMs = 25;
// At rest: steps in a row that drew nothing before the game counts as resting, and the
// longest it then waits for input before stepping anyway (it wakes sooner for what the
// engine has scheduled or the clock changes). A single frame drawn at rest (a countdown's
// second) does not end it; two in a row (an animation) do.
constexpr int kRestAfterFrames = 30;
constexpr double kRestMaxSeconds = 1.0;
// The longest step of the game: a frame, or a wait at rest (a longer stall, a debugger or
// a page in the background, must not become one giant step).
constexpr double kMaxFrameSeconds = 0.1;

std::optional<long> g_finger;  // the touch that drives the pointer

WebGame& GameOf(void* user) { return *static_cast<WebGame*>(user); }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  WebGame& game = GameOf(user);
  gh_js_audio_unlock();
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        // With multi-touch on, the newest finger drives the pointer (two thumbs tap two
        // tiles in turn); with it off, fingers after the first are ignored until it lifts.
        if (g_finger && !game.multiTouch()) break;
        g_finger = t.identifier;
        game.PointerDown(t.targetX, t.targetY);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        if (g_finger && *g_finger == t.identifier) game.PointerMove(t.targetX, t.targetY);
        break;
      default:  // end or cancel
        if (g_finger && *g_finger == t.identifier) {
          g_finger.reset();
          game.PointerUp(t.targetX, t.targetY);
        }
        break;
    }
  }
  return EM_TRUE;  // no mouse events made up from the touch, no scrolling or zooming
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  WebGame& game = GameOf(user);
  if (g_finger) return EM_TRUE;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      gh_js_audio_unlock();
      // A click with Shift held is the other kind of press; a right click is the secondary one.
      if (e->button == 0) game.PointerDown(e->targetX, e->targetY, e->shiftKey);
      if (e->button == 2) game.SecondaryDown(e->targetX, e->targetY);
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE: game.PointerMove(e->targetX, e->targetY); break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button == 0 || e->button == 2) game.PointerUp(e->targetX, e->targetY);
      break;
    default: break;
  }
  return EM_TRUE;
}

// The playing key of a DOM key press, when it is one (Enter is handled with the text field).
std::optional<gh::Key> PlayingKey(std::string_view key, bool shift, bool ctrl) {
  using gh::Key;
  if (ctrl) return key == "z" || key == "Z" ? std::optional(Key::Undo) : std::nullopt;
  if (key == "ArrowUp") return Key::Up;
  if (key == "ArrowDown") return Key::Down;
  if (key == "ArrowLeft") return Key::Left;
  if (key == "ArrowRight") return Key::Right;
  if (key == "Tab") return shift ? Key::Previous : Key::Next;
  if (key == " ") return Key::Activate;
  if (key == "h" || key == "H") return Key::Hint;
  if (key == "r" || key == "R") return Key::Restart;
  if (key == "l" || key == "L") return Key::Lock;
  if (key == "u" || key == "U") return Key::Undo;
  return std::nullopt;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* user) {
  gh_js_audio_unlock();
  return GameOf(user).Key(e->key, e->repeat, e->shiftKey, e->ctrlKey || e->metaKey);
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
  GameOf(user).PageResized();
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  GameOf(user).SetHidden(e->hidden);
  return EM_FALSE;
}

EM_BOOL OnAnimationFrame(double, void* user) {
  GameOf(user).Tick();
  return EM_FALSE;  // the next one is asked for by the tick
}

void OnRestTimer(void* user) { GameOf(user).Tick(); }

}  // namespace

WebDevice::WebDevice(std::optional<LanguageId> languageOverride) {
  if (languageOverride) {
    language_ = *languageOverride;
  } else {
    char* locale = gh_js_language();
    language_ = LanguageFromLocale(locale ? locale : "");
    std::free(locale);
  }
}

NetworkReachability WebDevice::InternetReachability() const {
  return gh_js_online() ? NetworkReachability::ViaLocalArea : NetworkReachability::NotReachable;
}

// The screen is held awake (the Screen Wake Lock, where the browser has it) while a level
// is played and the game asks for it.
void WebDevice::SetNeverSleep(bool neverSleep) {
  Device::SetNeverSleep(neverSleep);
  gh_js_keep_awake(NeverSleep() && LevelInPlay() ? 1 : 0);
}

void WebDevice::SetLevelInPlay(bool inPlay) {
  Device::SetLevelInPlay(inPlay);
  gh_js_keep_awake(NeverSleep() && LevelInPlay() ? 1 : 0);
}

void WebDevice::Vibrate(int milliseconds) { gh_js_vibrate(milliseconds); }

void WebDevice::SetThemeColor(Color color) {
  Device::SetThemeColor(color);
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  gh_js_theme_color(byte(color.r), byte(color.g), byte(color.b));
}

void WebDevice::Quit() {
  Device::Quit();
  LogInfo("quit requested");
  gh_js_quit();
}

void WebDevice::OpenUrl(const std::string& url) {
  // The same rule as on the desktop: web and mail addresses only, no control characters.
  bool plain = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
  bool known = false;
  for (const char* scheme : {"https://", "http://", "mailto:"})
    known = known || (url.rfind(scheme, 0) == 0 && url.size() > std::strlen(scheme));
  if (!plain || !known) {
    LogWarning("open address refused (not an http, https or mailto address): {}", url);
    return;
  }
  LogInfo("open address: {}", url);
  gh_js_open_url(url.c_str());
}

void WebDevice::Share(const std::string& file, const std::string& subject, const std::string& text) {
  Device::Share(file, subject, text);
  gh_js_share(subject.c_str(), text.c_str());
}

void WebDevice::ShareText(const std::string& text) {
  Device::ShareText(text);
  gh_js_share_text(text.c_str());
}

Image WebDevice::CaptureScreen(int x, int y, int w, int h) const {
  return renderer ? renderer->Capture(x, y, w, h) : Image{};
}

WebGame::WebGame(std::optional<LanguageId> language) : device_(language) {}

WebGame::~WebGame() {
  if (&Device::Current() == &device_) Device::SetCurrent(nullptr);
  if (&AudioDevice::Current() == &audio_) AudioDevice::SetCurrent(nullptr);
  if (&TextMeasurer::Current() == &fonts_) TextMeasurer::SetCurrent(nullptr);
}

void WebGame::Start(Engine& engine, std::optional<Script> script, std::string screenshotDir) {
  engine_ = &engine;
  screenshotDir_ = std::move(screenshotDir);
  TextMeasurer::SetCurrent(&fonts_);
  AudioDevice::SetCurrent(&audio_);
  device_.renderer = &renderer_;
  Device::SetCurrent(&device_);
  Resized();

  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);

  if (script) RunScript(std::move(*script));
  lastTick_ = emscripten_get_now();
  Schedule();
}

// One tick is pending at any time: at the next animation frame while the game moves; while
// it rests, when the engine has something due (a routine's wait, the clock's next second)
// or after kRestMaxSeconds at most, with no animation frames meanwhile. A frame drawn at
// rest is followed by one at the next animation frame, which tells a change from an
// animation (drawing again), unless it changed only the words of texts (the clock's
// second): nothing moved, came or went. Input at rest calls for the frame at once.
void WebGame::Schedule() {
  if (frameRequest_ != 0 || restTimer_ != 0) return;
  const bool settled = !drewThisFrame_ || wordsOnly_;
  const double wait = resting_ && settled ? std::min(engine_->SecondsUntilScheduled(), kRestMaxSeconds) : 0;
  if (wait * 1000 >= 1)
    restTimer_ = emscripten_set_timeout(OnRestTimer, wait * 1000, this);
  else
    frameRequest_ = emscripten_request_animation_frame(OnAnimationFrame, this);
}

void WebGame::RunScript(Script script) {
  runner_ = std::make_unique<ScriptRunner>(std::move(script), *engine_, makeScriptHooks(), screenshotDir_);
  renderer_.rasterBudgetMs = 0;  // a script's screenshots show every sprite made exactly
  scriptState_ = "running";
  LogInfo("script started");
  Wake();
}

std::string WebGame::ScriptState() const { return scriptState_; }

std::optional<Vec2> WebGame::ButtonPoint(const std::string& name) {
  return ToPage(makeScriptHooks().buttonPoint(name));
}

std::optional<Vec2> WebGame::TilePoint(int row, int column) { return ToPage(makeScriptHooks().tilePoint(row, column)); }

std::optional<Vec2> WebGame::ToPage(std::optional<Vec2> at) const {
  if (!at) return std::nullopt;
  const double sx = static_cast<double>(gh_js_canvas_css_width()) / width_;
  const double sy = static_cast<double>(gh_js_canvas_css_height()) / height_;
  return Vec2{static_cast<float>(at->x * sx), static_cast<float>(at->y * sy)};
}

double WebGame::Bench(int frames, bool drawOnly) {
  frames = std::max(1, frames);
  uint8_t pixel[4];
  const double start = emscripten_get_now();
  for (int i = 0; i < frames; ++i) {
    if (drawOnly) {
      renderer_.Execute(shown_);
      gh_js_capture(0, 0, 1, 1, pixel);  // the canvas has drawn everything once it can be read
    } else {
      Frame(1.0f / 60, false);
    }
  }
  return (emscripten_get_now() - start) / frames;
}

bool WebGame::multiTouch() const { return engine_->input().multiTouchEnabled; }

Vec2 WebGame::ToDrawable(double cssX, double cssY) const {
  const double sx = static_cast<double>(width_) / std::max(1, gh_js_canvas_css_width());
  const double sy = static_cast<double>(height_) / std::max(1, gh_js_canvas_css_height());
  return {static_cast<float>(cssX * sx), static_cast<float>(cssY * sy)};
}

// A scripted run is driven by its script alone: the page's input must not change it.
void WebGame::PointerDown(double x, double y, bool alternate) {
  if (runner_) return;
  Wake();
  pointerHeld_ = true;
  engine_->input().PressPointer(ToDrawable(x, y), alternate);
}

void WebGame::SecondaryDown(double x, double y) {
  if (runner_) return;
  Wake();
  engine_->input().PressSecondary(ToDrawable(x, y));
}

void WebGame::PointerMove(double x, double y) {
  if (runner_) return;
  Wake();
  engine_->input().MovePointer(ToDrawable(x, y));
}

void WebGame::PointerUp(double x, double y) {
  if (runner_ || !pointerHeld_) return;
  Wake();
  pointerHeld_ = false;
  engine_->input().ReleasePointer(ToDrawable(x, y));
}

void WebGame::PressBack() {
  if (runner_) return;
  Wake();
  engine_->input().PressBack();
}

bool WebGame::Key(const char* key, bool repeat, bool shift, bool ctrl) {
  Input& input = engine_->input();
  const bool back = std::strcmp(key, "Escape") == 0;
  const bool erase = std::strcmp(key, "Backspace") == 0, enter = std::strcmp(key, "Enter") == 0;
  if (runner_) return back || erase;
  Wake();
  if (back) {
    if (!repeat) input.PressBack();
  } else if (erase) {
    if (input.textInputActive) input.PressBackspace();
  } else if (enter) {
    if (input.textInputActive) input.PressEnter();
    else input.PressKey(gh::Key::Activate);
  } else if (auto playing = input.textInputActive ? std::nullopt : PlayingKey(key, shift, ctrl)) {
    input.PressKey(*playing);  // and the page does not scroll, move the focus or reload
  } else if (input.textInputActive && !gh_js_text_input_focused()) {
    // Typing lands in the page's text input when it has the focus; here only when not.
    size_t pos = 0;
    std::string_view k(key);
    NextCodePoint(k, pos);
    if (k.empty() || pos != k.size()) return false;  // a named key such as "Shift"
    input.TypeText(k);
    return true;
  } else {
    return false;
  }
  return true;  // Backspace must not navigate, Enter must not submit anything
}

void WebGame::Type(const char* utf8) {
  if (runner_ || !utf8 || !engine_->input().textInputActive) return;
  Wake();
  engine_->input().TypeText(utf8);
}

void WebGame::Hold() {
  if (!paused_) Pause(true);
  held_ = true;
}

void WebGame::SetHidden(bool hidden) {
  if (held_ || runner_ || hidden == paused_) return;
  Pause(hidden);
}

void WebGame::Pause(bool paused) {
  paused_ = paused;
  // A hidden page has lost the player's attention: focus first, then the pause.
  if (paused) {
    engine_->SetFocus(false);
    audio_.SetPaused(true);
    engine_->SetApplicationPaused(true);
  } else {
    audio_.SetPaused(false);
    engine_->SetApplicationPaused(false);
    engine_->SetFocus(true);
    lastTick_ = emscripten_get_now();
    Wake();
  }
}

void WebGame::PageResized() {
  Resized();
  Wake();
}

void WebGame::Resized() {
  const double ratio = gh_js_pixel_ratio();
  const int w = std::max(1, static_cast<int>(std::lround(gh_js_canvas_css_width() * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(gh_js_canvas_css_height() * ratio)));
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  device_.width = w;
  device_.height = h;
  forceRedraw_ = true;
}

void WebGame::Draw() {
  building_.Clear();
  BuildDrawList(*engine_, width_, height_, building_);
  building_.width = width_;
  building_.height = height_;
  const bool steady = !forceRedraw_ && !renderer_.incomplete();
  if (steady && SameDrawList(building_, shown_)) return;
  // The canvas keeps its picture: a frame that changes a part of it draws only that part
  // (a canvas clip leaves every pixel inside as a whole redraw makes it).
  area_.clear();
  if (steady && drewOnce_) {
    wordsOnly_ = OnlyWordsDiffer(shown_, building_);
    area_ = ChangedArea(shown_, building_);
    long long pixels = 0;
    for (const PixelRect& r : area_) pixels += r.area();
    if (pixels * 5 > static_cast<long long>(width_) * height_ * 3) area_.clear();
  }
  renderer_.Execute(building_, area_.empty() ? nullptr : &area_);
  std::swap(building_, shown_);
  forceRedraw_ = false;
  drewThisFrame_ = true;
  if (!drewOnce_) {
    drewOnce_ = true;
    LogInfo("first frame drawn {:.0f} ms after the page started", emscripten_get_now());
  }
}

Image WebGame::Screenshot() {
  if (!drewOnce_) return {};
  // The canvas holds the frame last drawn (it is drawn only when the picture changes).
  return renderer_.Capture(0, 0, shown_.width, shown_.height);
}

void WebGame::Frame(float dt, bool scripted, float frameSeconds) {
  audio_.Update();
  // The page's prefers-reduced-motion, as it is now (the player may change it at any time).
  if (const bool reduced = gh_js_reduced_motion() != 0; reduced != device_.ReducedMotion()) {
    device_.SetReducedMotion(reduced);
    LogInfo("reduced motion {}", reduced ? "on" : "off");
  }
  engine_->onDraw = [this] { Draw(); };
  drewThisFrame_ = wordsOnly_ = false;
  engine_->Step(dt, frameSeconds);
  // Words changed at rest (the clock) keep the rest as a frame without change does.
  const bool moved = drewThisFrame_ && !(resting_ && wordsOnly_);
  drawnInRow_ = moved ? drawnInRow_ + 1 : 0;
  restingFrames_ = moved ? (resting_ && drawnInRow_ < 2 ? restingFrames_ : 0) : restingFrames_ + 1;
  const bool wantText = engine_->input().textInputActive && !scripted;
  if (wantText != textInput_) {
    textInput_ = wantText;
    gh_js_text_input(wantText ? 1 : 0);
  }
}

// Input while at rest: the time rested passes first, in a step of its own without this
// input (as the frames not made would have passed it), then a step at every animation
// frame again.
void WebGame::Wake() {
  if (resting_) {
    if (restTimer_ != 0) {
      emscripten_clear_timeout(restTimer_);
      restTimer_ = 0;
    }
    if (!paused_ && !runner_) Step();
    resting_ = false;
  }
  inputPending_ = true;
  restingFrames_ = 0;
  Schedule();
}

void WebGame::Tick() {
  frameRequest_ = restTimer_ = 0;
  Step();
  Schedule();
}

void WebGame::Step() {
  Resized();
  const double now = emscripten_get_now();
  if (runner_) {
    // Fixed steps of the script's time step, as many as fit in a slice of this frame.
    while (emscripten_get_now() - now < kScriptSliceMs) {
      runner_->BeforeFrame(width_, height_);
      if (runner_->finished()) break;
      Frame(ScriptRunner::kTimeStep, true);
      runner_->AfterFrame();
    }
    if (runner_->finished()) {
      scriptState_ = runner_->failed() ? "failed: " + runner_->failure() : "passed";
      if (runner_->failed())
        LogError("script failed: {}", runner_->failure());
      else
        for (const auto& shot : runner_->screenshots()) LogInfo("screenshot: {}", shot.string());
      runner_.reset();
      renderer_.rasterBudgetMs = 4;
    }
    lastTick_ = emscripten_get_now();
    return;
  }
  if (paused_) return;
  inputPending_ = false;
  const float frame = std::max(static_cast<float>((now - lastTick_) / 1000.0), 0.0f);
  const double longest = resting_ ? kRestMaxSeconds + kMaxFrameSeconds : kMaxFrameSeconds;
  const float dt = std::clamp(frame, 0.0f, static_cast<float>(longest));
  lastTick_ = now;
  Frame(dt, false, frame);
  // Music is synthesized on the main thread here, one loop between two frames, once the
  // first frame is up; while loops are left to make, the game does not rest.
  bool madeMusic = false;
  if (drewOnce_) {
    const double start = emscripten_get_now();
    madeMusic = MakeNextDeferredClip();
    if (madeMusic) LogInfo("music made in {:.0f} ms", emscripten_get_now() - start);
  }
  resting_ = restingFrames_ >= kRestAfterFrames && !inputPending_ && !pointerHeld_ && !madeMusic;
}

}  // namespace gh::web
