/*
 * Holds the current SDK as a plain pointer in a function-local static, without owning it.
 */
#include "platform/ads.h"

namespace gh {
namespace {
AdsSdk*& Slot() {
  static AdsSdk* sdk = nullptr;
  return sdk;
}
}  // namespace

AdsSdk* CurrentAdsSdk() { return Slot(); }

AdsSdk* SetCurrentAdsSdk(AdsSdk* sdk) {
  AdsSdk* previous = Slot();
  Slot() = sdk;
  return previous;
}

}  // namespace gh
