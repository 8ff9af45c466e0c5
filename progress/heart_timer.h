#pragma once

#include <string>

namespace gh {

// The heart countdown as the menus, the map and the hearts dialog show it: "m:ss" while
// hearts are below the maximum, the localized "Filled" otherwise.
std::string HeartTimerText();

}  // namespace gh
