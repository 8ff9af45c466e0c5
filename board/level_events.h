#pragma once
// What the level raises for the layers above it (platform/events.h). The flow listens: it
// shows the level's bar, its result panels and its hints; the level knows none of that.

#include <cstdint>

#include "board/level_result.h"
#include "board/types.h"

namespace gh {

class SceneObject;

// The level's board is laid out: the interface for a level is set up, the root object
// records which level is on and reports its start.
struct LevelStarted {
  LevelId level;
  GameType gameType = GameType::Relax;
};
// Asked by the level as it is made: its rule set and time from the catalogue. Unanswered
// (no catalogue), the level keeps what it was built with.
struct LevelRulesAsked {
  LevelId level;
  bool answered = false;
  GameType gameType = GameType::Relax;
  float seconds = 0;
};
// Asked by the level and the tutorial: what the player's progress says about playing it.
// Unanswered (no progress), the tutorial counts as not done.
struct PlayProgressAsked {
  bool tutorialDone = false;
};
// Asked by the level each frame: whether a dialog or a panel lies over it, which holds its
// clock. Unanswered (no flow), nothing does.
struct PanelOverLevelAsked {
  bool over = false;
};
// What the level's counters show: seconds or moves left.
struct TimeLeftChanged {
  int32_t seconds = 0;
};
struct MovesLeftChanged {
  int32_t moves = 0;
};
struct LevelWon {
  LevelResultData result;
};
// A free-play puzzle or the day's puzzle was solved (Player::FreePlay): its turns and whole seconds.
struct PuzzleSolved {
  int32_t turns = 0;
  int32_t seconds = 0;
};
// The level was given up, or restarted with no heart left: the lose panel shows.
struct LevelLost {};
// The level ran out of time or moves and offers more.
struct LevelRanOut {
  RunOutOf what = RunOutOf::Nothing;
  bool offered = false;  // set by the flow when it offers more; asked again next frame if not
};

// ---- hints ----

// A hint was given directly.
struct TipGiven {};
// Asked by the level as it gives a hint: a cell the hint should mark, where a guide points
// at one (the tutorial's box), so that the two agree; -1 leaves the choice to the level.
struct HintCellAsked {
  int32_t cell = -1;
};
// The level marked a hint on its board (it counts toward the player's used clues).
struct HintUsed {};
// The tip button should shine, or stop shining.
struct TipShineWanted {
  bool shine = false;
};
// Asked by the level: whether the tip button shines now, and how many seconds before the
// end of a timed level it starts to. The answer stays unanswered without a flow.
struct TipButtonAsked {
  bool answered = false;
  bool shining = false;
  float secondsBeforeEnd = 0;
};
// Asked by the level as it is made: a marker for the hinted tile, hidden; none without a flow.
struct TipCubeAsked {
  SceneObject* cube = nullptr;
};
// Asked by the teaching card: the object that shows the time or the moves counter.
struct CounterDisplayAsked {
  bool time = false;
  SceneObject* display = nullptr;
};

}  // namespace gh
