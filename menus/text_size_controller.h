#pragma once
// Makes a group of automatically sized texts share one size: once layout has run, no
// text of the group may grow past the smallest of them, so captions side by side look
// alike in every language.

#include <vector>

#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

class Text;

class TextSizeController final : public Component {
 public:
  // Waits two ends of frame (automatic sizing has then run for every text), then sets
  // the maximum size of every text to the smallest current size among them. Texts gone
  // by then are skipped; an empty group does nothing.
  Routine Pause(std::vector<WeakRef<Text>> texts);

  // Attaches a new controller to `owner` and starts the equaliser over `texts` on it.
  static TextSizeController* Attach(SceneObject* owner, const std::vector<Text*>& texts);
};

std::vector<WeakRef<Text>> ToWeak(const std::vector<Text*>& texts);

}  // namespace gh
