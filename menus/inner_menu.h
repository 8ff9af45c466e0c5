#pragma once
// A section's level select: pages of numbered level buttons browsed by swiping, the
// hearts, the stars and the countdown to the next heart.

#include <cstdint>
#include <vector>

#include "board/types.h"
#include "menus/menu_base.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

class SelectLevelButton;
class Text;

class InnerMenu : public MenuBase {
 public:
  // The level select made last; never cleared, so readers check that it still lives.
  static WeakRef<InnerMenu> instance;

  // ---- configured by the scene ----
  LevelType levelType = LevelType::Building;
  std::vector<SceneObject*> levelButtonParent;  // one container per page; children: its buttons
  Text* heartsText = nullptr;
  Text* starsText = nullptr;
  Text* heartsTimerText = nullptr;

  // ---- state ----
  std::vector<SelectLevelButton*> levelButton;  // level i at index i, built at start
  int32_t currentLevel = 0;  // unlocked levels, counted at start

  // The back button: the flow replaces this menu with the section carousel.
  void LoadOutMenu();
  // Asks the flow to load level `number` of this menu's section.
  void LoadLevel(int32_t number);
  // The page that holds the last unlocked level.
  int32_t SetPanel() const;

 protected:
  void OnCreated() override;
  void OnStarted() override;

 private:
  ProgressCounters counters_;
};

}  // namespace gh
