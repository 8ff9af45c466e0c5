/*
 * Assembles the puzzle scene from the current session, and the start screen's puzzle buttons with
 * their free play and statistics panels. For the scene it makes the level, turns the tiles of a
 * half-played daily puzzle back, has BuildLevelScene make the board, and lays a bar and a solved
 * panel over it. The order matters: kept angles go into the level before the board is built from
 * it, and the kept time and turns go to the player afterwards. Widgets are handed as pointers to
 * PuzzlePlay or PuzzleStartPanels, and the clicks call back into those components.
 */
#include "scenes/puzzle_scene.h"

#include <fmt/format.h>

#include "art/palette.h"
#include "board/board_fit.h"
#include "board/player.h"
#include "board/puzzle_level.h"
#include "board/wiring.h"
#include "flow/puzzle_play.h"
#include "localization/ui_localization.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/persistent.h"
#include "progress/data_state.h"
#include "scenes/level_scene.h"
#include "scenes/ui_build.h"

namespace gh {
namespace {

using namespace ui::anchor;
using ui::MakeButton;
using ui::MakeRect;
using ui::MakeText;
using ui::OnClick;

// The day's puzzle as it was left, when it belongs to this date and this board: its tiles turned
// as they were left; the turns and time kept, or nothing.
const DailyInProgress* ResumeDaily(LevelData& level, const PuzzleSession& session) {
  // Taken by reference because the function returns a pointer into these stats, not to a copy. The
  // pointer is good until `dailyInProgress` is reset or replaced, so use it promptly.
  const std::optional<DailyInProgress>& kept = CurrentStats().dailyInProgress;
  // The mode and the two optionals are tested before anything is read through them. The size test
  // guards the unchecked indexing below, which needs one angle for each cell of the board.
  if (session.mode != PuzzleMode::Daily || !session.date || !kept || kept->date != session.date->ToString() ||
      kept->angles.size() != static_cast<size_t>(level.CellCount()))
    return nullptr;
  for (LevelTileData& t : level.tiles) {
    // The angles are kept by cell, row after row, not in the order of `tiles`: with 4 columns, the
    // tile at row 2, column 1 reads entry 9.
    const int32_t angle = kept->angles[static_cast<size_t>(t.indexRow * level.Columns() + t.indexColumn)];
    // The sides are turned by the difference between the tile's present angle and the kept one, so
    // this must come before `t.angle` is overwritten; afterwards the difference would be nil and
    // the paths would no longer match the angle.
    t.pathSide = ShiftClockwise(t.pathSide, QuarterTurnsBetween(t.angle, angle));
    t.angle = angle;
  }
  return &*kept;
}

constexpr float kSolvedPanelHeight = 440;
// Kept free both under and over the solved panel: the board is told to leave 440 + 2 * 24 = 488
// units at the bottom.
constexpr float kSolvedPanelMargin = 24;

// The returned text has the plain `name` and the pill behind it the suffix, so a lookup by name
// finds the text. It starts empty and is 30 narrower than the pill, 15 on each side.
Text* Pill(Engine& engine, SceneObject* parent, const std::string& name, Vec2 at, float width, const Palette& pal) {
  SceneObject* pill = MakeRect(engine, parent, name + "Pill", kTop, {width, 90}, at);
  ui::AddImage(pill, "CounterPill", {}, 40);
  return MakeText(engine, pill, name, "", kCenter, {width - 30, 80}, {}, 44, pal.text, TextAlign::Center, true);
}

// Lays out the bar and the solved panel and fills in `play`'s widget pointers. The lambdas capture
// `play` raw, so it has to live as long as these buttons can be pressed.
void BuildPuzzleBar(Engine& engine, PuzzlePlay* play, const Palette& pal) {
  SceneObject* canvas = ui::MakeCanvas(engine, "PuzzleCanvas", Camera::Main(), 5);
  // Positions refer to the centre, so moving the bar down by half its height lines its top up with
  // the screen's.
  SceneObject* top =
      MakeRect(engine, canvas, "PuzzleBar", kTop, {1080, kLevelTopBarHeight}, {0, -kLevelTopBarHeight / 2});
  auto leave = MakeButton(engine, top, "LeaveButton", {0, 1}, {130, 130}, {95, -90}, "ButtonRound", {}, {}, "IconHome",
                          pal.textOnAccent);
  OnClick(leave.button, [play] { play->Leave(); });
  auto restart = MakeButton(engine, top, "RestartButton", {1, 1}, {130, 130}, {-95, -90}, "ButtonRound", {}, {},
                            "IconRetry", pal.textOnAccent);
  OnClick(restart.button, [play] { play->Restart(); });
  // Undo under the leave button, beside the time: the last turn taken back, clear of the title.
  auto undo = MakeButton(engine, top, "UndoButton", {0, 1}, {110, 110}, {75, -225}, "ButtonRound", {}, {}, "IconUndo",
                         pal.textOnAccent);
  // Undo goes straight to the player, looked up at each press; when there is none, the press does
  // nothing.
  OnClick(undo.button, [] {
    if (Player* player = Player::instance.get()) player->Undo();
  });
  play->title =
      MakeText(engine, top, "PuzzleTitle", "", kTop, {700, 70}, {0, -65}, 48, pal.text, TextAlign::Center, true);
  play->codeText = MakeText(engine, top, "PuzzleCodeText", "", kTop, {700, 60}, {0, -130}, 42, pal.textMuted,
                            TextAlign::Center, false);
  // This row is tightly packed. Measured from the middle of the 1080 wide bar, undo ends at -410,
  // the time spans -400 to -100, the turns -80 to 220 and the new puzzle button 245 to 495.
  // Widening one means moving its neighbours.
  play->timeText = Pill(engine, top, "PuzzleTime", {-250, -225}, 300, pal);
  play->turnsText = Pill(engine, top, "PuzzleTurns", {70, -225}, 300, pal);
  auto fresh =
      MakeButton(engine, top, "FreePlayNew", kTop, {250, 100}, {370, -225}, "ButtonPrimary", " ", pal.textOnAccent);
  ui::Localized(fresh.caption, "FreePlayNew");
  OnClick(fresh.button, [play] { play->NewPuzzle(); });
  play->newButton = fresh.object;

  // The centre lies 24 + 220 = 244 above the bottom edge, which leaves the margin under the panel.
  SceneObject* panel = MakeRect(engine, canvas, "PuzzleSolved", kBottom, {1000, kSolvedPanelHeight},
                                {0, kSolvedPanelMargin + kSolvedPanelHeight / 2});
  ui::AddImage(panel, "Panel", {}, 60);
  play->solvedText = MakeText(engine, panel, "PuzzleSolvedText", "", kTop, {920, 150}, {0, -100}, 48, pal.textOnPanel,
                              TextAlign::Center, false);
  play->streakText = MakeText(engine, panel, "PuzzleStreak", "", kTop, {440, 70}, {-230, -215}, 44, pal.accentDark,
                              TextAlign::Center, true);
  play->bestText = MakeText(engine, panel, "PuzzleBest", "", kTop, {440, 70}, {230, -215}, 44, pal.accentDark,
                            TextAlign::Center, true);
  auto share = MakeButton(engine, panel, "DailyShare", kBottom, {420, 120}, {0, 90}, "ButtonPrimary", " ",
                          pal.textOnAccent, "IconShare", pal.textOnAccent);
  ui::Localized(share.caption, "DailyShare");
  OnClick(share.button, [play] { play->Share(); });
  play->shareButton = share.object;
  // Takes up exactly the same rectangle as the share button, so the two must not be shown
  // together. `play` keeps both objects to be able to switch them.
  auto again =
      MakeButton(engine, panel, "FreePlayNew", kBottom, {420, 120}, {0, 90}, "ButtonPrimary", " ", pal.textOnAccent);
  ui::Localized(again.caption, "FreePlayNew");
  OnClick(again.button, [play] { play->NewPuzzle(); });
  play->solvedNewButton = again.object;
  play->solvedPanel = panel;
}

}  // namespace

void BuildPuzzleScene(Engine& engine) {
  const PuzzleSession& session = CurrentPuzzle();
  std::optional<LevelData> level = PuzzleLevel(session.spec);
  if (!level) {
    LogError("the puzzle {}x{} seed {} cannot be made", session.spec.columns, session.spec.rows, session.spec.seed);
    // This path returns before any level is built, so it makes the cameras itself and then falls
    // back to the start scene.
    BuildCameras(engine, {0.07f, 0.09f, 0.15f, 1});
    engine.LoadScene("StartScene");
    return;
  }
  // Changes the tiles of `level` in place, so it has to run before BuildLevelScene reads them.
  // Null means a fresh start.
  const DailyInProgress* kept = ResumeDaily(*level, session);
  Player* player = BuildLevelScene(engine, *level);
  if (kept)
    player->PlayFree(static_cast<float>(kept->seconds), kept->turns);
  else
    player->PlayFree();
  // The solved panel has the room below the board.
  if (SceneObject* board = engine.FindObject("Board"))
    if (BoardFit* fit = board->GetComponent<BoardFit>()) fit->bottomUnits = kSolvedPanelHeight + 2 * kSolvedPanelMargin;
  // Created before the bar, whose buttons capture the pointer.
  auto* play = engine.CreateObject("PuzzlePlay")->AddComponent<PuzzlePlay>();
  BuildPuzzleBar(engine, play, PaletteFor(level->levelType));
}

namespace {

// A panel over the start screen: a dimmed cover that takes the taps, a box and its title.
SceneObject* StartPanel(Engine& engine, SceneObject* startCanvas, const std::string& name, const std::string& titleKey,
                        Vec2 size, const Palette& pal) {
  SceneObject* cover = ui::MakeFill(engine, startCanvas, name);
  ui::AddImage(cover, "PanelDark");
  SceneObject* box = MakeRect(engine, cover, name + "Box", kCenter, size, {0, 0});
  ui::AddImage(box, "Panel", {}, 60);
  ui::Localized(MakeText(engine, box, name + "Title", "", kTop, {size.x - 80, 110}, {0, -85}, 64, pal.accentDark,
                         TextAlign::Center, true),
                titleKey);
  // Hidden before the caller fills the box, so the controls added later stay out of sight until
  // the cover is activated.
  cover->SetActive(false);
  // Callers add controls to the box but show and hide the cover, which they reach as the box's
  // parent. Putting another object between the two would break that.
  return box;
}

}  // namespace

void BuildPuzzleStartButtons(Engine& engine, SceneObject* startCanvas) {
  const Palette& pal = MenuPalette();
  auto* panels = startCanvas->AddComponent<PuzzleStartPanels>();
  SceneObject* row = MakeRect(engine, startCanvas, "PuzzleButtons", kCenter, {1000, 140}, {0, -490});
  // The buttons are 310 wide and 335 apart, so 25 stays free between them and the outer edges, at
  // 490, fit the 1000 wide row.
  const struct {
    const char* name;
    const char* key;
    float x;
    std::function<void()> click;
  } buttons[] = {
      {"FreePlayButton", "FreePlay", -335, [panels] { panels->ShowFreePlay(true); }},
      {"DailyButton", "Daily", 0, [panels] { panels->StartDaily(); }},
      {"StatsButton", "Stats", 335, [panels] { panels->ShowStats(true); }},
  };
  for (const auto& b : buttons) {
    auto made =
        MakeButton(engine, row, b.name, kCenter, {310, 130}, {b.x, 0}, "ButtonSecondary", " ", pal.textOnAccent);
    ui::Localized(made.caption, b.key);
    OnClick(made.button, b.click);
  }

  // Free play: the size, whether the edges join, start.
  SceneObject* free = StartPanel(engine, startCanvas, "FreePlayPanel", "FreePlayTitle", {940, 1100}, pal);
  panels->freePlayPanel = free->parent();
  for (size_t i = 0; i < std::size(kFreePlaySizes); ++i) {
    const PuzzleSize size = kFreePlaySizes[i];
    const std::string label = fmt::format("{}x{}", size.columns, size.rows);
    // Three sizes go on the first row, at x -290, 0 and 290, and the rest on the second, where i =
    // 3 gives -145 and i = 4 gives 145. The layout suits five sizes: a sixth would be centred at
    // 435 and run past the box's edge at 470.
    const float x = i < 3 ? -290.0f + 290.0f * static_cast<float>(i) : -145.0f + 290.0f * static_cast<float>(i - 3);
    const float y = i < 3 ? -260.0f : -410.0f;
    auto made = MakeButton(engine, free, "FreePlaySize_" + label, kTop, {260, 120}, {x, y}, "ButtonSecondary",
                           fmt::format("{} x {}", size.columns, size.rows), pal.textOnAccent);
    // Pushed in loop order, so an entry's position equals the index that ChooseSize receives.
    panels->sizeBackgrounds.push_back(made.background);
    OnClick(made.button, [panels, i] { panels->ChooseSize(i); });
  }
  auto wrap =
      MakeButton(engine, free, "FreePlayWrap", kTop, {760, 120}, {0, -580}, "ButtonSecondary", " ", pal.textOnAccent);
  // The caption is not bound to a key here. `panels` gets it along with the background, so that
  // both can follow the state that the button toggles.
  panels->wrapBackground = wrap.background;
  panels->wrapCaption = wrap.caption;
  OnClick(wrap.button, [panels] { panels->ToggleWrap(); });
  ui::Localized(
      MakeText(engine, free, "FreePlayNote", "", kTop, {820, 170}, {0, -740}, 38, pal.textOnPanel, TextAlign::Center),
      "FreePlayNote");
  auto start = MakeButton(engine, free, "FreePlayStart", kBottom, {400, 140}, {200, 110}, "ButtonPrimary", " ",
                          pal.textOnAccent, "IconPlay", pal.textOnAccent);
  ui::Localized(start.caption, "Start");
  OnClick(start.button, [panels] { panels->StartFreePlay(); });
  auto close = MakeButton(engine, free, "FreePlayClose", kBottom, {340, 140}, {-210, 110}, "ButtonSecondary", " ",
                          pal.textOnAccent);
  ui::Localized(close.caption, "Back");
  OnClick(close.button, [panels] { panels->ShowFreePlay(false); });

  // Statistics: tall enough for every section and every board size, in every language, at a legible size.
  SceneObject* stats = StartPanel(engine, startCanvas, "StatsPanel", "Stats", {940, 1560}, pal);
  panels->statsPanel = stats->parent();
  // 605 is half the text's height, so its top is 170 below the box's top and its bottom at 1380.
  // That is exactly where the Back button begins (1560 - 110 - 70), so a taller text needs a
  // taller box.
  panels->statsText = MakeText(engine, stats, "StatsText", "", kTop, {840, 1210}, {0, -170 - 605}, 40, pal.textOnPanel,
                               TextAlign::TopLeft);
  auto back =
      MakeButton(engine, stats, "StatsClose", kBottom, {340, 140}, {0, 110}, "ButtonSecondary", " ", pal.textOnAccent);
  ui::Localized(back.caption, "Back");
  OnClick(back.button, [panels] { panels->ShowStats(false); });
}

}  // namespace gh
