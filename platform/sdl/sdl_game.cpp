#include "platform/sdl/sdl_game.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/script.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sprite_art.h"

namespace gh::sdl {
namespace {

std::filesystem::path FindFont(const std::filesystem::path& given, const char* file) {
  if (!given.empty()) return given;
  for (const auto& dir : {AssetsDir() / "fonts", std::filesystem::path("/usr/share/fonts/truetype/dejavu")}) {
    std::error_code ec;
    if (std::filesystem::exists(dir / file, ec)) return dir / file;
  }
  return AssetsDir() / "fonts" / file;
}

void SetWindowIcon(SDL_Window* window) {
  auto logo = ResolveSprite("Logo", "", 0);
  if (!logo) return;
  Image img = RenderSpriteArt(*logo, 64, 64);
  if (img.empty()) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.pixels.data(), img.width, img.height, 32, img.width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(window, s);
  SDL_FreeSurface(s);
}


// The playing key of a key press, when it is one (Enter is handled with the text field).
std::optional<Key> PlayingKey(const SDL_Keysym& k) {
  const bool ctrl = (k.mod & KMOD_CTRL) != 0, shift = (k.mod & KMOD_SHIFT) != 0;
  if (ctrl) return k.sym == SDLK_z ? std::optional(Key::Undo) : std::nullopt;
  switch (k.sym) {
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_TAB: return shift ? Key::Previous : Key::Next;
    case SDLK_SPACE: return Key::Activate;
    case SDLK_h: return Key::Hint;
    case SDLK_r: return Key::Restart;
    case SDLK_l: return Key::Lock;
    case SDLK_u: return Key::Undo;
    default: return std::nullopt;
  }
}

}  // namespace

SdlGame::SdlGame() = default;

SdlGame::~SdlGame() {
  if (sdlStarted_) SDL_DelEventWatch(&SdlGame::CountSizeChange, this);
  if (device_ && &Device::Current() == device_.get()) Device::SetCurrent(nullptr);
  if (audio_ && &AudioDevice::Current() == audio_.get()) AudioDevice::SetCurrent(nullptr);
  if (fonts_ && &TextMeasurer::Current() == fonts_.get()) TextMeasurer::SetCurrent(nullptr);
  if (still_.texture) SDL_DestroyTexture(still_.texture);
  renderer_.reset();
  audio_.reset();
  fonts_.reset();
  device_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (TTF_WasInit()) TTF_Quit();
  if (sdlStarted_) SDL_Quit();
}

bool SdlGame::Open(const SdlGameOptions& options) {
  options_ = options;
  if (options.headless) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Touches are handled as touches; SDL must not also report them as a mouse, or the
  // other way round.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The game decides about screen sleep (SetNeverSleep), not SDL.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, "Gridhaven");
  // A render driver named in the environment is SDL's choice and needs no probe. Otherwise
  // the choice remembered for this display is used; with none, the software renderer
  // draws and a child reads the OpenGL driver's name once the first frame is shown (the
  // child is forked now, before this process holds a display connection, and waits).
  const bool driverNamed = SDL_getenv("SDL_RENDER_DRIVER") != nullptr;
  const bool automatic = !options.headless && options.renderer == RendererRequest::Automatic && !driverNamed;
  std::optional<bool> remembered;
  if (automatic && !options.rendererMemory.empty()) {
    driverKey_ = DriverKey();
    remembered = RememberedSoftware(options.rendererMemory, driverKey_);
    if (!remembered) probe_.Start();
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    error_ = fmt::format("SDL cannot start its video: {}", SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  SDL_AddEventWatch(&SdlGame::CountSizeChange, this);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, options.width), std::max(1, options.height), flags);
  if (!window_) {
    error_ = fmt::format("no window: {}", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 120, 120);
  if (!OpenRenderer(options, driverNamed, remembered)) return false;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdlRenderer_, &info);
  // The software renderer may claim vsync without waiting for anything; only a GPU
  // renderer's present paces the loop.
  vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  keepsPicture_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  LogInfo("video: {} driver, {} renderer{}, {} x {} pixels", SDL_GetCurrentVideoDriver(), info.name,
          vsync_ ? " with vsync" : "", drawableWidth(), drawableHeight());

  fonts_ = std::make_unique<SdlFonts>();
  if (fonts_->Open(FindFont(options.fontRegular, "DejaVuSans.ttf"), FindFont(options.fontBold, "DejaVuSans-Bold.ttf")))
    TextMeasurer::SetCurrent(fonts_.get());
  renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, fonts_.get());
  // A window keeps its frames smooth; an offscreen run makes every texture exactly.
  renderer_->rasterBudgetMs = options.headless ? 0 : 4;
  // A window keeps the pictures of its last sizes (a level's background alone is a
  // screen and a half).
  if (!options.headless) renderer_->screensKept = 5;

  audio_ = std::make_unique<SdlAudioDevice>();
  audio_->Open();
  AudioDevice::SetCurrent(audio_.get());

  device_ = std::make_unique<SdlDevice>(options.language);
  device_->renderer = sdlRenderer_;
  device_->openExternally = !options.headless;
  device_->capture = [this](int x, int y, int w, int h) {
    Screenshot();  // puts the last frame back into the back buffer if it was presented
    return renderer_->Capture(x, y, w, h);
  };
  Device::SetCurrent(device_.get());

  SDL_StopTextInput();
  if (!options.headless) SetWindowIcon(window_);
  return true;
}

namespace {

// The OpenGL driver's name in this process, where the renderer made a GL context current.
std::optional<std::string> GlRendererOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0) return {};
  return CurrentGlRenderer();
}

SDL_Renderer* SoftwareRenderer(SDL_Window* window) {
  // The software renderer draws into the window's surface; SDL would otherwise show that
  // surface through a hidden GPU renderer, which loads a whole GL driver (tens of
  // megabytes) to copy one picture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

bool SdlGame::OpenRenderer(const SdlGameOptions& options, bool driverNamed, std::optional<bool> remembered) {
  RendererChoice choice;
  if (options.headless || options.renderer != RendererRequest::Automatic) {
    choice = ChooseRenderer(options.renderer, options.headless, std::nullopt);
  } else if (driverNamed) {
    choice = {false, "SDL_RENDER_DRIVER names the render driver"};
  } else if (remembered) {
    choice = {*remembered,
              *remembered ? "remembered: OpenGL is a software rasteriser here (--accelerated-renderer uses it anyway)"
                          : "remembered: OpenGL has a GPU driver here"};
  } else {
    choice = {true, probe_.started()
                        ? "until the OpenGL driver is known (read after the first frame, used from the next start)"
                        : "no renderer choice is remembered"};
  }
  if (!choice.software) {
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // A remembered GPU driver that turns out to be a software rasteriser (the machine
    // changed) is not kept: the software renderer draws, and is remembered.
    const std::optional<std::string> gl = remembered && sdlRenderer_ ? GlRendererOf(sdlRenderer_) : std::nullopt;
    if (gl && IsSoftwareRasteriser(*gl)) {
      SDL_DestroyRenderer(sdlRenderer_);
      sdlRenderer_ = nullptr;
      choice = {true, fmt::format("the remembered GPU driver is now '{}', a software rasteriser", *gl)};
      RememberSoftware(options.rendererMemory, driverKey_, true, *gl);
    }
  }
  if (!sdlRenderer_) sdlRenderer_ = SoftwareRenderer(window_);
  if (!sdlRenderer_) {
    error_ = fmt::format("no renderer: {}", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdlRenderer_, &info);
  LogInfo("renderer: {}: {}", (info.flags & SDL_RENDERER_SOFTWARE) ? "software" : "accelerated", choice.reason);
  return true;
}

void SdlGame::HearProbe() {
  std::optional<std::string> name;
  if (!probe_.started() || !probe_.Poll(name)) return;
  const RendererChoice choice = ChooseRenderer(RendererRequest::Automatic, false, name);
  RememberSoftware(options_.rendererMemory, driverKey_, choice.software, name.value_or(""));
  LogInfo("renderer for the next start: {}: {}", choice.software ? "software" : "accelerated", choice.reason);
}

int SdlGame::drawableWidth() const {
  int w = 0, h = 0;
  if (sdlRenderer_) SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  return w;
}

int SdlGame::drawableHeight() const {
  int w = 0, h = 0;
  if (sdlRenderer_) SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  return h;
}

bool SdlGame::quitRequested() const { return quit_ || (device_ && device_->QuitRequested()); }

Vec2 SdlGame::WindowToDrawable(float x, float y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const float sx = static_cast<float>(drawableWidth()) / static_cast<float>(std::max(ww, 1));
  const float sy = static_cast<float>(drawableHeight()) / static_cast<float>(std::max(wh, 1));
  return {x * sx, y * sy};
}

void SdlGame::SetPaused(Engine& engine, bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  audio_->SetPaused(paused);
  engine.SetApplicationPaused(paused);
}

void SdlGame::Handle(Engine& engine, const SDL_Event& e, bool scripted) {
  Input& input = engine.input();
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit_ = true;
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
          // A window surface that holds the frame on screen is only sent again.
          if (keepsPicture_ && backbufferHolds_ && !forceRedraw_ && sizeChanges_ == sizeChangesDrawn_)
            exposed_ = true;
          else
            forceRedraw_ = true;
          return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: return;  // counted as it came (CountSizeChange)
        default:
          break;
      }
      break;
    default:
      break;
  }
  // A scripted run is driven by its script alone: the desktop's input and window
  // manager must not change what happens.
  if (scripted) return;
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
      SetPaused(engine, true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(engine, false);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: engine.SetFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: engine.SetFocus(false); break;
        case SDL_WINDOWEVENT_MINIMIZED: SetPaused(engine, true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: SetPaused(engine, false); break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !finger_ && !input.pointerHeld)
        input.PressPointer(WindowToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                           (SDL_GetModState() & KMOD_SHIFT) != 0);
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_RIGHT && !finger_)
        input.PressSecondary(WindowToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && !finger_)
        input.MovePointer(WindowToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID &&
          (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT) && !finger_ && input.pointerHeld)
        input.ReleasePointer(WindowToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_FINGERDOWN: {
      // With multi-touch on, the newest finger drives the pointer (two thumbs can tap two
      // tiles in turn); with it off, fingers after the first are ignored until it lifts.
      if (finger_ && !input.multiTouchEnabled) break;
      finger_ = e.tfinger.fingerId;
      input.PressPointer({e.tfinger.x * static_cast<float>(drawableWidth()), e.tfinger.y * static_cast<float>(drawableHeight())});
      break;
    }
    case SDL_FINGERMOTION:
      if (finger_ && *finger_ == e.tfinger.fingerId)
        input.MovePointer({e.tfinger.x * static_cast<float>(drawableWidth()), e.tfinger.y * static_cast<float>(drawableHeight())});
      break;
    case SDL_FINGERUP:
      if (finger_ && *finger_ == e.tfinger.fingerId) {
        finger_.reset();
        input.ReleasePointer(
            {e.tfinger.x * static_cast<float>(drawableWidth()), e.tfinger.y * static_cast<float>(drawableHeight())});
      }
      break;
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
          if (!e.key.repeat) input.PressBack();
          break;
        case SDLK_BACKSPACE:
          if (input.textInputActive) input.PressBackspace();
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          if (input.textInputActive) input.PressEnter();
          else input.PressKey(Key::Activate);
          break;
        default:
          if (!input.textInputActive)
            if (auto key = PlayingKey(e.key.keysym)) input.PressKey(*key);
          break;
      }
      break;
    case SDL_TEXTINPUT:
      if (input.textInputActive) input.TypeText(e.text.text);
      break;
    default:
      break;
  }
}

int SDLCALL SdlGame::CountSizeChange(void* game, SDL_Event* e) {
  if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
    ++static_cast<SdlGame*>(game)->sizeChanges_;
  return 0;
}

void SdlGame::Pump(Engine& engine, bool scripted) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ++eventsThisFrame_;
    Handle(engine, e, scripted);
  }
  const bool wantText = engine.input().textInputActive && !scripted;
  if (wantText != textInput_) {
    textInput_ = wantText;
    if (wantText)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
}

void SdlGame::CoverStretched(std::vector<PixelRect>& rects, size_t end) const {
  // A stretched picture cut off by an area would be sampled differently from a whole one:
  // an area that cuts such a picture takes all of it.
  const int w = building_.width, h = building_.height;
  end = std::min(end, building_.commands.size());
  for (bool grown = !rects.empty(); grown;) {
    grown = false;
    for (size_t i = 0; i < end; ++i) {
      const DrawCommand& c = building_.commands[i];
      const bool stretched = c.kind == DrawCommand::Kind::Sprite
                                 ? !renderer_->CopiesOneToOne(c.sprite)
                                 : c.kind == DrawCommand::Kind::Text && c.text.rotationDegrees != 0;
      if (!stretched) continue;
      const PixelRect b = CommandBounds(c, w, h);
      for (PixelRect& r : rects)
        if (Intersect(r, b) && !(Union(r, b) == r)) {
          r = Union(r, b);
          grown = true;
        }
    }
  }
}

size_t SdlGame::KeepStill(size_t same, bool cleared, bool mayMake) {
  const int w = building_.width, h = building_.height;
  // What the layer holds was drawn over, or the screen is another size: it starts again.
  if (same < still_.commands || still_.w != w || still_.h != h) still_.valid.clear();
  if (still_.valid.empty()) still_.commands = same;
  if (still_.commands == 0) return 0;
  still_.w = w;
  still_.h = h;
  // The texture is made again only for a larger screen: a window resized back and forth
  // keeps the one of its largest size.
  if (!still_.texture || still_.textureW < w || still_.textureH < h) {
    if (still_.texture) SDL_DestroyTexture(still_.texture);
    still_.textureW = std::max(still_.textureW, w);
    still_.textureH = std::max(still_.textureH, h);
    // In the window surface's own layout: drawing into it blends as drawing into the
    // window does, and copying it back is a copy of rows.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    still_.texture = surface ? SDL_CreateTexture(sdlRenderer_, surface->format->format, SDL_TEXTUREACCESS_TARGET,
                                                 still_.textureW, still_.textureH)
                             : nullptr;
    still_.valid.clear();
    if (!still_.texture) {
      still_.textureW = still_.textureH = 0;
      return 0;
    }
    SDL_SetTextureBlendMode(still_.texture, SDL_BLENDMODE_NONE);
  }
  auto held = [&](const PixelRect& r) {
    return std::any_of(still_.valid.begin(), still_.valid.end(), [&](const PixelRect& v) { return Union(v, r) == v; });
  };
  std::vector<PixelRect> missing;
  auto findMissing = [&] {
    missing.clear();
    for (const PixelRect& r : changed_)
      if (!held(r)) {
        // With room around it, for where the change goes in the next frames (a turning
        // tile's corners sweep a larger square than its first frame's).
        const int margin = std::max(r.w, r.h) / 8;
        const int x0 = std::max(0, r.x - margin), y0 = std::max(0, r.y - margin);
        missing.push_back({x0, y0, std::min(w, r.x + r.w + margin) - x0, std::min(h, r.y + r.h + margin) - y0});
      }
  };
  findMissing();
  if (missing.empty()) return still_.commands;
  if (!mayMake) return 0;
  if (still_.valid.size() + missing.size() > kStillRects) {
    still_.valid.clear();
    findMissing();
  }
  CoverStretched(missing, still_.commands);
  SDL_SetRenderTarget(sdlRenderer_, still_.texture);
  bool exact = true;
  for (const PixelRect& r : missing) {
    if (!cleared) {
      SDL_Rect black{r.x, r.y, r.w, r.h};
      SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
      SDL_SetRenderDrawBlendMode(sdlRenderer_, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(sdlRenderer_, &black);
    }
    renderer_->Execute(building_, &r, 0, still_.commands);
    exact = exact && !renderer_->incomplete();
    still_.valid.push_back(r);
  }
  SDL_SetRenderTarget(sdlRenderer_, nullptr);
  // A picture drawn with a stand-in of a texture not made yet is not kept.
  if (!exact) still_.valid.clear();
  return exact ? still_.commands : 0;
}

void SdlGame::Draw(Engine& engine) {
  const int w = drawableWidth(), h = drawableHeight();
  // The builder writes over the commands of the list two frames back, keeping their
  // strings' storage.
  if (buildDrawList)
    buildDrawList(engine, w, h, building_);
  else
    building_.Clear();
  building_.width = w;
  building_.height = h;
  if (sceneChanged_) {
    // The old scene's pictures go before the new scene's are made.
    renderer_->KeepOnly(building_);
    sceneChanged_ = false;
  }
  if (sizeChanges_ != sizeChangesDrawn_) forceRedraw_ = true;
  const bool steady = !forceRedraw_;
  if (steady && !renderer_->incomplete() && SameDrawList(building_, shown_)) return;
  // A target that keeps its picture is drawn again only where the frame changed (and where
  // pictures stood in for the exact ones last time), unless that is most of the screen anyway.
  changed_.clear();
  size_t same = 0;
  if (steady && keepsPicture_ && backbufferHolds_) {
    same = SamePrefix(shown_, building_);
    changed_ = ChangedArea(shown_, building_);
    if (renderer_->incomplete()) {
      for (const PixelRect& r : renderer_->standIns())
        if (!r.empty()) changed_.push_back(r);
      changed_ = MergedRects(std::move(changed_));
    }
    CoverStretched(changed_, building_.commands.size());
    long long pixels = 0;
    for (const PixelRect& r : changed_) pixels += r.area();
    if (pixels * 5 > static_cast<long long>(w) * h * 3) changed_.clear();
  }
  renderer_->BeginFrame();
  const bool cleared = !building_.commands.empty() && building_.commands.front().kind == DrawCommand::Kind::Clear;
  if (changed_.empty()) {
    still_.valid.clear();
    lastSame_ = SIZE_MAX;
    SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
    if (!cleared) SDL_RenderClear(sdlRenderer_);
    renderer_->Execute(building_);
  } else {
    // The commands that did not change at the start of the list are copied from the
    // still layer; only the rest are drawn over it.
    // A change that goes on from the last frame (a turn) goes on in the next ones too:
    // only then is the picture under it worth keeping.
    const size_t first = KeepStill(same, cleared, same == lastSame_);
    lastSame_ = same;
    for (const PixelRect& r : changed_) {
      SDL_Rect q{r.x, r.y, r.w, r.h};
      if (first > 0) {
        SDL_RenderCopy(sdlRenderer_, still_.texture, &q, &q);
        counters_.pixelsKept += static_cast<uint64_t>(r.area());
      } else if (!cleared) {
        SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
        SDL_SetRenderDrawBlendMode(sdlRenderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(sdlRenderer_, &q);
      }
      renderer_->Execute(building_, &r, first);
    }
  }
  for (const PixelRect& r : changed_) counters_.pixelsDrawn += static_cast<uint64_t>(r.area());
  if (changed_.empty()) counters_.pixelsDrawn += static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
  std::swap(building_, shown_);
  drewThisFrame_ = true;
  backbufferHolds_ = true;
  forceRedraw_ = false;
  sizeChangesDrawn_ = sizeChanges_;
}

void SdlGame::Present() {
  if (keepsPicture_ && !changed_.empty()) {
    // Only the changed rectangles go to the window.
    std::vector<SDL_Rect> rects;
    for (const PixelRect& r : changed_) rects.push_back({r.x, r.y, r.w, r.h});
    SDL_RenderFlush(sdlRenderer_);
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  } else {
    SDL_RenderPresent(sdlRenderer_);
  }
  // The software renderer draws into the window's own surface, which keeps the frame.
  backbufferHolds_ = keepsPicture_;
  ++counters_.drawn;
  if (counters_.firstPresentTicks == 0) {
    counters_.firstPresentTicks = std::max<uint64_t>(1, SDL_GetTicks64());
    if (options_.processStart) {
      auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - *options_.processStart);
      LogInfo("first frame presented {:.1f} ms after start", ms.count());
    }
    probe_.Go();  // the OpenGL driver is read now that the player sees the game
  }
}

Image SdlGame::Screenshot() {
  if (!backbufferHolds_) {
    SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
    SDL_RenderClear(sdlRenderer_);
    renderer_->Execute(shown_);
    backbufferHolds_ = true;
  }
  return renderer_->CaptureAll();
}

void SdlGame::Frame(Engine& engine, float dt, bool scripted, bool pumpEvents, float frameSeconds) {
  if (pumpEvents) Pump(engine, scripted);
  audio_->Update();
  HearProbe();
  engine.onDraw = [this, &engine] { Draw(engine); };
  drewThisFrame_ = false;
  engine.Step(dt, frameSeconds);
  ++counters_.frames;
  if (drewThisFrame_) {
    Present();
  } else if (exposed_ && backbufferHolds_) {
    SDL_UpdateWindowSurface(window_);
  }
  exposed_ = false;
}

std::chrono::steady_clock::duration SdlGame::RefreshPeriod() const {
  SDL_DisplayMode mode{};
  int hz = 60;
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 && mode.refresh_rate > 0)
    hz = mode.refresh_rate;
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

int SdlGame::Run(Engine& engine, ScriptRunner* runner, bool paced) {
  using Clock = std::chrono::steady_clock;
  if (watching_ != &engine) {
    watching_ = &engine;
    engine.sceneLoaded.push_back([this](const std::string&) { sceneChanged_ = true; });
  }
  const auto period = RefreshPeriod();
  int status = 0;
  if (runner) {
    while (!quitRequested()) {
      const auto start = Clock::now();
      runner->BeforeFrame(drawableWidth(), drawableHeight());
      if (runner->finished()) break;
      Frame(engine, ScriptRunner::kTimeStep, true);
      runner->AfterFrame();
      if (paced && !(vsync_ && drewThisFrame_)) std::this_thread::sleep_until(start + period);
    }
    if (!runner->finished()) LogInfo("the game quit before its script ended");
    status = runner->exitStatus();
  } else {
    auto last = Clock::now() - period;
    int still = 0;  // frames in a row that showed nothing new and had no input
    Clock::time_point stillSince = last;
    bool waitAgain = false;  // the last wait ran out with nothing to show: wait on
    while (!quitRequested()) {
      const auto start = Clock::now();
      if (!waitAgain) {
        const float frame = std::max(std::chrono::duration<float>(start - last).count(), 0.0f);
        last = start;
        // A long stall (a debugger, a suspended laptop) must not become one giant step.
        const float dt = std::clamp(frame, 0.0f, 0.1f);
        eventsThisFrame_ = 0;
        Frame(engine, dt, false, true, frame);
        const bool active = drewThisFrame_ || eventsThisFrame_ > 0 || engine.input().pointerHeld;
        if (active)
          still = 0;
        else if (still++ == 0)
          stillSince = start;
      }
      waitAgain = false;
      if (still >= kSettleFrames) {
        // Nothing has changed on screen for a few frames: wait for input, for what the
        // engine has scheduled, or at most a moment (for what changes by the clock alone,
        // a countdown's text), instead of stepping every refresh. The moment is a few
        // refreshes while the screen has just come to rest, so what starts by itself soon
        // after starts on time, and a quarter second once it has rested a while.
        const bool resting = start - stillSince >= std::chrono::duration<double>(kRestAfterSeconds);
        const double most = resting ? kIdleWaitSeconds : kSettlingWaitSeconds;
        const double wait = std::min<double>(most, engine.SecondsUntilScheduled());
        if (wait * 1000 >= 1) {
          const bool woken = SDL_WaitEventTimeout(nullptr, static_cast<int>(wait * 1000)) == 1;
          ++counters_.idleWaits;
          // The time waited passes in a step of its own, without input, as the frames not
          // made would have passed; what woke the wait is the next frame's input, so an
          // animation it starts begins with a frame's time, not the wait's.
          const auto now = Clock::now();
          const float waited = std::chrono::duration<float>(now - last).count();
          last = now;
          Frame(engine, std::clamp(waited, 0.0f, static_cast<float>(kIdleWaitSeconds) + 0.1f), false, false);
          // What the clock alone changed (a countdown's text) is drawn; one frame at the next
          // refresh looks whether something goes on moving, and the waits go on as before
          // if not. Nothing came in and nothing changed: no frame to look for either.
          if (drewThisFrame_)
            still = kSettleFrames - 1;
          else
            waitAgain = !woken;
          continue;
        }
      }
      // vsync paces frames that were presented; everything else waits for the next refresh.
      if (!(vsync_ && drewThisFrame_)) std::this_thread::sleep_until(start + period);
    }
  }
  engine.onDraw = nullptr;
  const double screens = static_cast<double>(counters_.pixelsDrawn) /
                         std::max(1.0, static_cast<double>(drawableWidth()) * drawableHeight());
  LogInfo("frames: {} stepped, {} presented, {:.1f} screens' worth of pixels drawn, {} idle waits", counters_.frames,
          counters_.drawn, screens, counters_.idleWaits);
  return status;
}

}  // namespace gh::sdl
