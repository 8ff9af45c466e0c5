#pragma once
// A section's level select: pages of level buttons, the heart countdown.
// (The full component is built on MenuBase; this declares what the flow uses.)

#include "board/types.h"
#include "platform/object.h"

namespace gh {

class InnerMenu : public Component {
 public:
  static WeakRef<InnerMenu> Instance;
  LevelType levelType = LevelType::Building;
  void UpdateResources();
};

}  // namespace gh
