/*
 * Reads the rows in one pass, appending cells in row-major order; the result never wraps.
 */
#include "board/levelgen/puzzle.h"

namespace gh::levelgen {

Puzzle PuzzleFromRows(const std::vector<std::string>& rows) {
  Puzzle p;
  for (const std::string& row : rows) {
    int width = 0;
    for (size_t i = 0; i < row.size(); ++i) {
      const char ch = row[i];
      int v = -1;
      if (ch >= '0' && ch <= '9') v = ch - '0';
      if (ch >= 'a' && ch <= 'f') v = ch - 'a' + 10;
      if (v < 0) return Puzzle{};
      const bool source = i + 1 < row.size() && row[i + 1] == 'S';
      // Steps over the 'S' so width counts cells, not characters: "5S9" is two cells.
      if (source) ++i;
      p.masks.push_back(static_cast<SideMask>(v));
      p.types.push_back(source ? kTileSource : TypeForCell(static_cast<SideMask>(v)));
      ++width;
    }
    // Height is still 0 only on the first row, whose width every later row must match.
    if (p.height == 0) p.width = width;
    if (width != p.width || width == 0) return Puzzle{};
    ++p.height;
  }
  return p;
}

}  // namespace gh::levelgen
