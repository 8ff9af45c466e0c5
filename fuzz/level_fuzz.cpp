// libFuzzer target for level and catalogue files: any text must either load or give an error
// naming the file; never throw, crash, hang, leak or read out of bounds. A level or catalogue that
// loads must come back the same from the text the game writes for it.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "board/level_data.h"

namespace {

// A text that loads must load the same from the text written for it; one that does not gives an
// error naming the file.
template <typename T, typename Parse, typename Write>
void Check(std::string_view text, Parse parse, Write write) {
  gh::Loaded<T> loaded = parse(text, "fuzz.json");
  if (loaded) {
    gh::Loaded<T> again = parse(write(*loaded), "again.json");
    if (!again || !(*again == *loaded)) std::abort();
  } else if (loaded.error.rfind("fuzz.json: ", 0) != 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    Check<gh::LevelData>(text, gh::ParseLevel, gh::LevelToJson);
    Check<gh::Catalogue>(text, gh::ParseCatalogue, gh::CatalogueToJson);
  } catch (...) {
    std::abort();  // reading never throws
  }
  return 0;
}
