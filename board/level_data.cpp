/*
 * Turns level and catalogue JSON into checked structures and back into text. Loading runs in
 * stages: the file is read whole, parsed into a JSON tree, built into a structure by readers that
 * throw FieldError at the first unfit value, then handed to a validator that checks the values
 * against each other. ParseWith joins these stages and turns a FieldError into a Loaded that
 * carries an error text. LoadSectionLevel goes further and holds a level against its catalogue
 * section. The writers emit the same keys the readers look up, so a change of format has to be
 * made on both sides.
 */
#include "board/level_data.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/files.h"

namespace gh {

namespace {

using nlohmann::json;

// A parse failure with the path of the offending value ("tiles[3].angle").
struct FieldError {
  // Holds no source name; ParseWith puts that in front. With the source "Garden4.json",
  // "tiles[3].angle is missing" becomes "Garden4.json: tiles[3].angle is missing".
  std::string what;
};

// The result refers into the parsed tree, so the tree must outlive it. `where` is empty at the top
// level and otherwise ends in its own dot, because the name is made by plain joining: "tiles[3]."
// and "angle". A key that is present with the value null counts as found and is left to the
// caller's type check.
const json& Member(const json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) throw FieldError{fmt::format("{}{} is missing", where, key)};
  return *it;
}

int32_t ReadInt(const json& v, const std::string& name) {
  if (v.is_number_integer()) {
    const auto x = v.get<int64_t>();
    if (x >= std::numeric_limits<int32_t>::min() && x <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(x);
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    // The range is tested before the cast because converting a double that does not fit an int32_t
    // is undefined. 90.0 is taken as 90, while 90.5 falls through to the throw.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 2147483647.0) return static_cast<int32_t>(d);
  }
  throw FieldError{fmt::format("{} must be a 32-bit whole number", name)};
}

float ReadFloat(const json& v, const std::string& name) {
  if (v.is_number()) {
    const double d = v.get<double>();
    // Judged as a double before narrowing, since a value beyond float's range has no defined
    // conversion: 1e39 is refused, while 0.1 becomes the nearest float.
    if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
  }
  throw FieldError{fmt::format("{} must be a finite number", name)};
}

bool ReadBool(const json& v, const std::string& name) {
  if (!v.is_boolean()) throw FieldError{fmt::format("{} must be true or false", name)};
  return v.get<bool>();
}

const json& ReadArray(const json& v, const std::string& name) {
  if (!v.is_array()) throw FieldError{fmt::format("{} must be an array", name)};
  return v;
}

// One bad element fails the whole list, and the error names it by index, as in "RightRotation[7]".
std::vector<float> ReadFloatList(const json& v, const std::string& name) {
  std::vector<float> out;
  const json& a = ReadArray(v, name);
  out.reserve(a.size());
  for (size_t i = 0; i < a.size(); ++i) out.push_back(ReadFloat(a[i], fmt::format("{}[{}]", name, i)));
  return out;
}

LevelType ReadLevelType(const json& v, const std::string& name) {
  // The string test has to come first: get_ref throws the library's own type error for any other
  // kind of value, and the message that lists the allowed names would be lost.
  if (v.is_string())
    if (auto t = LevelTypeFromName(v.get_ref<const std::string&>())) return *t;
  throw FieldError{fmt::format("{} must be one of Building, Garden, Mining, Factory, Science", name)};
}

GameType ReadGameType(const json& v, const std::string& name) {
  if (v.is_string())
    if (auto t = GameTypeFromName(v.get_ref<const std::string&>())) return *t;
  throw FieldError{fmt::format("{} must be one of Relax, Time, Step, TimeAndStep", name)};
}

// The returned optional holds the problem, so nullopt means success. `out` is filled only then;
// when an error is returned it keeps what it had.
std::optional<std::string> ReadFileText(const std::filesystem::path& path, std::string& out) {
  // Without blocking and regular files only (a pipe or a device under the name is refused, not
  // waited on), and no larger than any level or catalogue could be.
  try {
    std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path, kMaxLevelFileBytes);
    if (!bytes) return fmt::format("{}: cannot be opened (no such file)", path.string());
    out.assign(bytes->begin(), bytes->end());
  } catch (const std::system_error& e) {
    // Singled out so that the message can name the limit; other codes are reported with the
    // system's own text.
    if (e.code().value() == EFBIG)
      return fmt::format("{}: larger than {} bytes, which no level file is", path.string(), kMaxLevelFileBytes);
    return fmt::format("{}: cannot be read: {}", path.string(), e.what());
  }
  return std::nullopt;
}

// Writes a float as a whole number when it is one, so angles read "90" rather than "90.0".
std::string NumberText(float f) {
  // The 1e9 bound keeps the cast to int64_t in range. Other values go through the JSON library as
  // doubles, so 0.5f gives 0.5 but 0.1f gives 0.10000000149011612, which reads back as the same
  // float. NaN and infinity come out as null, which ReadFloat refuses.
  if (std::isfinite(f) && f == std::floor(f) && std::fabs(f) < 1e9f) return fmt::format("{}", static_cast<int64_t>(f));
  return json(f).dump();
}

std::string JoinFloats(const std::vector<float>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    // The separator goes before every entry but the first, so an empty list gives "[]".
    if (i) out += ", ";
    out += NumberText(values[i]);
  }
  return out + "]";
}

// Checks each value by itself; whether the values fit together is left to ValidateLevel. Keys that
// are not looked up here are ignored, and the first bad value throws, so a half-filled level does
// not get out.
LevelData LevelFromJson(const json& root) {
  if (!root.is_object()) throw FieldError{"the level must be a JSON object"};
  LevelData level;
  level.levelType = ReadLevelType(Member(root, "levelType", ""), "levelType");
  level.levelNumber = ReadInt(Member(root, "levelNumber", ""), "levelNumber");
  level.maxRow = ReadInt(Member(root, "maxRow", ""), "maxRow");
  level.maxColumn = ReadInt(Member(root, "maxColumn", ""), "maxColumn");
  level.stepForLevel = ReadInt(Member(root, "stepForLevel", ""), "stepForLevel");
  level.RightRotation = ReadFloatList(Member(root, "RightRotation", ""), "RightRotation");
  const json& tiles = ReadArray(Member(root, "tiles", ""), "tiles");
  level.tiles.reserve(tiles.size());
  for (size_t i = 0; i < tiles.size(); ++i) {
    const std::string where = fmt::format("tiles[{}].", i);
    const json& t = tiles[i];
    if (!t.is_object()) throw FieldError{fmt::format("tiles[{}] must be an object", i)};
    LevelTileData tile;
    tile.indexRow = ReadInt(Member(t, "indexRow", where), where + "indexRow");
    tile.indexColumn = ReadInt(Member(t, "indexColumn", where), where + "indexColumn");
    tile.type = ReadInt(Member(t, "type", where), where + "type");
    // The length must be known to be four before the loop below, because indexing a const JSON
    // array past its end is undefined.
    const json& sides = Member(t, "pathSide", where);
    if (!sides.is_array() || sides.size() != 4)
      throw FieldError{fmt::format("{}pathSide must be an array of 4 booleans", where)};
    for (size_t j = 0; j < 4; ++j) tile.pathSide[j] = ReadBool(sides[j], fmt::format("{}pathSide[{}]", where, j));
    tile.angle = ReadInt(Member(t, "angle", where), where + "angle");
    tile.IsNet = ReadBool(Member(t, "IsNet", where), where + "IsNet");
    level.tiles.push_back(tile);
  }
  // wraps, learnLevel and speedRotation may be absent, and the field then stays as LevelData sets
  // it up. A key that is present with null is not absent: it fails its type check and the level is
  // refused.
  if (auto it = root.find("wraps"); it != root.end()) level.wraps = ReadBool(*it, "wraps");
  if (auto it = root.find("learnLevel"); it != root.end()) {
    const json& learn = *it;
    if (!learn.is_object()) throw FieldError{"learnLevel must be an object"};
    LearnLevelData data;
    // Once learnLevel is present, both of its lists are required. Their lengths are compared
    // later, in ValidateLevel.
    const json& cells = ReadArray(Member(learn, "tiles", "learnLevel."), "learnLevel.tiles");
    for (size_t i = 0; i < cells.size(); ++i) {
      const std::string name = fmt::format("learnLevel.tiles[{}]", i);
      if (!cells[i].is_array() || cells[i].size() != 2)
        throw FieldError{fmt::format("{} must be a [row, column] pair", name)};
      // Row first, then column, the order in which ValidateLevel unpacks the pair and LevelToJson
      // writes it.
      data.tiles.push_back({ReadInt(cells[i][0], name + "[0]"), ReadInt(cells[i][1], name + "[1]")});
    }
    data.rightRotation =
        ReadFloatList(Member(learn, "rightRotation", "learnLevel."), "learnLevel.rightRotation");
    level.learnLevel = std::move(data);
  }
  if (auto it = root.find("speedRotation"); it != root.end()) level.speedRotation = ReadFloat(*it, "speedRotation");
  return level;
}

// Keeps the sections in file order and the lists at whatever length they have; ValidateCatalogue
// then insists on the order and on one entry per level.
Catalogue CatalogueFromJson(const json& root) {
  if (!root.is_object()) throw FieldError{"the catalogue must be a JSON object"};
  const json& sections = ReadArray(Member(root, "sections", ""), "sections");
  Catalogue catalogue;
  for (size_t i = 0; i < sections.size(); ++i) {
    const std::string where = fmt::format("sections[{}].", i);
    const json& s = sections[i];
    if (!s.is_object()) throw FieldError{fmt::format("sections[{}] must be an object", i)};
    LevelController c;
    c.levelType = ReadLevelType(Member(s, "levelType", where), where + "levelType");
    c.maxLevel = ReadInt(Member(s, "maxLevel", where), where + "maxLevel");
    const json& games = ReadArray(Member(s, "gameTypesPerLevel", where), where + "gameTypesPerLevel");
    for (size_t j = 0; j < games.size(); ++j)
      c.gameTypesPerLevel.push_back(ReadGameType(games[j], fmt::format("{}gameTypesPerLevel[{}]", where, j)));
    const json& times = ReadArray(Member(s, "timePerLevel", where), where + "timePerLevel");
    for (size_t j = 0; j < times.size(); ++j)
      c.timePerLevel.push_back(ReadInt(times[j], fmt::format("{}timePerLevel[{}]", where, j)));
    catalogue.sections.push_back(std::move(c));
  }
  return catalogue;
}

// Runs parse, build and validate in turn and stops at the first that fails. The value is stored
// only after validate finds no problem, so callers never receive one that failed a check. `source`
// serves only as the start of the error text.
template <typename T, typename Build, typename Validate>
Loaded<T> ParseWith(std::string_view text, std::string_view source, Build build, Validate validate) {
  Loaded<T> result;
  // nullptr means no parser callback, and false turns exceptions off, so broken text gives a
  // discarded value instead of a throw.
  json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) {
    // Parse again with exceptions to learn where the text breaks.
    try {
      json again = json::parse(text.begin(), text.end());
      (void)again;
      // Reached only if the second parse accepts what the first refused; it keeps the error from
      // staying empty.
      result.error = fmt::format("{}: not valid JSON", source);
    } catch (const json::parse_error& e) {
      result.error = fmt::format("{}: not valid JSON (byte {})", source, e.byte);
    } catch (const std::exception& e) {  // out_of_range for a number no double holds (1e400)
      result.error = fmt::format("{}: not valid JSON ({})", source, e.what());
    }
    return result;
  }
  try {
    T value = build(root);
    if (auto problem = validate(value)) {
      result.error = fmt::format("{}: {}", source, *problem);
      return result;
    }
    result.value = std::move(value);
  } catch (const FieldError& e) {
    // FieldError does not derive from std::exception, so the handler below would not catch it;
    // without this one it would escape to the caller.
    result.error = fmt::format("{}: {}", source, e.what);
  } catch (const std::exception& e) {
    result.error = fmt::format("{}: {}", source, e.what());
  }
  return result;
}

}  // namespace

// The pointer leads into `sections` and goes stale when that vector is changed or destroyed.
const LevelController* Catalogue::Find(LevelType t) const {
  for (const auto& s : sections)
    if (s.levelType == t) return &s;
  return nullptr;
}

// maxLevel is a count, not the last number. The per-level lists are indexed from 0, so a maxLevel
// of 20 covers levels 0 to 19. A section that is not there gives nullopt rather than 0.
std::optional<int32_t> Catalogue::LevelCount(LevelType t) const {
  const LevelController* s = Find(t);
  if (!s) return std::nullopt;
  return s->maxLevel;
}

// Joined without a separator: section Garden and number 4 give "Garden4", and LevelFileName makes
// "Garden4.json" of it.
std::string LevelSceneName(LevelId level) { return fmt::format("{}{}", LevelTypeName(level.section), level.number); }

std::string LevelFileName(LevelId level) { return LevelSceneName(level) + ".json"; }

// Searches by the stated position because ValidateLevel does not ask for the tiles in cell order.
// The result is an index into `tiles`, not a cell number, and -1 when no tile sits there.
int FindTile(const LevelData& level, int32_t row, int32_t column) {
  for (size_t i = 0; i < level.tiles.size(); ++i)
    if (level.tiles[i].indexRow == row && level.tiles[i].indexColumn == column) return static_cast<int>(i);
  return -1;
}

// Returns the first problem found, or nullopt for a good level. The order of the tests matters:
// later ones allocate and index with values that earlier ones have bounded.
std::optional<std::string> ValidateLevel(const LevelData& level) {
  // Both are highest indices, not counts: rows run from 0 to maxRow, so 0 still means one row.
  // Hence the >= in the size test, as a maxRow of kMaxBoardSide - 1 already gives kMaxBoardSide
  // rows.
  if (level.maxRow < 0 || level.maxColumn < 0) return "maxRow and maxColumn must not be negative";
  // Well beyond every shipped and generated board, and small enough that a level of that size
  // loads and plays at once.
  if (level.maxRow >= kMaxBoardSide || level.maxColumn >= kMaxBoardSide)
    return fmt::format("the board is larger than {} x {}", kMaxBoardSide, kMaxBoardSide);
  if (level.levelNumber < 0) return "levelNumber must not be negative";
  if (level.stepForLevel < 0) return "stepForLevel must not be negative";
  const size_t cells = static_cast<size_t>(level.CellCount());
  if (level.tiles.size() != cells)
    return fmt::format("{} tiles for a board of {} cells", level.tiles.size(), cells);
  if (level.RightRotation.size() != cells)
    return fmt::format("RightRotation has {} entries for {} cells", level.RightRotation.size(), cells);
  // Holds for each cell the index of the tile that took it, or -1. With as many tiles as cells,
  // none outside the board and no two on one cell, every cell ends up with exactly one tile.
  std::vector<int> seen(cells, -1);
  int sources = 0, robots = 0;
  for (size_t i = 0; i < level.tiles.size(); ++i) {
    const LevelTileData& t = level.tiles[i];
    if (t.indexRow < 0 || t.indexRow > level.maxRow || t.indexColumn < 0 || t.indexColumn > level.maxColumn)
      return fmt::format("tiles[{}] at ({}, {}) lies outside the board", i, t.indexRow, t.indexColumn);
    // Cells are numbered row by row: with 4 columns, (2, 1) is cell 2 * 4 + 1 = 9. The bounds test
    // above must come first, since this number indexes `seen`.
    const size_t cell = static_cast<size_t>(t.indexRow * level.Columns() + t.indexColumn);
    if (seen[cell] >= 0)
      return fmt::format("tiles[{}] and tiles[{}] both sit at ({}, {})", seen[cell], i, t.indexRow, t.indexColumn);
    seen[cell] = static_cast<int>(i);
    if (!IsQuarterAngle(t.angle)) return fmt::format("tiles[{}].angle {} is not 0, 90, 180 or 270", i, t.angle);
    // Relies on the type ids forming one run from kTileBlank to kTileRobot; a new type with an id
    // outside that run would be refused here.
    if (t.type < kTileBlank || t.type > kTileRobot) return fmt::format("tiles[{}].type {} is unknown", i, t.type);
    const SideMask m = ToMask(t.pathSide);
    if (!PatternFitsType(t.type, m))
      return fmt::format("tiles[{}].pathSide does not have the shape of type {}", i, t.type);
    // pathSide and angle overlap in what they say, so they are held against each other: the mask
    // is reduced to its shape, and that shape turned to the stated angle must give the same mask
    // again. A blank tile may state any quarter angle.
    if (t.type != kTileBlank && PatternAtAngle(ShapeOf(m), t.angle) != m)
      return fmt::format("tiles[{}].pathSide is not its shape turned to angle {}", i, t.angle);
    // A source's tile object stays unturned and its target is taken from it, so its rotating
    // part starts unturned as well.
    if (t.type == kTileSource && t.angle != 0)
      return fmt::format("tiles[{}] is a source and must start at angle 0, not {}", i, t.angle);
    // IsNet adds nothing to the type: it must be true on a source and false on every other tile,
    // so code that changes a tile's type has to change both.
    if (t.IsNet != (t.type == kTileSource))
      return fmt::format("tiles[{}].IsNet must be {}", i, t.type == kTileSource ? "true" : "false");
    sources += t.type == kTileSource;
    robots += t.type == kTileRobot;
  }
  for (size_t i = 0; i < cells; ++i) {
    const float a = level.RightRotation[i];
    // Exact comparison works because these four angles have exact float forms. NaN equals none of
    // them, so it is refused as well.
    if (!(a == 0.f || a == 90.f || a == 180.f || a == 270.f))
      return fmt::format("RightRotation[{}] is not 0, 90, 180 or 270", i);
  }
  // At least one of each is required; several sources or several robots are allowed.
  if (sources == 0) return "the level has no source";
  if (robots == 0) return "the level has no robot";
  if (level.learnLevel) {
    const LearnLevelData& learn = *level.learnLevel;
    // Entry i of one list belongs to entry i of the other, so they must be equally long before the
    // loop below reads both with one index. Two empty lists pass.
    if (learn.tiles.size() != learn.rightRotation.size())
      return "learnLevel.tiles and learnLevel.rightRotation differ in length";
    for (size_t i = 0; i < learn.tiles.size(); ++i) {
      const auto [r, c] = learn.tiles[i];
      if (r < 0 || r > level.maxRow || c < 0 || c > level.maxColumn)
        return fmt::format("learnLevel.tiles[{}] lies outside the board", i);
      const float a = learn.rightRotation[i];
      if (!(a == 0.f || a == 90.f || a == 180.f || a == 270.f))
        return fmt::format("learnLevel.rightRotation[{}] is not 0, 90, 180 or 270", i);
    }
  }
  // Written as a negated > so that NaN is refused together with zero and negative values. A level
  // without the key passes.
  if (level.speedRotation && !(*level.speedRotation > 0.f)) return "speedRotation must be above 0";
  return std::nullopt;
}

// The sections must be exactly kAllLevelTypes, in that order. In an accepted catalogue, section i
// is therefore the one for kAllLevelTypes[i], and Find succeeds for each of those types.
std::optional<std::string> ValidateCatalogue(const Catalogue& catalogue) {
  if (catalogue.sections.size() != kAllLevelTypes.size())
    return fmt::format("{} sections instead of {}", catalogue.sections.size(), kAllLevelTypes.size());
  for (size_t i = 0; i < catalogue.sections.size(); ++i) {
    const LevelController& s = catalogue.sections[i];
    if (s.levelType != kAllLevelTypes[i])
      return fmt::format("sections[{}] is {} where {} belongs", i, LevelTypeName(s.levelType),
                         LevelTypeName(kAllLevelTypes[i]));
    // Comes before the casts below, where a negative maxLevel would turn into a huge size_t.
    if (s.maxLevel < 1) return fmt::format("sections[{}].maxLevel must be at least 1", i);
    if (s.gameTypesPerLevel.size() != static_cast<size_t>(s.maxLevel))
      return fmt::format("sections[{}].gameTypesPerLevel has {} entries for {} levels", i,
                         s.gameTypesPerLevel.size(), s.maxLevel);
    if (s.timePerLevel.size() != static_cast<size_t>(s.maxLevel))
      return fmt::format("sections[{}].timePerLevel has {} entries for {} levels", i, s.timePerLevel.size(),
                         s.maxLevel);
    // Zero is allowed here, whatever the game type; LoadSectionLevel refuses it for a level that
    // counts time.
    for (size_t j = 0; j < s.timePerLevel.size(); ++j)
      if (s.timePerLevel[j] < 0) return fmt::format("sections[{}].timePerLevel[{}] is negative", i, j);
  }
  return std::nullopt;
}

Loaded<LevelData> ParseLevel(std::string_view json, std::string_view source) {
  return ParseWith<LevelData>(json, source, LevelFromJson, ValidateLevel);
}

// A read error already begins with the path, so it is passed on unchanged. The same path serves as
// the source name for parse errors.
Loaded<LevelData> LoadLevelFile(const std::filesystem::path& path) {
  std::string text;
  if (auto error = ReadFileText(path, text)) return Loaded<LevelData>{std::nullopt, *error};
  return ParseLevel(text, path.string());
}

// A file that parses can still be the wrong one for its place, so the level is also checked
// against the section that asks for it. The file comes first: its own errors are reported before
// any disagreement with the catalogue.
Loaded<LevelData> LoadSectionLevel(const std::filesystem::path& path, const LevelController& section, int32_t number) {
  Loaded<LevelData> level = LoadLevelFile(path);
  if (!level) return level;
  auto refuse = [&](std::string why) { return Loaded<LevelData>{std::nullopt, fmt::format("{}: {}", path.string(), why)}; };
  const LevelId wanted{section.levelType, number};
  // Compares what the file says of itself with what was asked for: a copy of Garden level 4 loaded
  // as Garden level 5 is refused.
  if (level->Id() != wanted)
    return refuse(
        fmt::format("the file holds {} where {} belongs", LevelSceneName(level->Id()), LevelSceneName(wanted)));
  // The sign is tested before the casts, which would make a huge index of -1. Both lists are
  // measured because this function takes a bare section and does not run ValidateCatalogue on it.
  if (number < 0 || static_cast<size_t>(number) >= section.gameTypesPerLevel.size() ||
      static_cast<size_t>(number) >= section.timePerLevel.size())
    return refuse(fmt::format("the catalogue has no level {} in {}", number, LevelTypeName(section.levelType)));
  const GameType game = section.gameTypesPerLevel[static_cast<size_t>(number)];
  const int32_t seconds = section.timePerLevel[static_cast<size_t>(number)];
  // Applies only where the rules count time; other levels may carry an allowance of 0.
  if (CountsTime(game) && seconds <= 0)
    return refuse(fmt::format("a {} level with a time allowance of {} seconds cannot be played", GameTypeName(game),
                              seconds));
  return level;
}

Loaded<Catalogue> ParseCatalogue(std::string_view json, std::string_view source) {
  return ParseWith<Catalogue>(json, source, CatalogueFromJson, ValidateCatalogue);
}

// Shares ReadFileText with the levels, and with it the limit kMaxLevelFileBytes, so that limit has
// to leave room for the whole catalogue.
Loaded<Catalogue> LoadCatalogueFile(const std::filesystem::path& path) {
  std::string text;
  if (auto error = ReadFileText(path, text)) return Loaded<Catalogue>{std::nullopt, *error};
  return ParseCatalogue(text, path.string());
}

// Put together by hand rather than dumped from a JSON tree, which fixes the order of the keys and
// gives each tile its own line. Nothing is validated here, so an unfit level is written as it
// stands and refused when read back.
std::string LevelToJson(const LevelData& level) {
  std::string out = "{\n";
  out += fmt::format("  \"levelType\": \"{}\",\n", LevelTypeName(level.levelType));
  out += fmt::format("  \"levelNumber\": {},\n", level.levelNumber);
  out += fmt::format("  \"maxRow\": {},\n", level.maxRow);
  out += fmt::format("  \"maxColumn\": {},\n", level.maxColumn);
  out += fmt::format("  \"stepForLevel\": {},\n", level.stepForLevel);
  out += fmt::format("  \"RightRotation\": {},\n", JoinFloats(level.RightRotation));
  out += "  \"tiles\": [\n";
  for (size_t i = 0; i < level.tiles.size(); ++i) {
    const LevelTileData& t = level.tiles[i];
    // Doubled braces are fmt's way to write one literal brace, and bools print as true and false,
    // as JSON wants them. The last tile gets no comma.
    out += fmt::format(
        "    {{\"indexRow\": {}, \"indexColumn\": {}, \"type\": {}, \"pathSide\": [{}, {}, {}, {}], "
        "\"angle\": {}, \"IsNet\": {}}}{}\n",
        t.indexRow, t.indexColumn, t.type, t.pathSide[0], t.pathSide[1], t.pathSide[2], t.pathSide[3], t.angle,
        t.IsNet, i + 1 < level.tiles.size() ? "," : "");
  }
  // Ends without comma or newline: each optional part below brings its own leading comma, so any
  // mix of them, or none, leaves valid JSON.
  out += "  ]";
  if (level.learnLevel) {
    out += ",\n  \"learnLevel\": {\"tiles\": [";
    for (size_t i = 0; i < level.learnLevel->tiles.size(); ++i)
      out += fmt::format("{}[{}, {}]", i ? ", " : "", level.learnLevel->tiles[i][0], level.learnLevel->tiles[i][1]);
    out += fmt::format("], \"rightRotation\": {}}}", JoinFloats(level.learnLevel->rightRotation));
  }
  if (level.speedRotation) out += fmt::format(",\n  \"speedRotation\": {}", NumberText(*level.speedRotation));
  // A false value is left out, so reading the text back then depends on the default in LevelData.
  if (level.wraps) out += ",\n  \"wraps\": true";
  out += "\n}\n";
  return out;
}

// maxLevel is written as stored, not counted from the lists. Code that adds a level must update it
// along with both lists, or ValidateCatalogue refuses the text when it is read back.
std::string CatalogueToJson(const Catalogue& catalogue) {
  std::string out = "{\n  \"sections\": [\n";
  for (size_t i = 0; i < catalogue.sections.size(); ++i) {
    const LevelController& s = catalogue.sections[i];
    std::string games, times;
    for (size_t j = 0; j < s.gameTypesPerLevel.size(); ++j)
      games += fmt::format("{}\"{}\"", j ? ", " : "", GameTypeName(s.gameTypesPerLevel[j]));
    for (size_t j = 0; j < s.timePerLevel.size(); ++j) times += fmt::format("{}{}", j ? ", " : "", s.timePerLevel[j]);
    out += fmt::format(
        "    {{\"levelType\": \"{}\", \"maxLevel\": {},\n     \"gameTypesPerLevel\": [{}],\n"
        "     \"timePerLevel\": [{}]}}{}\n",
        LevelTypeName(s.levelType), s.maxLevel, games, times, i + 1 < catalogue.sections.size() ? "," : "");
  }
  out += "  ]\n}\n";
  return out;
}

}  // namespace gh
