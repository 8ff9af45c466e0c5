/*
 * Turns a folder of level files into numbers and those numbers into a bar chart. MeasureLevels
 * reads the catalogue, loads its levels section by section, runs the deduction solver on each and
 * returns one point per level. DrawCurve takes such points, sizes the image from their count and
 * paints two bands through Band, then the labels through Number. All painting ends in Fill, so
 * later calls cover earlier ones and the drawing order matters.
 */
#include "tools/levelgen/curve.h"

#include "board/level_data.h"
#include "board/levelgen/solver.h"
#include "tools/levelgen/levels.h"

#include <algorithm>
#include <array>

namespace gh::levelgen {

namespace {

constexpr int kColumn = 5;  // pixels a level
constexpr int kMargin = 16;
constexpr int kBand = 150;  // height of each band
constexpr int kGap = 14;
constexpr int kDigitScale = 2;
constexpr Rgba kBackground{250, 248, 242, 255};
constexpr Rgba kAxis{90, 90, 100, 255};
constexpr Rgba kGrid{225, 222, 215, 255};

// Dark and light shades of each section, in LevelType order.
constexpr std::array<std::array<Rgba, 2>, 5> kShades{{
    {{{52, 101, 164, 255}, {140, 178, 222, 255}}},   // Building: blue
    {{{58, 140, 70, 255}, {150, 205, 150, 255}}},    // Garden: green
    {{{150, 96, 40, 255}, {214, 170, 120, 255}}},    // Mining: brown
    {{{110, 110, 120, 255}, {180, 180, 190, 255}}},  // Factory: grey
    {{{120, 60, 160, 255}, {190, 150, 220, 255}}},   // Science: purple
}};

// Digits 0-9 in a 3 x 5 grid, a bit per cell, top row first.
constexpr std::array<uint16_t, 10> kDigits{0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                           0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

// Clips the rectangle to the image, so callers may pass one that hangs over an edge; a zero width
// or height paints nothing.
void Fill(Image& image, int x0, int y0, int w, int h, Rgba colour) {
  for (int y = std::max(y0, 0); y < std::min(y0 + h, image.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x0 + w, image.width); ++x) image.at(x, y) = colour;
}

// Expects a value of zero or more, since each character indexes kDigits directly and a minus sign
// would fall outside it. A digit takes four cells, three drawn and one gap; the last gap is left
// out of the width, so 200 is 3 * 8 - 2 = 22 pixels wide.
void Number(Image& image, int centreX, int top, int value) {
  const std::string text = std::to_string(value);
  const int width = static_cast<int>(text.size()) * 4 * kDigitScale - kDigitScale;
  int x = centreX - width / 2;
  for (char c : text) {
    const uint16_t bits = kDigits[static_cast<size_t>(c - '0')];
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (bits & (1 << (14 - row * 3 - col)))
          Fill(image, x + col * kDigitScale, top + row * kDigitScale, kDigitScale, kDigitScale, kAxis);
    x += 4 * kDigitScale;
  }
}

// One band: a bar per level of height values[i] (stacked on under[i]) scaled to the band's top.
void Band(Image& image, int top, const std::vector<CurvePoint>& levels, bool difficulty) {
  // Starts at 1 so that an empty list or all-zero values never divide by zero below.
  int highest = 1;
  for (const CurvePoint& p : levels) highest = std::max(highest, difficulty ? p.waves + p.wholeBoardSteps : p.tiles);
  const int bottom = top + kBand;
  for (int line = 1; line <= 4; ++line)
    Fill(image, kMargin, bottom - kBand * line / 4, image.width - 2 * kMargin, 1, kGrid);
  for (size_t i = 0; i < levels.size(); ++i) {
    const CurvePoint& p = levels[i];
    const auto& shade = kShades[static_cast<size_t>(p.section) % kShades.size()];
    const int x = kMargin + static_cast<int>(i) * kColumn;
    // Multiplies before dividing to keep precision in whole numbers. With a highest total of 30,
    // 10 waves and 5 whole-board steps give bars of 50 and 25 pixels. Both round down, so the
    // stack cannot rise above the band.
    const int dark = (difficulty ? p.waves : p.tiles) * kBand / highest;
    const int light = difficulty ? p.wholeBoardSteps * kBand / highest : 0;
    // One pixel less than the column leaves a gap between neighbouring bars.
    Fill(image, x, bottom - dark, kColumn - 1, dark, shade[0]);
    Fill(image, x, bottom - dark - light, kColumn - 1, light, shade[1]);
  }
  Fill(image, kMargin, bottom, image.width - 2 * kMargin, 1, kAxis);
}

}  // namespace

Image DrawCurve(const std::vector<CurvePoint>& levels) {
  const int count = std::max(static_cast<int>(levels.size()), 1);
  const int labels = 5 * kDigitScale + 8;
  Image image(2 * kMargin + count * kColumn, 2 * kMargin + 2 * kBand + kGap + labels, kBackground);
  Band(image, kMargin, levels, true);
  Band(image, kMargin + kBand + kGap, levels, false);
  const int labelTop = kMargin + 2 * kBand + kGap + 6;
  for (int n = 0; n <= count; n += 40) {
    // Labels count from 1, so the first mark becomes 1 and the rest stay multiples of 40. Level 40
    // sits in column 39, centred at x = 16 + 39 * 5 + 2 = 213.
    const int level = std::max(n, 1);
    const int x = kMargin + (level - 1) * kColumn + kColumn / 2;
    Fill(image, x, labelTop - 5, 1, 4, kAxis);
    Number(image, x, labelTop, level);
  }
  return image;
}

std::optional<std::vector<CurvePoint>> MeasureLevels(const std::string& dir, std::string& error) {
  const Loaded<Catalogue> catalogue = LoadCatalogueFile(dir + "/catalogue.json");
  if (!catalogue) {
    error = catalogue.error;
    return std::nullopt;
  }
  std::vector<CurvePoint> points;
  Deducer deducer;
  for (const auto& section : catalogue->sections)
    for (int32_t n = 0; n < section.maxLevel; ++n) {
      const Loaded<LevelData> level = LoadLevelFile(dir + "/" + LevelSceneName(LevelId{section.levelType, n}) + ".json");
      // One unreadable level discards the points gathered so far, so a caller never gets a partial
      // curve.
      if (!level) {
        error = level.error;
        return std::nullopt;
      }
      const Puzzle puzzle = PuzzleOf(*level);
      const Difficulty d = deducer.Measure(puzzle);
      int tiles = 0;
      for (SideMask m : puzzle.masks) tiles += m != 0;
      points.push_back({section.levelType, d.waves, d.wholeBoardSteps, tiles});
    }
  return points;
}

}  // namespace gh::levelgen
