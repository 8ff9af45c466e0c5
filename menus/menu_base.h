#pragma once
// The swipe-paged menu both the level select and the section carousel are built on:
// pages in a row at a fixed pitch, one in view, a swipe moves one page, the pages glide
// to their places, two arrows tell whether there is a page to either side.
//
// The menu object carries a Canvas; its first child is the content root (`content`),
// which the slide-out moves down. The pages are objects under the content, laid out by
// their local position (the anchored position of their RectTransform).

#include <cstdint>
#include <vector>

#include "platform/events.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace gh {

class AnimationController;

class MenuBase : public Component, public BeginDragHandler, public DragHandler {
 public:
  // ---- configured by the scene ----
  std::vector<SceneObject*> Levels;  // the pages, left to right
  UiImage* arrowRight = nullptr;
  UiImage* arrowLeft = nullptr;
  AnimationController* storyButton = nullptr;  // the world-map button; "mapUpdate" pulses it
  std::vector<Text*> resizeText;               // captions whose maximum size is equalised

  // ---- state ----
  SceneObject* content = nullptr;  // the first child of the menu object, set at start
  float speed = 7;                 // start speed factor of Down
  Vec3 positionFirstPanel;
  std::vector<Vec3> allPanelPosition;
  float offset = 290;  // becomes 1080 at start
  int32_t nowPanelInView = 0;
  bool clickSwipe = false;
  bool fingerSwipe = false;
  bool swipe = false;

  // Lays the pages out with page `panelNumber` in view, at once.
  void PanelInView(int32_t panelNumber);
  // Shows or hides the arrows for the page in view.
  void ArrowShow();

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

  // Slides `content` down to local height `yPos`, faster and faster.
  Routine Down(float yPos);

  // The arrows' clicks: one page left (step < 0) or right (step > 0), gliding there like
  // a swipe does. Nothing happens at the end of the row.
  void PageBy(int32_t step);

  // Button handlers bound in the scene.
  void Click();
  void Shop();
  void Map();

  // Whether the pages are gliding to their targets this frame.
  bool gliding() const { return (fingerSwipe && swipe) || clickSwipe; }

 protected:
  // The start shared by every derived menu; each runs it first in its own start.
  void MenuStart();
  // The glide.
  void OnFrame() override;
  // After an arrow click changed the page in view.
  virtual void OnPageChanged() {}
};

// The hearts, the stars and the heart countdown a menu, the map or the shop shows: shown when
// followed, then again at each change the progress raises (HeartsChanged, StarsChanged,
// HeartTimerChanged), however it came about. The countdown reads "m:ss" to the next heart
// below the maximum, the localized "Filled" at it. A text not given is left out.
class ProgressCounters {
 public:
  void Follow(Engine& engine, Text* hearts, Text* stars, Text* heartsTimer);
  void Show() const;

 private:
  WeakRef<Text> hearts_, stars_, heartsTimer_;
  std::vector<Subscription> listening_;
};

}  // namespace gh
