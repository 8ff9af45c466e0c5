/*
 * Runs the world map: which sections are open, which upgrade steps are bought and shown, and how
 * far the map may scroll. SetValue derives the section counters from the stored progress, and most
 * other rules read those counters, so it runs at start, at each Show and after a purchase opens a
 * section. A press on the upgrade button goes through UpdateMap, which only raises a request for a
 * dialog; the purchase itself happens in SetUpdate when MapStepWanted is heard. Slides, the glide
 * to a new area and the delayed finale are routines whose handles are kept, so a newer one can
 * stop an older one.
 */
#include "menus/map.h"
#include "menus/locked_notice.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "audio/sound_manager.h"
#include "dialogs/dialog_events.h"
#include "dialogs/message.h"
#include "menus/menu_base.h"
#include "menus/menu_events.h"
#include "menus/text_size_controller.h"
#include "platform/device.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/persistent.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"
#include "progress/progress_events.h"

namespace gh {

WeakRef<Map> Map::instance;

namespace {

constexpr int32_t kSections = static_cast<int32_t>(kAllLevelTypes.size());

// Callers pass a count minus 1 or minus 2, which goes below zero while too few sections are open;
// that gives an empty result instead of a bad index.
std::optional<LevelType> SectionAt(int32_t index) {
  if (index < 0 || index >= kSections) return std::nullopt;
  return kAllLevelTypes[static_cast<size_t>(index)];
}

float LocalY(const SceneObject* o) { return o ? o->transform().localPosition.y : 0.0f; }

// One step of a slide toward `target`, as far as `factor` (0..1) of the way.
void SlideToward(SceneObject* o, float target, float factor) {
  // The factor is speed times frame time and can pass 1 on a long frame; the clamp makes such a
  // step land on the target instead of beyond it.
  Vec3& p = o->transform().localPosition;
  p = Vec3::LerpUnclamped(p, {p.x, target, p.z}, std::clamp(factor, 0.0f, 1.0f));
}

}  // namespace

void Map::OnCreated() {
  // A copy that fails the claim leaves before it listens to anything, so a purchase or leave
  // request is not handled twice.
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/true)) return;
  // The answer is written back into the event itself, where the asker reads it once the raise
  // returns.
  Hear<MapStepCostAsked>(listening_, engine(), [this](MapStepCostAsked& ask) { ask = {true, updateCost}; });
  Hear<MapStepWanted>(listening_, engine(), [this](MapStepWanted&) { SetUpdate(); });
  Hear<MapLeaveWanted>(listening_, engine(), [this](MapLeaveWanted&) { Return(); });
  counters_.Follow(engine(), heartsText, starsText, heartsTimerText);
}

void Map::OnStarted() {
  // A copy that lost the claim in OnCreated must not evaluate or alter the progress either.
  if (instance.get() != this) return;
  // The order has to follow the values of LevelType, because NodeOf uses the value as an index
  // into this list.
  back = {building, garden, mining, factory, science};
  for (LevelType s : kAllLevelTypes)
    if (SceneObject* node = NodeOf(s)) maxAchievement[s] = static_cast<int32_t>(node->childCount());
  // Comes after the step counts are filled in: SetValue reads them through Steps, which gives 0
  // for a section not yet counted.
  SetValue();
}

SceneObject* Map::NodeOf(LevelType s) const {
  const auto i = static_cast<size_t>(s);
  // The list is empty until OnStarted and may hold a null node; in both cases the switch below
  // gives the scene's own field.
  if (i < back.size() && back[i]) return back[i];
  switch (s) {
    case LevelType::Building: return building;
    case LevelType::Garden: return garden;
    case LevelType::Mining: return mining;
    case LevelType::Factory: return factory;
    case LevelType::Science: return science;
  }
  return nullptr;
}

// ---- the rules ----

std::optional<LevelType> Map::NewestOpenSection() const { return SectionAt(openSectionCounter - 1); }

int32_t Map::Steps(LevelType s) const {
  auto it = maxAchievement.find(s);
  return it == maxAchievement.end() ? 0 : std::max(it->second, 0);
}

int32_t Map::Bought(LevelType s) const { return Progress().MapStepsBought(s, Steps(s)); }

bool Map::Complete(LevelType s) const {
  const std::optional<int32_t> levels = SectionLevelCount(s);
  // A section whose level count is unknown is not complete, which also keeps PlanetRestored false.
  return levels && Progress().SectionComplete(s, *levels);
}

bool Map::FullyUpgraded(LevelType s) const { return Bought(s) >= Steps(s); }

bool Map::CanUpgrade() const {
  const std::optional<LevelType> s = NewestOpenSection();
  if (!s) return false;
  return Progress().MapStepEarned(*s, Steps(*s), SectionLevelCount(*s).value_or(0));
}

bool Map::PlanetRestored() const {
  for (LevelType s : kAllLevelTypes)
    if (!Complete(s) || !FullyUpgraded(s)) return false;
  return true;
}

// Gathers the price, step counts and level counts known here, so that the progress data can decide
// on its own whether an upgrade is available.
DataState::MapTerms Map::Terms() const {
  DataState::MapTerms terms;
  terms.price = updateCost;
  for (LevelType s : kAllLevelTypes) {
    terms.steps[s] = Steps(s);
    terms.levels[s] = SectionLevelCount(s).value_or(0);
  }
  return terms;
}

bool Map::UpgradeAvailable() const { return Progress().UpgradeAvailable(Terms()); }

std::string Map::LockedUpgradeReason() const {
  const std::optional<LevelType> s = NewestOpenSection();
  if (!s || CanUpgrade()) return {};
  return gh::LockedUpgradeReason(*s, Bought(*s), Steps(*s), SectionLevelCount(*s).value_or(0));
}

Vec3 Map::LimitFor(int32_t view) const {
  // `view` is a count from 1, the tables are indexed from 0. The clamp also covers a view of 0, as
  // when no section is open, by using the first section's limit.
  const size_t i = static_cast<size_t>(std::clamp(view, 1, kSections) - 1);
  if (i < mapLocPosition.size()) return mapLocPosition[i];
  return {0, kMapScrollLimits[i], 0};
}

float Map::TopScroll() const {
  const float lowest = LimitFor(1).y;
  if (!content) return lowest;
  const auto* rect = content->GetComponent<RectTransform>();
  const SceneObject* view = content->parent();
  const auto* viewRect = view ? view->GetComponent<RectTransform>() : nullptr;
  if (!rect || !viewRect) return lowest;
  // The farthest scroll is the content's height less the visible height: 5000 in a view of 1920
  // gives 3080. It is not allowed below the first section's limit, so content shorter than that
  // still leaves a usable range.
  return std::max(lowest, rect->sizeDelta.y - viewRect->Size().y);
}

void Map::ScrollBy(float dy) {
  if (!content) return;
  Vec3& p = content->transform().localPosition;
  // std::clamp needs its lower bound not to exceed the upper one. TopScroll is at least the first
  // section's limit, so the limits must not rise above that for later sections.
  p.y = std::clamp(p.y + dy, LimitFor(openSectionToView).y, TopScroll());
}

// ---- evaluation ----

void Map::SetValue() {
  openSectionCounter = 0;
  openSectionToView = 0;
  for (LevelType t : kAllLevelTypes) {
    // Read again on each pass, since the counter may just have grown. With only the first section
    // marked open but completed and fully upgraded, the second pass counts the second section too,
    // and the third pass then judges by the second.
    const std::optional<LevelType> last = NewestOpenSection();
    if (Progress().IsSectionOpen(t) || (last && Complete(*last) && FullyUpgraded(*last))) {
      openSectionCounter += 1;
      openSectionToView += 1;
    } else if (last && FullyUpgraded(*last)) {
      // The newest section has all its upgrades but still levels to win: the next area may be
      // looked at, though it does not count as open. With 2 open, the view becomes 3 and the
      // counter stays 2.
      openSectionToView = openSectionCounter + 1;
    }
  }
  openSectionToView = std::min(openSectionToView, kSections);

  mapLocPosition.clear();
  for (float y : kMapScrollLimits) mapLocPosition.push_back({0, y, 0});

  DataState& progress = Progress();
  for (LevelType s : kAllLevelTypes) {
    // Taken before the mending, so the warning can name the old value beside the one now used.
    const int32_t held = progress.MapStepsBought(s);
    if (progress.MendMapSteps(s, Steps(s)))
      LogWarning("the saved upgrade count of {0} ({1}) is outside 0 to {2}; {3} is used", LevelTypeName(s), held,
                 Steps(s), Bought(s));
    SetAchievement(NodeOf(s), s);
  }

  const std::optional<LevelType> newest = NewestOpenSection();
  // With a counter of 2 the newest section has index 1 and the one before it index 0. The newest
  // is stored as open here when the loop above counted it on the strength of its finished
  // predecessor.
  const std::optional<LevelType> before = SectionAt(openSectionCounter - 2);
  if (newest && before && Complete(*before) && FullyUpgraded(*before) && progress.OpenSection(*newest)) {
    LogInfo("{0} is open", LevelTypeName(*newest));
    progress.SaveOrLog("the opening of a section");
  }
  UpdateUpgradeMapButton();
}

void Map::SetAchievement(SceneObject* node, LevelType type) {
  if (!node) return;
  const size_t bought = static_cast<size_t>(Bought(type));
  // Steps are bought in child order, so the first `bought` children are the ones to show. Children
  // are only switched on here, not off.
  for (size_t i = 0; i < bought && i < node->childCount(); ++i) node->child(i)->SetActive(true);
}

void Map::UpdateUpgradeMapButton() {
  // Once the planet is rebuilt the button shows the finale again.
  if (updateMapBtn) updateMapBtn->interactable = PlanetRestored() || (openSectionCounter <= kSections && CanUpgrade());
  SetUpgradeCaption();
}

void Map::SetUpgradeCaption() {
  const bool restored = PlanetRestored();
  if (button1) button1->text = LocalizedText(restored ? "FinaleButton" : "Update");
  if (costText) costText->text = fmt::format("{}", updateCost);
  if (costRow) costRow->SetActive(!restored);
  // Alone, the caption stands in the middle of the button.
  if (auto* rect = button1 ? button1->object()->GetComponent<RectTransform>() : nullptr)
    rect->SetAnchoredPosition({0, restored ? -75.0f : -44.0f});
}

// ---- the finale ----

void Map::ShowFinale() {
  StopRoutine(finale_);
  if (!finalePanel) return;
  finalePanel->SetActive(true);
  SoundManager::Play(SoundType::MapUpdate, 0.2f);
}

void Map::CloseFinale() {
  // Also cancels a finale still waiting in FinaleAfterGrowth, which would otherwise appear after
  // the map was left.
  StopRoutine(finale_);
  if (finalePanel) finalePanel->SetActive(false);
}

// ---- opening and closing ----

bool Map::isOpen() const { return contentPanel && contentPanel->activeSelf(); }

void Map::Show() {
  // Progress may have changed since the last opening, so the counters are worked out again before
  // the captions, pulse and reveal below use them.
  SetValue();
  // The map outlives scene loads, so its canvas is given the present main camera at each opening.
  if (Canvas* canvas = object()->GetComponent<Canvas>()) canvas->SetCamera(Camera::Main());
  if (contentPanel) contentPanel->SetActive(true);

  SetUpgradeCaption();
  if (button2) button2->text = LocalizedText("Back");
  if (button3) button3->text = LocalizedText("Shop");

  // The upgrade button pulses only when a press can buy a step now.
  SetPulse(UpgradeAvailable());

  RevealNewestArea();

  // One equaliser for the map's life; each opening runs it again for the texts now shown.
  if (!sizeController_) sizeController_ = object()->AddComponent<TextSizeController>();
  std::vector<Text*> captions;
  for (Text* t : {button2, button3})
    if (t) captions.push_back(t);
  // The routine was started on the equaliser, so it is stopped there and not on the map.
  sizeController_->StopRoutine(sizes_);
  sizes_ = sizeController_->StartRoutine(sizeController_->Pause(ToWeak(captions)));
}

void Map::Return() {
  Events<MapUpgradeOffered>::Raise(engine(), {UpgradeAvailable()});
  CloseFinale();
  // Read before the panel is hidden: a leave request may arrive while the map is closed, and
  // MapClosed must not be raised then.
  const bool wasOpen = isOpen();
  if (contentPanel) contentPanel->SetActive(false);
  if (wasOpen) Events<MapClosed>::Raise(engine());
}

// ---- buying ----

void Map::UpdateMap() {
  // Pressed: the button has been heard; the start screen's button goes on asking.
  if (buttonUpdateAnim) buttonUpdateAnim->SetBool("mapUpdate", false);
  // Tested first because the newest section is fully upgraded by then too, and the player would
  // get the dialog instead of the finale.
  if (PlanetRestored()) {
    ShowFinale();
    return;
  }
  const std::optional<LevelType> s = NewestOpenSection();
  if (!s) {
    LogWarning("a map upgrade was asked for while no section is open");
    return;
  }
  Events<DialogWanted>::Raise(engine(), {FullyUpgraded(*s) ? MessageType::MapFullUpdated : MessageType::MapUpdate});
}

void Map::SetPulse(bool value) {
  if (arrowAnim) arrowAnim->SetBool("mapUpdate", value);
  if (buttonUpdateAnim) buttonUpdateAnim->SetBool("mapUpdate", value);
  Events<MapUpgradeOffered>::Raise(engine(), {value});
}

bool Map::SetUpdate() {
  bool bought = false;
  // Kept from before the purchase, since SetValue may raise the counter below. As a count it is
  // also the index of the next section: with 2 open, index 2 is the third.
  const int32_t n = openSectionCounter;
  const std::optional<LevelType> newest = NewestOpenSection();
  DataState& progress = Progress();
  // The number of steps bought before the purchase is the index of the child to reveal: with 2
  // bought, the new one is child 2, the third. Read after BuyMapStep it would point one too far.
  const int32_t step = newest ? Bought(*newest) : 0;
  const DataState::MapPurchase purchase =
      newest ? progress.BuyMapStep(*newest, Steps(*newest), updateCost) : DataState::MapPurchase::AllBought;
  if (!newest) {
    LogWarning("a map upgrade was bought while no section is open");
  } else if (purchase == DataState::MapPurchase::AllBought) {
    LogInfo("{0} has all its upgrades", LevelTypeName(*newest));
  } else if (purchase == DataState::MapPurchase::NotEnoughStars) {
    // The offer checks the stars too; a step is never given for less than its price.
    LogWarning("a map upgrade costs {0} stars, {1} are held", updateCost, progress.Score());
  } else {
    const LevelType s = *newest;
    SoundManager::Play(SoundType::MapUpdate, 0.2f);
    if (SceneObject* node = NodeOf(s); node && static_cast<size_t>(step) < node->childCount()) {
      SceneObject* shown = node->child(static_cast<size_t>(step));
      shown->SetActive(true);
      if (auto* anim = shown->GetComponent<AnimationController>()) anim->SetTrigger("update");
    }
    bought = true;
    if (n < kSections && Complete(s) && FullyUpgraded(s)) {
      const LevelType next = kAllLevelTypes[static_cast<size_t>(n)];
      progress.OpenSection(next);
      LogInfo("{0} is open", LevelTypeName(next));
      // Runs after OpenSection, so the counters and scroll limit include the new section before
      // the reveal uses them.
      SetValue();
      // Only an earlier reveal gives way: the heart countdown and a slide of the button
      // panel go on.
      RevealNewestArea();
    } else if (FullyUpgraded(s) && n < kSections) {
      // All steps are bought but levels remain to be won: the next area comes into view without
      // being opened, as in SetValue.
      openSectionToView = n + 1;
      RevealNewestArea();
    }
    // Nothing more to buy now (stars short, all steps bought, or levels to win first): the
    // pulses, the start screen's included, stop; otherwise they go on.
    SetPulse(UpgradeAvailable());
    // The step that rebuilds the last of the planet: the finale once it has grown.
    if (PlanetRestored()) {
      StopRoutine(finale_);
      finale_ = StartRoutine(FinaleAfterGrowth());
    }
  }
  UpdateUpgradeMapButton();
  progress.SaveOrLog("a map upgrade");
  // True only when a step was paid for; the button refresh and the save above run for refusals as
  // well.
  return bought;
}

// ---- handlers ----

void Map::ArrowClick() {
  // Hands the pulse on from the arrow to the upgrade button, and only while a step can be bought.
  if (!UpgradeAvailable()) return;
  if (arrowAnim) arrowAnim->SetBool("mapUpdate", false);
  if (buttonUpdateAnim) buttonUpdateAnim->SetBool("mapUpdate", true);
}

void Map::PanelSwipe() {
  // The visible arrow holds the panel's state: the down arrow shows while it is lowered, so a
  // press raises it. A slide in the same direction is stopped here, one in the opposite direction
  // by the new routine itself.
  if (arrowDown && arrowDown->activeSelf()) {
    StopRoutine(up);
    up = StartRoutine(Up(LocalY(panelUp)));
  } else {
    StopRoutine(down);
    down = StartRoutine(Down(LocalY(panelDown)));
  }
}

void Map::Shop() { Events<ShopWanted>::Raise(engine()); }

void Map::Click() { SoundManager::Play(SoundType::ButtonClick, 0.2f); }

// ---- routines ----

Routine Map::Up(float yPos) {
  StopRoutine(down);
  float localSpeed = speed;
  if (arrowDown) arrowDown->SetActive(false);
  if (arrowTop) arrowTop->SetActive(true);
  while (buttonPanel && LocalY(buttonPanel) < yPos) {
    const float dt = engine().time().unscaledDeltaTime;
    SlideToward(buttonPanel, yPos, localSpeed * dt);
    // A constant fraction per frame would only creep closer to the target. The growing speed
    // brings the factor to 1 and ends the loop: with frames of 0.02 s that takes a speed of 50,
    // reached from 10 after about 2 seconds.
    localSpeed += dt * 20;
    co_await NextFrame{};
  }
}

Routine Map::Down(float yPos) {
  StopRoutine(up);
  float localSpeed = speed;
  if (arrowDown) arrowDown->SetActive(true);
  if (arrowTop) arrowTop->SetActive(false);
  while (buttonPanel && LocalY(buttonPanel) > yPos) {
    const float dt = engine().time().unscaledDeltaTime;
    SlideToward(buttonPanel, yPos, localSpeed * dt);
    localSpeed += dt * 20;
    co_await NextFrame{};
  }
}

void Map::RevealNewestArea() {
  StopRoutine(reveal_);
  if (!content) return;
  const int32_t view = std::clamp(openSectionToView, 1, kSections);
  const float target = LimitFor(view).y;
  PreferenceStore& prefs = PreferenceStore::Current();
  const int32_t seen = prefs.GetInt(kMapAreasSeenPreference, 0);
  // The preference holds the highest view already revealed. With 2 stored, a view of 2 is placed
  // at once, while 3 glides from the second area's limit to the third's.
  if (view <= seen) {
    content->transform().localPosition.y = target;
    return;
  }
  // Stored before the glide starts, so a reveal that is cut short is not played again at the next
  // opening.
  prefs.SetInt(kMapAreasSeenPreference, view);
  if (Device::Current().ReducedMotion()) {
    // No flight over the planet: the newest area is there at once, fading in.
    content->transform().localPosition.y = target;
    reveal_ = StartRoutine(FadeIn());
    return;
  }
  // From the area below (over the first one, from the map's foot): one area's glide, so no
  // more than two areas' pictures are made on the way, however many are new.
  const float from = view > 1 ? LimitFor(view - 1).y : TopScroll();
  // Starting at or above the target keeps the glide clear of the lower limit in OnFrame, which
  // would snap the map to its end.
  reveal_ = StartRoutine(UpMap(std::max(from, target), target));
}

Routine Map::UpMap(float from, float to) {
  // Set before the pause, so the player first sees the area the glide starts from.
  content->transform().localPosition.y = from;
  // Both waits count the frames' whole lengths: slow frames shorten the glide, never lengthen it.
  for (float waited = 0; waited < kMapFlightPause;) {
    co_await NextFrame{};
    waited += engine().time().frameSeconds;
  }
  for (float t = 0; content;) {
    const float x = std::min(t / kMapFlightSeconds, 1.0f);
    // Eases in and out: a quarter of the time covers about 0.16 of the way, half the time covers
    // half. From 1000 to 600 that is 937.5, then 800.
    content->transform().localPosition.y = from + (to - from) * x * x * (3 - 2 * x);
    // Checked after the position is written, so the last step lands on `to`.
    if (x >= 1) break;
    co_await NextFrame{};
    t += engine().time().frameSeconds;
  }
}

Routine Map::FadeIn() {
  auto* group = content->GetComponent<CanvasGroup>();
  if (!group) group = content->AddComponent<CanvasGroup>();
  for (float t = 0; t < 0.4f; t += engine().time().unscaledDeltaTime) {
    group->alpha = t / 0.4f;
    co_await NextFrame{};
  }
  // The loop stops short of full opacity, so the final value is set here.
  group->alpha = 1;
}

Routine Map::FinaleAfterGrowth() {
  co_await WaitRealSeconds{kFinaleDelay};
  ShowFinale();
}

void Map::OnFrame() {
  if (content) {
    const Vec3 limit = LimitFor(openSectionToView);
    // Holds the map at the limit of the newest viewable area, whatever moved it below; the x and z
    // of the limit are applied too.
    if (LocalY(content) < limit.y) content->transform().localPosition = limit;
  }
  // The back key on the open map closes what is on top: a dialog over it, or the map.
  // It is taken here, so the quit panel (under the map) does not open as well.
  Input& input = engine().input();
  if (!input.backPressed || !isOpen()) return;
  input.backPressed = false;
  if (Events<SidePanelCloseWanted>::Raise(engine()).closed) return;  // the shop it opened lies over it
  if (FinaleShown()) {
    CloseFinale();
    return;
  }
  // One press closes one layer, in the order side panel, finale, dialog, map. The dialog may be
  // missing or hidden, and then the map itself closes.
  Message* dialog = Events<DialogAsked>::Raise(engine()).dialog;
  if (dialog && dialog->object()->activeSelf())
    dialog->Back(false);
  else
    Return();
}

}  // namespace gh
