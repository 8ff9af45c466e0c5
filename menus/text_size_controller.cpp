/*
 * Finds the smallest size in a group of texts and caps the whole group at it, from a routine on a
 * component added to the owner.
 */
#include "menus/text_size_controller.h"

#include "platform/ui.h"

namespace gh {

std::vector<WeakRef<Text>> ToWeak(const std::vector<Text*>& texts) {
  std::vector<WeakRef<Text>> out;
  out.reserve(texts.size());
  for (Text* t : texts) out.emplace_back(t);
  return out;
}

// The list is taken by value so that it lives in the routine across the waits; a reference to the
// temporary made in Attach would dangle.
Routine TextSizeController::Pause(std::vector<WeakRef<Text>> texts) {
  co_await EndOfFrame{};
  co_await EndOfFrame{};
  // Marks that a live text was seen, since a starting 0 would beat every real size. Sizes 40, 32
  // and 36 give 32.
  bool any = false;
  float smallest = 0;
  for (const WeakRef<Text>& ref : texts) {
    Text* t = ref.get();
    if (!t) continue;
    const float size = t->currentFontSize();
    if (!any || size < smallest) smallest = size;
    any = true;
  }
  if (!any) co_return;
  for (const WeakRef<Text>& ref : texts)
    if (Text* t = ref.get()) t->maxSize = smallest;
}

TextSizeController* TextSizeController::Attach(SceneObject* owner, const std::vector<Text*>& texts) {
  if (!owner) return nullptr;
  auto* controller = owner->AddComponent<TextSizeController>();
  controller->StartRoutine(controller->Pause(ToWeak(texts)));
  return controller;
}

}  // namespace gh
