#include "menus/map.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace gh {

WeakRef<Map> Map::instance;

void Map::OnCreated() {
  if (!ClaimSingleInstance(instance, this, /*keepAcrossLoads=*/true)) return;
}


void Map::Show() { LogInfo("world map asked for; it is not built yet"); }
void Map::Return() {}
void Map::SetUpdate() {}
void Map::UpdateResources() {}

}  // namespace gh
