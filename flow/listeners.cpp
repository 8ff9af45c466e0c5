// The events of the layers below that the flow answers, each with what it does.

#include "board/game_numbers.h"
#include "board/level_events.h"
#include "dialogs/dialog_events.h"
#include "dialogs/message.h"
#include "dialogs/message_type.h"
#include "flow/game_controller.h"
#include "menus/menu_events.h"
#include "platform/datetime.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "progress/progress_events.h"
#include "services/service_events.h"

namespace gh {

void GameController::Listen() {
  Engine& e = engine();
  Hear<LevelStarted>(listening_, e, [this](LevelStarted&) { flow_.SetCamera(); });
  Hear<PanelOverLevelAsked>(listening_, e, [this](PanelOverLevelAsked& a) { a.over = flow_.PanelOverLevel(); });
  Hear<TimeLeftChanged>(listening_, e, [this](TimeLeftChanged& t) { bar_.SetTimer(t.seconds); });
  Hear<MovesLeftChanged>(listening_, e, [this](MovesLeftChanged& m) { bar_.SetStep(m.moves); });
  Hear<LevelWon>(listening_, e, [this](LevelWon& w) {
    LevelEnded();
    results_.Win(w.result);
  });
  Hear<LevelLost>(listening_, e, [this](LevelLost&) {
    LevelEnded();
    results_.Lose();
  });
  Hear<LevelRanOut>(listening_, e, [this](LevelRanOut& r) {
    // Offered only once the last offer's moment has passed; without an offer the level is
    // lost as one whose offer is turned down.
    r.offered = true;
    if (!Progress().MoreStepAndTimeOfferOpen()) {
      if (Message* dialog = flow_.Dialog()) dialog->GiveUpLevel();
      return;
    }
    flow_.ShowMessage(r.what == RunOutOf::Moves ? MessageType::MoreStep : MessageType::MoreTime);
  });
  Hear<TipShineWanted>(listening_, e, [this](TipShineWanted& t) { hints_.Shine(t.shine); });
  Hear<TipButtonAsked>(listening_, e, [this](TipButtonAsked& a) {
    a = {true, hints_.Shining(), kHintShineSecondsBeforeEnd};
  });
  Hear<TipCubeAsked>(listening_, e, [this](TipCubeAsked& a) { a.cube = hints_.MakeCube(); });
  Hear<CounterDisplayAsked>(listening_, e, [this](CounterDisplayAsked& a) { a.display = bar_.CounterDisplay(a.time); });

  // The progress.
  // The level bar follows the hearts however they change: regenerated, spent, granted.
  Hear<HeartsChanged>(listening_, e, [this](HeartsChanged&) { bar_.ShowHearts(); });
  Hear<FreeHintsChanged>(listening_, e, [this](FreeHintsChanged&) { hints_.UpdateFreeHint(); });
  Hear<LanguageChanged>(listening_, e, [this](LanguageChanged&) { ChangeLanguage(); });

  // The ad manager.
  Hear<LevelRestartWanted>(listening_, e, [this](LevelRestartWanted&) { results_.Repeat(); });
  Hear<WaitingLevelWanted>(listening_, e, [this](WaitingLevelWanted&) { flow_.LoadAfterADsLevel(); });
  Hear<LoadingPanelAsked>(listening_, e, [this](LoadingPanelAsked& a) { a.panel = flow_.wired().loadingPanel; });

  // The dialog and the menus.
  Hear<ShopWanted>(listening_, e, [this](ShopWanted&) { flow_.Shop(); });
  Hear<MenuWanted>(listening_, e,
                   [this](MenuWanted& m) { flow_.Menu(m.section ? flow_.LoadInnerMenu(*m.section) : Template{}); });
  Hear<ContinueCostAsked>(listening_, e, [](ContinueCostAsked& a) { a.stars = kContinuePriceStars; });
  Hear<RewardedVideoWanted>(listening_, e,
                            [this](RewardedVideoWanted& v) { flow_.ShowRewardedVideo(v.kind, v.watched); });
  Hear<DialogWanted>(listening_, e, [this](DialogWanted& d) { flow_.ShowMessage(d.kind); });
  Hear<DialogAsked>(listening_, e, [this](DialogAsked& a) { a.dialog = flow_.Dialog(); });

  // The menus.
  Hear<LevelWanted>(listening_, e, [this](LevelWanted& l) { flow_.LoadLevel(l.level); });
  Hear<StartScreenWanted>(listening_, e, [this](StartScreenWanted&) { flow_.ToStart(); });
  Hear<WorldMapWanted>(listening_, e, [this](WorldMapWanted&) { flow_.ShowMapFromLevelSelect(); });
  Hear<MapClosed>(listening_, e, [this](MapClosed&) { flow_.ReturnFromMap(); });
  Hear<BlurWanted>(listening_, e, [this](BlurWanted& b) { flow_.SetBlur(b.blurred); });
  Hear<MapUpgradeOffered>(listening_, e, [this](MapUpgradeOffered& o) { results_.ShowMapUpgrade(o.offered); });
  Hear<MapUpgradeAsked>(listening_, e, [](MapUpgradeAsked& a) { a = {true, MapUpgradeAvailable()}; });
  Hear<SidePanelCloseWanted>(listening_, e, [this](SidePanelCloseWanted& c) { c.closed = flow_.CloseSidePanel(); });
}

// A level has ended, won or lost: the hint stops shining, the counters stop pulsing.
void GameController::LevelEnded() {
  hints_.Shine(false);
  bar_.FreezeCounters();
}

}  // namespace gh
