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
// Where an alignment puts a text along each axis: -1 at the start (left, top), 0 in the
// middle, 1 at the end.
int HorizontalAlign(TextAlign a);
int VerticalAlign(TextAlign a);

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

// ---- what changed between two frames ----
//
// A backend shows a frame only when its list differs from the one on screen, and one that
// keeps its last picture redraws only the area that changed: the list is executed again
// cut off to that area, so everything under and over a moving sprite comes out as a
// whole redraw would make it.

// Whether two lists draw the same picture.
bool SameDrawList(const DrawList& a, const DrawList& b);
// Whether the lists differ, and only in the words of texts that keep their boxes, fonts and
// colours (a counter that counts): no picture moved, came or went.
bool OnlyWordsDiffer(const DrawList& a, const DrawList& b);
// How many commands the two lists share at their start (all of the shorter one's at most).
size_t SamePrefix(const DrawList& a, const DrawList& b);

// A rectangle of whole screen pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(w) * h; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where `after` can differ from `before` on screen: nothing when they are the same, the
// whole screen when the size, a camera's clear or a clip changed, otherwise the bounds
// of every command that differs (in its old and its new place, or that came or went),
// merged into at most `maxRects` rectangles, each cut to the screen. The lists are paired
// command by command, so what is the same in both is passed over wherever it stands:
// a backend of any kind can draw just these rectangles again.
std::vector<PixelRect> ChangedArea(const DrawList& before, const DrawList& after, size_t maxRects = 4);
// The same area in at most `maxRects` rectangles: overlapping ones joined, then the pairs
// whose union adds least, until few enough are left.
std::vector<PixelRect> MergedRects(std::vector<PixelRect> rects, size_t maxRects = 4);
// The pixels a sprite or text command can paint on a screen of w x h (empty for others).
PixelRect CommandBounds(const DrawCommand& c, int w, int h);
PixelRect Union(const PixelRect& a, const PixelRect& b);
bool Intersect(const PixelRect& a, const PixelRect& b);

}  // namespace gh
