#pragma once
// One-time explanations: the card about the move counter, the card about the clock, and the
// note about stars on the first win panel. Each shows until the player has seen it once;
// that is remembered in the preferences, one key each.

#include <optional>
#include <string_view>

#include "board/types.h"
#include "platform/object.h"

namespace gh {

enum class Lesson { MovesCounter, TimeCounter, Stars };

// The preference key that remembers the lesson as seen (an integer, 1 once seen).
constexpr std::string_view LessonKey(Lesson lesson) {
  switch (lesson) {
    case Lesson::MovesCounter: return "LessonMoves";
    case Lesson::TimeCounter: return "LessonTime";
    case Lesson::Stars: return "LessonStars";
  }
  return "";
}

// Whether the lesson is still to be shown.
bool LessonDue(Lesson lesson);
void MarkLessonSeen(Lesson lesson);

// The counter card a level of this rule set shows, while it is due: the clock's for a
// level that counts time (the one that runs out unasked), else the moves' for one that
// counts moves; none for a Relax level.
std::optional<Lesson> CounterLessonFor(GameType type);

// On the win panel: shows `note` (the line about stars) the first time the panel comes up,
// and from then on keeps it hidden.
class FirstWinNote : public Component {
 public:
  SceneObject* note = nullptr;

 protected:
  void OnEnabled() override;
};

}  // namespace gh
