/*
 * Builds small scenes in an Engine, turns them into a DrawList with BuildDrawList and compares the
 * commands with numbers worked out by hand. The fixture's helpers make cameras, sprites, canvases
 * and elements, and all tests refill the one shared list, so a second build replaces the result of
 * the first. Owners() flattens the list into tagged names to check order and presence in one
 * comparison, while Find() picks out one command for its position, size or colour. A fixed text
 * measurer, installed for the life of the fixture, keeps text sizes independent of real fonts.
 */
#include "platform/render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/text_measure.h"
#include "platform/ui.h"

namespace gh {
namespace {

// Makes every byte half an em wide and every line one em high, so fitted sizes follow from simple
// arithmetic: 8 characters at 50 px are 8 * 0.5 * 50 = 200 px.
class FixedMeasurer : public TextMeasurer {
 public:
  float Width(std::string_view s, float px, bool, std::string_view) const override {
    return static_cast<float>(s.size()) * 0.5f * px;
  }
  float LineHeight(float px, std::string_view) const override { return px; }
};

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() { TextMeasurer::SetCurrent(&measurer); }
  // The current measurer is a pointer to a member of this fixture, so it is cleared before that
  // member is destroyed.
  ~RenderTest() override { TextMeasurer::SetCurrent(nullptr); }

  // size is half the height of the view: 10 shows 20 units from top to bottom.
  Camera* MakeCamera(const std::string& name, float depth, float size = 10) {
    auto* c = engine.CreateObject(name)->AddComponent<Camera>();
    c->depth = depth;
    c->orthographicSize = size;
    return c;
  }
  // The position is local to the parent, so a scaled or moved parent changes where the sprite
  // lands. The art is called name + "Art" to keep a command's owner and its sprite apart in the
  // checks.
  SpriteRenderer* MakeSprite(const std::string& name, Vec3 at, int order, SceneObject* parent = nullptr) {
    SceneObject* o = engine.CreateObject(name, parent);
    o->transform().localPosition = at;
    auto* s = o->AddComponent<SpriteRenderer>();
    s->sprite = name + "Art";
    s->sortingOrder = order;
    return s;
  }
  // A null camera makes the canvas an overlay, drawn after all cameras and their canvases.
  Canvas* MakeCanvas(const std::string& name, Camera* cam, int sorting = 0) {
    auto* c = engine.CreateObject(name)->AddComponent<Canvas>();
    c->SetCamera(cam);
    c->sortingOrder = sorting;
    return c;
  }
  // Anchors the element at the middle of its parent; pos is the offset from there in canvas units,
  // with y pointing up.
  SceneObject* Element(const std::string& name, SceneObject* parent, Vec2 size, Vec2 pos = {}) {
    SceneObject* o = engine.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->SetFixed({0.5f, 0.5f}, size, pos);
    o->AddComponent<UiImage>()->sprite = name + "Art";
    return o;
  }
  // Sprites get no prefix. An element with a mask shows up under its own name, as "clip:" and as
  // "unclip:", which makes the nesting visible in the expected list.
  std::vector<std::string> Owners() {
    std::vector<std::string> out;
    for (const DrawCommand& c : list.commands) {
      std::string prefix = c.kind == DrawCommand::Kind::Clear      ? "clear:"
                           : c.kind == DrawCommand::Kind::Text     ? "text:"
                           : c.kind == DrawCommand::Kind::ClipPush ? "clip:"
                           : c.kind == DrawCommand::Kind::ClipPop  ? "unclip:"
                                                                   : "";
      out.push_back(prefix + c.owner);
    }
    return out;
  }
  // Gives the first command of that owner, or null. The pointer leads into list.commands, so it
  // must be fetched again after another BuildDrawList.
  const DrawCommand* Find(const std::string& owner) {
    for (const DrawCommand& c : list.commands)
      if (c.owner == owner) return &c;
    return nullptr;
  }

  FixedMeasurer measurer;
  Engine engine;
  DrawList list;
};

using Names = std::vector<std::string>;

TEST_F(RenderTest, SpritesLandOnScreenWithTheirWorldPlaceSizeAndTurn) {
  Camera* cam = MakeCamera("Main", 0, 10);  // 20 units high on a 1920-pixel screen: 96 px a unit
  cam->object()->transform().localPosition = {2, 0, -10};
  SceneObject* board = engine.CreateObject("Board");
  board->transform().localScale = {2, 2, 1};
  SpriteRenderer* tile = MakeSprite("Tile", {1, 1, 0}, 0, board);  // world (2, 2), 2 units big
  // Scaled by the board and then by the camera: 1 * 2 * 96 = 192 px wide and 0.5 * 2 * 96 = 96 px
  // high.
  tile->size = {1, 0.5f};
  tile->color = {1, 0, 0, 0.5f};
  tile->object()->transform().localRotation = Quat::AboutZ(-90);

  BuildDrawList(engine, 1080, 1920, list);
  ASSERT_EQ(Owners(), (Names{"clear:Main", "Tile"}));
  EXPECT_EQ(list.width, 1080);
  EXPECT_EQ(list.commands[0].clearColor, cam->backgroundColor);
  const DrawSprite& s = list.commands[1].sprite;
  EXPECT_EQ(s.sprite, "TileArt");
  EXPECT_NEAR(s.center.x, 540, 0.01f);  // straight in front of the camera in x
  // Screen y grows downwards, so 2 units up in the world is 192 px above the middle line, at 768.
  EXPECT_NEAR(s.center.y, 960 - 2 * 96, 0.01f);
  // Width and height are those of the unturned sprite; the quarter turn is carried by
  // rotationDegrees alone and does not swap them.
  EXPECT_NEAR(s.size.x, 192, 0.01f);
  EXPECT_NEAR(s.size.y, 96, 0.01f);
  EXPECT_NEAR(s.rotationDegrees, 270, 0.01f);  // a clockwise quarter turn
  EXPECT_EQ(s.color, tile->color);

  // A turned camera turns the picture the other way.
  cam->object()->transform().localRotation = Quat::AboutZ(-90);
  BuildDrawList(engine, 1080, 1920, list);
  // The tile's -90 less the camera's -90 leaves 0.
  EXPECT_NEAR(list.commands[1].sprite.rotationDegrees, 0, 0.01f);
}

// A tile's turn stops a fraction of a degree short of its target; it is drawn exactly
// turned, while an angle on the way (a turn in progress) is drawn as it is.
TEST_F(RenderTest, AnglesAtRestAreDrawnAsExactQuarterTurns) {
  struct Case {
    float in, out;
  };
  // Angles up to 0.16 degrees off a quarter turn are snapped, while 89.5, half a degree off, is
  // kept. The result is also brought into one turn: 450.1 becomes 90, -90 becomes 270, and 359.9
  // becomes 0 and not 360.
  for (Case c : {Case{270.14f, 270}, Case{269.85f, 270}, Case{-0.1f, 0}, Case{359.9f, 0}, Case{90.16f, 90},
                 Case{450.1f, 90}, Case{45, 45}, Case{89.5f, 89.5f}, Case{-90, 270}}) {
    EXPECT_FLOAT_EQ(SnappedToQuarterTurn(c.in), c.out) << c.in;
  }
  MakeCamera("Main", 0, 10);
  SpriteRenderer* tile = MakeSprite("Tile", {0, 0, 0}, 0);
  tile->object()->transform().localRotation = Quat::AboutZ(-89.86f);  // where a turn to 270 rests
  BuildDrawList(engine, 1080, 1920, list);
  ASSERT_EQ(Owners(), (Names{"clear:Main", "Tile"}));
  // Compared exactly, not with a tolerance: -89.86 is 270.14 as a positive angle, and that has to
  // come out as 270 itself.
  EXPECT_EQ(list.commands[1].sprite.rotationDegrees, 270.0f);
}

// Sprites clipped to a rectangle (a board's edge) are drawn inside one clip, pushed when the
// clip changes along the drawing order and popped before anything unclipped.
TEST_F(RenderTest, ClippedSpritesShareTheirClipInDrawingOrder) {
  MakeCamera("Main", 0, 10);  // 96 px a unit on 1080 x 1920
  SceneObject* board = engine.CreateObject("Board");
  board->transform().localPosition = {1, 0, 0};
  board->transform().localScale = {2, 2, 1};
  auto* edge = board->AddComponent<SpriteClip>();
  edge->size = {3, 1};  // 6 x 2 units in the scene
  MakeSprite("WireA", {0, 0, 0}, 2, board)->clip = edge;
  MakeSprite("WireB", {1, 0, 0}, 2, board)->clip = edge;
  // Order 3 puts this unclipped sprite between clipped ones at 2 and 4, so the same clip has to be
  // popped for it and pushed a second time for GlowA.
  MakeSprite("Figure", {0, 0, 0}, 3, board);
  MakeSprite("GlowA", {0, 0, 0}, 4, board)->clip = edge;
  BuildDrawList(engine, 1080, 1920, list);
  ASSERT_EQ(Owners(), (Names{"clear:Main", "clip:Board", "WireA", "WireB", "unclip:Board", "Figure", "clip:Board",
                             "GlowA", "unclip:Board"}));
  const DrawCommand& clip = list.commands[1];
  // The clip holds left, top, width and height in pixels. The board is centred at x = 1 and
  // reaches 3 units to each side, so the left edge is at -2 units: 540 - 192 = 348. The top is 1
  // unit up: 960 - 96 = 864.
  EXPECT_NEAR(clip.clip[0], 540 + (1 - 3) * 96, 0.01f);
  EXPECT_NEAR(clip.clip[1], 960 - 1 * 96, 0.01f);
  EXPECT_NEAR(clip.clip[2], 6 * 96, 0.01f);
  EXPECT_NEAR(clip.clip[3], 2 * 96, 0.01f);

  // A clip that is gone clips nothing.
  engine.Destroy(edge);
  engine.Step(0.01f);
  BuildDrawList(engine, 1080, 1920, list);
  EXPECT_EQ(Owners(), (Names{"clear:Main", "WireA", "WireB", "Figure", "GlowA"}));
}

TEST_F(RenderTest, SpritesDrawBySortingOrderThenDistanceAndSkipWhatTheCameraDoesNotSee) {
  Camera* cam = MakeCamera("Main", 0);
  // A sprite is seen if its layer shares a bit with this mask. Sprites on the default layer pass
  // with 0b01; OtherLayer has 0b10, and 0b10 & 0b01 is 0.
  cam->cullingMask = 0b01;
  MakeSprite("Top", {0, 0, 0}, 5);
  // Near and Far share sorting order 1, so distance decides: Far, at z = 3, is drawn first and
  // Near covers it.
  MakeSprite("Near", {0, 0, 0}, 1);
  MakeSprite("Far", {0, 0, 3}, 1);
  MakeSprite("Base", {0, 0, 0}, -2);
  MakeSprite("Hidden", {0, 0, 0}, 0)->object()->SetActive(false);
  MakeSprite("Disabled", {0, 0, 0}, 0)->SetEnabled(false);
  MakeSprite("OtherLayer", {0, 0, 0}, 0)->layer = 0b10;
  MakeSprite("OffScreen", {40, 0, 0}, 0);  // 40 units right, the view is ~5.6 wide each side
  BuildDrawList(engine, 1080, 1920, list);
  EXPECT_EQ(Owners(), (Names{"clear:Main", "Base", "Far", "Near", "Top"}));
}

TEST_F(RenderTest, CamerasInDepthOrderEachFollowedByItsCanvasesThenOverlays) {
  Camera* main = MakeCamera("Main", 0);
  main->cullingMask = 0b01;
  Camera* second = MakeCamera("Second", 1);
  // Being a child of the first camera does not merge the two; the second still gets its own turn
  // by depth.
  second->object()->SetParent(main->object());
  // Without a clear of its own, the second camera draws over the first one's picture, and no
  // "clear:Second" appears in the list.
  second->clearBackground = false;
  second->cullingMask = 0b10;
  MakeSprite("Board", {0, 0, 0}, 0);
  MakeSprite("Effect", {0, 0, 0}, 0)->layer = 0b10;

  Canvas* flow = MakeCanvas("FlowCanvas", main, 0);
  Element("TopPanel", flow->object(), {1080, 200}, {0, 860});
  // Created before PanelsCanvas but sorted after it: within one camera the sortingOrder counts, 1
  // before 2, not the order of creation.
  Canvas* menus = MakeCanvas("MenusCanvas", second, 2);
  Canvas* panels = MakeCanvas("PanelsCanvas", second, 1);
  SceneObject* panel = Element("WinPanel", panels->object(), {800, 800});
  Element("Star", panel, {100, 100});
  Element("NextButton", panel, {200, 80}, {0, -300});
  Element("LevelGrid", menus->object(), {1000, 1000});
  Canvas* dialog = MakeCanvas("Dialog", nullptr, 10);
  Element("DialogBox", dialog->object(), {600, 400});
  // The -1 ranks it among the overlays alone. It goes before Dialog at 10 but still after
  // MenusCanvas, which belongs to a camera.
  Canvas* fader = MakeCanvas("Fader", nullptr, -1);
  Element("Fade", fader->object(), {1080, 1920});
  // Drawn through a camera that is hidden: left out.
  Camera* off = MakeCamera("Off", 5);
  Canvas* lost = MakeCanvas("Lost", off);
  Element("LostThing", lost->object(), {10, 10});
  // Hiding the camera removes its clear as well as its canvas; the canvas does not turn into an
  // overlay.
  off->object()->SetActive(false);

  BuildDrawList(engine, 1080, 1920, list);
  EXPECT_EQ(Owners(), (Names{"clear:Main", "Board", "TopPanel", "Effect", "WinPanel", "Star", "NextButton",
                             "LevelGrid", "Fade", "DialogBox"}));

  // Canvas elements are where their layout puts them, scaled to the screen.
  BuildDrawList(engine, 540, 960, list);
  const DrawCommand* top = Find("TopPanel");
  ASSERT_NE(top, nullptr);
  EXPECT_NEAR(top->sprite.center.x, 270, 0.01f);
  // At 540 pixels wide, one canvas unit is half a pixel. The panel is 860 units above the middle,
  // so 480 - 430 = 50, and its 1080 x 200 units become 540 x 100 px.
  EXPECT_NEAR(top->sprite.center.y, 480 - 860 * 0.5f, 0.01f);
  EXPECT_NEAR(top->sprite.size.x, 540, 0.01f);
  EXPECT_NEAR(top->sprite.size.y, 100, 0.01f);
  const DrawCommand* next = Find("NextButton");
  ASSERT_NE(next, nullptr);
  // An offset of -300 is downwards, which is 150 px below the middle of the screen.
  EXPECT_NEAR(next->sprite.center.y, 480 + 150, 0.01f);
}

TEST_F(RenderTest, TextsAreFittedAndMasksClipTheirChildren) {
  Canvas* canvas = MakeCanvas("C", nullptr);
  SceneObject* view = Element("View", canvas->object(), {400, 400});
  view->AddComponent<RectMask>();
  SceneObject* label = engine.CreateObject("Label", view);
  label->AddComponent<RectTransform>()->SetFixed({0.5f, 0.5f}, {200, 100});
  auto* text = label->AddComponent<RichText>();
  text->text = "<b>abcdefgh</b>";  // 8 visible characters: 4 em on one line
  // One line of 4 em has to fit into 200 units, which gives a size of 50. The limit of 80 would
  // need 320 units and so does not come into play.
  text->autoSize = true;
  text->maxSize = 80;
  text->color = {0, 0, 1, 1};
  text->alignment = TextAlign::Left;
  Element("After", canvas->object(), {10, 10});
  // Invisible graphics and empty texts give no commands.
  Element("Clear", canvas->object(), {10, 10})->GetComponent<UiImage>()->color.a = 0;
  engine.CreateObject("Empty", canvas->object())->AddComponent<Text>();

  BuildDrawList(engine, 540, 960, list);
  // The mask's own image comes before the clip is pushed, so only what is below it is cut; After,
  // a sibling, follows the pop.
  EXPECT_EQ(Owners(), (Names{"View", "clip:View", "text:Label", "unclip:View", "After"}));
  const DrawCommand& clip = list.commands[1];
  // 400 units are 200 px here, centred on the screen: left is (540 - 200) / 2 = 170 and top is
  // (960 - 200) / 2 = 380.
  EXPECT_NEAR(clip.clip[0], 170, 0.01f);
  EXPECT_NEAR(clip.clip[1], 380, 0.01f);
  EXPECT_NEAR(clip.clip[2], 200, 0.01f);
  EXPECT_NEAR(clip.clip[3], 200, 0.01f);
  const DrawText& t = list.commands[2].text;
  EXPECT_EQ(t.text, "abcdefgh");
  EXPECT_NEAR(t.fontPixels, 50 * 0.5f, 0.01f);  // fitted at 50 units, half a pixel a unit
  EXPECT_NEAR(t.size.x, 100, 0.01f);
  EXPECT_EQ(t.align, TextAlign::Left);
  EXPECT_EQ(t.color, text->color);
  // The text keeps its fitted size in canvas units, 50, although the command above carries 25
  // pixels.
  EXPECT_EQ(text->currentFontSize(), 50);
}

TEST_F(RenderTest, GroupsFadeEverythingBelowThemAndNestedGroupsMultiply) {
  Canvas* canvas = MakeCanvas("C", nullptr);
  SceneObject* panel = Element("Panel", canvas->object(), {400, 400});
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
  SceneObject* inner = Element("Inner", panel, {100, 100});
  inner->GetComponent<UiImage>()->color.a = 0.8f;
  inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Element("Deep", inner, {50, 50});
  auto* label = engine.CreateObject("Label", panel)->AddComponent<Text>();
  label->text = "ab";
  Element("Outside", canvas->object(), {10, 10});
  Element("Hidden", panel, {10, 10})->AddComponent<CanvasGroup>()->alpha = 0;

  BuildDrawList(engine, 540, 960, list);
  EXPECT_EQ(Owners(), (Names{"Panel", "Inner", "Deep", "text:Label", "Outside"})) << "a group at 0 draws nothing";
  EXPECT_FLOAT_EQ(Find("Panel")->sprite.color.a, 0.5f);
  // Both groups and the image's own alpha multiply to 0.2. Deep below gets 0.25, since Inner's 0.8
  // belongs to its image and is not passed on to children.
  EXPECT_FLOAT_EQ(Find("Inner")->sprite.color.a, 0.5f * 0.5f * 0.8f);
  EXPECT_FLOAT_EQ(Find("Deep")->sprite.color.a, 0.25f);
  EXPECT_FLOAT_EQ(Find("Label")->text.color.a, 0.5f);
  EXPECT_FLOAT_EQ(Find("Outside")->sprite.color.a, 1.0f) << "a group's fade ends with its object";
}

TEST_F(RenderTest, RebuildingReusesTheListAndFollowsChanges) {
  MakeCamera("Main", 0);
  std::vector<SpriteRenderer*> tiles;
  for (int i = 0; i < 30; ++i) {
    std::string name = "T";
    name += std::to_string(i);
    tiles.push_back(MakeSprite(name, {0, 0, 0}, i));
  }
  BuildDrawList(engine, 1080, 1920, list);
  // One clear and 30 sprites.
  ASSERT_EQ(list.commands.size(), 31u);
  // Remembers where the storage is; an equal address after the next build shows that the vector
  // was not reallocated.
  const DrawCommand* first = list.commands.data();
  BuildDrawList(engine, 1080, 1920, list);
  EXPECT_EQ(list.commands.size(), 31u);
  EXPECT_EQ(list.commands.data(), first);  // same storage, overwritten in place
  for (int i = 0; i < 10; ++i) tiles[static_cast<size_t>(i)]->object()->SetActive(false);
  BuildDrawList(engine, 1080, 1920, list);
  ASSERT_EQ(list.commands.size(), 21u);
  // Slot 1 held T0 before. Checking owner and sprite name together shows that a reused command is
  // overwritten in full and does not mix old and new fields.
  EXPECT_EQ(list.commands[1].owner, "T10");
  EXPECT_EQ(list.commands[1].sprite.sprite, "T10Art");
}

}  // namespace
}  // namespace gh
