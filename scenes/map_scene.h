#pragma once
// The world map as the start scene builds it: the persistent "Map" canvas with one area
// per section stacked from Building at the bottom to Science at the top, each area's
// upgrade steps, the counters, the sliding button panel and its two arrows.
//
// Buttons (docs/buttons.md): "MapUpgrade", "MapBack", "MapShop", "MapArrowUp" (shown
// while the button panel is lowered; raises it), "MapArrowDown" (shown while it is
// raised; lowers it).

#include "platform/engine.h"

namespace gh {

class Map;

// Heights of the section areas in map units, Building first. Each area's top meets the
// top of the view at the scroll limit for its number of areas (kMapScrollLimits).
inline constexpr float kMapAreaHeights[] = {2340.0f, 2040.3f, 1663.5f, 1873.7f, 2120.5f};

// Sorting order of the map's canvas: over the flow controller's canvas (the start
// screen, 10), under the dialog's overlay canvas (40).
inline constexpr int kMapSortingOrder = 20;

// Makes the map's object, kept across scene loads, with its panel hidden.
Map* BuildWorldMap(Engine& engine);

}  // namespace gh
