/*
 * Builds a section's level select at start and turns its clicks into events. OnStarted gathers the
 * buttons of all page containers into one list, unlocks and numbers them if the section is open,
 * then brings up the page SetPanel picks. LoadLevel and LoadOutMenu load nothing themselves; they
 * raise requests.
 */
#include "menus/inner_menu.h"

#include <fmt/format.h>

#include "dialogs/dialog_events.h"
#include "menus/menu_events.h"
#include "menus/select_level_button.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"

namespace gh {

WeakRef<InnerMenu> InnerMenu::instance;

void InnerMenu::OnCreated() { instance = this; }

void InnerMenu::OnStarted() {
  MenuStart();

  levelButton.clear();
  for (SceneObject* container : levelButtonParent) {
    if (!container) continue;
    for (SceneObject* child : container->children())
      if (auto* b = child->GetComponent<SelectLevelButton>()) levelButton.push_back(b);
  }

  if (Progress().IsSectionOpen(levelType)) {
    const int32_t open = Progress().MaxLevelOpen(levelType);
    const auto& stars = Progress().StarsOf(levelType);
    for (size_t n = 0; n < levelButton.size(); ++n) {
      SelectLevelButton* b = levelButton[n];
      const int32_t i = static_cast<int32_t>(n);
      // `open` is the index of the newest open level, so `currentLevel` ends as a count: index 11
      // gives 12 unlocked levels.
      if (i <= open) {
        currentLevel += 1;
        if (b->text) b->text->color = Color{1, 1, 1, 1};
        if (b->button) {
          b->button->interactable = true;
          WeakRef<InnerMenu> self(this);
          b->button->onClick.AddListener([self, i] {
            if (InnerMenu* menu = self.get()) menu->LoadLevel(i);
          });
        }
        auto it = stars.find(i);
        b->ShowStars(it != stars.end() ? it->second : 0);
      }
      if (b->text) b->text->text = fmt::format("{}", OverallLevelNumber({levelType, i}));
    }
  }

  PanelInView(SetPanel());
  counters_.Follow(engine(), heartsText, starsText, heartsTimerText);
}

void InnerMenu::LoadOutMenu() {
  Events<MenuWanted>::Raise(engine());
}

void InnerMenu::LoadLevel(int32_t number) { Events<LevelWanted>::Raise(engine(), {LevelId{levelType, number}}); }

int32_t InnerMenu::SetPanel() const {
  int32_t total = 0;
  int32_t pages = 0;
  for (SceneObject* container : levelButtonParent) {
    total += container ? static_cast<int32_t>(container->childCount()) : 0;
    // Counts the pages that end before the last unlocked level. With pages of 10 and 12 levels
    // unlocked, 10 < 12 adds one and 20 < 12 does not, so page index 1 is shown.
    if (total < currentLevel) pages += 1;
  }
  return pages;
}

}  // namespace gh
