/*
 * Draws the section pages from the saved progress and turns taps into requests to the flow. The
 * locks are set at start and again on each SectionsChanged, while the name and count follow
 * whichever page nowPanelInView points at. Opening a section raises MenuWanted first, then slides
 * this carousel away and destroys it after a delay.
 */
#include "menus/menu_out.h"

#include <fmt/format.h>

#include "audio/sound_manager.h"
#include "dialogs/dialog_events.h"
#include "menus/locked_notice.h"
#include "menus/menu_events.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/persistent.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"
#include "progress/progress_events.h"

namespace gh {

WeakRef<MenuOut> MenuOut::instance;

void MenuOut::OnCreated() {
  instance = this;
  counters_.Follow(engine(), heartsText, scoreText, heartsTimerText);
  Hear<SectionsChanged>(listening_, engine(), [this](SectionsChanged&) { ShowSections(); });
}

void MenuOut::OnStarted() {
  MenuStart();
  // A count that becomes an index: with three sections open, 3 - 1 = 2 brings the third page into
  // view, the furthest open one as long as sections open in order.
  int32_t open = 0;
  for (LevelType t : kAllLevelTypes)
    if (Progress().IsSectionOpen(t)) open += 1;
  ShowSections();
  // A save without any open section is not one the first run makes; show the first page.
  PanelInView(open > 0 ? open - 1 : 0);
  TextInMenu();
}

void MenuOut::ShowSections() {
  // Stops at the shorter of the two lists, and a page without a card or lock is passed over.
  for (size_t k = 0; k < Levels.size() && k < kAllLevelTypes.size(); ++k) {
    SceneObject* page = Levels[k];
    SceneObject* card = page ? page->child(0) : nullptr;
    SceneObject* lock = card ? card->child(0) : nullptr;
    if (lock) lock->SetActive(!Progress().IsSectionOpen(kAllLevelTypes[k]));
  }
  TextInMenu();
}

void MenuOut::LoadInnerMenu(LevelType levelType) {
  if (!Progress().IsSectionOpen(levelType)) {
    TellWhatOpensIt(LockedSectionReason(levelType));
    return;
  }
  Events<MenuWanted>::Raise(engine(), {levelType});
  StartRoutine(Down(-2.0f * static_cast<float>(Device::Current().ScreenWidth())));
  engine().Destroy(object(), kLeaveSeconds);
}

void MenuOut::Back() {
  Events<StartScreenWanted>::Raise(engine());
}

void MenuOut::OnDrag(PointerEventData& eventData) {
  // The base handles the drag first, so the text is read from the page index it leaves behind.
  MenuBase::OnDrag(eventData);
  TextInMenu();
}

void MenuOut::TextInMenu() {
  // Checked while still signed: cast to size_t, -1 would become a huge index. Out of range, the
  // last text stays.
  if (nowPanelInView < 0 || nowPanelInView >= static_cast<int32_t>(kAllLevelTypes.size())) return;
  const LevelType s = kAllLevelTypes[static_cast<size_t>(nowPanelInView)];
  if (levelNameText) levelNameText->text = LocalizedText(LevelTypeName(s));
  if (levelFinishedCount)
    levelFinishedCount->text = fmt::format("{}/{}", Progress().MaxLevelOpen(s), SectionLevelCount(s).value_or(0));
}

}  // namespace gh
