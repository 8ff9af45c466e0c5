/*
 * Shows the win and lose panels over a level, animates their entrance, and runs the lose panel's
 * retry button and the section-end texts. Win and Lose fill in the section's title, robot and
 * result line, then StartEntrance resets a clock that OnFrame advances. ApplyEntrance works out
 * every pose from that clock alone, and EndEntrance puts the parts at rest. The retry control
 * reads the hearts afresh each frame, so its caption, icon and countdown follow them while the
 * panel is open.
 */
#include "flow/result_panels.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "audio/sound_manager.h"
#include "flow/game_controller.h"
#include "localization/ui_localization.h"
#include "menus/text_size_controller.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/persistent.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"
#include "progress/heart_timer.h"

namespace gh {

WeakRef<GameOverUIController> GameOverUIController::instance;

namespace {
void HideShownChildren(SceneObject* container) {
  if (!container) return;
  for (SceneObject* c : container->children())
    if (c->activeSelf()) c->SetActive(false);
}
// The child of a per-section container that belongs to the level now loaded.
size_t CurrentSectionChild() { return static_cast<size_t>(CurrentSection()); }

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
float EaseOutCubic(float t) {
  const float u = 1 - t;
  return 1 - u * u * u;
}
// Ends a little past 1 and settles back: a pop.
float EaseOutBack(float t) {
  // Starts at 0, peaks near 1.1 at about t = 0.58 and ends at exactly 1.
  constexpr float c = 1.7f;
  const float u = t - 1;
  return 1 + (c + 1) * u * u * u + c * u * u;
}
// Adds the group on first use, so a faded object needs none set up beforehand; null passes through
// and the callers then do nothing.
CanvasGroup* GroupOf(SceneObject* o) {
  if (!o) return nullptr;
  if (auto* g = o->GetComponent<CanvasGroup>()) return g;
  return o->AddComponent<CanvasGroup>();
}
void SetAlpha(SceneObject* o, float alpha) {
  if (CanvasGroup* g = GroupOf(o)) g->alpha = alpha;
}
void SetScale(SceneObject* o, float s) {
  if (o) o->transform().localScale = {s, s, 1};
}
// 65 gives "1:05". Hours are not split off, so 3723 gives "62:03"; negative counts read as "0:00".
std::string MinutesAndSeconds(int32_t seconds) {
  seconds = std::max(seconds, 0);
  return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

// After landing a star squashes down and back.
constexpr float kStarSettles = 0.15f;
// The lose panel's heart pops in as the box finishes growing.
constexpr float kHeartPops = 0.25f;
}  // namespace

// An empty result is a signal: Win hides the text object for it.
std::string WinResultLine(GameType game, int32_t moves, int32_t moveLimit, int32_t seconds) {
  const std::string movesPart = LocalizedText("ResultMoves") + fmt::format(" {} / {}", moves, moveLimit);
  const std::string timePart = LocalizedText("ResultTime") + " " + MinutesAndSeconds(seconds);
  switch (game) {
    case GameType::Step: return movesPart;
    case GameType::Time: return timePart;
    case GameType::TimeAndStep: return movesPart + "    " + timePart;
    case GameType::Relax: break;
  }
  return {};
}

std::string LoseReasonLine(RunOutOf what) {
  switch (what) {
    case RunOutOf::Time: return LocalizedText("OutOfTime");
    case RunOutOf::Moves: return LocalizedText("OutOfMoves");
    case RunOutOf::Nothing: break;
  }
  return {};
}

std::string NoHeartsLine(const std::string& countdown) {
  // TIME is a placeholder inside the translated text; a translation without it would show no
  // countdown.
  return LocalizedText("NoHeartsLeft") + "\n" + ReplaceAll(LocalizedText("NextHeartIn"), "TIME", countdown);
}

void GameOverUIController::OnCreated() {
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/true)) return;
}

void GameOverUIController::ShowPanel(SceneObject* panel, SceneObject* texts, SceneObject* robots) {
  if (panel) panel->SetActive(true);
  // In scene 0 the panel shows without a section's title or robot.
  if (engine().activeSceneBuildIndex() == 0) return;
  HideShownChildren(texts);
  if (texts)
    if (SceneObject* title = texts->child(CurrentSectionChild())) SetText(title->GetComponent<Text>());
  if (robots)
    if (SceneObject* robot = robots->child(CurrentSectionChild())) robot->SetActive(true);
}

void GameOverUIController::Win(int32_t stars) {
  ShowPanel(winPanel, winTextContainer, winRobotContainer);
  for (size_t i = 0; i < winStars.size(); ++i)
    if (winStars[i]) winStars[i]->SetActive(static_cast<int32_t>(i) < stars);
  if (winResultText) {
    // The level's play stopped with the win, so its counts are final.
    const Player* player = Player::instance.get();
    const std::string line = player ? WinResultLine(player->Rules(), player->State().moves,
                                                    player->State().moveAllowance, player->SecondsPlayed())
                                    : std::string();
    winResultText->text = line;
    winResultText->object()->SetActive(!line.empty());
  }
  // The clamp keeps starsToLand_ within winStars, which ApplyEntrance and EndEntrance index
  // without a check of their own.
  StartEntrance(winPanel, winBox, std::clamp(stars, 0, static_cast<int32_t>(winStars.size())));
}

void GameOverUIController::Lose() {
  ShowPanel(losePanel, loseTextContainer, loseRobotContainer);
  if (loseReasonText) {
    // With no player the reason is Nothing, whose empty line hides the text; Lose::Refresh then
    // moves the no-hearts line into its place.
    const Player* player = Player::instance.get();
    const std::string line = LoseReasonLine(player ? player->RanOutOf() : RunOutOf::Nothing);
    loseReasonText->text = line;
    loseReasonText->object()->SetActive(!line.empty());
  }
  StartEntrance(losePanel, loseBox, 0);
}

// ---- the panels' entrance ----

void GameOverUIController::StartEntrance(SceneObject* panel, SceneObject* box, int32_t stars) {
  // Past this check enteringPanel_ is not null while entering_ is true, which OnFrame relies on.
  if (!panel) return;
  enteringPanel_ = panel;
  enteringBox_ = box;
  entering_ = true;
  entranceTime_ = 0;
  starsToLand_ = stars;
  landed_ = 0;
  // Poses the first moment at once: panel and stars at alpha 0, box at 0.8. Otherwise they would
  // keep their resting look until the next OnFrame.
  ApplyEntrance();
}

void GameOverUIController::OnFrame() {
  if (!entering_) return;
  // The panel may be turned off by something other than Hide; its parts must still be left at
  // rest.
  if (!enteringPanel_->activeSelf()) {
    EndEntrance();
    return;
  }
  entranceTime_ += engine().time().unscaledDeltaTime;
  ApplyEntrance();
}

void GameOverUIController::ApplyEntrance() {
  using T = WinPanelTiming;
  const float t = entranceTime_;
  // With reduced motion the panel and its stars only fade in, at their own size and place.
  const bool still = Device::Current().ReducedMotion();
  const float grown = Clamp01(t / T::kEntrance);
  SetAlpha(enteringPanel_, EaseOutCubic(grown));
  SetScale(enteringBox_, still ? 1.0f : 0.8f + 0.2f * EaseOutBack(grown));
  // Grows to the latest finish among the moving parts: 0.3 s for a win without stars, 0.43 s for a
  // loss with a heart, 1.32 s for three stars (the last lands at 1.17 and settles for 0.15).
  float end = T::kEntrance;
  if (enteringPanel_ == losePanel && loseHeart) {
    // Runs from 0.18 s to 0.43 s; until then the scale is 0 and the heart cannot be seen.
    const float pop = Clamp01((t - T::kEntrance * 0.6f) / kHeartPops);
    SetScale(loseHeart, EaseOutBack(pop));
    end = std::max(end, T::kEntrance * 0.6f + kHeartPops);
  }
  for (int32_t i = 0; i < starsToLand_; ++i) {
    SceneObject* star = winStars[static_cast<size_t>(i)];
    const float lands = T::StarLands(i);
    // Falls from above the slot, growing smaller, faster as it comes.
    const float fall = Clamp01((t - (lands - T::kStarFalls)) / T::kStarFalls);
    // Fully opaque after the first third of the fall.
    SetAlpha(star, Clamp01(fall * 3));
    // 2.2 at the top, 1.9 halfway, 1 on landing, where the settling takes over without a jump.
    float scale = 2.2f - 1.2f * fall * fall;
    if (still) {
      SetAlpha(star, fall);
      scale = 1;
    }
    if (t >= lands) {
      const float settle = Clamp01((t - lands) / kStarSettles);
      // Dips to 0.88 halfway through settling and is back at 1 when it ends.
      scale = still ? 1.0f : 1 - 0.12f * std::sin(settle * 3.14159265f);
      // True once per star, so each chime is asked for once. A long frame that passes several
      // landings counts them all, as landed_ moves on within the loop.
      if (i == landed_) {
        ++landed_;
        SoundManager::Play(SoundType::ScoreIncrement, 0.3f);
      }
    }
    SetScale(star, scale);
    end = std::max(end, lands + kStarSettles);
  }
  if (t >= end) EndEntrance();
}

// Leaves the panel as it looks at rest.
void GameOverUIController::EndEntrance() {
  entering_ = false;
  SetAlpha(enteringPanel_, 1);
  SetScale(enteringBox_, 1);
  if (enteringPanel_ == losePanel) SetScale(loseHeart, 1);
  for (int32_t i = 0; i < starsToLand_; ++i) {
    SetAlpha(winStars[static_cast<size_t>(i)], 1);
    SetScale(winStars[static_cast<size_t>(i)], 1);
  }
}

void GameOverUIController::SetText(Text* text) {
  if (!text) return;
  text->text = LevelTitle();
  text->object()->SetActive(true);
}

void GameOverUIController::Hide() {
  HideShownChildren(loseTextContainer);
  HideShownChildren(winTextContainer);
  HideShownChildren(winRobotContainer);
  HideShownChildren(loseRobotContainer);
  if (winPanel) winPanel->SetActive(false);
  if (losePanel) losePanel->SetActive(false);
  // Cutting an entrance short would otherwise leave the box, stars or heart half faded or scaled
  // for the next showing.
  if (entering_) EndEntrance();
  StopAllRoutines();
}

void GameOverUIController::PlayBubble() { SoundManager::Play(SoundType::Bubble, 0.2f); }

// ---- the retry control ----

void Lose::OnEnabled() {
  if (retryButton) {
    // Clearing first keeps one listener however often the panel is enabled; two would act twice on
    // one tap.
    retryButton->onClick.RemoveAllListeners();
    retryButton->onClick.AddListener([] {
      GameController* gc = Persistent<GameController>();
      if (!gc) return;
      PlayButtonClickSound();
      // As the button reads now: a heart may have come back since the panel opened.
      if (Progress().Hearts() <= 0)
        gc->results().RetryLevelForADs();
      else
        gc->results().Repeat();
    });
  }
  Refresh();
}

void Lose::OnDisabled() {
  if (retryButton) retryButton->onClick.RemoveAllListeners();
}

void Lose::OnFrame() { Refresh(); }

void Lose::Refresh() {
  const bool noHearts = Progress().Hearts() <= 0;
  if (retryButtonText) retryButtonText->text = LocalizedText(noHearts ? "WatchAdsImage" : "Retry");
  if (retryButtonIcon) retryButtonIcon->sprite = noHearts ? "IconVideo" : "IconRetry";
  if (noHeartsText) {
    if (noHearts) noHeartsText->text = NoHeartsLine(HeartTimerText());
    // Lose() sets the reason line only after turning the panel on, so the place chosen here is
    // settled by the refresh on later frames.
    const bool reasonShown = reasonText && reasonText->object()->activeSelf();
    noHeartsText->object()->transform().localPosition.y = reasonShown ? noHeartsUnderReasonY : noHeartsInReasonsPlaceY;
    if (noHeartsText->object()->activeSelf() != noHearts) noHeartsText->object()->SetActive(noHearts);
  }
}

// ---- the section-end panel ----

void SectionEnd::OnEnabled() {
  if (backButtonText) backButtonText->text = LocalizedText("Back");
  if (storyButtonText) storyButtonText->text = LocalizedText("Story");
  // After the last section nothing is left to open: its own texts lead to the finale.
  const bool last = CurrentSection() == kAllLevelTypes.back();
  // The prefix makes the text keys: "SectionEnd1" to "SectionEnd3", or "LastSectionEnd1" to
  // "LastSectionEnd3" after the last section.
  const std::string prefix = last ? "LastSectionEnd" : "SectionEnd";
  if (text1) text1->text = LocalizedText(prefix + "1");
  if (text2) text2->text = LocalizedText(prefix + "2");
  if (text3) text3->text = LocalizedText(prefix + "3");
  std::vector<Text*> captions;
  for (Text* t : {backButtonText, storyButtonText})
    if (t) captions.push_back(t);
  TextSizeController::Attach(object(), captions);
}

void SectionEnd::Back() {
  object()->SetActive(false);
  // Menu only files a request; SceneFlow::Step makes the menu on a later frame.
  if (GameController* gc = Persistent<GameController>()) gc->flow().Menu();
}

void SectionEnd::Story() {
  // The scene loads asynchronously, and the routine waiting for it runs on the flow's host, not on
  // this panel, which is hidden next.
  if (GameController* gc = Persistent<GameController>()) gc->flow().GoToStartAndShowMap();
  object()->SetActive(false);
}

}  // namespace gh
