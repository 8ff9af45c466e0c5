// levelgen: makes the shipped levels and prints boards for timing.
//
//   levelgen --generate N WxH [--seed S]    N boards of W columns and H rows, one a line
//   levelgen --generate N WxHw [--seed S]   the same with wrapping edges
//   levelgen --puzzle CODE                  the board a puzzle code names, as --generate prints it
//   levelgen --levels DIR [--seed S]        the 200 levels and the catalogue, written into DIR
//   levelgen --solve FILE...                runs the solver and the counter on level files
//   levelgen --curve OUT.png DIR            the difficulty curve of the levels in DIR, as a picture

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_data.h"
#include "board/levelgen/generator.h"
#include "board/levelgen/solver.h"
#include "board/puzzle_code.h"
#include "platform/png.h"
#include "tools/levelgen/counter.h"
#include "tools/levelgen/curve.h"
#include "tools/levelgen/levels.h"

namespace {

using namespace gh;
using namespace gh::levelgen;

int Usage(FILE* to) {
  std::fprintf(to,
               "Usage: levelgen --generate N WxH[w] [--seed S]\n"
               "       levelgen --puzzle CODE\n"
               "       levelgen --levels DIR [--seed S]\n"
               "       levelgen --solve FILE...\n"
               "       levelgen --curve OUT.png DIR\n"
               "       levelgen --help | --version\n");
  return to == stdout ? 0 : 2;
}

// "WxH", or "WxHw" for a wrapping board (at least kMinWrappingSide a side).
bool ParseSize(std::string_view text, int& w, int& h, bool& wraps) {
  wraps = !text.empty() && text.back() == 'w';
  if (wraps) text.remove_suffix(1);
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  w = std::atoi(std::string(text.substr(0, x)).c_str());
  h = std::atoi(std::string(text.substr(x + 1)).c_str());
  const int least = wraps ? kMinWrappingSide : 2;
  return w >= least && h >= least && w <= 256 && h <= 256;
}

int Generate(long count, int w, int h, bool wraps, uint64_t seed) {
  // Lines are gathered into large writes; the generator is fast enough for stdio to matter.
  std::string buffer;
  GenerateBoards(count, w, h, wraps, seed, [&](std::string_view line) {
    buffer += line;
    if (buffer.size() > (1 << 16)) {
      std::fwrite(buffer.data(), 1, buffer.size(), stdout);
      buffer.clear();
    }
  });
  std::fwrite(buffer.data(), 1, buffer.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int PrintPuzzle(std::string_view code) {
  const PuzzleCodeResult decoded = DecodePuzzleCode(code);
  if (!decoded) {
    std::fprintf(stderr, "levelgen: %s\n", PuzzleCodeErrorText(decoded.error));
    return 2;
  }
  const PuzzleSpec& p = decoded.spec;
  const PlacedBoard board = BoardForPuzzle(p.columns, p.rows, p.wraps, p.seed);
  const std::string line = BoardLine(board.net, board.placed);
  std::fwrite(line.data(), 1, line.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int Levels(const std::string& dir, uint64_t seed) {
  const LevelSet set = MakeShippedLevels(seed);
  const std::string error = WriteLevelSet(set, dir);
  if (!error.empty()) {
    std::fprintf(stderr, "levelgen: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %zu levels and catalogue.json to %s\n", set.levels.size(), dir.c_str());
  return 0;
}

// Reports, per level file: size, tiles, least taps, what the solver makes of it and how many
// solutions the counter finds.
int Solve(const std::vector<std::string_view>& files) {
  int failures = 0;
  Deducer deducer;
  for (std::string_view file : files) {
    const Loaded<LevelData> level = LoadLevelFile(std::string(file));
    if (!level) {
      std::fprintf(stderr, "%s\n", level.error.c_str());
      ++failures;
      continue;
    }
    const Puzzle puzzle = PuzzleOf(*level);
    const Difficulty difficulty = deducer.Measure(puzzle);
    const SolveStatus status = difficulty.status;
    const CountResult count = CountSolutions(puzzle, 2);
    int tiles = 0;
    for (SideMask m : puzzle.masks) tiles += m != 0;
    std::printf("%s: %dx%d, %d tiles, %d least taps, %s in %d waves, %d whole-board steps, %d%s solution(s)\n",
                std::string(file).c_str(), puzzle.width, puzzle.height, tiles, LeastTapsOf(*level),
                SolveStatusName(status), difficulty.waves, difficulty.wholeBoardSteps, count.solutions,
                count.complete ? "" : "+?");
    if (status != SolveStatus::Solved || count.solutions != 1) ++failures;
  }
  return failures ? 1 : 0;
}

// The levels of the catalogue in DIR, in the order they are played, measured and drawn.
int Curve(const std::string& out, const std::string& dir) {
  std::string error;
  const std::optional<std::vector<CurvePoint>> points = MeasureLevels(dir, error);
  if (!points) {
    std::fprintf(stderr, "levelgen: %s\n", error.c_str());
    return 1;
  }
  if (!WritePng(out, DrawCurve(*points))) return 1;
  std::printf("wrote the curve of %zu levels to %s\n", points->size(), out.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  uint64_t seed = 1;
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--seed") seed = std::strtoull(std::string(args[i + 1]).c_str(), nullptr, 10);
  if (args.empty()) return Usage(stderr);
  if (args[0] == "--help" || args[0] == "-h") return Usage(stdout);
  if (args[0] == "--version") {
    std::printf("levelgen %s\n", GRIDHAVEN_VERSION);
    return 0;
  }
  if (args[0] == "--generate" && args.size() >= 3) {
    const long count = std::atol(std::string(args[1]).c_str());
    int w = 0, h = 0;
    bool wraps = false;
    if (count < 0 || !ParseSize(args[2], w, h, wraps)) return Usage(stderr);
    return Generate(count, w, h, wraps, seed);
  }
  if (args[0] == "--puzzle" && args.size() >= 2) return PrintPuzzle(args[1]);
  if (args[0] == "--levels" && args.size() >= 2) return Levels(std::string(args[1]), seed);
  if (args[0] == "--curve" && args.size() >= 3) return Curve(std::string(args[1]), std::string(args[2]));
  if (args[0] == "--solve" && args.size() >= 2) return Solve({args.begin() + 1, args.end()});
  return Usage(stderr);
}
