#pragma once
// The section carousel: one page per section, the page in view names its section and
// counts its finished levels, locked sections carry a lock. Tapping an open section
// opens its level select; tapping a locked one plays the refusal sound and tells what opens it.

#include "board/types.h"
#include "menus/menu_base.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

class Text;

class MenuOut final : public MenuBase {
 public:
  // The carousel made last; never cleared, so readers check that it still lives.
  static WeakRef<MenuOut> instance;

  // ---- configured by the scene ----
  // `Levels` holds exactly five pages, page k for the section of value k; the first child
  // of a page's first child is its lock overlay.
  Text* levelFinishedCount = nullptr;
  Text* heartsText = nullptr;
  Text* heartsTimerText = nullptr;
  Text* scoreText = nullptr;
  Text* levelNameText = nullptr;

  // Bound to each page's button with that page's section.
  void LoadInnerMenu(LevelType levelType);
  void Back();
  void OnDrag(PointerEventData& eventData) override;
  // The name and the finished count of the section in view.
  void TextInMenu();

  // How long the carousel stays after opening a section (it slides out meanwhile).
  static constexpr float kLeaveSeconds = 0.5f;

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnPageChanged() override { TextInMenu(); }

 private:
  // The lock of each section's page, and the text of the one in view.
  void ShowSections();
  ProgressCounters counters_;
  std::vector<Subscription> listening_;
};

}  // namespace gh
