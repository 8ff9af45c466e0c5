#pragma once
// Two small holders that keep their objects (interface canvases set up by the scenes)
// alive across scene loads, one copy each: the first object of a kind claims the
// instance, a copy brought by a later scene destroys itself before anything of it runs.
// Put the holder first on its object, so the object's other components never start.

#include "platform/object.h"

namespace gh {

class AllCanvas final : public Component {
 public:
  static WeakRef<AllCanvas> instance;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
};

class AllCanvas1 : public Component {
 public:
  static WeakRef<AllCanvas1> instance;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace gh
