#pragma once
// The difficulty curve of a level set as a picture: one column per level, in play order, with
// each section in its own colour. The upper band shows how hard the deduction solver found the
// level (its waves of deductions, dark, with the whole-board steps stacked on them, light); the
// lower band shows its size in tiles. Under the bands, the level numbers 1, 40, 80, ... 200.

#include <optional>
#include <string>
#include <vector>

#include "board/types.h"
#include "platform/image.h"

namespace gh::levelgen {

struct CurvePoint {
  LevelType section = LevelType::Building;
  int waves = 0;
  int wholeBoardSteps = 0;
  int tiles = 0;
};

Image DrawCurve(const std::vector<CurvePoint>& levels);

// Every level of the catalogue in `dir`, in the order they are played, measured by the deduction
// solver; nullopt, with `error` set, when a file cannot be read.
std::optional<std::vector<CurvePoint>> MeasureLevels(const std::string& dir, std::string& error);

}  // namespace gh::levelgen
