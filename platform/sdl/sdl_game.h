#pragma once
// The desktop frontend: an SDL window (or an offscreen one), its renderer, fonts,
// mixer and device services, and the main loop that feeds events into the engine's
// input, steps the engine and shows the frame.
//
// One frame: events become this frame's input (mouse and the first touch are the
// primary pointer, Escape is the back key, typed text goes to the focused field,
// focus and minimising become the focus and pause events); the engine steps, and at
// its draw point the scene's draw list is built and executed; the frame is presented.
// A frame that would look exactly like the one on screen is not drawn again, so an
// untouched level costs next to nothing; with the software renderer, whose window
// surface keeps the last frame, a frame that changed is drawn again only where it did,
// so a small animation costs its own pixels, not the screen's.

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/draw_list.h"
#include "platform/image.h"
#include "platform/sdl/renderer_choice.h"

namespace gh {
class Engine;
class ScriptRunner;
}  // namespace gh

namespace gh::sdl {

class SdlAudioDevice;
class SdlDevice;
class SdlFonts;
class SdlRenderer;

struct SdlGameOptions {
  // SDL's offscreen video and dummy audio drivers: no display or sound card needed.
  bool headless = false;
  // The window's size in screen coordinates; portrait by default.
  int width = 540;
  int height = 960;
  std::string title = "Gridhaven";
  // SDL's software renderer or a GPU one; by default the GPU one unless OpenGL is a
  // software rasteriser (always the software one when headless).
  RendererRequest renderer = RendererRequest::Automatic;
  std::filesystem::path fontRegular;  // empty: the font in the assets folder
  std::filesystem::path fontBold;
  std::optional<LanguageId> language;  // --language
  // Where the automatic choice of renderer is remembered for the next start (empty: it is
  // not; the software renderer then draws and no driver is read).
  std::filesystem::path rendererMemory;
  // When the process started, for the log line of the first frame presented.
  std::optional<std::chrono::steady_clock::time_point> processStart;
};

// Builds one frame's draw list from the scene (the interface toolkit's BuildDrawList).
using DrawListBuilder = std::function<void(Engine&, int width, int height, DrawList&)>;

class SdlGame {
 public:
  SdlGame();
  ~SdlGame();
  SdlGame(const SdlGame&) = delete;
  SdlGame& operator=(const SdlGame&) = delete;

  // Starts SDL, makes the window and installs the fonts, audio and device services as
  // the current ones. False with error() set when there is no video at all.
  bool Open(const SdlGameOptions& options);
  const std::string& error() const { return error_; }

  // Runs until the game quits. Without a runner: real time, at the display's refresh.
  // With one: fixed steps of the runner's time step, ending with the script, as fast as
  // frames can be made or, when `paced`, one step per refresh (to watch a run, or to
  // measure the game as played); the result is the runner's exit status.
  // In real time, once the screen has not changed for kSettleFrames frames the loop waits
  // for input, for what the engine has scheduled, or a few refreshes at most
  // (kSettlingWaitSeconds; kIdleWaitSeconds once it has been still for kRestAfterSeconds),
  // before the next frame; a wait that runs out with nothing changed is followed by the
  // next wait, not by a frame. A scripted run always steps every frame.
  int Run(Engine& engine, ScriptRunner* runner = nullptr, bool paced = false);
  // One frame of `dt` seconds: events (unless `pumpEvents` is false), step, draw, present.
  // `frameSeconds`: the frame's length before `dt` was capped (negative: `dt`).
  void Frame(Engine& engine, float dt, bool scripted = false, bool pumpEvents = true, float frameSeconds = -1);

  DrawListBuilder buildDrawList;

  // The frame last drawn, read back from the renderer.
  Image Screenshot();
  bool quitRequested() const;
  int drawableWidth() const;
  int drawableHeight() const;
  SDL_Window* window() const { return window_; }
  SDL_Renderer* sdlRenderer() const { return sdlRenderer_; }
  SdlRenderer& renderer() { return *renderer_; }
  SdlFonts& fonts() { return *fonts_; }
  SdlDevice& device() { return *device_; }
  SdlAudioDevice& audio() { return *audio_; }
  const DrawList& lastDrawList() const { return shown_; }

  struct Counters {
    uint64_t frames = 0;     // engine steps
    uint64_t drawn = 0;      // frames drawn and presented
    uint64_t pixelsDrawn = 0;  // the area those frames drew again, in pixels
    uint64_t pixelsKept = 0;   // of those, the pixels copied from the still layer (below)
    uint64_t idleWaits = 0;    // times the loop waited, the screen unchanged, instead of stepping
    uint64_t firstPresentTicks = 0;  // SDL ticks (ms since SDL started) of the first present
  };
  const Counters& counters() const { return counters_; }

  static constexpr int kSettleFrames = 6;
  static constexpr double kSettlingWaitSeconds = 4 / 60.0;  // waits of the first half second at rest
  static constexpr double kRestAfterSeconds = 0.5;
  static constexpr double kIdleWaitSeconds = 0.25;

 private:
  void Pump(Engine& engine, bool scripted);
  void Handle(Engine& engine, const SDL_Event& e, bool scripted);
  void Draw(Engine& engine);
  // Grows `rects` over every stretched picture among the first `end` commands of the list
  // being built that they cut.
  void CoverStretched(std::vector<PixelRect>& rects, size_t end) const;
  // Makes the still layer hold the picture of the list's first commands, as many as have
  // not changed since it was made and at most `same`, wherever this frame changed (drawing
  // what it lacks only when `mayMake`); the number of commands it holds (0: none, the
  // frame is drawn without it).
  size_t KeepStill(size_t same, bool cleared, bool mayMake);
  void Present();
  void SetPaused(Engine& engine, bool paused);
  bool OpenRenderer(const SdlGameOptions& options, bool driverNamed, std::optional<bool> remembered);
  void HearProbe();
  std::chrono::steady_clock::duration RefreshPeriod() const;
  Vec2 WindowToDrawable(float x, float y) const;

  SdlGameOptions options_;
  int eventsThisFrame_ = 0;
  Engine* watching_ = nullptr;  // the engine whose scene loads Run listens to
  bool sceneChanged_ = false;
  std::string error_;
  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  bool vsync_ = false;
  OpenGlProbe probe_;  // reading the OpenGL driver's name once the first frame is shown
  std::string driverKey_;
  std::unique_ptr<SdlFonts> fonts_;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<SdlAudioDevice> audio_;
  std::unique_ptr<SdlDevice> device_;
  DrawList building_, shown_;
  bool drewThisFrame_ = false;
  bool backbufferHolds_ = false;  // the back buffer holds `shown_`
  // The target keeps its picture between frames (the software renderer's window
  // surface), so a frame can be drawn again only where it changed.
  bool keepsPicture_ = false;
  std::vector<PixelRect> changed_;  // this frame's redrawn area; empty: all of it
  // The still layer: the picture of the first commands of the list on screen, those a
  // partial frame did not change (the board under a turning tile), in rectangles where
  // such frames drew. A frame that changes only later commands copies it back and draws
  // just those over it.
  struct StillLayer {
    SDL_Texture* texture = nullptr;
    int textureW = 0, textureH = 0;
    int w = 0, h = 0;  // the screen it holds a picture of
    size_t commands = 0;
    std::vector<PixelRect> valid;
  } still_;
  static constexpr size_t kStillRects = 8;
  size_t lastSame_ = SIZE_MAX;  // the commands the last partial frame left as they were
  bool forceRedraw_ = true;
  // The window's size changes, counted as SDL learns of them (when the renderer lets go of
  // the surface it drew into), not when the loop reads the events: a frame drawn between
  // the two is already a whole frame at the new size, and is not drawn again.
  static int SDLCALL CountSizeChange(void* game, SDL_Event* e);
  uint64_t sizeChanges_ = 0, sizeChangesDrawn_ = 0;
  bool exposed_ = false;  // the window asks for its picture, which the surface holds
  bool quit_ = false;
  bool paused_ = false;
  bool textInput_ = false;
  std::optional<SDL_FingerID> finger_;
  Counters counters_;
};

}  // namespace gh::sdl
