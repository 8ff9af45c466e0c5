/*
 * Checks that levels and the catalogue survive being written to JSON and read back, and that
 * faulty ones are refused with a message naming the fault. The tests start from a small valid
 * level or a five-section catalogue, break one thing, and look for a fragment of the expected
 * message in the returned error. Validation is tried directly on the structures and again through
 * the parser, which puts the file name in front. Further tests go through real files in a
 * temporary directory: missing, not regular, too large, or holding another level than their name
 * says.
 */
#include "board/level_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "support/fifo.h"

namespace gh {
namespace {

// Two rows, two columns: a source pointing up and a robot pointing left on the top row, two blank
// cells below. Valid, though not solved.
LevelData SmallLevel() {
  LevelData level;
  level.levelType = LevelType::Garden;
  level.levelNumber = 7;
  // The limits are the last index, not a count: 1 and 1 make (1 + 1) x (1 + 1) = 4 cells, so four
  // tiles and four RightRotation entries are needed.
  level.maxRow = 1;
  level.maxColumn = 1;
  level.stepForLevel = 9;
  // One entry per cell, row by row. The source lies at 0 while its right angle is 270, which is
  // why the level is not solved; the robot already lies at its 90.
  level.RightRotation = {270, 90, 0, 0};
  // The four sides run up, right, down, left. A pattern must agree with the angle: an end that
  // points up at 0 points left at 90, as the robot does. Of these tiles only the source has IsNet
  // true, and validation insists on that.
  level.tiles = {
      {0, 0, kTileSource, {true, false, false, false}, 0, true},
      {0, 1, kTileRobot, {false, false, false, true}, 90, false},
      {1, 0, kTileBlank, {false, false, false, false}, 0, false},
      {1, 1, kTileBlank, {false, false, false, false}, 180, false},
  };
  return level;
}

// Sets the optional parts too, so that the comparison covers them as well as the required fields.
TEST(LevelDataTest, RoundTripKeepsEveryFieldAndTheBytes) {
  LevelData level = SmallLevel();
  // The guide's two lists run in parallel, a cell and its rotation, and must have the same length.
  level.learnLevel = LearnLevelData{{{0, 0}, {0, 1}}, {270, 90}};
  // 6.5 has an exact binary form, so the comparison after the round trip needs no tolerance.
  level.speedRotation = 6.5f;
  level.wraps = true;
  const std::string text = LevelToJson(level);
  const Loaded<LevelData> back = ParseLevel(text, "Garden7.json");
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(*back, level);
  // Writing the parsed level again must give identical text. This catches a change in key order or
  // number format that comparing the structures would miss.
  EXPECT_EQ(LevelToJson(*back), text);

  // The key names other tools and the scene builder rely on.
  const nlohmann::json j = nlohmann::json::parse(text);
  for (const char* key : {"levelType", "levelNumber", "maxRow", "maxColumn", "stepForLevel", "RightRotation", "tiles",
                          "learnLevel", "speedRotation", "wraps"})
    EXPECT_TRUE(j.contains(key)) << key;
  for (const char* key : {"indexRow", "indexColumn", "type", "pathSide", "angle", "IsNet"})
    EXPECT_TRUE(j["tiles"][0].contains(key)) << key;
  EXPECT_EQ(j["levelType"], "Garden");
  // The guide's key starts with a small r, unlike the level's own RightRotation; a reader that
  // mixes them up finds nothing.
  EXPECT_EQ(j["learnLevel"]["rightRotation"], nlohmann::json::parse("[270, 90]"));
}

TEST(LevelDataTest, OptionalPartsMayBeLeftOut) {
  const LevelData level = SmallLevel();
  const std::string text = LevelToJson(level);
  // Unset optionals and a false wraps are left out of the text instead of being written as null or
  // false.
  EXPECT_EQ(text.find("learnLevel"), std::string::npos);
  EXPECT_EQ(text.find("speedRotation"), std::string::npos);
  EXPECT_EQ(text.find("wraps"), std::string::npos);
  const Loaded<LevelData> back = ParseLevel(text, "x");
  ASSERT_TRUE(back) << back.error;
  EXPECT_FALSE(back->learnLevel.has_value());
  EXPECT_FALSE(back->speedRotation.has_value());
  // A missing wraps reads as false, so leaving it out loses nothing.
  EXPECT_FALSE(back->wraps);
  // Tiles may come in any order; a later reader looks them up by index.
  LevelData shuffled = level;
  // Exchanges the tiles of (0, 0) and (1, 1), so the list is no longer in row order while the set
  // of cells is still complete.
  std::swap(shuffled.tiles[0], shuffled.tiles[3]);
  EXPECT_FALSE(ValidateLevel(shuffled).has_value());
  // FindTile gives the position in the tile list, not the cell number: (0, 0) now sits at position
  // 3. Row 2 is past maxRow 1 and gives -1.
  EXPECT_EQ(FindTile(shuffled, 0, 0), 3);
  EXPECT_EQ(FindTile(shuffled, 2, 0), -1);
}

// A case makes one change to a fresh valid level, so the message found can be put down to that
// change.
TEST(LevelDataTest, BrokenInvariantsAreNamed) {
  struct Case {
    const char* name;
    std::function<void(LevelData&)> breakIt;
    const char* expected;
  };
  // Some traces: moving tiles[3] from (1, 1) to row 0 puts it on the robot's cell (0, 1). Angle
  // 360 is refused although it is a full turn, since angles must be stored as 0, 90, 180 or 270. A
  // robot set to 270 while its end still points left fails because left belongs to 90.
  const Case cases[] = {
      {"missing cell", [](LevelData& l) { l.tiles.pop_back(); }, "3 tiles for a board of 4 cells"},
      {"tile off the board", [](LevelData& l) { l.tiles[3].indexColumn = 2; }, "outside the board"},
      {"two tiles in one cell", [](LevelData& l) { l.tiles[3].indexRow = 0; }, "both sit at (0, 1)"},
      {"short RightRotation", [](LevelData& l) { l.RightRotation.pop_back(); }, "RightRotation has 3 entries"},
      {"RightRotation not a quarter", [](LevelData& l) { l.RightRotation[1] = 45; }, "RightRotation[1]"},
      {"angle not a quarter", [](LevelData& l) { l.tiles[1].angle = 360; }, "tiles[1].angle 360"},
      {"robot with two ends", [](LevelData& l) { l.tiles[1].pathSide = {false, true, false, true}; },
       "shape of type 6"},
      {"straight that bends", [](LevelData& l) { l.tiles[2] = {1, 0, kTileStraight, {true, true, false, false}, 0, false}; },
       "shape of type 1"},
      {"pattern not at its angle", [](LevelData& l) { l.tiles[1].angle = 270; }, "not its shape turned to angle 270"},
      {"blank with a wire", [](LevelData& l) { l.tiles[2].pathSide[0] = true; }, "shape of type 0"},
      {"unknown type", [](LevelData& l) { l.tiles[2].type = 9; }, "type 9 is unknown"},
      {"robot marked powered", [](LevelData& l) { l.tiles[1].IsNet = true; }, "tiles[1].IsNet must be false"},
      {"source not powered", [](LevelData& l) { l.tiles[0].IsNet = false; }, "tiles[0].IsNet must be true"},
      {"no source", [](LevelData& l) { l.tiles[0] = {0, 0, kTileRobot, {true, false, false, false}, 0, false}; },
       "no source"},
      {"no robot", [](LevelData& l) { l.tiles[1] = {0, 1, kTileCorner, {true, false, false, true}, 90, false}; },
       "no robot"},
      {"negative size", [](LevelData& l) { l.maxRow = -1; }, "must not be negative"},
      {"guide lists differ", [](LevelData& l) { l.learnLevel = LearnLevelData{{{0, 0}}, {}}; }, "differ in length"},
      {"guide tile off the board", [](LevelData& l) { l.learnLevel = LearnLevelData{{{5, 0}}, {0}}; },
       "learnLevel.tiles[0] lies outside"},
  };
  // The unbroken level must pass first, or the failures below would prove nothing. The dereference
  // in the message runs only when the assertion fails, and then there is a text to print.
  ASSERT_FALSE(ValidateLevel(SmallLevel()).has_value()) << *ValidateLevel(SmallLevel());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelData level = SmallLevel();
    c.breakIt(level);
    const auto problem = ValidateLevel(level);
    // Must stop the test here, because the next line dereferences the optional.
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(c.expected), std::string::npos) << *problem;
    // Parsing the broken level reports the same fault, prefixed by the file name.
    const Loaded<LevelData> parsed = ParseLevel(LevelToJson(level), "Mining3.json");
    // LevelToJson writes a broken level without objecting; the refusal comes from the parser.
    EXPECT_FALSE(parsed);
    // rfind with position 0 can match only at the start, so this is a starts-with check.
    EXPECT_EQ(parsed.error.rfind("Mining3.json: ", 0), 0u) << parsed.error;
  }
}

// Covers faults that a LevelData cannot express, such as wrong JSON types and missing keys, by
// editing the text of a valid level.
TEST(LevelDataTest, MalformedTextGivesAnErrorNotAnException) {
  const std::string good = LevelToJson(SmallLevel());
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    // Changes the first occurrence only, which for tile keys is tiles[0]. If the writer's spacing
    // changes and the fragment is not found, replace throws out_of_range, so a case cannot quietly
    // run on unedited text.
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    std::string text;
    const char* expected;
  };
  // The edits keep the JSON well formed unless the syntax or number range is the point:
  // stepForLevel goes together with its comma, and the 7 put before the first tile becomes
  // tiles[0]. 99999999999 is a whole number but exceeds the 32-bit maximum of 2147483647, and 1 or
  // 0 is not accepted as a boolean.
  const Case cases[] = {
      {"{\"levelType\": ", "not valid JSON"},
      {"[1, 2]", "must be a JSON object"},
      {replace("\"stepForLevel\": 9,", ""), "stepForLevel is missing"},
      {replace("\"Garden\"", "\"Moon\""), "levelType must be one of"},
      {replace("\"levelNumber\": 7", "\"levelNumber\": \"7\""), "levelNumber must be a 32-bit whole number"},
      {replace("\"levelNumber\": 7", "\"levelNumber\": 7.5"), "levelNumber must be a 32-bit whole number"},
      {replace("\"maxRow\": 1", "\"maxRow\": 99999999999"), "maxRow must be a 32-bit whole number"},
      {replace("\"pathSide\": [true, false, false, false]", "\"pathSide\": [true, false]"),
       "tiles[0].pathSide must be an array of 4 booleans"},
      {replace("\"pathSide\": [true, false, false, false]", "\"pathSide\": [1, 0, 0, 0]"),
       "tiles[0].pathSide[0] must be true or false"},
      {replace("\"IsNet\": true", "\"IsNet\": null"), "tiles[0].IsNet must be true or false"},
      {replace("\"stepForLevel\": 9,", "\"stepForLevel\": 9, \"wraps\": 1,"), "wraps must be true or false"},
      {replace("\"RightRotation\": [270, 90, 0, 0]", "\"RightRotation\": 270"), "RightRotation must be an array"},
      {replace("\"tiles\": [", "\"tiles\": [7, "), "tiles[0] must be an object"},
      // Numbers no double holds: the parser's own range fault, not only its syntax faults.
      {replace("\"levelNumber\": 7", "\"levelNumber\": 1e400"), "not valid JSON"},
      {replace("\"RightRotation\": [270,", "\"RightRotation\": [-1E+999,"), "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Declared outside the macro so that the result can still be examined after the no-throw
    // check.
    Loaded<LevelData> result;
    EXPECT_NO_THROW(result = ParseLevel(c.text, "Building4.json"));
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("Building4.json: "), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
  }
  const Loaded<LevelData> missing = LoadLevelFile("/nonexistent/dir/Building0.json");
  EXPECT_FALSE(missing);
  // Searches the whole message, since the file name may follow its directory there.
  EXPECT_NE(missing.error.find("Building0.json: cannot be opened"), std::string::npos) << missing.error;
}

// SmallLevel spread over a side x side board, the new cells blank.
LevelData SquareLevel(int32_t side) {
  // The side must be at least 2, because the source and robot fill the first two cells of row 0
  // and RightRotation[1] is written.
  LevelData level = SmallLevel();
  level.maxRow = level.maxColumn = side - 1;
  // Keeps the source and robot and drops the two blanks of row 1, which the loop adds again with
  // the rest.
  level.tiles.resize(2);
  level.RightRotation.assign(static_cast<size_t>(side * side), 0.f);
  level.RightRotation[0] = 270;
  level.RightRotation[1] = 90;
  // Skips (0, 0) and (0, 1), which are already taken. A side of 32 gives 2 + 1022 = 1024 tiles,
  // one for each cell.
  for (int32_t r = 0; r < side; ++r)
    for (int32_t c = 0; c < side; ++c)
      if (r > 0 || c > 1) level.tiles.push_back({r, c, kTileBlank, {false, false, false, false}, 0, false});
  return level;
}

// Tests both sides of the limit: the largest side loads and one more is refused. Both boards are
// otherwise valid, so size alone decides.
TEST(LevelDataTest, TheBoardSizeHasALimitWellAboveEveryLevel) {
  const Loaded<LevelData> largest = ParseLevel(LevelToJson(SquareLevel(kMaxBoardSide)), "Mining3.json");
  EXPECT_TRUE(largest) << largest.error;
  const Loaded<LevelData> larger = ParseLevel(LevelToJson(SquareLevel(kMaxBoardSide + 1)), "Mining3.json");
  EXPECT_FALSE(larger);
  EXPECT_NE(larger.error.find("the board is larger than 32 x 32"), std::string::npos) << larger.error;
  // Keeps the byte limit well clear of the board limit. A quarter of 1048576 is 262144 bytes, or
  // 256 for each of 1024 cells; a wordier format would fail here before real levels were refused
  // for their size.
  EXPECT_LT(LevelToJson(SquareLevel(kMaxBoardSide)).size(), kMaxLevelFileBytes / 4);
}

// What is not a regular file of a level's size is refused at once, never read or waited on: a
// pipe, a link to an endless device, a file larger than any level.
TEST(LevelDataTest, ALevelFileMustBeARegularFileOfALevelsSize) {
  // The process id keeps test runs that happen at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("gh_levels_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto fifo = dir / "Building1.json";
  ASSERT_TRUE(testing::MakeFifo(fifo));
  std::filesystem::create_symlink("/dev/zero", dir / "Building2.json");
  std::ofstream(dir / "Building3.json", std::ios::trunc) << LevelToJson(SmallLevel());
  // One byte over the limit. The file begins with a valid level, so the refusal has to come from
  // its size.
  std::filesystem::resize_file(dir / "Building3.json", kMaxLevelFileBytes + 1);
  const std::pair<const char*, const char*> cases[] = {
      {"Building1.json", "not a regular file"},
      {"Building2.json", "not a regular file"},
      {"Building3.json", "larger than 1048576 bytes"},
  };
  // The level and catalogue loaders get the same three files, since both must refuse them with the
  // same reasons.
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    Loaded<LevelData> level;
    // A false result means the load did not come back by itself, which is what opening a pipe
    // without a writer would do.
    EXPECT_TRUE(testing::Within(fifo, [&] { level = LoadLevelFile(dir / name); })) << "blocked on the pipe";
    EXPECT_FALSE(level);
    EXPECT_NE(level.error.find(expected), std::string::npos) << level.error;
    Loaded<Catalogue> catalogue;
    EXPECT_TRUE(testing::Within(fifo, [&] { catalogue = LoadCatalogueFile(dir / name); }));
    EXPECT_NE(catalogue.error.find(expected), std::string::npos) << catalogue.error;
  }
  // Removes the link itself, not the device it points to.
  std::filesystem::remove_all(dir);
}

// Sections follow the order of kAllLevelTypes, which the parser demands. Both lists have one entry
// for each of the three levels.
Catalogue FiveSections() {
  Catalogue c;
  for (LevelType t : kAllLevelTypes)
    c.sections.push_back({t, 3, {GameType::Relax, GameType::Time, GameType::Step}, {30, 40, 50}});
  return c;
}

TEST(LevelDataTest, CatalogueRoundTripAndFaults) {
  const Catalogue catalogue = FiveSections();
  const std::string text = CatalogueToJson(catalogue);
  const Loaded<Catalogue> back = ParseCatalogue(text, "catalogue.json");
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(*back, catalogue);
  EXPECT_EQ(CatalogueToJson(*back), text);
  // Find returns a pointer, so a missing section must end the test before the next line reads
  // through it.
  ASSERT_NE(back->Find(LevelType::Mining), nullptr);
  EXPECT_EQ(back->Find(LevelType::Mining)->timePerLevel[2], 50);
  const nlohmann::json j = nlohmann::json::parse(text);
  // Enum values are stored by name; index 4 is the last section.
  EXPECT_EQ(j["sections"][4]["levelType"], "Science");
  EXPECT_EQ(j["sections"][0]["gameTypesPerLevel"][1], "Time");

  struct Case {
    const char* name;
    std::function<void(Catalogue&)> breakIt;
    const char* expected;
  };
  // The section with no levels has two empty lists that match its count of 0, so only the minimum
  // of one level can refuse it. The swapped sections are both complete, which leaves their order
  // as the sole fault.
  const Case cases[] = {
      {"four sections", [](Catalogue& c) { c.sections.pop_back(); }, "4 sections instead of 5"},
      {"out of order", [](Catalogue& c) { std::swap(c.sections[0], c.sections[1]); },
       "sections[0] is Garden where Building belongs"},
      {"short rule list", [](Catalogue& c) { c.sections[2].gameTypesPerLevel.pop_back(); },
       "gameTypesPerLevel has 2 entries for 3 levels"},
      {"long time list", [](Catalogue& c) { c.sections[3].timePerLevel.push_back(1); },
       "timePerLevel has 4 entries for 3 levels"},
      {"negative time", [](Catalogue& c) { c.sections[1].timePerLevel[0] = -5; }, "timePerLevel[0] is negative"},
      {"no levels", [](Catalogue& c) { c.sections[4] = {LevelType::Science, 0, {}, {}}; }, "at least 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Catalogue broken = FiveSections();
    c.breakIt(broken);
    const Loaded<Catalogue> parsed = ParseCatalogue(CatalogueToJson(broken), "catalogue.json");
    EXPECT_FALSE(parsed);
    EXPECT_NE(parsed.error.find(c.expected), std::string::npos) << parsed.error;
  }
  std::string huge = text;
  // The first 30 in the text is the first section's first time; 1e400 is beyond the range of a
  // double.
  huge.replace(huge.find("30"), 2, "1e400");
  Loaded<Catalogue> hugeParsed;
  EXPECT_NO_THROW(hugeParsed = ParseCatalogue(huge, "catalogue.json"));
  EXPECT_NE(hugeParsed.error.find("catalogue.json: not valid JSON"), std::string::npos) << hugeParsed.error;
  std::string badGame = text;
  // The quotes belong to the six characters replaced, so the name is exchanged whole. The first
  // match is the third rule of section 0, hence index 2 in the message.
  badGame.replace(badGame.find("\"Step\""), 6, "\"Sprint\"");
  const Loaded<Catalogue> parsed = ParseCatalogue(badGame, "catalogue.json");
  EXPECT_FALSE(parsed);
  EXPECT_NE(parsed.error.find("sections[0].gameTypesPerLevel[2] must be one of"), std::string::npos) << parsed.error;
}

TEST(LevelDataTest, SceneAndFileNames) {
  // The type name and the number are joined as they are, with no separator and no shift: number 0
  // gives Building0.
  EXPECT_EQ(LevelSceneName({LevelType::Building, 0}), "Building0");
  EXPECT_EQ(LevelFileName({LevelType::Science, 39}), "Science39.json");
}

// A level file is played only as the level its name says, and a level whose rule set counts time
// needs some time to count: anything else is refused like a damaged file.
TEST(LevelDataTest, ASectionLevelMustBeTheLevelItsNameSaysAndPlayable) {
  struct Case {
    const char* name;
    LevelType heldType;
    int32_t heldNumber;
    GameType game;
    int32_t seconds;
    const char* refusal;  // nullptr: loaded
  };
  // The level asked for stays Garden 7; a case varies what the file holds or what the section says
  // about that level. One second is the smallest allowance that passes under Time, while Relax and
  // Step load with 0.
  const Case cases[] = {
      {"itself", LevelType::Garden, 7, GameType::Relax, 0, nullptr},
      {"timed", LevelType::Garden, 7, GameType::Time, 1, nullptr},
      {"stepsWithoutTime", LevelType::Garden, 7, GameType::Step, 0, nullptr},
      {"anotherNumber", LevelType::Garden, 8, GameType::Relax, 30, "holds Garden8 where Garden7 belongs"},
      {"anotherSection", LevelType::Building, 7, GameType::Relax, 30, "holds Building7 where Garden7 belongs"},
      {"noTime", LevelType::Garden, 7, GameType::Time, 0, "time allowance of 0 seconds"},
      {"noTimeWithSteps", LevelType::Garden, 7, GameType::TimeAndStep, 0, "time allowance of 0 seconds"},
      {"negativeTime", LevelType::Garden, 7, GameType::Time, -5, "time allowance of -5 seconds"},
  };
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gridhaven-section-level-test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "Garden7.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelData held = SmallLevel();
    // The file name stays Garden7.json while its contents claim the case's type and number.
    held.levelType = c.heldType;
    held.levelNumber = c.heldNumber;
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << LevelToJson(held); }
    // Ten playable levels; just entry 7 is then changed, so a refusal cannot come from a
    // neighbour.
    LevelController section{LevelType::Garden, 10, std::vector<GameType>(10, GameType::Relax), std::vector<int32_t>(10, 30)};
    section.gameTypesPerLevel[7] = c.game;
    section.timePerLevel[7] = c.seconds;
    const Loaded<LevelData> loaded = LoadSectionLevel(file, section, 7);
    if (!c.refusal) {
      EXPECT_TRUE(loaded) << loaded.error;
    } else {
      EXPECT_FALSE(loaded);
      EXPECT_NE(loaded.error.find(c.refusal), std::string::npos) << loaded.error;
      // The message starts with the full path, not the bare file name.
      EXPECT_EQ(loaded.error.rfind(file.string(), 0), 0u) << "names the file";
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gh
