/*
 * Runs the localization code on small XML texts held in memory and checks how a language is
 * chosen, how its table of texts is read, how a switch moves to the next language and how a text
 * is looked up. A fixture ties a language state, a preference store and a replaceable resource to
 * one localization object, so a test can load, swap the resource and load again. A start picks the
 * current language and the order of the cycle; a load builds the table for the current language; a
 * switch steps along the cycle and loads anew. Log lines are part of the expected results, so
 * several tests put in a sink of their own just before the calls whose lines they count.
 */
#include "localization/localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"

namespace gh {
namespace {

using L = LanguageId;

// Captures log lines for the life of a test.
class LogCapture {
 public:
  // The sink captures this, so a LogCapture must stay where it was built until its destructor puts
  // the former sink back. Two captures that overlap must end in reverse order, or the older sink
  // would be lost.
  LogCapture() {
    // The line arrives as a view, so it is copied into a string to be read after the logging call
    // has returned.
    previous_ = SetLogSink([this](LogLevel level, std::string_view line) { lines_.push_back({level, std::string(line)}); });
  }
  ~LogCapture() { SetLogSink(previous_); }
  // The default empty needle is found in every text, so Count(level) gives the number of all
  // captured lines at that level.
  int Count(LogLevel level, std::string_view needle = "") const {
    int n = 0;
    for (const auto& [lvl, text] : lines_)
      if (lvl == level && text.find(needle) != std::string::npos) ++n;
    return n;
  }

 private:
  LogSink previous_;
  std::vector<std::pair<LogLevel, std::string>> lines_;
};

// A resource of three entries in the shape the game ships.
const char* kThreeLanguages = R"(<?xml version="1.0" encoding="utf-8"?>
<languages>
  <item num="English">
    <name>English</name>
    <proposition key="Back">Back</proposition>
    <proposition key="Level">Level </proposition>
  </item>
  <item num="Russian Ukrainian">
    <name>Русский</name>
    <proposition key="Back">Назад</proposition>
  </item>
  <item num="Turkish">
    <name>Türkçe</name>
    <proposition key="Back">Geri</proposition>
  </item>
</languages>)";

// The order of the members matters: localization comes last because its constructor receives
// state, the resource reader and the address of prefs, and members are built in the order they are
// declared. The reader captures this, so a copied Fixture would still read the resource of the
// first one.
struct Fixture {
  explicit Fixture(std::optional<std::string> xml = kThreeLanguages)
      : resource(std::move(xml)), localization(state, [this] { return resource; }, &prefs) {}
  // Tells a table that was never set, "<no table>", from a table with a text. A table without the
  // key makes at() throw, which fails the test.
  std::string Back() const { return state.proposition ? state.proposition->at("Back") : "<no table>"; }

  LanguageState state;
  PreferenceStore prefs;
  // The reader returns the value held at the time of the call, so assigning here changes what the
  // next load sees. nullopt stands for a resource that is missing, while an empty string is a
  // resource that is there but does not parse.
  std::optional<std::string> resource;
  Localization localization;
};

// ---- choosing the language ----------------------------------------------------------------

struct FirstStartCase {
  const char* what;
  std::vector<L> supported;
  // Put into state.currentLanguage before the choice; it is what remains when the system language
  // cannot be served.
  L configuredDefault;
  L system;
  L expected;
};

// Ukrainian and Belarusian are kept if offered and otherwise become Russian, even where Russian is
// not offered: the Belarusian case offers English and Turkish with Turkish as default and still
// expects Russian. Other languages that are not offered leave the default. The result must also be
// stored as the preference, or a later start could not restore it.
TEST(LocalizationChoice, FirstStartPicksSystemLanguageOrFallsBack) {
  const std::vector<FirstStartCase> cases = {
      {"supported system language", {L::English, L::Russian, L::Turkish}, L::English, L::Turkish, L::Turkish},
      {"Ukrainian, not supported: Russian", {L::English, L::Russian, L::Turkish}, L::English, L::Ukrainian, L::Russian},
      {"Belarusian, not supported: Russian", {L::English, L::Turkish}, L::Turkish, L::Belarusian, L::Russian},
      {"Ukrainian, supported: Ukrainian", {L::English, L::Ukrainian, L::Russian}, L::English, L::Ukrainian, L::Ukrainian},
      {"French, unsupported: the default", {L::English, L::Russian, L::Turkish}, L::Turkish, L::French, L::Turkish},
      {"Unknown: the default", {L::English, L::Russian}, L::Russian, L::Unknown, L::Russian},
  };
  for (const auto& c : cases) {
    // A new fixture for each case keeps the preference stored by one case from satisfying the
    // check of the next.
    Fixture f;
    f.state.language = c.supported;
    f.state.currentLanguage = c.configuredDefault;
    f.localization.ChooseFirstStartLanguage(c.system);
    EXPECT_EQ(f.state.currentLanguage, c.expected) << c.what;
    EXPECT_EQ(f.prefs.GetString(kLanguagePreference), LanguageName(c.expected)) << c.what;
  }
}

// The stored name must match exactly: "german" and "German " are both refused. The system language
// passed in is German, so a later start that followed the device instead of the preference would
// show up in the cases that expect English or Ukrainian.
TEST(LocalizationChoice, LaterStartRestoresAStoredOfferedLanguage) {
  const std::vector<std::pair<const char*, L>> cases = {
      {"German", L::German},
      {"English", L::English},
      {"Ukrainian", L::Ukrainian},
      // Anything else leaves the configured default: a language not offered, a damaged name.
      {"Turkish", L::Ukrainian},
      {"", L::Ukrainian},
      {"german", L::Ukrainian},
      {"German ", L::Ukrainian},
      {"Unknown", L::Ukrainian},
  };
  for (const auto& [stored, expected] : cases) {
    Fixture f;
    f.state.language = {L::English, L::German, L::Ukrainian};
    f.state.currentLanguage = L::Ukrainian;
    f.prefs.SetString(kLanguagePreference, stored);
    std::vector<std::string> warnings;
    // The sink refers to the warnings of this pass of the loop, so the former sink is put back
    // before that vector goes out of scope.
    LogSink previous = SetLogSink([&](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    f.localization.StartUp(/*firstStart=*/false, L::German);
    SetLogSink(previous);
    EXPECT_EQ(f.state.currentLanguage, expected) << '"' << stored << '"';
    // A stored name the game does not offer is a damaged preference: the log says so.
    const bool known = expected != L::Ukrainian || std::string_view(stored) == "Ukrainian";
    // The stored name is searched for together with its quotes, so the empty name is looked for as
    // stored language "" and is not found in just any warning.
    const bool warned = std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) {
      return w.find("stored language \"" + std::string(stored) + "\"") != std::string::npos;
    });
    EXPECT_EQ(warned, !known) << '"' << stored << '"';
  }
}

// The device's locale, as the desktop (SDL's preferred locales, LANG) and the browser
// (navigator.language) give it, picks the language of a first start among those offered.
TEST(LocalizationChoice, SystemLocalesPickTheOfferedLanguageOnAFirstStart) {
  const std::vector<std::pair<const char*, L>> cases = {
      {"de_DE.UTF-8", L::German},  {"de-AT", L::German},
      {"fr-CA", L::French},        {"fr_FR@euro", L::French},
      {"pt-BR", L::Portuguese},    {"pt_PT.UTF-8", L::Portuguese},  // the one Portuguese: Brazil's texts
      {"es-419", L::Spanish},      {"es_ES", L::Spanish},
      {"it", L::Italian},          {"it_CH.UTF-8", L::Italian},
      {"tr_TR.UTF-8", L::Turkish}, {"ru", L::Russian},
      {"uk_UA", L::Russian},       {"en_GB", L::English},
      {"xx", L::English},          {"nl_NL", L::English},
      {"C", L::English},           {"", L::English},
  };
  // Two steps are checked together: the locale becomes a language, then the first-start choice
  // fits it to the offered ones. With uk_UA the result is Russian because Ukrainian is not in the
  // default list; "xx", "C" and the empty locale end at the default, English.
  for (const auto& [locale, expected] : cases) {
    Fixture f;  // the languages the game offers, English by default
    // The expected values rest on the default list of offered languages, so a change in its length
    // stops the test here instead of failing in case after case.
    ASSERT_EQ(f.state.language.size(), 8u);
    f.localization.ChooseFirstStartLanguage(LanguageFromLocale(locale));
    EXPECT_EQ(f.state.currentLanguage, expected) << '"' << locale << '"';
    EXPECT_EQ(f.prefs.GetString(kLanguagePreference), LanguageName(expected)) << '"' << locale << '"';
  }
}

struct OrderCase {
  const char* what;
  std::vector<L> supported;
  L system;
  std::vector<L> expected;
};

// The system language comes first if offered, with Ukrainian and Belarusian counted as Russian;
// English follows, then the others in their given order. English is put in even when it is not
// offered, unless it is the system language: {Turkish, Belarusian} on a Belarusian device gives
// {English, Turkish, Belarusian}, but {Russian, Turkish} on an English device stays as it is.
TEST(LocalizationChoice, CycleOrderStartsWithSystemLanguageThenEnglish) {
  const std::vector<OrderCase> cases = {
      {"Turkish device", {L::English, L::Russian, L::Turkish}, L::Turkish, {L::Turkish, L::English, L::Russian}},
      {"English device", {L::Turkish, L::English, L::Russian}, L::English, {L::English, L::Turkish, L::Russian}},
      {"Ukrainian counts as Russian", {L::English, L::Turkish, L::Russian}, L::Ukrainian, {L::Russian, L::English, L::Turkish}},
      {"Ukrainian supported, still Russian first",
       {L::Ukrainian, L::English, L::Russian},
       L::Ukrainian,
       {L::Russian, L::English, L::Ukrainian}},
      {"Belarusian, Russian unsupported", {L::Turkish, L::Belarusian}, L::Belarusian, {L::English, L::Turkish, L::Belarusian}},
      {"French, unsupported", {L::Russian, L::Turkish}, L::French, {L::English, L::Russian, L::Turkish}},
      {"English device without English", {L::Russian, L::Turkish}, L::English, {L::Russian, L::Turkish}},
  };
  for (const auto& c : cases) {
    LanguageState state;
    state.language = c.supported;
    state.languagesOrderList = {L::Greek};  // rebuilt, never appended to
    SetLanguagesOrder(state, c.system);
    EXPECT_EQ(state.languagesOrderList, c.expected) << c.what;
  }
}

// Follows one device through all steps of a start: Ukrainian is not offered, so Russian is chosen
// and stored, leads the cycle and selects the entry "Russian Ukrainian". The state and the
// localization object must then share one table.
TEST(LocalizationChoice, FirstStartOfAUkrainianDeviceEndToEnd) {
  Fixture f;
  f.state.language = {L::English, L::Russian, L::Turkish};
  f.localization.StartUp(/*firstStart=*/true, L::Ukrainian);
  EXPECT_EQ(f.state.currentLanguage, L::Russian);
  EXPECT_EQ(f.prefs.GetString(kLanguagePreference), "Russian");
  EXPECT_EQ((std::vector<L>{L::Russian, L::English, L::Turkish}), f.state.languagesOrderList);
  EXPECT_EQ(f.Back(), "Назад");
  EXPECT_EQ(f.state.proposition, f.localization.proposition);
}

// ---- building the table -------------------------------------------------------------------

TEST(LocalizationTable, PicksTheFirstEntryNamingTheLanguageElseTheFirst) {
  // Ukrainian finds its text through the second name in "Russian Ukrainian"; one entry can serve
  // several languages.
  const std::vector<std::pair<L, const char*>> cases = {
      {L::English, "Back"}, {L::Russian, "Назад"}, {L::Ukrainian, "Назад"}, {L::Turkish, "Geri"},
      {L::French, "Back"},  // no entry names it: the first entry
  };
  for (const auto& [language, back] : cases) {
    Fixture f;
    f.state.currentLanguage = language;
    // LoadProposition reads state.currentLanguage, so the language has to be set first. It returns
    // the table and also keeps it in localization.proposition.
    auto table = f.localization.LoadProposition();
    ASSERT_TRUE(table) << LanguageName(language);
    EXPECT_EQ(table->at("Back"), back) << LanguageName(language);
    EXPECT_EQ(table, f.localization.proposition);
  }
}

// For English, "english" fails on its case and "EnglishRussian" matches before the exact "English"
// is reached. Turkish matches nothing and gets the first entry, the lower-case one. The matching
// item sits inside a group, so items are found below the top level as well.
TEST(LocalizationTable, MatchIsACaseSensitiveSubstringAndTheFirstMatchWins) {
  Fixture f(R"(<root>
      <item num="english"><proposition key="k">lower case</proposition></item>
      <group><item num="EnglishRussian"><proposition key="k">first match</proposition></item></group>
      <item num="English"><proposition key="k">later match</proposition></item>
    </root>)");
  f.state.currentLanguage = L::Russian;
  EXPECT_EQ(f.localization.LoadProposition()->at("k"), "first match");
  f.state.currentLanguage = L::English;
  EXPECT_EQ(f.localization.LoadProposition()->at("k"), "first match");
  f.state.currentLanguage = L::Turkish;
  EXPECT_EQ(f.localization.LoadProposition()->at("k"), "lower case");
}

TEST(LocalizationTable, TextsAreTheWholeContentWithReferencesDecoded) {
  Fixture f("<root><item num=\"English\">\n"
            "  <!-- a comment -->\n"
            "  <name>English</name>\n"
            "  <other key=\"Ignored\">not a text</other>\n"
            "  <proposition key=\"Level\">Level </proposition>\n"
            "  <proposition key=\"Amp\">Tom &amp; &#1071; &#x131; &lt;3&gt;</proposition>\n"
            "  <proposition key=\"Lines\">one\ntwo</proposition>\n"
            "  <proposition key=\"Nested\">a<b>b</b><![CDATA[<c>]]></proposition>\n"
            "  <proposition key=\"Blank\"> </proposition>\n"
            "  <proposition key=\"Empty\"></proposition>\n"
            "</item></root>");
  auto table = f.localization.LoadProposition();
  ASSERT_TRUE(table);
  // Comparing the whole map also proves what is left out: the comment, the "other" element and the
  // whitespace between elements. The name element is filed under the key "name". "Nested" joins a,
  // b and the CDATA text <c> into "ab<c>"; a blank text is not trimmed, and an empty one is still
  // an entry.
  const Proposition expected = {{"name", "English"}, {"Level", "Level "},   {"Amp", "Tom & Я ı <3>"},
                                {"Lines", "one\ntwo"}, {"Nested", "ab<c>"}, {"Blank", " "},
                                {"Empty", ""}};
  EXPECT_EQ(*table, expected);
}

TEST(LocalizationTable, NoEntryKeepsThePreviousTableAndMissingResourceToo) {
  Fixture f;
  auto first = f.localization.LoadProposition();
  ASSERT_TRUE(first);
  LogCapture log;
  for (const std::optional<std::string>& resource :
       {std::optional<std::string>("<root><entry num=\"English\"/></root>"), std::optional<std::string>()}) {
    // The first resource parses but holds no item, the second is missing. Both must return the
    // same table as before, not an equal copy.
    f.resource = resource;
    EXPECT_EQ(f.localization.LoadProposition(), first);
    EXPECT_EQ(first->at("Back"), "Back");
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 2);

  // With no earlier table to fall back on, a missing resource gives null.
  Fixture fresh(std::nullopt);
  EXPECT_EQ(fresh.localization.LoadProposition(), nullptr);
}

struct FaultCase {
  const char* what;
  const char* xml;
  // Counted from 1 within the xml text. For a key that occurs twice it is the line of the second
  // occurrence.
  int line;
  const char* needle;
};

// The name element and a proposition with the key "name" fill the same place in the table, so
// having both counts as a duplicate, just like two name elements.
TEST(LocalizationTable, ResourceFaultsNameTheirLineAndKeepTheTableInForce) {
  const std::vector<FaultCase> cases = {
      {"not well-formed", "<root>\n<item num=\"English\">\n<proposition key=\"a\">x</propositio>\n</item></root>", 3,
       "not well-formed"},
      {"empty resource", "", 1, "not well-formed"},
      {"item without num", "<root>\n<item num=\"English\"/>\n\n<item>\n</item></root>", 4, "\"num\""},
      {"proposition without key", "<root><item num=\"English\">\n<proposition>x</proposition></item></root>", 2,
       "\"key\""},
      {"key twice", "<root><item num=\"Turkish\">\n<proposition key=\"a\">x</proposition>\n"
                    "<proposition key=\"a\">y</proposition></item></root>",
       3, "\"a\" occurs twice"},
      {"name twice", "<root><item num=\"English\"><name>A</name>\n<name>B</name></item></root>", 2, "\"name\""},
      {"name as a proposition too", "<root><item num=\"English\"><name>A</name>\n\n<proposition key=\"name\">B"
                                    "</proposition></item></root>",
       3, "\"name\""},
  };
  for (const auto& c : cases) {
    Fixture f;
    auto good = f.localization.LoadProposition();
    f.resource = c.xml;
    LogCapture log;
    EXPECT_EQ(f.localization.LoadProposition(), good) << c.what;
    EXPECT_EQ(good->at("Back"), "Back") << c.what;
    EXPECT_EQ(log.Count(LogLevel::Error, fmt::format("line {}:", c.line)), 1) << c.what;
    EXPECT_EQ(log.Count(LogLevel::Error, c.needle), 1) << c.what;

    // On the very first load there is nothing to keep: every text shows its key.
    Fixture first(c.xml);
    EXPECT_EQ(first.localization.LoadProposition(), nullptr) << c.what;
  }
}

TEST(LocalizationTable, AFaultInAnyEntryRejectsTheWholeResource) {
  // A fault in the Turkish entry must show on an English device too, not only in Turkey.
  ParsedLanguageResource parsed = ParseLanguageResource(
      "<root>\n<item num=\"English\"><proposition key=\"a\">x</proposition></item>\n"
      "<item num=\"Turkish\"><proposition key=\"a\">x</proposition>\n<proposition>y</proposition></item>\n"
      "<item><proposition key=\"b\">z</proposition></item></root>");
  ASSERT_EQ(parsed.faults.size(), 2u);
  EXPECT_EQ(parsed.faults[0].line, 4);
  EXPECT_EQ(parsed.faults[1].line, 5);
}

// ---- switching ----------------------------------------------------------------------------

TEST(LocalizationSwitch, WalksTheCycleAndWraps) {
  Fixture f;
  // The cycle is set by hand because StartUp is not called here. Four switches from Turkish pass
  // through English, Russian and Turkish and reach English again, so the wrap is covered too.
  f.state.languagesOrderList = {L::Turkish, L::English, L::Russian};
  f.state.currentLanguage = L::Turkish;
  f.localization.LoadProposition();
  int calls = 0;
  const std::vector<std::pair<L, const char*>> expected = {
      {L::English, "Back"}, {L::Russian, "Назад"}, {L::Turkish, "Geri"}, {L::English, "Back"}};
  for (const auto& [language, back] : expected) {
    EXPECT_TRUE(f.localization.SetLanguage([&] { ++calls; }));
    EXPECT_EQ(f.state.currentLanguage, language);
    EXPECT_EQ(f.Back(), back);
    EXPECT_EQ(f.state.proposition, f.localization.proposition);
    EXPECT_EQ(f.prefs.GetString(kLanguagePreference), LanguageName(language));
  }
  EXPECT_EQ(calls, 4);
}

// Turkish is not in the cycle, so there is no position to step on from and the switch takes the
// first entry. No table was loaded before; the switch loads its own.
TEST(LocalizationSwitch, FromALanguageOutsideTheCycleGoesToItsFirst) {
  Fixture f;
  f.state.languagesOrderList = {L::Russian, L::English};
  f.state.currentLanguage = L::Turkish;
  EXPECT_TRUE(f.localization.SetLanguage());  // no callback is fine
  EXPECT_EQ(f.state.currentLanguage, L::Russian);
  EXPECT_EQ(f.Back(), "Назад");
}

TEST(LocalizationSwitch, RestartShowsTheLanguageSwitchedTo) {
  PreferenceStore prefs;
  // Each pass is one run of the game with a new state and localization object; prefs lives outside
  // the loop and carries the choice over. The first pass is the first start and switches from
  // English to Russian to Turkish, which the second pass must find stored.
  for (L system : {L::English, L::Turkish}) {
    LanguageState state;
    state.language = {L::English, L::Russian, L::Turkish};
    std::string xml = kThreeLanguages;
    Localization localization(state, [&] { return std::optional<std::string>(xml); }, &prefs);
    localization.StartUp(/*firstStart=*/system == L::English, system);
    if (system == L::English) {
      ASSERT_EQ(state.languagesOrderList, (std::vector<L>{L::English, L::Russian, L::Turkish}));
      localization.SetLanguage();
      localization.SetLanguage();
      EXPECT_EQ(state.currentLanguage, L::Turkish);
    } else {
      // A later start on another device: the stored choice wins over the system language.
      EXPECT_EQ(state.currentLanguage, L::Turkish);
      EXPECT_EQ(state.proposition->at("Back"), "Geri");
    }
  }
}

// The next language would be Russian, and its text can be seen in the resource, but item and root
// are never closed. The switch must return false and leave language, table and preference
// untouched, without running the callback.
TEST(LocalizationSwitch, AFaultyResourceChangesNothing) {
  Fixture f;
  f.localization.StartUp(/*firstStart=*/true, L::English);
  f.state.languagesOrderList = {L::English, L::Russian};
  auto table = f.state.proposition;
  f.resource = "<root><item num=\"Russian\"><proposition key=\"Back\">Назад</proposition>";
  bool called = false;
  LogCapture log;
  EXPECT_FALSE(f.localization.SetLanguage([&] { called = true; }));
  EXPECT_FALSE(called);
  EXPECT_EQ(f.state.currentLanguage, L::English);
  EXPECT_EQ(f.state.proposition, table);
  EXPECT_EQ(f.Back(), "Back");
  EXPECT_EQ(f.prefs.GetString(kLanguagePreference), "English");
  EXPECT_GE(log.Count(LogLevel::Error, "line 1:"), 1);
}

// A missing resource is handled unlike a faulty one: the switch goes through, the callback runs
// and the language changes. The table becomes empty but not null, so the old language's texts do
// not linger and a lookup returns the key.
TEST(LocalizationSwitch, AMissingResourceEmptiesTheTable) {
  Fixture f;
  f.localization.StartUp(/*firstStart=*/true, L::English);
  f.state.languagesOrderList = {L::English, L::Turkish};
  auto table = f.state.proposition;
  f.resource.reset();
  bool called = false;
  LogCapture log;
  EXPECT_TRUE(f.localization.SetLanguage([&] { called = true; }));
  EXPECT_TRUE(called);
  EXPECT_EQ(f.state.currentLanguage, L::Turkish);
  ASSERT_TRUE(f.state.proposition);
  EXPECT_TRUE(f.state.proposition->empty());
  EXPECT_EQ(LookupText(f.state, "Back"), "Back");
}

TEST(LocalizationSwitch, EmptyCycleIsRefused) {
  Fixture f;
  f.state.language.clear();
  // English is passed on purpose: for another device language the order can take in English though
  // it is not offered, as the French case above shows, and the cycle would not be empty.
  SetLanguagesOrder(f.state, L::English);
  LogCapture log;
  EXPECT_FALSE(f.localization.SetLanguage([] { FAIL() << "callback must not run"; }));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// ---- lookup -------------------------------------------------------------------------------

TEST(LocalizationLookup, MissingKeyShowsTheKeyAndWarnsOncePerKeyAndLanguage) {
  Fixture f;
  f.localization.StartUp(/*firstStart=*/true, L::English);
  LogCapture log;
  EXPECT_EQ(LookupText(f.state, "Back"), "Back");
  EXPECT_EQ(LookupText(f.state, "Level"), "Level ");
  // Three lookups of the same key must leave one warning, while a second missing key gets a
  // warning of its own.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(LookupText(f.state, "LookupTestMissing1"), "LookupTestMissing1");
  EXPECT_EQ(LookupText(f.state, "LookupTestMissing2"), "LookupTestMissing2");
  EXPECT_EQ(log.Count(LogLevel::Warning, "LookupTestMissing1"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "LookupTestMissing2"), 1);

  // The language changes before the load, since the load picks its entry by it. The same missing
  // key may then warn once more, which brings its count to 2.
  f.state.currentLanguage = L::Turkish;
  f.state.proposition = f.localization.LoadProposition();
  EXPECT_EQ(LookupText(f.state, "LookupTestMissing1"), "LookupTestMissing1");
  EXPECT_EQ(log.Count(LogLevel::Warning, "LookupTestMissing1"), 2);

  // A state whose table was never set is a valid argument: the lookup returns the key.
  LanguageState noTable;
  EXPECT_EQ(LookupText(noTable, "LookupTestNoTable"), "LookupTestNoTable");
}

}  // namespace
}  // namespace gh
