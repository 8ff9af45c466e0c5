// levelgen: makes the shipped levels and prints boards for timing.
//
//   levelgen --generate N WxH [--seed S]    N boards of W columns and H rows, one a line
//   levelgen --levels DIR [--seed S]        the 200 levels and the catalogue, written into DIR
//   levelgen --solve FILE...                runs the solver and the counter on level files

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tools/levelgen/generator.h"

namespace {

using namespace gh;
using namespace gh::levelgen;

int Usage(FILE* to) {
  std::fprintf(to,
               "Usage: levelgen --generate N WxH [--seed S]\n"
               "       levelgen --levels DIR [--seed S]\n"
               "       levelgen --solve FILE...\n"
               "       levelgen --help | --version\n");
  return to == stdout ? 0 : 2;
}

bool ParseSize(std::string_view text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  w = std::atoi(std::string(text.substr(0, x)).c_str());
  h = std::atoi(std::string(text.substr(x + 1)).c_str());
  return w >= 2 && h >= 2 && w <= 256 && h <= 256;
}

int Generate(long count, int w, int h, uint64_t seed) {
  Rng rng(seed);
  Generator gen;
  NetworkParams params;
  params.width = w;
  params.height = h;
  std::string line;
  static const char hex[] = "0123456789abcdef";
  for (long n = 0; n < count; ++n) {
    const Network net = gen.Make(params, rng);
    const std::vector<SideMask> placed = Scramble(net.solution, rng);
    line.clear();
    line += std::to_string(w);
    line += 'x';
    line += std::to_string(h);
    line += ':';
    for (SideMask m : placed) line += hex[m & 15];
    line += ':';
    line += std::to_string(net.source);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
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
    if (count < 0 || !ParseSize(args[2], w, h)) return Usage(stderr);
    return Generate(count, w, h, seed);
  }
  return Usage(stderr);
}
