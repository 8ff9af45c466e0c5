// Looking components up by type: the type a component was added as, the bases that have
// several component types under them, and the handler interfaces beside Component.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/ui.h"

namespace gh {
namespace {

TEST(ComponentLookup, FindsByTheTypeAddedAsByListedBasesAndByHandlerInterfaces) {
  Engine engine;
  SceneObject* o = engine.CreateObject("Mixed");
  auto* rich = o->AddComponent<RichText>();
  auto* button = o->AddComponent<Button>();
  auto* image = engine.CreateObject("Picture")->AddComponent<UiImage>();

  EXPECT_EQ(o->GetComponent<RichText>(), rich);
  EXPECT_EQ(o->GetComponent<Text>(), rich) << "a base of the type it was added as";
  EXPECT_EQ(o->GetComponent<Graphic>(), rich);
  EXPECT_EQ(o->GetComponent<Button>(), button);
  EXPECT_EQ(image->object()->GetComponent<Text>(), nullptr);
  EXPECT_EQ(image->object()->GetComponent<Graphic>(), image);

  // A second base of a component sits at another address than its Component part.
  Component* asComponent = button;
  EXPECT_EQ(ComponentAs<PointerUpHandler>(asComponent), static_cast<PointerUpHandler*>(button));
  EXPECT_EQ(ComponentAs<PointerClickHandler>(asComponent), static_cast<PointerClickHandler*>(button));
  EXPECT_EQ(ComponentAs<BeginDragHandler>(asComponent), nullptr);
  EXPECT_EQ(ComponentAs<PointerClickHandler>(rich), nullptr);

  const std::vector<Graphic*> graphics = engine.FindComponents<Graphic>();
  ASSERT_EQ(graphics.size(), 2u);
  EXPECT_EQ(graphics[0], rich);
  EXPECT_EQ(graphics[1], image);
  EXPECT_EQ(engine.FindComponents<Component>().size(), 3u);
  EXPECT_EQ(engine.FindComponent<UiImage>(), image);
}

}  // namespace
}  // namespace gh
