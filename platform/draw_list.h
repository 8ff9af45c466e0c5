#pragma once
// One frame's drawing, in order, in screen pixels (origin top-left, y down).
//
// The engine side (cameras, sprites, canvases) builds the list each frame; a backend
// executes it: the SDL renderer on a desktop, or nothing at all in tests, which read
// the list itself. Sprites are named; the backend makes their textures from the art
// catalogue at the pixel size asked for, so they stay crisp at any window size.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace gh {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
// Where an alignment puts a text: -1 left (top), 0 centre, 1 right (bottom).
int HorizontalSide(TextAlign align);
int VerticalSide(TextAlign align);

// A sprite key names an art catalogue sprite, optionally with the section whose
// palette draws it and a variant step: "WireCorner", "WireCorner@Garden",
// "MapStep@Mining#3". Without a section the Building palette is used.
struct SpriteKey {
  std::string name;
  std::string section;  // empty: the default palette
  int step = 0;
};
SpriteKey ParseSpriteKey(const std::string& key);
std::string MakeSpriteKey(const std::string& name, const std::string& section = {}, int step = 0);

struct DrawSprite {
  std::string sprite;     // a sprite key (above)
  Vec2 center;            // screen pixels
  Vec2 size;              // screen pixels, before rotation
  float rotationDegrees = 0;  // counter-clockwise as seen on screen
  Color color;            // tint and opacity
  // Nine-slice borders in screen pixels (0 = stretch the whole sprite).
  float sliceBorder = 0;
};

struct DrawText {
  std::string text;       // UTF-8
  Vec2 center;            // of the text's rectangle, screen pixels
  Vec2 size;              // the rectangle
  float rotationDegrees = 0;
  float fontPixels = 32;  // size already fitted (auto sizing is done before the list)
  Color color;
  TextAlign align = TextAlign::Center;
  bool bold = false;
  bool wrap = true;
};

struct DrawCommand {
  enum class Kind { Clear, Sprite, Text, ClipPush, ClipPop } kind = Kind::Sprite;
  Color clearColor;
  DrawSprite sprite;
  DrawText text;
  // ClipPush: a screen rectangle (x, y, w, h); drawing outside it is cut off.
  float clip[4] = {0, 0, 0, 0};
  std::string owner;      // name of the scene object that drew it (tests, debugging)
};

struct DrawList {
  int width = 0;   // screen pixels
  int height = 0;
  std::vector<DrawCommand> commands;
  void Clear() { commands.clear(); }
};

// Whether two lists draw the same picture (a backend skips presenting a frame that
// would look exactly like the one on screen).
bool SameDrawList(const DrawList& a, const DrawList& b);

}  // namespace gh
