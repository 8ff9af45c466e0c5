// The desktop's fonts (the regular and bold DejaVu Sans faces the build copies into the
// assets) hold every character the game draws: every text of every language of
// assets/Language.xml, and the characters the code puts together itself (counters, clocks,
// prices, the heart cost).

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <string>

#include "localization/localization.h"
#include "platform/assets.h"
#include "platform/sdl/sdl_text.h"

namespace gh {
namespace {

std::string Named(const std::vector<char32_t>& codes) {
  std::string out;
  for (char32_t c : codes) out += fmt::format(" U+{:04X}", static_cast<uint32_t>(c));
  return out;
}

TEST(FontGlyphs, BothFacesHoldEveryCharacterOfEveryLanguage) {
  const std::filesystem::path fonts = std::filesystem::path(GRIDHAVEN_BUILD_ASSETS) / "fonts";
  sdl::SdlFonts faces;
  ASSERT_TRUE(faces.Open(fonts / "DejaVuSans.ttf", fonts / "DejaVuSans-Bold.ttf"));
  auto xml = ReadTextAsset(kLanguageResource);
  ASSERT_TRUE(xml);
  ParsedLanguageResource parsed = ParseLanguageResource(*xml);
  ASSERT_TRUE(parsed.ok());
  ASSERT_EQ(parsed.entries.size(), LanguageState{}.language.size());
  // Made by the code: "12 / 20", "1:05", "-1", "+3", "…".
  const std::string drawnByCode = "0123456789:/-+.…";
  for (bool bold : {false, true}) {
    EXPECT_EQ(Named(faces.MissingGlyphs(drawnByCode, bold)), "") << (bold ? "bold" : "regular");
    for (const LanguageEntry& entry : parsed.entries)
      for (const auto& [key, text] : entry.texts)
        EXPECT_EQ(Named(faces.MissingGlyphs(text, bold)), "")
            << entry.num << " \"" << key << "\" in the " << (bold ? "bold" : "regular") << " face";
  }
  // The check can fail: a character outside the faces (a CJK ideograph) is named.
  EXPECT_EQ(Named(faces.MissingGlyphs("a \u4e2d b", false)), " U+4E2D");
}

}  // namespace
}  // namespace gh
