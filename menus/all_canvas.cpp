/*
 * Runs the same claim for both holder kinds at creation and gives it up at destruction, so a later
 * object can take the place.
 */
#include "menus/all_canvas.h"

#include "platform/engine.h"

namespace gh {
namespace {

template <typename T>
void Claim(T* holder, WeakRef<T>& instance) {
  if (instance && instance.get() != holder) {
    holder->engine().Destroy(holder->object());
    return;
  }
  instance = holder;
  holder->engine().DontDestroyOnLoad(holder->object());
}

}  // namespace

WeakRef<AllCanvas> AllCanvas::instance;
WeakRef<AllCanvas1> AllCanvas1::instance;

void AllCanvas::OnCreated() { Claim(this, instance); }
void AllCanvas::OnDestroyed() {
  // A rejected copy is destroyed too, and must not clear the survivor's claim.
  if (instance.get() == this) instance.Reset();
}

void AllCanvas1::OnCreated() { Claim(this, instance); }
void AllCanvas1::OnDestroyed() {
  if (instance.get() == this) instance.Reset();
}

}  // namespace gh
