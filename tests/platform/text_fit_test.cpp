/*
 * Runs TextsThatDoNotFit over small hand-built draw lists and checks how LegibleTextPixels follows
 * the screen's shape. TextAt and Clip each build one command, and FaultOf lists them in order,
 * because a clip governs the texts after it. ByteMeasurer makes a byte as wide and a line as high
 * as the font size, so each case can be worked out by hand.
 */
#include "platform/text_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/byte_measurer.h"

namespace gh {
namespace {

using testing::ByteMeasurer;

DrawCommand TextAt(std::string text, Vec2 center, Vec2 size, float px, TextAlign align = TextAlign::Center) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Text;
  c.owner = "Label";
  c.text.text = std::move(text);
  c.text.center = center;
  c.text.size = size;
  c.text.fontPixels = px;
  c.text.align = align;
  c.text.color = {1, 1, 1, 1};
  return c;
}

DrawCommand Clip(float x, float y, float w, float h) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::ClipPush;
  c.clip[0] = x, c.clip[1] = y, c.clip[2] = w, c.clip[3] = h;
  return c;
}

// The faults of one text on a 400 x 800 screen, legible from 10 px: "" when it fits.
std::string FaultOf(std::vector<DrawCommand> commands) {
  DrawList list;
  list.width = 400;
  list.height = 800;
  list.commands = std::move(commands);
  std::string out;
  // Several faults may come back for one text, so the table below looks for a part of the joined
  // string.
  for (const TextFitFault& f : TextsThatDoNotFit(list, ByteMeasurer(), 10)) out += f.what + ";";
  return out;
}

TEST(TextFit, TellsEachWayATextCanFailToBeRead) {
  struct Case {
    const char* what;
    std::vector<DrawCommand> commands;
    const char* fault;  // a part of the message, "" when it fits
  };
  // "long" needs 40 px in a 20 px box, so only the zero alpha can keep this one from being
  // reported.
  DrawCommand faded = TextAt("far too long a line", {200, 400}, {20, 20}, 10);
  faded.text.color.a = 0;
  DrawCommand pop;
  pop.kind = DrawCommand::Kind::ClipPop;
  // The right-edge box spans 370..410, and "abcd" fills it, 10 px past the screen. The unseen
  // texts are 5 px, so they would be reported if they counted as seen.
  const std::vector<Case> cases = {
      {"two lines in a box for two", {TextAt("aaaa bbbb", {200, 400}, {40, 20}, 10)}, ""},
      {"a word wider than the box", {TextAt("aaaaa", {200, 400}, {40, 20}, 10)}, "a word does not fit"},
      {"three lines in a box for two", {TextAt("aaaa bbbb cc", {200, 400}, {40, 20}, 10)}, "3 lines take 30 px"},
      {"under the legible size", {TextAt("ab", {200, 400}, {40, 20}, 9)}, "under the legible 10.0 px"},
      {"past the screen's right edge", {TextAt("abcd", {390, 400}, {40, 20}, 10)}, "cut off"},
      // A box reaching past the left edge: what counts is where the line stands in it.
      {"right-aligned, its short line on screen", {TextAt("ab", {15, 400}, {40, 20}, 10, TextAlign::Right)}, ""},
      {"left-aligned, its line past the edge", {TextAt("ab", {15, 400}, {40, 20}, 10, TextAlign::Left)}, "cut off"},
      {"wholly off the screen: not seen", {TextAt("aaaaaaaa", {600, 400}, {40, 20}, 5)}, ""},
      {"half under a clip", {Clip(0, 0, 400, 400), TextAt("ab", {200, 400}, {40, 20}, 10)}, "the clip ends"},
      {"outside a clip: scrolled away", {Clip(0, 0, 400, 300), TextAt("aaaaaaaa", {200, 400}, {40, 20}, 5)}, ""},
      {"after the clip is popped", {Clip(0, 0, 400, 300), pop, TextAt("ab", {200, 400}, {40, 20}, 10)}, ""},
      {"transparent: not drawn", {faded}, ""},
  };
  for (const Case& c : cases) {
    const std::string fault = FaultOf(c.commands);
    // find("") succeeds in every string, so a case that fits needs the exact comparison.
    if (*c.fault == '\0')
      EXPECT_EQ(fault, "") << c.what;
    else
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
  }
}

TEST(TextFit, TheLegibleSizeScalesWithTheCanvas) {
  EXPECT_NEAR(LegibleTextPixels(1080, 1920), kLegibleTextSize, 1e-3);
  // The smaller ratio sets the scale: 412 / 1080 is 0.38, while 915 / 1920 is 0.48.
  EXPECT_NEAR(LegibleTextPixels(412, 915), kLegibleTextSize * 412 / 1080, 1e-3);     // about 12 px
  EXPECT_NEAR(LegibleTextPixels(1536, 2048), kLegibleTextSize * 2048 / 1920, 1e-3);  // 3:4: the height limits
}

}  // namespace
}  // namespace gh
