#pragma once
// Free play and the puzzle a day: the puzzle the "Puzzle" scene plays, and the component of that
// scene that runs around the board (its bar of time and turns, restart, a new puzzle, leaving,
// the solved panel with the result to share). Neither costs a heart or pays stars; what they
// count goes to the statistics (progress/stats_file.h), the day's puzzle as it is played.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/puzzle_code.h"
#include "platform/events.h"
#include "platform/object.h"
#include "progress/stats_file.h"

namespace gh {

class Engine;
class Text;

enum class PuzzleMode { FreePlay, Daily };

struct PuzzleSession {
  PuzzleMode mode = PuzzleMode::FreePlay;
  PuzzleSpec spec;
  std::optional<CalendarDate> date;  // the day's puzzle: its date
};

// The scene that plays the current puzzle.
inline constexpr const char* kPuzzleSceneName = "Puzzle";

// The free-play sizes of the panel, columns x rows.
struct PuzzleSize {
  int columns = 0;
  int rows = 0;
};
inline constexpr PuzzleSize kFreePlaySizes[] = {{5, 5}, {7, 7}, {9, 9}, {8, 12}, {10, 14}};

// "9x9", or "9x9w" for a wrapping board: the key of a size in the statistics.
std::string SizeKey(const PuzzleSpec& spec);
// The day's puzzle of `date`: 9x9, wrapping on Sundays, its seed from the date alone.
PuzzleSpec DailySpec(CalendarDate date);
// A free-play puzzle of a size from a seed no earlier puzzle of this run had.
PuzzleSpec RandomSpec(int columns, int rows, bool wraps);

// The puzzle the next "Puzzle" scene plays.
const PuzzleSession& CurrentPuzzle();
// Makes `session` the current puzzle and loads the puzzle scene.
void OpenPuzzle(Engine& engine, const PuzzleSession& session);
void OpenDailyPuzzle(Engine& engine);

// A puzzle asked for at launch (--puzzle, ?puzzle=), opened once the start screen is up.
void SetLaunchPuzzle(std::optional<PuzzleSpec> spec);
std::optional<PuzzleSpec> TakeLaunchPuzzle();
// A code asked for at launch that is no puzzle code: the start screen says so once it is up.
void SetRefusedLaunchCode(std::optional<std::string> code);

// The puzzle in play for the check that a code makes the same board everywhere: the line
// `levelgen --puzzle CODE` prints for the current puzzle's code (the generator's board, as made),
// then the board in play in the same form (each cell's pattern as it is now, the
// source's index). Empty outside the puzzle scene.
std::string PuzzleBoardText();

// The result text DailyShare passes on.
std::string DailyShareText(CalendarDate date, int32_t seconds, int32_t turns, int32_t streak, const std::string& code);
// "1:05", "12:00", "1:02:03".
std::string ClockText(int32_t seconds);

// The component of the puzzle scene, beside the level's Player.
class PuzzlePlay final : public Component {
 public:
  Text* title = nullptr;
  Text* codeText = nullptr;  // the puzzle's code, on the bar under the title
  Text* timeText = nullptr;
  Text* turnsText = nullptr;
  SceneObject* newButton = nullptr;  // FreePlayNew on the bar (free play only)
  SceneObject* solvedPanel = nullptr;
  Text* solvedText = nullptr;              // "Solved!", time and turns
  Text* streakText = nullptr;              // the day's puzzle: the streak
  Text* bestText = nullptr;                // the day's puzzle: the best time
  SceneObject* shareButton = nullptr;      // DailyShare (the day's puzzle only)
  SceneObject* solvedNewButton = nullptr;  // FreePlayNew on the solved panel (free play only)

  void Restart();
  void NewPuzzle();
  // Back to the start screen at once, at no cost (LeaveButton, the back key).
  void Leave();
  void Share();
  bool solved() const { return solved_.has_value(); }

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnFrame() override;

 private:
  void Solved(int32_t turns, int32_t seconds);
  void ShowSolved();
  void KeepDailyAsPlayed();
  void ShowTexts();
  struct Result {
    int32_t turns = 0;
    int32_t seconds = 0;
  };
  std::optional<Result> solved_;
  std::vector<int32_t> keptAngles_;
  int32_t shownSeconds_ = -1, shownTurns_ = -1;
  std::vector<Subscription> listening_;
};

class Button;
class DataState;
class UiImage;

// The statistics panel's text: levels won and stars per section (from the progress), free play
// solved, best and median time per size played, the daily streak, the longest and the days solved.
std::string StatsText(const Stats& stats, const DataState& progress, CalendarDate today);

// The start screen's free-play and statistics panels, and the puzzle asked for at launch.
class PuzzleStartPanels : public Component {
 public:
  SceneObject* freePlayPanel = nullptr;
  SceneObject* statsPanel = nullptr;
  Text* statsText = nullptr;
  Text* wrapCaption = nullptr;
  std::vector<UiImage*> sizeBackgrounds;  // one per kFreePlaySizes entry
  UiImage* wrapBackground = nullptr;

  void ShowFreePlay(bool shown);
  void ShowStats(bool shown);
  // The back key: closes the panel that is shown; false when neither is.
  bool CloseShownPanel();
  void ChooseSize(size_t index);
  void ToggleWrap();
  void StartFreePlay();
  void StartDaily();
  size_t chosenSize() const { return size_; }
  bool wraps() const { return wraps_; }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  void ShowChoice();
  size_t size_ = 2;  // 9x9
  bool wraps_ = false;
  std::vector<Subscription> listening_;
};

}  // namespace gh
