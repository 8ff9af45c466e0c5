#pragma once
// The flow between scenes.

namespace gh {

// Shows the hearts, stars and timers of the world map and of the menus open now.
void UpdateResourcesValues();

}  // namespace gh
