/*
 * Turns on every slot's back and lays the earned stars over them by index, logging an earned star
 * that has no mark.
 */
#include "menus/select_level_button.h"

#include "platform/log.h"

namespace gh {

void SelectLevelButton::ShowStars(int32_t count) {
  for (size_t i = 0; i < starsBack.size(); ++i) {
    if (starsBack[i]) starsBack[i]->SetActive(true);
    if (static_cast<int32_t>(i) < count) {
      if (i < stars.size() && stars[i]) {
        stars[i]->SetActive(true);
      } else {
        LogError("level button '{}' has no star mark {} (needs {})", object()->name(), i, count);
      }
    }
  }
}

}  // namespace gh
