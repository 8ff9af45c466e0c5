/*
 * Checks that language identifiers survive a trip through their names and that locale strings map
 * to them.
 */
#include "platform/device.h"

#include <gtest/gtest.h>

namespace gh {
namespace {

TEST(LanguageNames, RoundTripEveryValue) {
  // Relies on Unknown being the last value and on the values running from 0 without gaps.
  for (int i = 0; i <= static_cast<int>(LanguageId::Unknown); ++i) {
    auto id = static_cast<LanguageId>(i);
    auto back = LanguageFromName(LanguageName(id));
    ASSERT_TRUE(back.has_value()) << LanguageName(id);
    EXPECT_EQ(*back, id);
  }
  // An unmatched name gives an empty optional, not LanguageId::Unknown.
  EXPECT_FALSE(LanguageFromName("english").has_value());
  EXPECT_FALSE(LanguageFromName("").has_value());
}

TEST(LanguageNames, FromLocale) {
  struct Case { const char* locale; LanguageId id; };
  // A locale that names no language gives Unknown and does not fall back to English.
  const Case cases[] = {
      {"tr_TR.UTF-8", LanguageId::Turkish}, {"ru_RU", LanguageId::Russian}, {"uk", LanguageId::Ukrainian},
      {"be_BY.UTF-8", LanguageId::Belarusian}, {"en_US.UTF-8", LanguageId::English},
      {"C", LanguageId::Unknown}, {"", LanguageId::Unknown}, {"POSIX", LanguageId::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.id) << c.locale;
}

}  // namespace
}  // namespace gh
