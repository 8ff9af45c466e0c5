// The events of the layers below that the flow answers, each with what it does.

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
  Hear<LevelStarted>(listening_, e, [this](LevelStarted&) { SetCamera(); });
  Hear<PanelOverLevelAsked>(listening_, e, [this](PanelOverLevelAsked& a) { a.over = PanelOverLevel(); });
  Hear<TimeLeftChanged>(listening_, e, [this](TimeLeftChanged& t) { SetTimer(t.seconds); });
  Hear<MovesLeftChanged>(listening_, e, [this](MovesLeftChanged& m) { SetStep(m.moves); });
  Hear<LevelWon>(listening_, e, [this](LevelWon& w) { Win(w.result); });
  Hear<LevelLost>(listening_, e, [this](LevelLost&) { Lose(); });
  Hear<LevelRanOut>(listening_, e, [this](LevelRanOut& r) {
    // Offered only once the last offer's moment has passed; without an offer the level is
    // lost as one whose offer is turned down.
    r.offered = true;
    if (!Progress().MoreStepAndTimeOfferOpen()) {
      if (messageCanvas) messageCanvas->GiveUpLevel();
      return;
    }
    ShowMessage(r.what == RunOutOf::Moves ? MessageType::MoreStep : MessageType::MoreTime);
  });
  Hear<TipShineWanted>(listening_, e, [this](TipShineWanted& t) { TipButtonShine(t.shine); });
  Hear<TipButtonAsked>(listening_, e, [this](TipButtonAsked& a) { a = {true, tipShine, timeToTip}; });
  Hear<TipCubeAsked>(listening_, e, [this](TipCubeAsked& a) { a.cube = GetTipCube(); });
  Hear<CounterDisplayAsked>(listening_, e, [this](CounterDisplayAsked& a) {
    if (Text* shown = a.time ? timeCounter : stepCounter) a.display = shown->object()->parent();
  });

  // The progress.
  // The level bar follows the hearts however they change: regenerated, spent, granted.
  Hear<HeartsChanged>(listening_, e, [this](HeartsChanged&) { UpdateScore(); });
  Hear<FreeHintsChanged>(listening_, e, [this](FreeHintsChanged&) { UpdateFreeHint(); });
  Hear<LanguageChanged>(listening_, e, [this](LanguageChanged&) { ChangeLanguage(); });

  // The ad manager.
  Hear<LevelRestartWanted>(listening_, e, [this](LevelRestartWanted&) { Repeat(); });
  Hear<WaitingLevelWanted>(listening_, e, [this](WaitingLevelWanted&) { LoadAfterADsLevel(); });
  Hear<LoadingPanelAsked>(listening_, e, [this](LoadingPanelAsked& a) { a.panel = loadingAdsPanel; });

  // The dialog and the menus.
  Hear<ShopWanted>(listening_, e, [this](ShopWanted&) { Shop(); });
  Hear<MenuWanted>(listening_, e, [this](MenuWanted& m) { Menu(m.section ? LoadInnerMenu(*m.section) : Template{}); });
  Hear<ContinueCostAsked>(listening_, e, [this](ContinueCostAsked& a) { a.stars = continuePlayStarsCost; });
  Hear<RewardedVideoWanted>(listening_, e, [this](RewardedVideoWanted& v) { ShowRewardedVideo(v.kind, v.watched); });
  Hear<DialogWanted>(listening_, e, [this](DialogWanted& d) { ShowMessage(d.kind); });
  Hear<DialogAsked>(listening_, e, [this](DialogAsked& a) { a.dialog = messageCanvas; });

  // The menus.
  Hear<LevelWanted>(listening_, e, [this](LevelWanted& l) { LoadLevel(l.level); });
  Hear<StartScreenWanted>(listening_, e, [this](StartScreenWanted&) { ToStart(); });
  Hear<WorldMapWanted>(listening_, e, [this](WorldMapWanted&) { ShowMapFromLevelSelect(); });
  Hear<MapClosed>(listening_, e, [this](MapClosed&) { ReturnFromMap(); });
  Hear<BlurWanted>(listening_, e, [this](BlurWanted& b) { SetBlur(b.blurred); });
  Hear<MapUpgradeOffered>(listening_, e, [this](MapUpgradeOffered& o) { StoryButtonAnim(o.offered); });
  Hear<MapUpgradeAsked>(listening_, e, [this](MapUpgradeAsked& a) { a = {true, MapUpgradeAvailable()}; });
  Hear<SidePanelCloseWanted>(listening_, e, [this](SidePanelCloseWanted& c) { c.closed = CloseSidePanel(); });
}

}  // namespace gh
