/*
 * Plays a pretend rewarded video on a full-screen panel with a progress bar, a countdown and a
 * close button that replaces the countdown at the end. ShowRewardedVideo resets the state and
 * starts two routines: Play runs the timer and raises the handlers, TakeBackKey takes the back key
 * meanwhile. They share showing_, finished_ and closeRequested_; the button and the key merely
 * request closing, and Play carries it out. Refusals go through Fail, which reports them a frame
 * later.
 */
#include "platform/ads_desktop.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace gh {
namespace {

constexpr Color kBackdrop{0.03f, 0.04f, 0.07f, 0.97f};
constexpr Color kScreenGlyph{0.92f, 0.95f, 1.0f, 0.9f};
constexpr Color kCaption{0.9f, 0.93f, 1.0f, 1.0f};
constexpr Color kOnButton = Color::Hex(0x1D2433);

SceneObject* Rect(Engine& engine, SceneObject* parent, const char* name, Vec2 anchor, Vec2 size, Vec2 position) {
  SceneObject* o = engine.CreateObject(name, parent);
  o->AddComponent<RectTransform>()->SetFixed(anchor, size, position);
  return o;
}

UiImage* Picture(SceneObject* o, const char* sprite, Color color, float slice = 0) {
  auto* image = o->AddComponent<UiImage>();
  image->sprite = sprite;
  image->color = color;
  image->sliceBorder = slice;
  return image;
}

// Automatic sizing works between 18 and maxSize, so a longer translation can shrink to fit its
// box.
Text* Label(SceneObject* o, float maxSize, Color color, bool bold) {
  auto* t = o->AddComponent<Text>();
  t->autoSize = true;
  t->minSize = 18;
  t->maxSize = maxSize;
  t->fontSize = maxSize;
  t->color = color;
  t->bold = bold;
  return t;
}

}  // namespace

void DesktopAdsProvider::ValidateIntegration() {
  LogInfo("rewarded videos: desktop stand-in, videos {}", AdsAvailabilityName(mode));
}

void DesktopAdsProvider::SetHandlers(AdsHandlers handlers) { handlers_ = std::move(handlers); }

void DesktopAdsProvider::Init(const std::string& appKey, AdUnit /*unit*/) {
  // The key only has to be present; it is not kept and not written anywhere.
  if (appKey.empty()) LogWarning("rewarded videos: no application key is configured");
  initialized_ = true;
}

void DesktopAdsProvider::SetMetaData(const std::string& key, const std::string& value) { metaData_[key] = value; }

bool DesktopAdsProvider::IsRewardedVideoAvailable() {
  ++checks_;
  if (showing_) return false;
  switch (mode) {
    case AdsAvailability::Available: return true;
    case AdsAvailability::Unavailable: return false;
    // Alternates by call: an odd count answers no, an even one yes. Calls made while a video is
    // showing are counted too.
    case AdsAvailability::Flaky: return checks_ % 2 == 0;
  }
  return false;
}

void DesktopAdsProvider::ShowRewardedVideo() {
  std::string refusal;
  // The first reason that applies wins. Flaky mode is not refused here, as it varies only the
  // availability answer.
  if (!initialized_) refusal = "the provider was not initialised";
  else if (showing_) refusal = "a video is already showing";
  else if (mode == AdsAvailability::Unavailable) refusal = "no video is available";
  if (!refusal.empty() || !object()->activeInHierarchy()) {
    if (refusal.empty()) refusal = "the provider is not running";
    // Going through a routine keeps the handler from being raised inside this call; the direct
    // call below is for when no routine can run.
    RoutineHandle failing = StartRoutine(Fail(refusal));
    // A provider on a hidden object runs no routines; the caller still hears of it.
    if (!failing.running())
      if (auto failed = handlers_.showFailed) failed(refusal);
    return;
  }
  showing_ = true;
  finished_ = false;
  closeRequested_ = false;
  // A negative length counts as 0; Play then skips its timer loop and waits for the close request.
  remaining_ = std::max(0.0f, videoSeconds);
  // The order matters: Refresh does nothing without a panel, and a reused one still has the full
  // bar and close button of the previous video until it runs.
  EnsurePanel();
  Refresh();
  ShowPanel(true);
  play_ = StartRoutine(Play());
  // The last video's key routine may still be waiting for its next fixed step. Seeing showing_
  // true again it would carry on, and two would run side by side.
  StopRoutine(backKey_);
  backKey_ = StartRoutine(TakeBackKey());
}

void DesktopAdsProvider::OnApplicationPause(bool paused) { paused_ = paused; }

void DesktopAdsProvider::OnDestroyed() {
  handlers_ = {};
  // Clears the slot only if it still points here, so an SDK installed since then stays in force.
  if (CurrentAdsSdk() == this) SetCurrentAdsSdk(nullptr);
}

Routine DesktopAdsProvider::Play() {
  // Callbacks arrive from the main loop, after the call that showed the video.
  co_await NextFrame{};
  if (auto opened = handlers_.opened) opened();
  while (remaining_ > 0) {
    co_await NextFrame{};
    // Unscaled time keeps the video running whatever the game's time scale; while the application
    // is paused the remaining time stands still.
    if (!paused_) remaining_ = std::max(0.0f, remaining_ - engine().time().unscaledDeltaTime);
    Refresh();
  }
  // Set before Refresh, which swaps the countdown for the close button by it. From here on a close
  // request is accepted.
  finished_ = true;
  Refresh();
  co_await WaitUntil{[this] { return closeRequested_; }};
  ShowPanel(false);
  // Cleared before the handlers run, so one that asks for another video at once is not refused as
  // already showing. It also ends TakeBackKey.
  showing_ = false;
  finished_ = false;
  // The player watched to the end: the reward comes first, then the video goes away.
  auto rewarded = handlers_.rewarded;
  // Copied before the reward handler runs, since that may replace the handlers or destroy this
  // provider; in the latter case alive() holds back the second call.
  auto closed = handlers_.closed;
  if (rewarded) rewarded("DefaultRewardedVideo");
  if (alive() && closed) closed();
}

Routine DesktopAdsProvider::TakeBackKey() {
  // The fixed step comes before every component's frame step: the key is taken before
  // the flow controller, the map or a panel could act on it.
  while (showing_) {
    Input& in = engine().input();
    if (in.backPressed) {
      // Consumed even while the video is still playing, so the key neither skips it nor reaches
      // the menus behind.
      in.backPressed = false;
      if (finished_) closeRequested_ = true;
    }
    co_await FixedStep{};
  }
}

// The error is held by value because the routine resumes after the caller's local string is gone.
Routine DesktopAdsProvider::Fail(std::string error) {
  co_await NextFrame{};
  LogInfo("rewarded videos: show failed: {}", error);
  if (auto failed = handlers_.showFailed) failed(error);
}

std::string DesktopAdsProvider::Caption(std::string_view key) const { return text ? text(key) : std::string(key); }

void DesktopAdsProvider::EnsurePanel() {
  // A live panel is reused. Otherwise everything is built anew, which also renews the widget
  // pointers that Refresh writes through.
  if (panel_ && panel_->alive()) return;
  Engine& e = engine();
  panel_ = e.CreateObject("AdsVideoCanvas", object());
  auto* canvas = panel_->AddComponent<Canvas>();
  canvas->renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = sortingOrder;

  // The backdrop takes every tap, so nothing behind the video can be pressed.
  SceneObject* back = e.CreateObject("AdsVideo", panel_);
  back->AddComponent<RectTransform>()->Stretch();
  Picture(back, "", kBackdrop);

  SceneObject* screen = Rect(e, back, "AdsVideoScreen", {0.5f, 0.5f}, {960, 580}, {0, 180});
  Picture(screen, "PanelDark", {1, 1, 1, 1}, 48);
  UiImage* glyph = Picture(Rect(e, screen, "AdsVideoIcon", {0.5f, 0.5f}, {260, 260}, {0, 0}), "IconVideo",
                         kScreenGlyph);
  glyph->preserveAspect = true;
  // Decorations take no taps, leaving them to the backdrop or the button beneath.
  glyph->raycastTarget = false;

  SceneObject* track = Rect(e, back, "AdsVideoProgress", {0.5f, 0.5f}, {880, 26}, {0, -160});
  Picture(track, "PanelDark", {1, 1, 1, 1}, 13)->raycastTarget = false;
  progressFill_ = e.CreateObject("AdsVideoProgressFill", track);
  auto* fill = progressFill_->AddComponent<RectTransform>();
  // Pinned to the left edge with no extra size, the fill is as wide as its anchor span, so Refresh
  // only moves anchorMax.x: 0.25 fills 220 of the track's 880 units.
  fill->anchorMin = {0, 0};
  fill->anchorMax = {0, 1};
  fill->sizeDelta = {0, 0};
  Picture(progressFill_, "ButtonPrimary", {1, 1, 1, 1}, 13)->raycastTarget = false;

  caption_ = Label(Rect(e, back, "AdsVideoCaption", {0.5f, 0.5f}, {900, 130}, {0, -290}), 56, kCaption, false);

  countdown_ = Rect(e, back, "AdsVideoCountdown", {1, 1}, {150, 150}, {-120, -130});
  Picture(countdown_, "ButtonRound", {1, 1, 1, 0.9f})->raycastTarget = false;
  countdownText_ = Label(countdown_, 72, kOnButton, true);

  SceneObject* close = Rect(e, back, "AdsVideoClose", {0.5f, 0}, {480, 160}, {0, 300});
  Picture(close, "ButtonPrimary", {1, 1, 1, 1}, 48);
  close_ = close->AddComponent<Button>();
  close_->onClick.AddPersistentListener([this] {
    if (finished_) closeRequested_ = true;
  });
  UiImage* x = Picture(Rect(e, close, "AdsVideoCloseIcon", {0, 0.5f}, {90, 90}, {90, 0}), "IconClose", kOnButton);
  x->preserveAspect = true;
  x->raycastTarget = false;
  SceneObject* closeLabel = e.CreateObject("AdsVideoCloseCaption", close);
  closeLabel->AddComponent<RectTransform>()->Stretch({150, 20}, {40, 20});
  closeText_ = Label(closeLabel, 64, kOnButton, true);

  panel_->SetActive(false);
}

void DesktopAdsProvider::ShowPanel(bool shown) {
  if (panel_ && panel_->alive()) panel_->SetActive(shown);
}

void DesktopAdsProvider::Refresh() {
  if (!panel_ || !panel_->alive()) return;
  // The floor avoids dividing by zero for a video of no length, which then shows a full bar. With
  // 12 of 30 seconds left, done is 1 - 0.4 = 0.6.
  const float total = std::max(videoSeconds, 0.001f);
  const float done = std::clamp(1.0f - remaining_ / total, 0.0f, 1.0f);
  if (auto* rt = progressFill_->GetComponent<RectTransform>()) rt->anchorMax = {done, 1};
  // Rounded up, so 0.2 seconds left still reads 1 and 0 appears only when the time is up.
  countdownText_->text = fmt::format("{}", static_cast<int>(std::ceil(remaining_)));
  caption_->text = Caption("VideoPlaying");
  closeText_->text = Caption("Close");
  countdown_->SetActive(!finished_);
  close_->object()->SetActive(finished_);
}

}  // namespace gh
