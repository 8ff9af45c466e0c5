// The events of the layers below that the flow answers, each with what it does.

#include "board/level_events.h"
#include "dialogs/message_type.h"
#include "flow/game_controller.h"
#include "platform/ui.h"

namespace gh {

namespace {
template <typename E>
void Hear(std::vector<Subscription>& into, Engine& engine, typename Events<E>::Handler handler) {
  into.push_back(Events<E>::Subscribe(engine, std::move(handler)));
}
}  // namespace

void GameController::Listen() {
  Engine& e = engine();
  Hear<LevelStarted>(listening_, e, [this](LevelStarted&) { SetCamera(); });
  Hear<TimeLeftChanged>(listening_, e, [this](TimeLeftChanged& t) { SetTimer(t.seconds); });
  Hear<MovesLeftChanged>(listening_, e, [this](MovesLeftChanged& m) { SetStep(m.moves); });
  Hear<LevelWon>(listening_, e, [this](LevelWon& w) { Win(w.result); });
  Hear<LevelRanOut>(listening_, e, [this](LevelRanOut& r) {
    ShowMessage(r.what == RunOutOf::Moves ? MessageType::MoreStep : MessageType::MoreTime);
  });
  Hear<TipShineWanted>(listening_, e, [this](TipShineWanted& t) { TipButtonShine(t.shine); });
  Hear<TipButtonAsked>(listening_, e, [this](TipButtonAsked& a) {
    a = {true, tipShine, timeToTip};
  });
  Hear<TipCubeAsked>(listening_, e, [this](TipCubeAsked& a) { a.cube = GetTipCube(); });
  Hear<CounterDisplayAsked>(listening_, e, [this](CounterDisplayAsked& a) {
    if (Text* shown = a.time ? timeCounter : stepCounter) a.display = shown->object()->parent();
  });
}

}  // namespace gh
