/*
 * Checks the conversion of the save record to and from its binary form, and its JSON view. Named
 * scenarios supply the records, and the stored files supply the bytes that encoding must reproduce
 * and decoding must read back. Tests of the layout parse the encoded bytes into a Document and
 * follow its object indexes from the root. Tests of refusal go the other way: they parse a valid
 * save, change the document, write it out again and expect the decoder to report the fault. A
 * sweep over cut and altered bytes then checks that decoding fails only with a DecodeError.
 */
#include "progress/data_holder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/nrbf.h"
#include "tests/progress/save_scenarios.h"

namespace gh {
namespace {

using nrbf::Document;
using nrbf::Object;
using nrbf::ObjectKind;

// A file that cannot be opened gives an empty vector and no error, so the byte comparison and the
// truncation sweep first assert that they got something. Binary mode keeps line-end bytes as they
// are.
std::vector<uint8_t> ReadData(const std::string& name) {
  std::ifstream in(std::string(GRIDHAVEN_TEST_DATA) + "/progress/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  return {text.begin(), text.end()};
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. A misspelt name throws and fails the test instead of comparing with a default
// record.
const testing::SaveScenario& Scenario(const std::string& name) {
  static const std::vector<testing::SaveScenario> all = testing::SaveScenarios();
  for (const auto& s : all)
    if (s.name == name) return s;
  throw std::runtime_error("no scenario " + name);
}

// Follows a member that refers to another object. The member must exist and hold an object index.
// The result points into the document and is valid only as long as the document is left in place.
const Object& MemberObject(const Document& doc, const Object& o, std::string_view name) {
  return doc.At(doc.Member(o, name)->object);
}

// The files in tests/data/progress were written by Mono's binary formatter from these records.
TEST(DataHolderTest, EncodesByteForByteWhatTheFormatterWrites) {
  // first-win and partly-played mix sections with stars and without: the dictionary layout of
  // the first section is the one a later section's record reuses, never a layout seen since.
  for (const char* name : {"first-run", "full", "first-win", "partly-played", "empty-first"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> ours = EncodeDataHolder(Scenario(name).holder, SaveFormat{});
    std::vector<uint8_t> theirs = ReadData(std::string("mono-") + name + ".s");
    ASSERT_FALSE(theirs.empty());
    // Counts the leading bytes that agree, so a failure names the offset where the two part. If
    // our output had the same start and three bytes more, this count would still equal the file's
    // size, and only the size check after it would fail.
    size_t at = 0;
    while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at]) ++at;
    EXPECT_EQ(at, theirs.size()) << "first difference at offset " << at;
    EXPECT_EQ(ours.size(), theirs.size());
  }
}

TEST(DataHolderTest, ReadsWhatTheFormatterWrote) {
  // The one-section and partly-played-cleared files are only read, never compared byte for byte.
  // An empty map in the record does not tell whether it was once filled, so encoding it cannot
  // bring back the HashSize of 3 that the file holds.
  for (const char* name : {"first-run", "full", "one-section", "first-win", "partly-played", "partly-played-cleared"}) {
    SCOPED_TRACE(name);
    DataHolder read = DecodeDataHolder(ReadData(std::string("mono-") + name + ".s"));
    EXPECT_EQ(read, Scenario(name).holder);
  }
  // one-section's isSectionOpen was filled and cleared, so Mono wrote it with HashSize 3 and an
  // empty KeyValuePairs array rather than without the member.
  Document doc = nrbf::Read(ReadData("mono-one-section.s"));
  const Object& open = MemberObject(doc, doc.At(doc.root), "isSectionOpen");
  EXPECT_EQ(doc.Member(open, "HashSize")->AsInt32(), 3);
  EXPECT_TRUE(MemberObject(doc, open, "KeyValuePairs").values.empty());
  // So were partly-played-cleared's gifts and the level map of Garden.
  doc = nrbf::Read(ReadData("mono-partly-played-cleared.s"));
  // The document has been replaced, so lookups start again from its root; the reference named open
  // belonged to the former one.
  const Object& gift = MemberObject(doc, doc.At(doc.root), "gift");
  EXPECT_TRUE(MemberObject(doc, gift, "KeyValuePairs").values.empty());
}

TEST(DataHolderTest, EveryMemberSurvivesARoundTrip) {
  DataHolder h = Scenario("full").holder;
  h.inviteCounter = 1;  // never changed by the game, but the record keeps whatever it holds
  h.likeCounter = -2;
  h.supportCounter = 3;
  h.levelStars[LevelType::Mining] = {};  // a section without a won level keeps its empty map
  EXPECT_EQ(DecodeDataHolder(EncodeDataHolder(h)), h);
  // A default record has every dictionary empty, which takes the layout without KeyValuePairs
  // through both directions.
  DataHolder empty;
  EXPECT_EQ(DecodeDataHolder(EncodeDataHolder(empty)), empty);
}

TEST(DataHolderTest, LayoutIsTheFormattersDictionaryAndEnumForm) {
  // Differs from the default library name, so a place that ignored the format passed in would show
  // up in the checks of type names and libraries below.
  const std::string lib = "Other, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null";
  DataHolder h = Scenario("first-run").holder;
  // Clearing the map leaves no trace in the record, so it is encoded like one that was never
  // filled, as checked further down.
  h.achievementUnlocked.clear();
  Document doc = nrbf::Read(EncodeDataHolder(h, SaveFormat{lib}));
  const Object& root = doc.At(doc.root);
  const nrbf::ClassLayout& layout = doc.LayoutOf(root);
  EXPECT_EQ(layout.name, "DataHolder");
  EXPECT_EQ(doc.LibraryOf(root), lib);
  // Stops the test on a wrong count, since the loop below indexes the member names up to 16.
  ASSERT_EQ(layout.memberNames.size(), 17u);
  for (size_t i = 0; i < 17; ++i) EXPECT_EQ(layout.memberNames[i], kDataHolderMembers[i]);
  // Times are stored in place as primitive values, not as references to separate objects.
  EXPECT_EQ(layout.memberTypes[13], nrbf::MemberType::Primitive(nrbf::PrimitiveType::TimeSpan));
  EXPECT_EQ(layout.memberTypes[16], nrbf::MemberType::Primitive(nrbf::PrimitiveType::DateTime));
  // The two type arguments name different assemblies: the enum belongs to the game's library, the
  // integer to mscorlib.
  EXPECT_EQ(layout.memberTypes[0].className,
            "System.Collections.Generic.Dictionary`2[[LevelType, " + lib +
                "],[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]");

  // A filled dictionary: Version, Comparer, HashSize, KeyValuePairs of KeyValuePair structs whose
  // keys are LevelType enum records with value__.
  const Object& maxOpen = MemberObject(doc, root, "maxLevelOpen");
  EXPECT_EQ(doc.LayoutOf(maxOpen).memberNames, (std::vector<std::string>{"Version", "Comparer", "HashSize", "KeyValuePairs"}));
  const Object& pairs = MemberObject(doc, maxOpen, "KeyValuePairs");
  ASSERT_EQ(pairs.values.size(), 5u);
  // The third pair is expected to hold the key with value 2, so this also checks that pairs are
  // written in the order of the enum values.
  const Object& pair = doc.At(pairs.values[2].object);
  EXPECT_TRUE(pair.valueType);
  const Object& key = MemberObject(doc, pair, "key");
  EXPECT_EQ(doc.LayoutOf(key).name, "LevelType");
  EXPECT_EQ(doc.LibraryOf(key), lib);
  EXPECT_EQ(doc.Member(key, "value__")->AsInt32(), 2);

  // A dictionary never filled has no KeyValuePairs member at all.
  const Object& unlocked = MemberObject(doc, root, "achievementUnlocked");
  EXPECT_EQ(doc.LayoutOf(unlocked).memberNames, (std::vector<std::string>{"Version", "Comparer", "HashSize"}));
  EXPECT_EQ(doc.Member(unlocked, "HashSize")->AsInt32(), 0);

  // One comparer object per key type, shared like the runtime's default comparers.
  const Object& comparer = MemberObject(doc, maxOpen, "Comparer");
  EXPECT_EQ(doc.LayoutOf(comparer).name, "System.Collections.Generic.EnumEqualityComparer`1[[LevelType, " + lib + "]]");
  // Compares addresses, not contents: the dictionaries must refer to one and the same comparer
  // object, because equal copies would change the object count and the bytes.
  for (const char* member : {"isSectionOpen", "achievementUnlocked", "levelStars"})
    EXPECT_EQ(&MemberObject(doc, MemberObject(doc, root, member), "Comparer"), &comparer) << member;
  const Object& gift = MemberObject(doc, root, "gift");
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the assembly details after it open.
  EXPECT_EQ(doc.LayoutOf(MemberObject(doc, gift, "Comparer")).name.rfind(
                "System.Collections.Generic.GenericEqualityComparer`1[[System.String, mscorlib", 0),
            0u);
}

TEST(DataHolderTest, HashSizeFollowsTheDictionaryGrowth) {
  // The size grows when an insertion finds the table full: it doubles and goes up to the next
  // prime in the runtime's table. Three entries fit in 3; the fourth makes 6, then 7; the eighth
  // makes 14, then 17; the eighteenth makes 34, then 37. Forty entries need 89 and ninety need
  // 197.
  const std::pair<int, int> cases[] = {{1, 3}, {3, 3}, {4, 7}, {7, 7}, {8, 17}, {17, 17}, {18, 37}, {40, 89}, {90, 197}};
  for (auto [count, hashSize] : cases) {
    DataHolder h;
    for (int level = 0; level < count; ++level) h.levelStars[LevelType::Garden][level] = 3;
    Document doc = nrbf::Read(EncodeDataHolder(h));
    const Object& outer = MemberObject(doc, doc.At(doc.root), "levelStars");
    // Steps from the first pair of the outer dictionary to its value, which is the level map of
    // the only section filled here.
    const Object& inner = doc.At(doc.Member(doc.At(MemberObject(doc, outer, "KeyValuePairs").values[0].object), "value")->object);
    EXPECT_EQ(doc.Member(inner, "HashSize")->AsInt32(), hashSize) << count;
    // The version counts the insertions, so a map with 40 levels carries version 40 beside its
    // HashSize of 89.
    EXPECT_EQ(doc.Member(inner, "Version")->AsInt32(), count);
    EXPECT_EQ(doc.LayoutOf(MemberObject(doc, inner, "Comparer")).name.rfind(
                  "System.Collections.Generic.GenericEqualityComparer`1[[System.Int32, mscorlib", 0),
              0u);
  }
}

// Rewrites a valid save with one change made to its document.
std::vector<uint8_t> Mutated(const std::function<void(Document&)>& change) {
  // The full scenario has pairs in the dictionaries that the changes reach into, so an index such
  // as 1 finds an entry to damage.
  Document doc = nrbf::Read(EncodeDataHolder(Scenario("full").holder));
  change(doc);
  return nrbf::Write(doc);
}

// The lookup is const, but the document passed in is not, so casting the const away is legal.
// Writing through the pointer changes the document in place.
nrbf::Value* MemberOf(Document& doc, nrbf::ObjectIndex object, std::string_view name) {
  return const_cast<nrbf::Value*>(doc.Member(doc.objects[object], name));
}

// Goes from the root to the dictionary, to its pair array and to the entry at the given position
// in stored order. It returns an index, which MemberOf takes directly for the next step.
nrbf::ObjectIndex Pair(Document& doc, std::string_view dictionary, size_t index) {
  nrbf::ObjectIndex dict = MemberOf(doc, doc.root, dictionary)->object;
  return doc.objects[MemberOf(doc, dict, "KeyValuePairs")->object].values[index].object;
}

TEST(DataHolderTest, ReaderTakesTheOtherDefaultComparerAndAnyLibraryName) {
  std::vector<uint8_t> bytes = Mutated([](Document& doc) {
    for (nrbf::ClassLayout& l : doc.layouts) {
      std::string& n = l.name;
      // The prefix "System.Collections.Generic." is 27 characters long, so this swaps the four
      // letters "Enum" for "Object" and leaves the type argument as it was.
      if (n.rfind("System.Collections.Generic.EnumEqualityComparer`1", 0) == 0) n.replace(27, 4, "Object");
    }
    doc.libraries[0].name = "Renamed.Game, Version=7.1.0.0, Culture=neutral, PublicKeyToken=0123456789abcdef";
  });
  EXPECT_EQ(DecodeDataHolder(bytes), Scenario("full").holder);
}

TEST(DataHolderTest, RefusesRecordsThatAreNoGameSave) {
  struct Case {
    const char* name;
    std::function<void(Document&)> change;
    const char* fault;
  };
  // Each change damages one thing and names the complaint it must cause. In the duplicate case the
  // second key of isSectionOpen becomes 0, the value that the first key already has, so the reader
  // has to notice the repeat and not overwrite the first entry.
  const Case cases[] = {
      {"unknown section",
       [](Document& d) { MemberOf(d, MemberOf(d, Pair(d, "maxLevelOpen", 1), "key")->object, "value__")->bits = 9; },
       "unknown LevelType value 9"},
      {"duplicate section",
       [](Document& d) { MemberOf(d, MemberOf(d, Pair(d, "isSectionOpen", 1), "key")->object, "value__")->bits = 0; },
       "duplicate key Building in isSectionOpen"},
      {"pairs missing", [](Document& d) { *MemberOf(d, MemberOf(d, d.root, "gift")->object, "KeyValuePairs") = nrbf::Value::Null(); },
       "gift has a HashSize of 7 but no KeyValuePairs"},
      {"null dictionary", [](Document& d) { *MemberOf(d, d.root, "levelStars") = nrbf::Value::Null(); }, "levelStars is null"},
      {"wrong member type",
       [](Document& d) {
         // The declared type and the value are changed together, so the document stays consistent
         // and can be written. The refusal then comes from the record reader, which wants an
         // Int32, and not from a broken stream.
         d.layouts[d.objects[d.root].layout].memberTypes[5] = nrbf::MemberType::Primitive(nrbf::PrimitiveType::Int64);
         *MemberOf(d, d.root, "hearts") = nrbf::Value::Int64(5);
       },
       "hearts is not an Int32"},
      {"missing member", [](Document& d) { d.layouts[d.objects[d.root].layout].memberNames[6] = "scores"; },
       "DataHolder has no member score"},
      {"another class", [](Document& d) { d.layouts[d.objects[d.root].layout].name = "Inventory"; },
       "the root object is not a DataHolder"},
      {"unknown comparer",
       [](Document& d) { d.layouts[d.objects[MemberOf(d, MemberOf(d, d.root, "gift")->object, "Comparer")->object].layout].name = "System.OrdinalIgnoreCaseComparer"; },
       "gift uses the unsupported comparer System.OrdinalIgnoreCaseComparer"},
      {"a key of the wrong kind", [](Document& d) { *MemberOf(d, Pair(d, "gift", 0), "key") = nrbf::Value::Int32(4); },
       "a primitive where a string was expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = Mutated(c.change);
    try {
      DecodeDataHolder(bytes);
      ADD_FAILURE() << "accepted";
    } catch (const nrbf::DecodeError& e) {
      // Only part of the message is compared, and the offset must lie strictly inside the file.
      // Any other exception type would leave the loop and fail the test.
      EXPECT_NE(e.fault().find(c.fault), std::string::npos) << e.what();
      EXPECT_GT(e.offset(), 0u);
      EXPECT_LT(e.offset(), bytes.size());
    }
  }
}

// A file cut short anywhere, or with any one byte changed, is either still a complete record or
// a DecodeError naming an offset inside the file; nothing else may come out of the decoder.
TEST(DataHolderTest, EveryTruncationAndByteChangeOfARealFileIsHandled) {
  const std::vector<uint8_t> file = ReadData("mono-first-run.s");
  ASSERT_FALSE(file.empty());
  for (size_t cut = 0; cut < file.size(); ++cut) {
    try {
      // Cuts run from no bytes at all to all but the last one, and each must be refused: a shorter
      // prefix never counts as a complete record.
      DecodeDataHolder(std::span(file.data(), cut));
      ADD_FAILURE() << "a file cut at " << cut << " decoded";
    } catch (const nrbf::DecodeError& e) {
      // The offset may equal the cut, because running out of input is noticed just past the last
      // byte.
      ASSERT_LE(e.offset(), cut);
    }
  }
  size_t stillDecoded = 0;
  for (size_t at = 0; at < file.size(); ++at) {
    // The masks flip all bits, the lowest and the highest. A byte of 0x05 becomes 0xFA, 0x04 and
    // 0x85, so both small steps and large jumps in lengths, indexes and type codes are tried.
    for (uint8_t mask : {uint8_t{0xFF}, uint8_t{0x01}, uint8_t{0x80}}) {
      std::vector<uint8_t> changed = file;
      changed[at] ^= mask;
      try {
        DecodeDataHolder(changed);
        // A change inside a plain value can still give a valid record. Such cases are only
        // counted, and their contents are not checked.
        ++stillDecoded;
      } catch (const nrbf::DecodeError& e) {
        ASSERT_LE(e.offset(), changed.size());
      }
    }
  }
  EXPECT_GT(stillDecoded, 0u);  // changed values that are still valid records exist
}

TEST(DataHolderTest, JsonShowsEveryMemberByName) {
  nlohmann::ordered_json j = DataHolderToJson(Scenario("full").holder);
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  // The ordered JSON type keeps insertion order, so this compares the order of the members as well
  // as their names.
  EXPECT_EQ(keys, std::vector<std::string>(kDataHolderMembers.begin(), kDataHolderMembers.end()));
  EXPECT_EQ(j["maxLevelOpen"]["Garden"], 39);
  EXPECT_EQ(j["isSectionOpen"]["Science"], true);
  // The scenario's star formula worked out for level 39: 43 % 3 is 1, so the level has 2 stars.
  // Level numbers become string keys, as JSON requires.
  EXPECT_EQ(j["levelStars"]["Science"]["39"], 1 + (39 + 4) % 3);
  EXPECT_EQ(j["levelStars"]["Science"].size(), 40u);
  EXPECT_EQ(j["gift"]["подарок"], true);
  EXPECT_EQ(j["gift"][""], false);
  EXPECT_EQ(j["regenHeartsTimer"], -123456789);
  EXPECT_EQ(j["hearts"], 2147483647);
  // The tick count is too large for a double to hold exactly: near this value doubles are 128
  // apart. The final 1 survives only if the number stays an integer all the way.
  EXPECT_EQ(j["shopAccess"], (nlohmann::ordered_json{{"ticks", 637000000000000001}, {"kind", "Utc"}}));
  EXPECT_EQ(j["moreStepAndTimeAccess"]["kind"], "Unspecified");
  EXPECT_EQ(j["lastSaveTime"]["kind"], "Local");
  // An empty map must appear as an empty object and not as null.
  EXPECT_EQ(DataHolderToJson(DataHolder{})["levelStars"], nlohmann::ordered_json::object());
}

TEST(DataHolderTest, TheLibraryNameSettingDefaultsToTheGamesAssembly) {
  // The reader accepts any library name, so a round trip would not notice a changed default; it is
  // pinned here.
  EXPECT_EQ(CurrentSaveFormat().libraryName, "Gridhaven, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
}

}  // namespace
}  // namespace gh
