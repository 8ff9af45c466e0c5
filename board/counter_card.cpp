#include "board/counter_card.h"

#include <algorithm>
#include <cmath>

#include "board/board_fit.h"
#include "board/level_events.h"
#include "board/player.h"
#include "localization/ui_localization.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/ui.h"

namespace gh {

namespace {

// Cubic ease that starts fast: half the time gives 1 - 0.5^3 = 0.875 of the way. The clamp makes
// it exactly 1 from the end onward.
float EaseOut(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
}

}  // namespace

void CounterCard::OnStarted() {
  Player* player = Player::instance.get();
  if (card) card->SetActive(false);
  if (!player || !card) return;
  lesson_ = CounterLessonFor(player->Rules());
  if (!lesson_) return;
  const bool time = *lesson_ == Lesson::TimeCounter;
  if (title) title->text = LocalizedText(time ? "TimeCardTitle" : "MovesCardTitle");
  if (body) body->text = LocalizedText(time ? "TimeCardText" : "MovesCardText");
  if (icon) icon->sprite = time ? timeIcon : movesIcon;
  if (SceneObject* display = Events<CounterDisplayAsked>::Raise(engine(), {time}).display) counter_ = display;
  for (Button* b : {cardButton, okButton})
    if (b) b->onClick.AddListener([this] { Dismiss(); });
  if (auto* rect = card->GetComponent<RectTransform>()) {
    restY_ = rect->anchoredPosition().y;
    KeepBoardAbove(restY_ + rect->sizeDelta.y / 2);
  }
  player->HoldClockForCard();
  card->SetActive(true);
  PlaceCard(0);
}

// The card stands on the bottom of the screen, its top `cardTop` canvas units up: the board
// is fitted above it for the rest of the level, so that no row is hidden while the card
// shows and nothing jumps when it goes.
void CounterCard::KeepBoardAbove(float cardTop) {
  BoardFit* fit = BoardFit::Find();
  if (!fit || fit->bottomUnits >= cardTop + boardGap) return;
  fit->bottomUnits = cardTop + boardGap;
  fit->Fit();
}

// A share of 0 puts the card slideDistance below its resting place, 1 puts it there; x is kept.
void CounterCard::PlaceCard(float shownShare) {
  auto* rect = card ? card->GetComponent<RectTransform>() : nullptr;
  if (!rect) return;
  const Vec2 at = rect->anchoredPosition();
  rect->SetAnchoredPosition({at.x, restY_ - slideDistance * (1.0f - shownShare)});
}

void CounterCard::OnFrame() {
  if (!lesson_ || !card) return;
  const float dt = engine().time().deltaTime;
  age_ += dt;
  if (leaving_) {
    const float share = 1.0f - EaseOut(age_ / (slideSeconds * 0.7f));
    PlaceCard(share);
    if (share <= 0) {
      card->SetActive(false);
      lesson_.reset();
    }
    return;
  }
  PlaceCard(EaseOut(age_ / slideSeconds));
  // The first move is an answer too: the player has started.
  if (Player* player = Player::instance.get(); player && player->State().moves > 0) {
    Dismiss();
    return;
  }
  if (SceneObject* c = counter_.get()) {
    const float s = 1.0f + 0.08f * std::sin(age_ * 6.2831853f * 1.2f);
    c->transform().localScale = {s, s, 1};
  }
}

void CounterCard::Dismiss() {
  if (!lesson_ || leaving_) return;
  MarkLessonSeen(*lesson_);
  leaving_ = true;
  age_ = 0;
  if (Player* player = Player::instance.get()) player->ReleaseClockForCard();
  ReleaseCounter();
}

void CounterCard::ReleaseCounter() {
  // The display belongs to the flow controller's bar, which outlives the level.
  if (SceneObject* c = counter_.get()) c->transform().localScale = {1, 1, 1};
  counter_ = {};
}

// Restores the display's scale if the card is disabled in mid-pulse.
void CounterCard::OnDisabled() { ReleaseCounter(); }

}  // namespace gh
