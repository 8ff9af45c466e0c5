/*
 * Runs the puzzles played outside the levels: picks a size and seed, opens the puzzle scene, shows
 * time and turns, records the result and fills the start screen's panels. One session kept in
 * static storage carries the choice across the scene load: OpenPuzzle stores it, and the play
 * component reads it back through CurrentPuzzle. A daily puzzle is checked each frame and saved
 * when its angles change, until PuzzleSolved records the result. A puzzle or a refused code from
 * the launch waits in static storage until a frame of the start screen takes it.
 */
#include "flow/puzzle_play.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>
#include <vector>

#include "audio/sound_manager.h"
#include "board/level_events.h"
#include "board/levelgen/generator.h"
#include "board/player.h"
#include "flow/game_controller.h"
#include "localization/ui_localization.h"
#include "platform/datetime.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/launch_settings.h"
#include "platform/log.h"
#include "platform/persistent.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "progress/progress_events.h"
#include "progress/save_notice.h"

namespace gh {
namespace {

// Before the first OpenPuzzle this is a flat 9 by 9 free-play puzzle with seed 0, so CurrentPuzzle
// has a session to return at any time.
PuzzleSession& Current() {
  static PuzzleSession session{PuzzleMode::FreePlay, {9, 9, false, 0}, std::nullopt};
  return session;
}

std::optional<PuzzleSpec>& LaunchPuzzle() {
  static std::optional<PuzzleSpec> spec;
  return spec;
}

// A 64-bit mix (splitmix64's finaliser): whole-number arithmetic only, the same everywhere.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

// Gives "9x9" for a flat board and "9x9w" for a wrapping one. The free-play statistics are kept
// under this key, and SizeLabel and StatsText parse it again, so its form can't change in one
// place alone.
std::string SizeKey(const PuzzleSpec& spec) {
  return fmt::format("{}x{}{}", spec.columns, spec.rows, spec.wraps ? "w" : "");
}

PuzzleSpec DailySpec(CalendarDate date) {
  // The seed depends on the date alone, so a date gives the same puzzle on every device. The mix
  // spreads neighbouring days apart and the remainder keeps the seed below kPuzzleSeedCount. A
  // change to the constant, the mix or the count changes the puzzle of every date.
  const uint64_t seed = Mix(static_cast<uint64_t>(date.days) ^ 0x6461696C79ull) % kPuzzleSeedCount;
  // Weekday 0 gets the wrapping board, the other days a flat one.
  return {9, 9, date.Weekday() == 0, static_cast<uint32_t>(seed)};
}

PuzzleSpec RandomSpec(int columns, int rows, bool wraps) {
  // Seeded from the wall clock once per run, then stepped: each new puzzle has a new seed. A
  // scripted run starts from a fixed point, so its puzzles are the same every run.
  static uint64_t state = LaunchSettings::Current().scripted ? 1 : static_cast<uint64_t>(DateTime::UtcNow().Ticks());
  // The whole 64-bit value is kept as the state and only its remainder becomes the seed. Two
  // puzzles that happen to share a seed therefore don't make the sequence repeat from there.
  state = Mix(state);
  return {columns, rows, wraps, static_cast<uint32_t>(state % kPuzzleSeedCount)};
}

const PuzzleSession& CurrentPuzzle() { return Current(); }

void OpenPuzzle(Engine& engine, const PuzzleSession& session) {
  // Must come before LoadScene, since the new scene's component learns from this session what it
  // is playing.
  Current() = session;
  if (GameController* gc = Persistent<GameController>()) gc->flow().ClearLevelInterface();
  if (SoundManager* sound = Persistent<SoundManager>()) sound->PlayBGM(SoundType::Background, 1.0f);
  engine.LoadScene(kPuzzleSceneName);
}

void OpenDailyPuzzle(Engine& engine) {
  // The date is read once, so the seed and the date in the session agree even when midnight passes
  // in between.
  const CalendarDate today = Today();
  OpenPuzzle(engine, {PuzzleMode::Daily, DailySpec(today), today});
}

void SetLaunchPuzzle(std::optional<PuzzleSpec> spec) { LaunchPuzzle() = spec; }

namespace {
std::optional<std::string>& RefusedLaunchCode() {
  static std::optional<std::string> code;
  return code;
}
}  // namespace

void SetRefusedLaunchCode(std::optional<std::string> code) { RefusedLaunchCode() = std::move(code); }

// Taking the puzzle also clears it, so it opens once and not again on each return to the start
// screen.
std::optional<PuzzleSpec> TakeLaunchPuzzle() {
  std::optional<PuzzleSpec> spec = LaunchPuzzle();
  LaunchPuzzle().reset();
  return spec;
}

// Gives two lines: the board as generated afresh from the session's spec, then the board as the
// player holds it now. The second has the size, each cell's pattern in hex and the index of the
// source, so a 9 by 9 board with its source at cell 40 starts with "9x9:" and ends with ":40". The
// text is empty without a player in free play.
std::string PuzzleBoardText() {
  const Player* player = Player::instance.get();
  if (!player || !player->FreePlay()) return {};
  const PuzzleSpec& spec = CurrentPuzzle().spec;
  const levelgen::PlacedBoard made = levelgen::BoardForPuzzle(spec.columns, spec.rows, spec.wraps, spec.seed);
  const BoardState& board = player->State().board;
  std::string text = levelgen::BoardLine(made.net, made.placed);  // ends with its newline
  text += fmt::format("{}x{}{}:", board.columns, board.rows, board.wraps ? "w" : "");
  // Stays 0 when no cell is a source; with several, the last one counts.
  size_t source = 0;
  for (size_t i = 0; i < board.CellCount(); ++i) {
    text += fmt::format("{:x}", board.patterns[i]);
    if (board.types[i] == kTileSource) source = i;
  }
  return text + fmt::format(":{}\n", source);
}

// Hours appear only from 3600 seconds on: 75 gives "1:15" and 3725 gives "1:02:05". A negative
// time shows as "0:00".
std::string ClockText(int32_t seconds) {
  seconds = std::max(0, seconds);
  if (seconds >= 3600) return fmt::format("{}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

std::string DailyShareText(CalendarDate date, int32_t seconds, int32_t turns, int32_t streak, const std::string& code) {
  std::string text = LocalizedText("DailyShareText");
  text = ReplaceAll(text, "DATE", date.ToString());
  text = ReplaceAll(text, "TIME", ClockText(seconds));
  text = ReplaceAll(text, "TURNS", std::to_string(turns));
  text = ReplaceAll(text, "STREAK", std::to_string(streak));
  // The code goes in last. Put in earlier, letters in it that happened to spell another
  // placeholder would be replaced as well.
  return ReplaceAll(text, "CODE", code);
}

// ---- the component ----

void PuzzlePlay::OnCreated() {
  Hear<PuzzleSolved>(listening_, engine(), [this](PuzzleSolved& s) { Solved(s.turns, s.seconds); });
  Hear<LanguageChanged>(listening_, engine(), [this](LanguageChanged&) {
    // ShowTexts rewrites time and turns only when their numbers change. No real count is -1, so
    // both labels are written again in the new language.
    shownSeconds_ = shownTurns_ = -1;
    ShowTexts();
    if (solved_) ShowSolved();
  });
  // The back key leaves the puzzle, solved or not, as LeaveButton does.
  Hear<BackKeyAsked>(listening_, engine(), [this](BackKeyAsked& back) {
    // One press does one thing: whoever answers first marks it taken and the others leave it
    // alone.
    if (back.taken) return;
    back.taken = true;
    Leave();
  });
}

void PuzzlePlay::OnStarted() {
  // The flow's canvases follow this scene's camera; the level's own bar stays away.
  if (GameController* gc = Persistent<GameController>()) {
    gc->flow().SetCamera();
    gc->flow().ClearLevelInterface();
  }
  const PuzzleSession& s = CurrentPuzzle();
  if (newButton) newButton->SetActive(s.mode == PuzzleMode::FreePlay);
  if (solvedPanel) solvedPanel->SetActive(false);
  // The board as it stands at the start counts as already kept, so merely opening a daily puzzle
  // saves nothing.
  if (Player* player = Player::instance.get()) keptAngles_ = player->State().board.angles;
  ShowTexts();
}

void PuzzlePlay::OnFrame() {
  ShowTexts();
  // Stops once the puzzle is solved, so a finished day isn't written back as one in progress.
  if (!solved_ && CurrentPuzzle().mode == PuzzleMode::Daily) KeepDailyAsPlayed();
}

void PuzzlePlay::ShowTexts() {
  const PuzzleSession& s = CurrentPuzzle();
  if (title)
    title->text = s.mode == PuzzleMode::Daily && s.date
                      ? fmt::format("{} {}", LocalizedText("DailyTitle"), s.date->ToString())
                      : fmt::format("{} {} x {}{}", LocalizedText("FreePlayTitle"), s.spec.columns, s.spec.rows,
                                    s.spec.wraps ? ", " + LocalizedText("FreePlayWrapShort") : "");
  if (codeText)
    codeText->text = fmt::format("{} {}", LocalizedText("PuzzleCode"), EncodePuzzleCode(s.spec).value_or(""));
  const Player* player = Player::instance.get();
  if (!player) return;
  // Once solved, the numbers come from the result and no longer follow the player. During play the
  // fraction is cut off, so 59.9 seconds show as "0:59".
  const int32_t seconds = solved_ ? solved_->seconds : static_cast<int32_t>(player->State().seconds);
  const int32_t turns = solved_ ? solved_->turns : player->State().moves;
  if (timeText && seconds != shownSeconds_)
    timeText->text = fmt::format("{} {}", LocalizedText("PuzzleTime"), ClockText(seconds));
  if (turnsText && turns != shownTurns_) turnsText->text = fmt::format("{} {}", LocalizedText("PuzzleTurns"), turns);
  shownSeconds_ = seconds;
  shownTurns_ = turns;
}

// The day's puzzle is saved as it is played: after every turn, its angles, turns and time.
void PuzzlePlay::KeepDailyAsPlayed() {
  const Player* player = Player::instance.get();
  const PuzzleSession& s = CurrentPuzzle();
  // Time alone saves nothing: the seconds kept are those at the last change of the angles. This
  // comparison also spares the save file a write on every frame.
  if (!player || !s.date || player->State().board.angles == keptAngles_) return;
  keptAngles_ = player->State().board.angles;
  CurrentStats().dailyInProgress = DailyInProgress{s.date->ToString(), keptAngles_, player->State().moves,
                                                   static_cast<int32_t>(player->State().seconds)};
  SaveCurrentStats();
}

void PuzzlePlay::Solved(int32_t turns, int32_t seconds) {
  // A second PuzzleSolved is ignored, or the same result would be counted twice in the statistics.
  if (solved_) return;
  solved_ = Result{turns, seconds};
  const PuzzleSession& s = CurrentPuzzle();
  Stats& stats = CurrentStats();
  // A daily session without a date can't be entered under a day, so it counts as free play of its
  // size. ShowSolved makes the same distinction.
  if (s.mode == PuzzleMode::Daily && s.date)
    stats.RecordDaily(*s.date, seconds);
  else
    stats.RecordFreePlay(SizeKey(s.spec), seconds);
  SaveCurrentStats();
  // Comes after the recording, because the streak and the best time shown are read from the
  // statistics and should include this result.
  ShowSolved();
}

void PuzzlePlay::ShowSolved() {
  if (!solved_) return;
  const PuzzleSession& s = CurrentPuzzle();
  if (solvedText)
    solvedText->text = fmt::format("{}\n{} {}   {} {}", LocalizedText("PuzzleSolvedTitle"), LocalizedText("PuzzleTime"),
                                   ClockText(solved_->seconds), LocalizedText("PuzzleTurns"), solved_->turns);
  const Stats& stats = CurrentStats();
  const bool daily = s.mode == PuzzleMode::Daily && s.date;
  if (streakText) {
    // The streak is counted for the puzzle's own date, not for today, so it still fits when the
    // puzzle is finished after midnight.
    streakText->text = daily ? fmt::format("{} {}", LocalizedText("DailyStreak"), stats.Streak(*s.date)) : "";
    streakText->object()->SetActive(daily);
  }
  if (bestText) {
    bestText->text = daily ? fmt::format("{} {}", LocalizedText("DailyBest"),
                                         ClockText(stats.dailyBestSeconds.value_or(solved_->seconds)))
                           : "";
    bestText->object()->SetActive(daily);
  }
  if (shareButton) shareButton->SetActive(s.mode == PuzzleMode::Daily);
  if (solvedNewButton) solvedNewButton->SetActive(s.mode == PuzzleMode::FreePlay);
  if (solvedPanel) solvedPanel->SetActive(true);
}

void PuzzlePlay::Restart() {
  SoundManager::Play(SoundType::Reload, 0.2f);
  PuzzleSession s = CurrentPuzzle();
  // The day's puzzle starts over too: what was kept of it is done with.
  Stats& stats = CurrentStats();
  if (s.mode == PuzzleMode::Daily && stats.dailyInProgress) {
    stats.dailyInProgress.reset();
    SaveCurrentStats();
  }
  // The session goes back in with its seed unchanged, so the same puzzle is opened again.
  OpenPuzzle(engine(), s);
}

void PuzzlePlay::NewPuzzle() {
  SoundManager::Play(SoundType::ButtonClick, 0.2f);
  const PuzzleSpec& old = CurrentPuzzle().spec;
  // `old` refers to the session that OpenPuzzle overwrites. The new spec is complete before the
  // call, so the old size and wrapping are read in time.
  OpenPuzzle(engine(), {PuzzleMode::FreePlay, RandomSpec(old.columns, old.rows, old.wraps), std::nullopt});
}

void PuzzlePlay::Leave() {
  SoundManager::Play(SoundType::ButtonClick, 0.2f);
  if (SoundManager* sound = Persistent<SoundManager>()) sound->PlayBGM(SoundType::BackgroundGeneral, 1.0f);
  if (GameController* gc = Persistent<GameController>()) gc->flow().ToStart();
}

void PuzzlePlay::Share() {
  const PuzzleSession& s = CurrentPuzzle();
  // Free-play sessions carry no date and so have nothing to share here; a daily puzzle has to be
  // solved first.
  if (!solved_ || !s.date) return;
  SoundManager::Play(SoundType::ButtonClick, 0.2f);
  Device::Current().ShareText(DailyShareText(*s.date, solved_->seconds, solved_->turns, CurrentStats().Streak(*s.date),
                                             EncodePuzzleCode(s.spec).value_or("")));
}

// ---- the start screen's panels ----

namespace {
// "9 x 9" for the key "9x9", "9 x 9, edges join" for "9x9w"; a key of another form as it is.
std::string SizeLabel(const std::string& key) {
  int columns = 0, rows = 0;
  char wrap = 0;
  // The number of fields read tells the forms apart: "9x9" gives 2 and "9x9w" gives 3. With fewer
  // than 2 there is no size to show.
  const int read = std::sscanf(key.c_str(), "%dx%d%c", &columns, &rows, &wrap);
  if (read < 2) return key;
  return fmt::format("{} x {}{}", columns, rows,
                     read == 3 && wrap == 'w' ? ", " + LocalizedText("FreePlayWrapShort") : "");
}
}  // namespace

// Builds the text in three parts: the levels by section, free play by board size, and the daily
// puzzle. `today` is the day up to which the current streak is counted.
std::string StatsText(const Stats& stats, const DataState& progress, CalendarDate today) {
  std::string text = LocalizedText("StatsLevels");
  for (LevelType section : kAllLevelTypes) {
    int32_t won = 0, stars = 0;
    // Each level with an entry counts as won, whatever its stars: entries of 3, 2 and 1 stars give
    // 3 won and 6 stars.
    for (const auto& [level, got] : progress.StarsOf(section)) {
      ++won;
      stars += got;
    }
    text += fmt::format("\n{}: {} {}, {} {}", LocalizedText(LevelTypeName(section)), won, LocalizedText("StatsWon"),
                        stars, LocalizedText("StatsStars"));
  }
  text += "\n\n" + LocalizedText("FreePlayTitle");
  bool any = false;
  // Smaller boards first, a flat board before its wrapping one (the file keeps them by name,
  // where "10x14" comes before "5x5").
  std::vector<std::pair<std::string, FreePlaySizeStats>> sizes(stats.freePlay.begin(), stats.freePlay.end());
  const auto order = [](const std::string& size) {
    int columns = 0, rows = 0;
    std::sscanf(size.c_str(), "%dx%d", &columns, &rows);
    // Compared from left to right: number of cells, columns, then wrapping. "5x5" (25 cells) comes
    // before "9x9" (81), then "9x9w", then "10x14" (140). A key that doesn't parse has 0 cells and
    // goes to the front.
    return std::tuple{columns * rows, columns, !size.empty() && size.back() == 'w'};
  };
  std::stable_sort(sizes.begin(), sizes.end(), [&](const auto& a, const auto& b) { return order(a.first) < order(b.first); });
  for (const auto& [size, s] : sizes) {
    // A size without a solved puzzle gets no line and doesn't set `any`, so the "none yet" text
    // can still appear.
    if (s.solved == 0) continue;
    any = true;
    text += fmt::format("\n{}: {} {}, {} {}, {} {}", SizeLabel(size), s.solved, LocalizedText("StatsSolved"),
                        LocalizedText("StatsBest"), ClockText(stats.BestSeconds(size).value_or(0)),
                        LocalizedText("StatsMedian"), ClockText(stats.MedianSeconds(size).value_or(0)));
  }
  if (!any) text += "\n" + LocalizedText("StatsNoneYet");
  text += fmt::format("\n\n{}\n{} {}, {} {}, {} {}", LocalizedText("DailyTitle"), LocalizedText("DailyStreak"),
                      stats.Streak(today), LocalizedText("StatsLongest"), stats.LongestStreak(),
                      LocalizedText("StatsDays"), stats.DaysSolved());
  // Joins the end of the daily line, and only once there is a best time.
  if (stats.dailyBestSeconds)
    text += fmt::format(", {} {}", LocalizedText("StatsBest"), ClockText(*stats.dailyBestSeconds));
  return text;
}

void PuzzleStartPanels::OnCreated() {
  Hear<LanguageChanged>(listening_, engine(), [this](LanguageChanged&) {
    // The statistics are put into words only as the panel opens, so an open panel has to be filled
    // again. A closed one gets the new language the next time it is shown.
    if (statsPanel && statsPanel->activeSelf()) ShowStats(true);
    ShowChoice();
  });
  Hear<BackKeyAsked>(listening_, engine(), [this](BackKeyAsked& back) {
    // The key counts as taken only if a panel was there to close; otherwise it is left for other
    // listeners.
    if (!back.taken) back.taken = CloseShownPanel();
  });
  ShowChoice();
}

void PuzzleStartPanels::OnFrame() {
  // The puzzle asked for at launch opens once the start screen is up.
  if (std::optional<PuzzleSpec> spec = TakeLaunchPuzzle())
    OpenPuzzle(engine(), {PuzzleMode::FreePlay, *spec, std::nullopt});
  // `refused` refers to the stored code itself, so the reset after the notice is what keeps it
  // from showing again on the next frame. The notice has to be built first, as it reads the code.
  if (std::optional<std::string>& refused = RefusedLaunchCode()) {
    ShowNotice(ReplaceAll(LocalizedText("PuzzleCodeRefused"), "CODE", *refused), 4.0f);
    refused.reset();
  }
}

void PuzzleStartPanels::ShowFreePlay(bool shown) {
  SoundManager::Play(SoundType::ButtonClick, 0.2f);
  if (freePlayPanel) freePlayPanel->SetActive(shown);
  ShowChoice();
}

void PuzzleStartPanels::ShowStats(bool shown) {
  SoundManager::Play(SoundType::ButtonClick, 0.2f);
  if (statsText && shown) statsText->text = StatsText(CurrentStats(), Progress(), Today());
  if (statsPanel) statsPanel->SetActive(shown);
}

// Closes one panel per call, free play before the statistics. A panel under a hidden parent
// doesn't count as shown, so it can't use up a press of the back key.
bool PuzzleStartPanels::CloseShownPanel() {
  if (freePlayPanel && freePlayPanel->activeInHierarchy()) {
    ShowFreePlay(false);
    return true;
  }
  if (statsPanel && statsPanel->activeInHierarchy()) {
    ShowStats(false);
    return true;
  }
  return false;
}

void PuzzleStartPanels::ChooseSize(size_t index) {
  // StartFreePlay indexes kFreePlaySizes with `size_` unchecked, so an index out of range must not
  // get past this point.
  if (index >= std::size(kFreePlaySizes)) return;
  SoundManager::Play(SoundType::ButtonClick, 0.2f);
  size_ = index;
  ShowChoice();
}

void PuzzleStartPanels::ToggleWrap() {
  SoundManager::Play(SoundType::ButtonClick, 0.2f);
  wraps_ = !wraps_;
  ShowChoice();
}

// Paints the buttons from `size_` and `wraps_` without changing either, so it can be called at any
// time, as after a change of language.
void PuzzleStartPanels::ShowChoice() {
  for (size_t i = 0; i < sizeBackgrounds.size(); ++i)
    if (sizeBackgrounds[i]) sizeBackgrounds[i]->sprite = i == size_ ? "ButtonPrimary" : "ButtonSecondary";
  if (wrapBackground) wrapBackground->sprite = wraps_ ? "ButtonPrimary" : "ButtonSecondary";
  if (wrapCaption) wrapCaption->text = LocalizedText(wraps_ ? "FreePlayWrapOn" : "FreePlayWrapOff");
}

void PuzzleStartPanels::StartFreePlay() {
  if (freePlayPanel) freePlayPanel->SetActive(false);
  const PuzzleSize size = kFreePlaySizes[size_];
  // Only the size and the wrapping are the player's choice; the seed is drawn anew at each start.
  OpenPuzzle(engine(), {PuzzleMode::FreePlay, RandomSpec(size.columns, size.rows, wraps_), std::nullopt});
}

void PuzzleStartPanels::StartDaily() {
  SoundManager::Play(SoundType::ButtonClick, 0.2f);
  OpenDailyPuzzle(engine());
}

}  // namespace gh
