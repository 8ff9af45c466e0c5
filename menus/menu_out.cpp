#include "menus/menu_out.h"

namespace gh {

WeakRef<MenuOut> MenuOut::Instance;
void MenuOut::UpdateResources() {}

}  // namespace gh
