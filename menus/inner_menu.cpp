#include "menus/inner_menu.h"

namespace gh {

WeakRef<InnerMenu> InnerMenu::Instance;
void InnerMenu::UpdateResources() {}

}  // namespace gh
