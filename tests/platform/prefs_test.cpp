/*
 * Checks PreferenceStore against a real prefs.json in a temporary folder. Tests write through one
 * store and then open another on the same path, so an expectation sees what reached the disk and
 * not what the first store holds in memory. The fixture swaps in a log sink that gathers Error
 * lines, which lets a test demand silence or exactly one complaint. Damaged content, a pipe at the
 * file's path and a failing rename are set up by the tests themselves, and the last test covers
 * the shared current store.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/fifo.h"
#include "support/temp_data_dir.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

// Collects the paths before returning, so a caller may delete the files without disturbing a
// directory walk in progress. The folder has to exist, or the iterator throws.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".bad-") != std::string::npos) out.push_back(e.path());
  return out;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this, so TearDown has to put the previous one back while the fixture is
    // still alive.
    previousSink_ = SetLogSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors_.emplace_back(line);
    });
  }
  void TearDown() override { SetLogSink(previousSink_); }

  fs::path File() const { return data_.dir / "prefs.json"; }

  testing::TempDataDir data_;
  std::vector<std::string> errors_;
  LogSink previousSink_;
};

TEST_F(PrefsTest, EveryKindOfValueSurvivesAReopen) {
  // The NUL entry needs its explicit length: 3 letters, the NUL and 6 letters make 10, where a
  // plain literal would stop after "nul".
  const std::vector<std::string> texts = {
      "",
      "plain",
      "line one\nline two\r\n\ttabbed",
      "quotes \" ' \\ and braces {\"a\": [1]}",
      "Ünïcødé · Русский · Türkçe · 日本語 · 🌍🎁",
      std::string("nul\0inside", 10),
      "\xff\xfe not UTF-8 \xc3",  // arbitrary bytes come back as they went in
  };
  {
    PreferenceStore store(File());
    for (size_t i = 0; i < texts.size(); ++i) store.SetString("text" + std::to_string(i), texts[i]);
    store.SetInt("FirstPlay", 1);
    store.SetInt("min", std::numeric_limits<int32_t>::min());
    store.SetInt("max", std::numeric_limits<int32_t>::max());
    store.SetFloat("sfx_volume", 0.2f);
    store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    store.SetFloat("negzero", -0.0f);
    store.SetFloat("inf", -std::numeric_limits<float>::infinity());
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetString("\xe2\x9c\x93 key\nwith newline", "v");
  }
  PreferenceStore again(File());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(again.GetString("text" + std::to_string(i), "missing"), texts[i]);
  EXPECT_EQ(again.GetInt("FirstPlay"), 1);
  EXPECT_EQ(again.GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(again.GetInt("max"), std::numeric_limits<int32_t>::max());
  // Exact equality: a value written with too few digits would come back as a neighbouring float.
  // Negative zero equals zero and NaN equals nothing, so those two are checked with signbit and
  // isnan.
  EXPECT_EQ(again.GetFloat("sfx_volume"), 0.2f);
  EXPECT_EQ(again.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_TRUE(std::signbit(again.GetFloat("negzero")));
  EXPECT_EQ(again.GetFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(again.GetFloat("nan")));
  EXPECT_EQ(again.GetString("\xe2\x9c\x93 key\nwith newline"), "v");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PrefsTest, MissingKeysAndOtherKindsGiveTheFallback) {
  PreferenceStore store(File());
  store.SetString("Language", "Turkish");
  EXPECT_EQ(store.GetInt("Language", 7), 7);
  EXPECT_EQ(store.GetFloat("Language", 0.5f), 0.5f);
  EXPECT_EQ(store.GetInt("never"), 0);
  EXPECT_EQ(store.GetString("never", "x"), "x");
  EXPECT_FALSE(store.HasKey("never"));
  store.DeleteKey("Language");
  // The first store is still open here, so the deletion must have reached the file without a Save
  // call.
  EXPECT_FALSE(PreferenceStore(File()).HasKey("Language"));
  store.SetInt("a", 1);
  store.DeleteAll();
  EXPECT_FALSE(PreferenceStore(File()).HasKey("a"));
}

TEST_F(PrefsTest, ADamagedFileIsLoggedReadAsEmptyAndKeptAside) {
  // Several entries carry key a, so a partial read would show up in HasKey. 4294967296 is 2^32,
  // which cut to 32 bits would become 0, and 1e300 is beyond the largest float, about 3.4e38.
  const std::vector<std::string> damaged = {
      "{\"format\": \"gridhaven-preferences\", \"version\": 1, \"entries\": [{\"key\": \"a\", \"int\": 1}",  // cut off
      "not json at all",
      "{\"format\": \"something else\", \"version\": 1, \"entries\": []}",
      "{\"format\": \"gridhaven-preferences\", \"version\": 99, \"entries\": []}",
      "{\"format\": \"gridhaven-preferences\", \"version\": 1, \"entries\": [{\"int\": 1}]}",
      "{\"format\": \"gridhaven-preferences\", \"version\": 1, \"entries\": [{\"key\": \"a\", \"text_hex\": \"zz\"}]}",
      std::string("\0\0\0", 3),
      // Numbers that do not fit their kind.
      "{\"format\": \"gridhaven-preferences\", \"version\": 1, \"entries\": [{\"key\": \"a\", \"int\": 1e300}]}",
      "{\"format\": \"gridhaven-preferences\", \"version\": 1, \"entries\": [{\"key\": \"a\", \"int\": 4294967296}]}",
      "{\"format\": \"gridhaven-preferences\", \"version\": 1, \"entries\": [{\"key\": \"a\", \"float\": 1e300}]}",
  };
  for (const std::string& content : damaged) {
    SCOPED_TRACE(content);
    // Clears what the previous round set aside, so the count of one below belongs to this content.
    for (const fs::path& p : AsideFiles(data_.dir)) fs::remove(p);
    std::ofstream(File(), std::ios::binary) << content;
    errors_.clear();
    PreferenceStore store(File());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(errors_.size(), 1u);
    ASSERT_EQ(AsideFiles(data_.dir).size(), 1u);  // the evidence is kept, not overwritten
    store.SetInt("after", 3);                     // and the store keeps working
    EXPECT_EQ(PreferenceStore(File()).GetInt("after"), 3);
  }
}

TEST_F(PrefsTest, APipeUnderTheNameDoesNotHoldUpTheStart) {
  ASSERT_TRUE(testing::MakeFifo(File()));
  std::optional<PreferenceStore> store;
  // The store is built inside the callable, as the open is what might block; the optional lets it
  // outlive the call.
  EXPECT_TRUE(testing::Within(File(), [&] { store.emplace(File()); })) << "opening the store blocked on the pipe";
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(errors_.size(), 1u);
  store->SetInt("a", 4);
  EXPECT_TRUE(fs::is_regular_file(File()));
  EXPECT_EQ(PreferenceStore(File()).GetInt("a"), 4);
}

TEST_F(PrefsTest, AWriteReplacesTheFileWholeAndAFailureIsReported) {
  PreferenceStore store(File());
  store.SetInt("bgm_mute", 1);
  // Only the rename fails, so the new content never takes the place of the old file.
  SetWriteFaultHook([](const fs::path&, WriteStep step) {
    return step == WriteStep::RenameIntoPlace ? WriteFault::Fail : WriteFault::None;
  });
  store.SetInt("bgm_mute", 0);
  EXPECT_FALSE(store.Save());
  SetWriteFaultHook({});
  EXPECT_EQ(PreferenceStore(File()).GetInt("bgm_mute"), 1);  // the old file is intact
  EXPECT_FALSE(errors_.empty());
  EXPECT_EQ(store.GetInt("bgm_mute"), 0);  // memory keeps the new value; the next write saves it
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(PreferenceStore(File()).GetInt("bgm_mute"), 0);
}

TEST_F(PrefsTest, CurrentIsAnInMemoryStoreUntilOneIsInstalled) {
  PreferenceStore::SetCurrent(nullptr);
  PreferenceStore::Current().SetInt("k", 4);
  EXPECT_FALSE(PreferenceStore::Current().file().has_value());
  PreferenceStore mine(File());
  PreferenceStore::SetCurrent(&mine);
  EXPECT_EQ(&PreferenceStore::Current(), &mine);
  EXPECT_FALSE(PreferenceStore::Current().HasKey("k"));
  // Current hands back the installed object itself, so mine has to be replaced before it goes out
  // of scope.
  PreferenceStore::SetCurrent(&data_.prefs);
}

}  // namespace
}  // namespace gh
