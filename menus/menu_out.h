#pragma once
// The section carousel. (The full component is built on MenuBase; this declares what
// the flow uses.)

#include "platform/object.h"

namespace gh {

class MenuOut : public Component {
 public:
  static WeakRef<MenuOut> Instance;
  void UpdateResources();
};

}  // namespace gh
