#pragma once
// The drawing functions behind the sprite catalogue, one family per file. Each draws
// onto a canvas whose unit is the sprite's height (x runs 0 .. width / height).

#include "art/palette.h"
#include "art/raster.h"
#include "art/sprites.h"

namespace gh::art {

void DrawBoardSprite(SpriteId id, Canvas& c, const Palette& pal);
void DrawUiSprite(SpriteId id, Canvas& c, const Palette& pal);
void DrawIcon(SpriteId id, Canvas& c);
void DrawWorldSprite(SpriteId id, Canvas& c, const Palette& pal, int step);
RectF MapSlot(LevelType section, int step);

// Shared pieces.
void DrawStar(Canvas& c, V2 center, float radius, const Palette& pal, bool full);
void DrawLock(Canvas& c, V2 center, float size, const Palette& pal);
void DrawSparkle(Canvas& c, V2 center, float radius, Color color);
void DrawEmblem(Canvas& c, V2 center, float size, const Palette& pal);
// A rounded raised button face with its lip and shadow inside `r` (units).
void DrawRaisedBox(Canvas& c, Rect r, float radius, Color face, Color lip, bool pressed, const Palette& pal);

}  // namespace gh::art
