/*
 * Reads and sets the seen flags of the one-time lessons in the preferences, and picks which
 * counter lesson a level still has to show.
 */
#include "board/lessons.h"

#include <string>

#include "platform/custom_prefs.h"

namespace gh {

bool LessonDue(Lesson lesson) { return !CustomPrefs::GetBool(std::string(LessonKey(lesson))); }

void MarkLessonSeen(Lesson lesson) { CustomPrefs::SetBool(std::string(LessonKey(lesson)), true); }

std::optional<Lesson> CounterLessonFor(GameType type) {
  const bool time = CountsTime(type);
  const bool moves = CountsMoves(type);
  // Under rules that count both, the clock's card goes first; the moves' card waits for a later
  // level.
  if (time && LessonDue(Lesson::TimeCounter)) return Lesson::TimeCounter;
  if (moves && LessonDue(Lesson::MovesCounter)) return Lesson::MovesCounter;
  return std::nullopt;
}

void FirstWinNote::OnEnabled() {
  if (!note) return;
  const bool due = LessonDue(Lesson::Stars);
  note->SetActive(due);
  if (due) MarkLessonSeen(Lesson::Stars);
}

}  // namespace gh
