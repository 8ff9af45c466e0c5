/*
 * Checks how two frames' draw commands are compared: whether the lists are the same, whether just
 * the words of texts differ, and which pixel rectangles may look different. Frame puts a test's
 * commands between a clear, a backdrop and a top bar on a 400 by 600 screen. A test builds a
 * before and an after list this way and passes both to ChangedArea. It then either compares the
 * rectangles exactly or probes single pixels through Covers, which shows both that a change is
 * included and that distant areas are left out.
 */
#include "platform/draw_list.h"

#include "platform/text_measure.h"

#include <gtest/gtest.h>

namespace gh {
namespace {

// Placed by its centre: {100, 100} with size {50, 50} spans 75 to 125 on both axes. The expected
// rectangles below are counted from such edges.
DrawCommand Sprite(const char* key, Vec2 center, Vec2 size, float rotation = 0) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Sprite;
  c.sprite.sprite = key;
  c.sprite.center = center;
  c.sprite.size = size;
  c.sprite.rotationDegrees = rotation;
  c.sprite.color = {1, 1, 1, 1};
  return c;
}

// Colour, font size and wrapping keep their defaults; a test that depends on one of them sets it
// afterwards.
DrawCommand Words(const char* words, Vec2 center, Vec2 size) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Text;
  c.text.text = words;
  c.text.center = center;
  c.text.size = size;
  return c;
}

// Index 0 is the clear and 1 the backdrop, so the given commands start at index 2. Tests edit
// commands by these numbers; anything new put in front would make them change the wrong command.
DrawList Frame(std::vector<DrawCommand> commands) {
  DrawList l;
  l.width = 400;
  l.height = 600;
  DrawCommand clear;
  clear.kind = DrawCommand::Kind::Clear;
  clear.clearColor = {0, 0, 0, 1};
  l.commands.push_back(clear);
  l.commands.push_back(Sprite("Back", {200, 300}, {400, 600}));
  for (auto& c : commands) l.commands.push_back(c);
  l.commands.push_back(Sprite("Top", {200, 20}, {400, 40}));
  return l;
}

// Right and bottom edges are exclusive: {73, 73, 54, 54} covers 73 to 126, not 127. An empty area
// covers nothing.
bool Covers(const std::vector<PixelRect>& area, int x, int y) {
  for (const PixelRect& r : area)
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
  return false;
}

TEST(ChangedArea, NothingWhenTheSameAndTheWholeScreenWhenEverythingMayDiffer) {
  const DrawList a = Frame({Sprite("Tile", {100, 100}, {50, 50})});
  EXPECT_TRUE(SameDrawList(a, a));
  EXPECT_TRUE(ChangedArea(a, a).empty());
  const std::vector<PixelRect> whole{{0, 0, 400, 600}};
  // When the size differs, the expected rectangle is the new screen, 500 wide, not the old one.
  DrawList resized = a;
  resized.width = 500;
  EXPECT_EQ(ChangedArea(a, resized), (std::vector<PixelRect>{{0, 0, 500, 600}}));
  DrawList recoloured = a;
  recoloured.commands[0].clearColor = {1, 0, 0, 1};
  EXPECT_FALSE(SameDrawList(a, recoloured));
  EXPECT_EQ(ChangedArea(a, recoloured), whole);
  DrawList clipped = a;
  // Goes in at index 2, between the backdrop and the tile. With no pop to close it, it could cut
  // everything drawn after it.
  DrawCommand push;
  push.kind = DrawCommand::Kind::ClipPush;
  clipped.commands.insert(clipped.commands.begin() + 2, push);
  EXPECT_EQ(ChangedArea(a, clipped), whole);
}

// A counter that counts changes only its words; anything else that changes is a move.
TEST(OnlyWordsDiffer, OnlyWhenTextsKeepTheirBoxFontAndColourAndNothingElseChanged) {
  // The pill is at index 2 and the text at index 3; the cases below rely on that.
  const DrawList a = Frame({Sprite("Pill", {200, 60}, {140, 50}), Words("328", {200, 60}, {120, 40})});
  DrawList counted = a;
  counted.commands[3].text.text = "327";
  EXPECT_TRUE(OnlyWordsDiffer(a, counted));
  EXPECT_FALSE(OnlyWordsDiffer(a, a)) << "no change at all";
  struct Case {
    const char* what;
    void (*change)(DrawList&);
  };
  for (const Case& c : {
           Case{"the text's colour", [](DrawList& l) { l.commands[3].text.color = {1, 0, 0, 1}; }},
           Case{"the text's size", [](DrawList& l) { l.commands[3].text.fontPixels = 30; }},
           Case{"the text's place", [](DrawList& l) { l.commands[3].text.center.x += 1; }},
           Case{"a sprite beside it", [](DrawList& l) { l.commands[2].sprite.sprite = "PillWarning"; }},
           Case{"a sprite that came", [](DrawList& l) { l.commands.push_back(Sprite("Spark", {10, 10}, {4, 4})); }},
       }) {
    // Starts from the list whose words already differ, so the answer would be true without the one
    // further change.
    DrawList changed = counted;
    c.change(changed);
    EXPECT_FALSE(OnlyWordsDiffer(a, changed)) << c.what;
  }
}

TEST(ChangedArea, CoversWhereAChangedCommandWasAndIsAndLittleElse) {
  struct Case {
    const char* what;
    DrawCommand before, after;
    std::vector<std::pair<int, int>> covered, notCovered;
  };
  DrawCommand tinted = Sprite("Tile", {100, 100}, {50, 50});
  tinted.sprite.color.a = 0.5f;
  // The moved tile goes from 75..125 to 275..325 across and 475..525 down, and the probes sit just
  // inside those corners. {200, 300} and {100, 500} would both fall in a single box round the two
  // places. At 45 degrees the corners reach 25 * 1.414 = 35.4 from the centre, so {100, 66} and
  // {134, 100} are covered only if the turned box counts.
  const Case cases[] = {
      {"moved", Sprite("Tile", {100, 100}, {50, 50}), Sprite("Tile", {300, 500}, {50, 50}),
       {{76, 76}, {124, 124}, {276, 476}, {324, 524}}, {{200, 300}, {100, 500}}},
      {"tinted", Sprite("Tile", {100, 100}, {50, 50}), tinted, {{100, 100}}, {{200, 300}, {140, 140}}},
      {"turned 45 degrees", Sprite("Tile", {100, 100}, {50, 50}), Sprite("Tile", {100, 100}, {50, 50}, 45),
       {{100, 66}, {134, 100}}, {{200, 300}}},
      {"turned a quarter", Sprite("Bar", {100, 100}, {80, 20}), Sprite("Bar", {100, 100}, {80, 20}, 90),
       {{61, 100}, {100, 61}, {100, 139}}, {{200, 300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<PixelRect> area = ChangedArea(Frame({c.before}), Frame({c.after}));
    ASSERT_FALSE(area.empty());
    for (auto [x, y] : c.covered) EXPECT_TRUE(Covers(area, x, y)) << x << "," << y;
    for (auto [x, y] : c.notCovered) EXPECT_FALSE(Covers(area, x, y)) << x << "," << y;
  }
}

// The rectangles themselves: a sprite's box at its angle (a turning tile a few degrees
// off its rest is little more than its cell, not the circle round every angle), with the
// margin of rounding, and a pixel more for a picture resampled at a free angle.
TEST(ChangedArea, IsTheBoxRoundWhatChangedAtItsAngle) {
  struct Case {
    const char* what;
    DrawCommand before, after;
    std::vector<PixelRect> area;
  };
  // An unturned tile spans 75 to 125; two pixels of margin give 73 and a width of 54. At 3 degrees
  // half the width is 25 * (cos 3 + sin 3) = 26.3, so the box runs from 73.7 to 126.3, rounds
  // outward to 73 and 127, and with three pixels of margin becomes 70 and 60. A quarter turn gets
  // two pixels: the lying and the standing bar together span 60 to 140, hence 58 and 84.
  const Case cases[] = {
      {"moved far",
       Sprite("Tile", {100, 100}, {50, 50}),
       Sprite("Tile", {300, 500}, {50, 50}),
       {{73, 73, 54, 54}, {273, 473, 54, 54}}},
      {"turned 3 degrees",
       Sprite("Tile", {100, 100}, {50, 50}),
       Sprite("Tile", {100, 100}, {50, 50}, 3),
       {{70, 70, 60, 60}}},
      {"turned on from 3 to 2 degrees",
       Sprite("Tile", {100, 100}, {50, 50}, 3),
       Sprite("Tile", {100, 100}, {50, 50}, 2),
       {{70, 70, 60, 60}}},
      {"turned 45 degrees",
       Sprite("Tile", {100, 100}, {50, 50}),
       Sprite("Tile", {100, 100}, {50, 50}, 45),
       {{61, 61, 78, 78}}},
      {"a bar turned a quarter",
       Sprite("Bar", {100, 100}, {80, 20}),
       Sprite("Bar", {100, 100}, {80, 20}, 90),
       {{58, 58, 84, 84}}},
      {"a bar turned 3 degrees short of a half",
       Sprite("Bar", {100, 100}, {80, 20}, 180),
       Sprite("Bar", {100, 100}, {80, 20}, 177),
       {{56, 84, 88, 32}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Vectors compare element by element, so the order counts too: in the first case the old place
    // comes before the new one.
    EXPECT_EQ(ChangedArea(Frame({c.before}), Frame({c.after})), c.area);
  }
}

TEST(ChangedArea, ATextMayOverflowItsBoxAndASpriteThatComesOrGoesCounts) {
  // The box spans 150 to 250 across and 280 to 320 down.
  DrawCommand text = Words("0:59", {200, 300}, {100, 40});
  text.text.fontPixels = 30;
  text.text.wrap = false;
  DrawCommand later = text;
  later.text.text = "0:58";
  std::vector<PixelRect> area = ChangedArea(Frame({text}), Frame({later}));
  EXPECT_TRUE(Covers(area, 151, 281));  // the box's corners
  EXPECT_TRUE(Covers(area, 249, 319));
  EXPECT_FALSE(Covers(area, 20, 300));  // a short line stays near its box
  EXPECT_FALSE(Covers(area, 200, 500));
  // An unwrapped line longer than its box runs past it sideways, as far as it reaches.
  DrawCommand longer = later;
  longer.text.text = "Time is running out now";
  const float reach = TextMeasurer::Current().Width(longer.text.text, 30, false, {});
  // Half the box's width is 50, so a reach above 200 puts both ends more than 50 pixels outside
  // it. With a shorter line the two probes below could pass on the box alone.
  ASSERT_GT(reach, 200);
  area = ChangedArea(Frame({text}), Frame({longer}));
  EXPECT_TRUE(Covers(area, static_cast<int>(200 - reach / 2), 300));
  EXPECT_TRUE(Covers(area, static_cast<int>(200 + reach / 2), 300));
  // A wrapped text may stand a line out above and below its box.
  DrawCommand wrapped = text, wrappedLater = later;
  wrapped.text.wrap = wrappedLater.text.wrap = true;
  area = ChangedArea(Frame({wrapped}), Frame({wrappedLater}));
  // 20 leads from the centre to the box's top edge at 280, and 40 more to y = 240, well above it.
  EXPECT_TRUE(Covers(area, 200, 300 - 20 - 40));

  // The top bar stands at index 2 in one list and at index 3 in the other, so the commands cannot
  // simply be compared index by index.
  area = ChangedArea(Frame({}), Frame({Sprite("Star", {50, 550}, {20, 20})}));
  EXPECT_TRUE(Covers(area, 50, 550));
  EXPECT_FALSE(Covers(area, 200, 300));
  area = ChangedArea(Frame({Sprite("Star", {50, 550}, {20, 20})}), Frame({}));
  EXPECT_TRUE(Covers(area, 50, 550));
}

TEST(ChangedArea, ManyChangesAreMergedIntoFewRectanglesOnTheScreen) {
  std::vector<DrawCommand> before, after;
  // Each dot moves two pixels down. With the sprite added below, that makes ten changed places
  // against a limit of three rectangles.
  for (int i = 0; i < 9; ++i) {
    before.push_back(Sprite("Dot", {20.0f + 45 * i, 100.0f + 50 * (i % 3)}, {10, 10}));
    after.push_back(Sprite("Dot", {20.0f + 45 * i, 102.0f + 50 * (i % 3)}, {10, 10}));
  }
  // Spans 375 to 415 across and 575 to 615 down, so its rectangle has to be cut at 400 and 600.
  after.push_back(Sprite("Edge", {395, 595}, {40, 40}));  // half off the screen
  const std::vector<PixelRect> area = ChangedArea(Frame(before), Frame(after), 3);
  EXPECT_LE(area.size(), 3u);
  for (const PixelRect& r : area) {
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.w, 400);
    EXPECT_LE(r.y + r.h, 600);
  }
  // Merging may enlarge the rectangles but must not lose a change.
  for (const DrawCommand& c : after) EXPECT_TRUE(Covers(area, static_cast<int>(c.sprite.center.x) - 1, static_cast<int>(c.sprite.center.y) - 1));
}

// A board under a clip and a counter far from it: a turning tile and a counter that
// changes in the same frame are two small areas, also when a glow comes or goes beside
// the tile; only a clip that itself came, went or moved reaches everything after it.
TEST(ChangedArea, ChangesFarApartAroundAClipStayTheirOwnRectangles) {
  DrawCommand push, pop;
  push.kind = DrawCommand::Kind::ClipPush;
  push.clip[0] = 0, push.clip[1] = 100, push.clip[2] = 400, push.clip[3] = 400;
  pop.kind = DrawCommand::Kind::ClipPop;
  // Tile 12 is the third in the second row, centred on {100, 160}, and the only one that turns.
  // The glow follows it directly, so when it comes, every later command moves on by one index.
  auto scene = [&](float tileTurn, bool glow, const char* counter, float clipTop) {
    std::vector<DrawCommand> c;
    c.push_back(push);
    // Changes the copy just added; `push` itself stays as it is for the next call.
    c.back().clip[1] = clipTop;
    for (int i = 0; i < 30; ++i) {
      c.push_back(Sprite("Tile", {20.0f + 40 * (i % 10), 120.0f + 40 * (i / 10)}, {40, 40}, i == 12 ? tileTurn : 0));
      if (i == 12 && glow) c.push_back(Sprite("Glow", {100, 160}, {60, 60}));
    }
    c.push_back(pop);
    c.push_back(Sprite(counter, {350, 560}, {60, 30}));
    return Frame(c);
  };
  const DrawList before = scene(0, false, "Count5", 100);
  struct Case {
    const char* what;
    DrawList after;
  };
  const Case cases[] = {
      {"turn and count", scene(37, false, "Count4", 100)},
      {"a glow comes", scene(37, true, "Count4", 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<PixelRect> area = ChangedArea(before, c.after);
    long long pixels = 0;
    for (const PixelRect& r : area) pixels += r.area();
    // The limit is 24000 pixels. One box round the tile and the counter would run at least from 80
    // to 380 and from 140 to 575, over 130000 pixels, and would also take in {300, 300}.
    EXPECT_LT(pixels, 400 * 600 / 10);
    EXPECT_TRUE(Covers(area, 100, 160));   // the tile
    EXPECT_TRUE(Covers(area, 350, 560));   // the counter
    EXPECT_FALSE(Covers(area, 300, 300));  // untouched tiles between
  }
  // Built from the same arguments as the second case, so not even the turned tile counts as
  // changed.
  DrawList gone = scene(37, true, "Count4", 100);
  EXPECT_FALSE(Covers(ChangedArea(cases[1].after, gone), 100, 160));  // the same
  EXPECT_EQ(ChangedArea(before, scene(0, false, "Count5", 90)), (std::vector<PixelRect>{{0, 0, 400, 600}}));
  DrawList unclipped = before;
  // Index 2 is the push, after the clear and the backdrop.
  unclipped.commands.erase(unclipped.commands.begin() + 2);  // the clip went
  EXPECT_EQ(ChangedArea(before, unclipped), (std::vector<PixelRect>{{0, 0, 400, 600}}));
}

}  // namespace
}  // namespace gh
