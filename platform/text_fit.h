#pragma once
// Whether the texts of a frame can be read as they are drawn: each one whole in its box
// (no word cut between characters, no line below the box's bottom), on the screen and
// inside any clip it is drawn under, and at a legible size.
//
// It reads a frame's draw list, so it sees what a player sees: the sizes automatic sizing
// chose, the boxes as laid out at this screen's shape, only what is drawn. Scripts check a
// screen with `expect-texts-fit`; the measurer is the one in force (the real font under the
// SDL backend).

#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/text_measure.h"

namespace gh {

// The smallest text worth reading, in reference-canvas units (1080 x 1920): 12 pixels on a
// 412-pixel-wide phone, more on larger screens as the canvas scales.
inline constexpr float kLegibleTextSize = 32;

struct TextFitFault {
  std::string owner;  // the scene object that drew the text
  std::string text;
  std::string what;  // what is wrong, with the figures
};

// The legible size in screen pixels for a screen of w x h: kLegibleTextSize scaled as the
// interface's canvas is.
float LegibleTextPixels(int width, int height);

// Every text of `list` that does not fit, in drawing order. A text wholly outside the screen
// or its clip is not seen, so it is not checked.
std::vector<TextFitFault> TextsThatDoNotFit(const DrawList& list, const TextMeasurer& measurer, float legiblePixels);

}  // namespace gh
