// The services' settings files: what is read, what is logged, and that a fault keeps the default.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "services/settings_file.h"
#include "support/temp_data_dir.h"

namespace gh {
namespace {

struct SettingsCase {
  const char* name;
  std::optional<std::string> text;  // nothing: no file at all
  bool object;                      // the file counts as settings
  std::string key;                  // "key" afterwards, from "default"
  const char* logged;               // a part of the one line logged; nullptr: nothing logged
};

class SettingsFileRead : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFileRead, TakesTextsKeepsTheDefaultOnAFaultAndNamesFileAndMember) {
  const SettingsCase& c = GetParam();
  testing::TempDataDir data;
  const std::filesystem::path file = data.dir / "service.json";
  if (c.text) std::ofstream(file) << *c.text;
  std::vector<std::string> log;
  LogSink previous = SetLogSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });

  std::string key = "default";
  const std::optional<nlohmann::json> doc = ReadSettingsObject(file, "test settings");
  if (doc) ReadTextSetting(*doc, "key", key, file, "test settings");
  SetLogSink(previous);

  EXPECT_EQ(doc.has_value(), c.object);
  EXPECT_EQ(key, c.key);
  if (!c.logged) {
    EXPECT_TRUE(log.empty()) << log.front();
    return;
  }
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("test settings " + file.string()), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(c.logged), std::string::npos) << log[0];
}

INSTANTIATE_TEST_SUITE_P(
    Services, SettingsFileRead,
    ::testing::Values(SettingsCase{"Missing", std::nullopt, false, "default", nullptr},
                      SettingsCase{"Text", R"({"key": "set", "other": 1})", true, "set", nullptr},
                      SettingsCase{"NoSuchMember", R"({"other": "x"})", true, "default", nullptr},
                      SettingsCase{"MemberNotAText", R"({"key": 5})", true, "default", "\"key\" is not a text"},
                      SettingsCase{"NotAnObject", R"(["key", "set"])", false, "default", "not a JSON object"},
                      SettingsCase{"Damaged", R"({"key": "se)", false, "default", "not a JSON object"}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gh
