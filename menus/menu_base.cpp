/*
 * Keeps a row of pages as target positions plus the index of the page in view, and moves the real
 * pages towards those targets frame by frame. `MenuStart` must run first, since it records where
 * the first page stands and sets the pitch that later layouts use. `PanelInView` places pages at
 * once, while swipes and arrow clicks only shift the targets and raise flags that make `OnFrame`
 * glide. The counters at the end redraw from the saved progress whenever one of their events
 * arrives.
 */
#include "menus/menu_base.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "audio/sound_manager.h"
#include "dialogs/dialog_events.h"
#include "menus/menu_events.h"
#include "menus/text_size_controller.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"
#include "progress/heart_timer.h"
#include "progress/progress_events.h"

namespace gh {
namespace {

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return Vec3::LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f)); }

// The camera the menus draw through while nothing covers them: the main camera's first child.
Camera* PanelCamera() {
  Camera* main = Camera::Main();
  return main ? main->FirstChildCamera() : nullptr;
}

}  // namespace

void MenuBase::MenuStart() {
  // The question is answered during the raise itself. With no answer the button's pulse stays as
  // it was.
  if (storyButton)
    if (const MapUpgradeAsked upgrade = Events<MapUpgradeAsked>::Raise(engine()); upgrade.answered)
      storyButton->SetBool("mapUpdate", upgrade.offered);
  if (Canvas* canvas = object()->GetComponent<Canvas>()) canvas->SetCamera(PanelCamera());

  allPanelPosition.clear();
  for (SceneObject* page : Levels) allPanelPosition.push_back(page ? page->transform().localPosition : Vec3{});
  if (!allPanelPosition.empty()) positionFirstPanel = allPanelPosition[0];
  offset = 1080;
  content = object()->child(0);

  auto* sizes = object()->AddComponent<TextSizeController>();
  sizes->StartRoutine(sizes->Pause(ToWeak(resizeText)));
}

// Builds the row from the first page's starting place, then shifts it left by `panelNumber`
// pitches. With a pitch of 1080, a first page at x 0 and `panelNumber` 2, pages 0, 1 and 2 land at
// -2160, -1080 and 0.
void MenuBase::PanelInView(int32_t panelNumber) {
  const size_t n = Levels.size();
  allPanelPosition.resize(n);
  if (n == 0) return;
  allPanelPosition[0] = positionFirstPanel;
  for (size_t i = 1; i < n; ++i) allPanelPosition[i] = {allPanelPosition[i - 1].x + offset, positionFirstPanel.y, 0};
  nowPanelInView = panelNumber;
  for (size_t j = 0; j < n; ++j) {
    const Vec3 placed{allPanelPosition[j].x - offset * static_cast<float>(panelNumber), positionFirstPanel.y, 0};
    if (Levels[j]) Levels[j]->transform().localPosition = placed;
    allPanelPosition[j] = placed;
  }
  ArrowShow();
}

void MenuBase::ArrowShow() {
  const int32_t pages = static_cast<int32_t>(Levels.size());
  bool left = true;
  bool right = true;
  // Tested first because a lone page 0 would otherwise pass as the left end of a longer row and
  // keep its right arrow.
  if (pages <= 1) {
    left = right = false;
  } else if (nowPanelInView <= 0) {
    left = false;
  } else if (nowPanelInView >= pages - 1) {
    right = false;
  }
  if (arrowLeft) arrowLeft->color = Color{1, 1, 1, left ? 1.0f : 0.0f};
  if (arrowRight) arrowRight->color = Color{1, 1, 1, right ? 1.0f : 0.0f};
}

void MenuBase::OnBeginDrag(PointerEventData& eventData) {
  const bool onPage = std::any_of(eventData.hovered.begin(), eventData.hovered.end(), [this](SceneObject* o) {
    return o && std::find(Levels.begin(), Levels.end(), o) != Levels.end();
  });
  if (!onPage) return;
  const int32_t pages = static_cast<int32_t>(Levels.size());
  allPanelPosition.resize(Levels.size());
  if (eventData.delta.x > 0) {
    // The finger moves right: the page to the left comes into view.
    if (nowPanelInView != 0) {
      // Every target moves by one pitch, so the row keeps its spacing; the pages themselves follow
      // in `OnFrame`.
      for (Vec3& p : allPanelPosition) p = {p.x + offset, positionFirstPanel.y, 0};
      nowPanelInView -= 1;
    }
  } else if (nowPanelInView < pages - 1) {
    for (Vec3& p : allPanelPosition) p = {p.x - offset, positionFirstPanel.y, 0};
    nowPanelInView += 1;
  }
  // Also when no page was left to go to: the pages then glide back where they were.
  fingerSwipe = true;
  swipe = true;
}

void MenuBase::PageBy(int32_t step) {
  const int32_t pages = static_cast<int32_t>(Levels.size());
  allPanelPosition.resize(Levels.size());
  float shift = 0;
  if (step < 0 && nowPanelInView > 0) {
    shift = offset;
    nowPanelInView -= 1;
  } else if (step > 0 && nowPanelInView < pages - 1) {
    shift = -offset;
    nowPanelInView += 1;
  } else {
    return;
  }
  // Shifts the targets, not the pages' present places, so a click during a glide still ends on a
  // whole page.
  for (Vec3& p : allPanelPosition) p = {p.x + shift, positionFirstPanel.y, 0};
  clickSwipe = true;
  ArrowShow();
  SoundManager::Play(SoundType::MenuSwipe, 0.2f);
  OnPageChanged();
}

void MenuBase::OnDrag(PointerEventData& /*eventData*/) {
  ArrowShow();
  SoundManager::Play(SoundType::MenuSwipe, 0.2f);
}

void MenuBase::OnFrame() {
  if (!gliding() || Levels.empty()) return;
  // The share of the remaining distance covered this frame: about a sixth at 60 frames per second.
  // `Lerp` caps it at 1, so a frame longer than 0.1 s lands on the target instead of passing it.
  const float t = engine().time().deltaTime * 10;
  for (size_t i = 0; i < Levels.size() && i < allPanelPosition.size(); ++i)
    if (Levels[i]) Levels[i]->transform().localPosition = Lerp(Levels[i]->transform().localPosition, allPanelPosition[i], t);
  if (!Levels[0] || allPanelPosition.empty()) return;
  const Vec3 p = Levels[0]->transform().localPosition;
  const Vec3 target = allPanelPosition[0];
  // Each step covers only part of the distance, so the glide counts as done within one unit. Page
  // 0 can speak for the row because all targets shift together.
  if (std::hypot(p.x - target.x, p.y - target.y) < 1) {
    fingerSwipe = false;
    swipe = false;
    clickSwipe = false;
  }
}

Routine MenuBase::Down(float yPos) {
  float localSpeed = speed;
  while (content && content->transform().localPosition.y > yPos) {
    Vec3& p = content->transform().localPosition;
    p = Lerp(p, {p.x, yPos, p.z}, localSpeed * engine().time().deltaTime);
    // The growing factor closes the gap ever faster; a constant one would creep towards `yPos`
    // with ever smaller steps. Once speed times frame time reaches 1, the clamp in `Lerp` prevents
    // an overshoot.
    localSpeed += engine().time().deltaTime * 10;
    co_await NextFrame{};
  }
}

void MenuBase::Click() {
  SoundManager::Play(SoundType::ButtonClick, 0.2f);
}

void MenuBase::Shop() {
  Events<ShopWanted>::Raise(engine());
}

void MenuBase::Map() {
  Events<WorldMapWanted>::Raise(engine());
}

void ProgressCounters::Follow(Engine& engine, Text* hearts, Text* stars, Text* heartsTimer) {
  hearts_ = hearts;
  stars_ = stars;
  heartsTimer_ = heartsTimer;
  // Drops earlier subscriptions so that following again does not redraw twice per event. The new
  // handlers capture `this`, so the counters must not move while subscribed.
  listening_.clear();
  Hear<HeartsChanged>(listening_, engine, [this](HeartsChanged&) { Show(); });
  Hear<StarsChanged>(listening_, engine, [this](StarsChanged&) { Show(); });
  Hear<HeartTimerChanged>(listening_, engine, [this](HeartTimerChanged&) { Show(); });
  Show();
}

// The texts are held weakly, so one that has since been destroyed is skipped like one never given.
void ProgressCounters::Show() const {
  if (Text* t = hearts_.get()) t->text = fmt::format("{}", Progress().Hearts());
  if (Text* t = stars_.get()) t->text = fmt::format("{}", Progress().Score());
  if (Text* t = heartsTimer_.get()) t->text = HeartTimerText();
}

}  // namespace gh
