/*
 * Converts a DataHolder to and from the .NET binary record and renders it as JSON. Encoding fills
 * an nrbf::Document with the objects of one record, on top of layouts and comparers that are built
 * once per library name, and nrbf::Write turns it into bytes. Decoding lets nrbf::Read parse the
 * bytes, then walks from the root object by member name, checks the type of what it reads and
 * throws DecodeError at the object in question. Both directions treat a dictionary as an object
 * that refers to an array of key and value pairs.
 */
#include "progress/data_holder.h"

#include <fmt/format.h>

#include <memory>
#include <optional>

#include "platform/nrbf.h"

namespace gh {

using nrbf::BinaryType;
using nrbf::ClassLayout;
using nrbf::DecodeError;
using nrbf::Document;
using nrbf::MemberType;
using nrbf::Object;
using nrbf::ObjectIndex;
using nrbf::ObjectKind;
using nrbf::PrimitiveType;
using nrbf::Value;
using nrbf::ValueKind;

// Position i names the i-th entry of the type list in HolderEncoder's constructor and the i-th
// value pushed in Encode, so a change of order or number has to be made in all three places. The
// decoder looks members up by name and does not depend on the order.
const std::array<std::string_view, 17> kDataHolderMembers = {
    "maxLevelOpen", "isSectionOpen", "achievementUnlocked", "levelStars", "gift",
    "hearts", "score", "tutorial", "intro", "inviteCounter",
    "likeCounter", "supportCounter", "freeHint", "regenHeartsTimer", "shopAccess",
    "moreStepAndTimeAccess", "lastSaveTime"};

bool DataHolder::operator==(const DataHolder& o) const {
  auto same = [](DateTime a, DateTime b) { return a.Ticks() == b.Ticks() && a.Kind() == b.Kind(); };
  return maxLevelOpen == o.maxLevelOpen && isSectionOpen == o.isSectionOpen &&
         achievementUnlocked == o.achievementUnlocked && levelStars == o.levelStars && gift == o.gift &&
         hearts == o.hearts && score == o.score && tutorial == o.tutorial && intro == o.intro &&
         inviteCounter == o.inviteCounter && likeCounter == o.likeCounter && supportCounter == o.supportCounter &&
         freeHint == o.freeHint && regenHeartsTimer == o.regenHeartsTimer && same(shopAccess, o.shopAccess) &&
         same(moreStepAndTimeAccess, o.moreStepAndTimeAccess) && same(lastSaveTime, o.lastSaveTime);
}

SaveFormat& CurrentSaveFormat() {
  // Built on the first call and shared by the whole process; a change made through the reference
  // applies to each later encode that takes the default format. The language guards the
  // construction against concurrent first calls but not later writes, so no thread may change it
  // while another one encodes.
  static SaveFormat format;
  return format;
}

namespace {

constexpr std::string_view kGeneric = "System.Collections.Generic.";

// The bucket count a .NET dictionary has after `count` additions to an empty one: the first
// addition allocates 3 buckets, a full table grows to the smallest listed prime of at least twice
// its count. The formatter writes this as HashSize.
int32_t HashSizeAfterAdds(size_t count) {
  // Has to stay in ascending order, since getPrime takes the first entry that is large enough.
  static constexpr int32_t kPrimes[] = {
      3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353, 431, 521, 631, 761, 919, 1103,
      1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839, 7013, 8419, 10103, 12143, 14591, 17519, 21023, 25229,
      30293, 36353, 43627, 52361, 62851, 75431, 90523, 108631, 130363, 156437, 187751, 225307, 270371, 324449,
      389357, 467237, 560689, 672827, 807403, 968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249,
      3471899, 4166287, 4999559, 5999471, 7199369};
  auto isPrime = [](int64_t n) {
    if (n % 2 == 0) return n == 2;
    for (int64_t d = 3; d * d <= n; d += 2)
      if (n % d == 0) return false;
    return true;
  };
  // Smallest usable size of at least `min`. Doubling full tables gives the chain 3, 7, 17, 37, 89:
  // a full table of 3 asks for 6 and gets 7, a full one of 7 asks for 14 and gets 17.
  auto getPrime = [&](int64_t min) -> int64_t {
    for (int32_t p : kPrimes)
      if (p >= min) return p;
    // Beyond the table the odd numbers from `min` on are tried; `min | 1` turns an even start into
    // the next odd one. The counter is 64 bits wide, so it can pass INT32_MAX without overflow and
    // end the loop.
    for (int64_t i = min | 1; i < INT32_MAX; i += 2)
      if (isPrime(i) && (i - 1) % 101 != 0) return i;
    return min;
  };
  if (count == 0) return 0;
  int64_t size = 3;
  // `i` is the number of entries already present when the next one is added, so the table grows
  // only when a further entry meets a full one. A count of 3 never enters the loop and keeps size
  // 3; a count of 4 meets i = 3 and grows to 7; a count of 7 still has 7, and a count of 8 grows
  // to 17.
  for (size_t i = 3; i < count; ++i)
    if (static_cast<int64_t>(i) == size) size = getPrime(2 * size);
  return static_cast<int32_t>(size);
}

// ---------------------------------------------------------------------------------------------
// Encoding

class HolderEncoder {
 public:
  // Registers what does not depend on the record. The order of the steps follows from what refers
  // to what: the comparers come before the dictionary kinds, because MakeKind reads a comparer's
  // layout name, and the kinds come before the holder layout, which uses their dictName.
  explicit HolderEncoder(const std::string& libraryName) : libraryName_(libraryName) {
    lib_ = doc_.AddLibrary(libraryName);
    const std::string core(nrbf::kCoreLibrary);
    // Type arguments carry their library, so the library name becomes part of the names of the
    // dictionaries, pairs and comparers keyed by LevelType. This is why an encoder serves one
    // library name only.
    const std::string levelType = "[LevelType, " + libraryName + "]";
    const std::string int32 = "[System.Int32, " + core + "]";
    const std::string boolean = "[System.Boolean, " + core + "]";
    const std::string string = "[System.String, " + core + "]";
    const std::string intIntDict = std::string(kGeneric) + "Dictionary`2[" + int32 + "," + int32 + "]";

    levelTypeLayout_ = doc_.AddLayout(ClassLayout{"LevelType", lib_, {"value__"}, {MemberType::Primitive(PrimitiveType::Int32)}});
    const MemberType levelTypeKey = MemberType::Class("LevelType", lib_);
    const MemberType intType = MemberType::Primitive(PrimitiveType::Int32);
    const MemberType boolType = MemberType::Primitive(PrimitiveType::Boolean);

    enumComparer_ = AddComparer("EnumEqualityComparer`1[" + levelType + "]");
    intComparer_ = AddComparer("GenericEqualityComparer`1[" + int32 + "]");
    stringComparer_ = AddComparer("GenericEqualityComparer`1[" + string + "]");

    levelInt_ = MakeKind("[" + levelType + "," + int32 + "]", levelTypeKey, intType, enumComparer_);
    levelBool_ = MakeKind("[" + levelType + "," + boolean + "]", levelTypeKey, boolType, enumComparer_);
    // intIntDict is a bare type name, unlike levelType and int32, which already carry brackets and
    // library; both are therefore added around it here.
    levelDict_ = MakeKind("[" + levelType + ",[" + intIntDict + ", " + core + "]]", levelTypeKey,
                          MemberType::SystemClass(intIntDict), enumComparer_);
    // Used for the inner dictionaries of levelStars, so it does not appear among the holder's
    // member types below.
    intInt_ = MakeKind("[" + int32 + "," + int32 + "]", intType, intType, intComparer_);
    stringBool_ = MakeKind("[" + string + "," + boolean + "]", MemberType::String(), boolType, stringComparer_);

    std::vector<MemberType> types = {
        MemberType::SystemClass(levelInt_.dictName), MemberType::SystemClass(levelBool_.dictName),
        MemberType::SystemClass(levelInt_.dictName), MemberType::SystemClass(levelDict_.dictName),
        MemberType::SystemClass(stringBool_.dictName), intType, intType, boolType, boolType, intType, intType,
        intType, intType, MemberType::Primitive(PrimitiveType::TimeSpan), MemberType::Primitive(PrimitiveType::DateTime),
        MemberType::Primitive(PrimitiveType::DateTime), MemberType::Primitive(PrimitiveType::DateTime)};
    holderLayout_ = doc_.AddLayout(
        ClassLayout{"DataHolder", lib_, std::vector<std::string>(kDataHolderMembers.begin(), kDataHolderMembers.end()),
                    std::move(types)});
    // What is added after this mark belongs to one record. The comparers lie before it, so the
    // indices kept in the DictKinds stay valid from one Encode to the next.
    baseObjects_ = doc_.objects.size();
  }

  const std::string& libraryName() const { return libraryName_; }

  // The layouts and comparers stay; the objects of the previous record go.
  void Encode(const DataHolder& h, std::vector<uint8_t>& out) {
    // Done at the start and not at the end, so that objects left behind by an Encode that threw
    // are cleared as well.
    doc_.objects.resize(baseObjects_);
    size_t stars = 0;
    for (const auto& [type, levels] : h.levelStars) stars += levels.size();
    // An upper estimate that spares reallocations; it has no influence on the result. An entry of
    // levelStars takes up to four objects (key, pair, inner dictionary, inner array), an entry of
    // the other section maps two, a gift two (string and pair) and a star count one pair. The 16
    // covers the root and the five outer dictionaries with their arrays, 11 objects together.
    doc_.objects.reserve(baseObjects_ + 16 + 3 * (h.maxLevelOpen.size() + h.isSectionOpen.size() +
                                                  h.achievementUnlocked.size() + h.levelStars.size()) +
                         2 * (h.levelStars.size() + h.gift.size()) + stars);
    // Each value is built before the object that refers to it: keys and pairs, then arrays, then
    // dictionaries, and the root last. A Ref can therefore always name an index that already
    // exists.
    std::vector<Value> members;
    members.reserve(17);
    members.push_back(LevelMap(levelInt_, h.maxLevelOpen, [](int32_t v) { return Value::Int32(v); }));
    members.push_back(LevelMap(levelBool_, h.isSectionOpen, [](bool v) { return Value::Bool(v); }));
    members.push_back(LevelMap(levelInt_, h.achievementUnlocked, [](int32_t v) { return Value::Int32(v); }));
    // The value of a section is itself a dictionary, so the callback adds that one first and
    // returns a reference to it. A section with stars {1: 3, 2: 2} gets an inner dictionary of two
    // pairs; a section without stars gets the layout without KeyValuePairs.
    members.push_back(LevelMap(levelDict_, h.levelStars, [this](const std::map<int32_t, int32_t>& stars) {
      std::vector<std::pair<Value, Value>> entries;
      entries.reserve(stars.size());
      for (const auto& [level, count] : stars) entries.emplace_back(Value::Int32(level), Value::Int32(count));
      return AddDictionary(intInt_, std::move(entries));
    }));
    {
      std::vector<std::pair<Value, Value>> entries;
      // A text key is an object of its own that the pair refers to, while the integer keys of
      // levelStars sit in the pair directly.
      for (const auto& [key, value] : h.gift) entries.emplace_back(Value::Ref(doc_.AddString(key)), Value::Bool(value));
      members.push_back(AddDictionary(stringBool_, std::move(entries)));
    }
    members.push_back(Value::Int32(h.hearts));
    members.push_back(Value::Int32(h.score));
    members.push_back(Value::Bool(h.tutorial));
    members.push_back(Value::Bool(h.intro));
    members.push_back(Value::Int32(h.inviteCounter));
    members.push_back(Value::Int32(h.likeCounter));
    members.push_back(Value::Int32(h.supportCounter));
    members.push_back(Value::Int32(h.freeHint));
    members.push_back(Value::Span(h.regenHeartsTimer));
    members.push_back(Value::Date(h.shopAccess));
    members.push_back(Value::Date(h.moreStepAndTimeAccess));
    members.push_back(Value::Date(h.lastSaveTime));
    doc_.root = doc_.AddClass(holderLayout_, std::move(members));
    nrbf::Write(doc_, out);
  }

 private:
  // What is needed to write dictionaries with one combination of key and value type. `full` and
  // `empty` are layouts with the same class name; there are two because a layout fixes its member
  // list and an empty dictionary has no KeyValuePairs member.
  struct DictKind {
    std::string dictName;
    uint32_t full = 0;   // layout with KeyValuePairs
    uint32_t empty = 0;  // layout of a dictionary that never held an entry
    uint32_t pair = 0;   // KeyValuePair layout
    MemberType pairArray;
    ObjectIndex comparer = 0;
  };

  ObjectIndex AddComparer(const std::string& name) {
    // One comparer object per key type, shared by every dictionary of that key type, as the
    // runtime's default comparers are singletons; the formatter writes it once.
    uint32_t layout = doc_.AddLayout(ClassLayout{std::string(kGeneric) + name, nrbf::kNoLibrary, {}, {}});
    return doc_.AddClass(layout, {});
  }

  // `args` is the complete bracketed list of type arguments and is put unchanged behind the
  // dictionary and the pair name. `comparer` must already be an object of doc_, since its layout
  // is looked up here.
  DictKind MakeKind(const std::string& args, const MemberType& key, const MemberType& value, ObjectIndex comparer) {
    DictKind k;
    k.dictName = std::string(kGeneric) + "Dictionary`2" + args;
    const std::string pairName = std::string(kGeneric) + "KeyValuePair`2" + args;
    // Read back from the comparer's own layout, so that the declared member type and the object's
    // class cannot differ. It is copied into a string because the AddLayout calls below may move
    // the layouts.
    const std::string comparerName = doc_.layouts[doc_.objects[comparer].layout].name;
    k.pairArray = MemberType::SystemClass(pairName);
    k.pair = doc_.AddLayout(ClassLayout{pairName, nrbf::kNoLibrary, {"key", "value"}, {key, value}});
    const MemberType int32 = MemberType::Primitive(PrimitiveType::Int32);
    k.full = doc_.AddLayout(ClassLayout{k.dictName,
                                        nrbf::kNoLibrary,
                                        {"Version", "Comparer", "HashSize", "KeyValuePairs"},
                                        {int32, MemberType::SystemClass(comparerName), int32,
                                         MemberType::SystemClass(pairName + "[]")}});
    k.empty = doc_.AddLayout(ClassLayout{
        k.dictName, nrbf::kNoLibrary, {"Version", "Comparer", "HashSize"}, {int32, MemberType::SystemClass(comparerName), int32}});
    k.comparer = comparer;
    return k;
  }

  // Adds the pairs, then their array, then the dictionary object, and returns a reference to the
  // last. Four entries give Version 4, HashSize 7 and an array of four pairs; no entries give
  // Version 0, HashSize 0 and no array at all.
  Value AddDictionary(const DictKind& kind, std::vector<std::pair<Value, Value>> entries) {
    // Version counts the additions that filled the dictionary.
    const auto count = static_cast<int32_t>(entries.size());
    if (entries.empty())
      return Value::Ref(doc_.AddClass(kind.empty, {Value::Int32(0), Value::Ref(kind.comparer), Value::Int32(0)}));
    std::vector<Value> items;
    items.reserve(entries.size());
    for (auto& [key, value] : entries) items.push_back(Value::Ref(doc_.AddClass(kind.pair, {key, value}, true)));
    ObjectIndex array = doc_.AddArray(kind.pairArray, std::move(items));
    return Value::Ref(doc_.AddClass(kind.full, {Value::Int32(count), Value::Ref(kind.comparer),
                                                Value::Int32(HashSizeAfterAdds(entries.size())), Value::Ref(array)}));
  }

  // Writes a map keyed by section, with `valueOf` turning each mapped value into a Value. The
  // std::map is walked in ascending key order, so equal maps give the same sequence of pairs.
  template <typename V, typename F>
  Value LevelMap(const DictKind& kind, const std::map<LevelType, V>& map, F valueOf) {
    std::vector<std::pair<Value, Value>> entries;
    entries.reserve(map.size());
    for (const auto& [type, v] : map) {
      // Held as an index and not as a reference, because `valueOf` may add objects itself, as it
      // does for levelStars, and the object list can move when it grows.
      ObjectIndex key = doc_.AddClass(levelTypeLayout_, {Value::Int32(static_cast<int32_t>(type))}, true);
      entries.emplace_back(Value::Ref(key), valueOf(v));
    }
    return AddDictionary(kind, std::move(entries));
  }

  std::string libraryName_;
  Document doc_;
  size_t baseObjects_ = 0;
  int32_t lib_ = 0;
  uint32_t levelTypeLayout_ = 0;
  uint32_t holderLayout_ = 0;
  ObjectIndex enumComparer_ = 0, intComparer_ = 0, stringComparer_ = 0;
  DictKind levelInt_, levelBool_, levelDict_, intInt_, stringBool_;
};

// ---------------------------------------------------------------------------------------------
// Decoding

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The type's own name without namespace or enclosing types: "Game.LevelType" -> "LevelType".
std::string_view SimpleName(std::string_view name) {
  // Fit for plain names only: in a generic name the last dot may lie inside the type arguments.
  // Dictionaries and comparers are therefore recognized by prefix and not through this function.
  size_t cut = name.find_last_of(".+");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// Turns one parsed document into a DataHolder. It keeps a reference, so the document has to
// outlive it and stay unchanged while it works. The reading methods take an object `at`, whose
// offset is reported when the value does not fit.
class HolderDecoder {
 public:
  explicit HolderDecoder(const Document& doc) : doc_(doc) {}

  // Members are fetched by name, so their order in the record is free and members not asked for
  // are ignored. The first missing or mistyped one ends the decoding with an exception, so a
  // partly filled holder is never returned.
  DataHolder Decode() {
    const Object& root = doc_.At(doc_.root);
    if (root.kind != ObjectKind::Class || SimpleName(doc_.LayoutOf(root).name) != "DataHolder")
      Fail(root, "the root object is not a DataHolder");
    DataHolder h;
    h.maxLevelOpen = LevelMap<int32_t>(root, "maxLevelOpen", [&](const Value& v, const Object& at) { return Int(v, at); });
    h.isSectionOpen = LevelMap<bool>(root, "isSectionOpen", [&](const Value& v, const Object& at) { return Bool(v, at); });
    h.achievementUnlocked =
        LevelMap<int32_t>(root, "achievementUnlocked", [&](const Value& v, const Object& at) { return Int(v, at); });
    h.levelStars = LevelMap<std::map<int32_t, int32_t>>(root, "levelStars", [&](const Value& v, const Object& at) {
      std::map<int32_t, int32_t> stars;
      ReadDictionary(v, at, "levelStars entry", [&](const Value& key, const Value& value, const Object& pair) {
        int32_t level = Int(key, pair);
        // emplace_hint returns an iterator and no flag, so an unchanged size is the sign that the
        // key was already there. A hint at the end is cheap for ascending keys and still correct
        // for others.
        size_t before = stars.size();
        stars.emplace_hint(stars.end(), level, Int(value, pair));  // pairs come in key order as a rule
        if (stars.size() == before) Fail(pair, fmt::format("duplicate level {} in levelStars", level));
      });
      return stars;
    });
    ReadDictionary(Member(root, "gift"), root, "gift", [&](const Value& key, const Value& value, const Object& pair) {
      std::string text = Text(key, pair);
      bool flag = Bool(value, pair);
      // A repeated key is an error here too; otherwise the first value would win silently, since
      // emplace leaves an existing entry alone.
      if (!h.gift.emplace(text, flag).second) Fail(pair, fmt::format("duplicate key \"{}\" in gift", text));
    });
    h.hearts = Int(Member(root, "hearts"), root, "hearts");
    h.score = Int(Member(root, "score"), root, "score");
    h.tutorial = Bool(Member(root, "tutorial"), root, "tutorial");
    h.intro = Bool(Member(root, "intro"), root, "intro");
    h.inviteCounter = Int(Member(root, "inviteCounter"), root, "inviteCounter");
    h.likeCounter = Int(Member(root, "likeCounter"), root, "likeCounter");
    h.supportCounter = Int(Member(root, "supportCounter"), root, "supportCounter");
    h.freeHint = Int(Member(root, "freeHint"), root, "freeHint");
    const Value& timer = Member(root, "regenHeartsTimer");
    if (!timer.IsPrimitive(PrimitiveType::TimeSpan)) Fail(root, "member regenHeartsTimer is not a TimeSpan");
    h.regenHeartsTimer = timer.AsTimeSpan();
    h.shopAccess = Date(Member(root, "shopAccess"), root, "shopAccess");
    h.moreStepAndTimeAccess = Date(Member(root, "moreStepAndTimeAccess"), root, "moreStepAndTimeAccess");
    h.lastSaveTime = Date(Member(root, "lastSaveTime"), root, "lastSaveTime");
    return h;
  }

 private:
  // As it never returns, callers can go on after the test without an else branch; Member, for one,
  // dereferences its pointer right after it.
  [[noreturn]] static void Fail(const Object& at, const std::string& fault) { throw DecodeError(at.offset, fault); }

  const Value& Member(const Object& o, std::string_view name) {
    const Value* v = doc_.Member(o, name);
    if (!v) Fail(o, fmt::format("{} has no member {}", doc_.LayoutOf(o).name, name));
    return *v;
  }

  // Accepts exactly an Int32 and converts nothing, so a number stored in another width is refused
  // even if it would fit. `what` only words the message; the default serves values inside pairs,
  // where `at` already points to the pair.
  int32_t Int(const Value& v, const Object& at, std::string_view what = "a value") {
    if (!v.IsPrimitive(PrimitiveType::Int32)) Fail(at, fmt::format("{} is not an Int32", what));
    return v.AsInt32();
  }
  bool Bool(const Value& v, const Object& at, std::string_view what = "a value") {
    if (!v.IsPrimitive(PrimitiveType::Boolean)) Fail(at, fmt::format("{} is not a Boolean", what));
    return v.AsBool();
  }
  DateTime Date(const Value& v, const Object& at, std::string_view what) {
    if (!v.IsPrimitive(PrimitiveType::DateTime)) Fail(at, fmt::format("member {} is not a DateTime", what));
    return v.AsDateTime();
  }
  std::string Text(const Value& v, const Object& at) {
    // The kind is tested first because only a value of kind Object has an index that At may
    // follow.
    if (v.kind != ValueKind::Object || doc_.At(v.object).kind != ObjectKind::String) Fail(at, "a key is not a string");
    return doc_.TextOf(doc_.At(v.object));
  }

  // A value that is no object is reported at `at`, the object holding it; an object of the wrong
  // kind is reported at its own offset.
  const Object& ClassObject(const Value& v, const Object& at, std::string_view what) {
    if (v.kind != ValueKind::Object) Fail(at, fmt::format("{} is {}", what, v.kind == ValueKind::Null ? "null" : "a primitive"));
    const Object& o = doc_.At(v.object);
    if (o.kind != ObjectKind::Class) Fail(o, fmt::format("{} is not a class object", what));
    return o;
  }

  // Takes the key either as a bare Int32 or as an enum object with a "value__" member. The range
  // test uses the size of kAllLevelTypes, so it relies on the enum's values running from 0 without
  // gaps; a new section has to keep that true.
  LevelType Level(const Value& key, const Object& at) {
    int32_t raw;
    if (key.IsPrimitive(PrimitiveType::Int32)) {
      raw = key.AsInt32();
    } else {
      const Object& e = ClassObject(key, at, "a section key");
      if (SimpleName(doc_.LayoutOf(e).name) != "LevelType") Fail(e, fmt::format("a section key is a {}", doc_.LayoutOf(e).name));
      raw = Int(Member(e, "value__"), e, "LevelType.value__");
    }
    if (raw < 0 || raw >= static_cast<int32_t>(kAllLevelTypes.size())) Fail(at, fmt::format("unknown LevelType value {}", raw));
    return static_cast<LevelType>(raw);
  }

  // The serialized form of a generic dictionary: Version, Comparer, HashSize and, unless it never
  // held an entry, KeyValuePairs. Calls `entry` with each pair's key and value.
  template <typename F>
  void ReadDictionary(const Value& v, const Object& at, std::string_view what, F entry) {
    const Object& d = ClassObject(v, at, what);
    const ClassLayout& layout = doc_.LayoutOf(d);
    if (!StartsWith(layout.name, "System.Collections.Generic.Dictionary`2"))
      Fail(d, fmt::format("{} is a {}, not a dictionary", what, layout.name));
    // The number itself is not used; the call only demands that the member is there and is an
    // Int32.
    Int(Member(d, "Version"), d, "Version");
    int32_t hashSize = Int(Member(d, "HashSize"), d, "HashSize");
    if (hashSize < 0) Fail(d, fmt::format("negative HashSize in {}", what));
    const Value& comparer = Member(d, "Comparer");
    // A null comparer is accepted as it is. Another kind of comparer could treat different keys as
    // equal or equal keys as different, so a class outside the list below is refused.
    if (comparer.kind != ValueKind::Null) {
      const Object& c = ClassObject(comparer, d, "the comparer");
      std::string_view name = doc_.LayoutOf(c).name;
      // The runtimes' default comparers: which one depends on the runtime and the key type, and
      // all compare keys by value.
      bool known = false;
      for (std::string_view accepted :
           {"System.Collections.Generic.EnumEqualityComparer`1", "System.Collections.Generic.ObjectEqualityComparer`1",
            "System.Collections.Generic.GenericEqualityComparer`1",
            "System.Collections.Generic.NonRandomizedStringEqualityComparer"})
        known = known || StartsWith(name, accepted);
      if (!known) Fail(c, fmt::format("{} uses the unsupported comparer {}", what, name));
    }
    // Asked of the document directly, because Member would throw and a missing KeyValuePairs is
    // legal here.
    const Value* pairs = doc_.Member(d, "KeyValuePairs");
    if (!pairs || pairs->kind == ValueKind::Null) {
      // Without pairs only a HashSize of 0 fits, as AddDictionary writes it for an empty map. A
      // HashSize of 7 without an array is reported and not read as an empty dictionary. An array
      // with no items passes whatever the HashSize is.
      if (hashSize != 0) Fail(d, fmt::format("{} has a HashSize of {} but no KeyValuePairs", what, hashSize));
      return;
    }
    if (pairs->kind != ValueKind::Object || doc_.At(pairs->object).kind != ObjectKind::Array)
      Fail(d, fmt::format("the KeyValuePairs of {} are not an array", what));
    const Object& array = doc_.At(pairs->object);
    if (doc_.ArrayOf(array).lengths.size() != 1) Fail(array, "KeyValuePairs is not a one-dimensional array");
    for (const Value& item : array.values) {
      // A null item ends here with an exception, so `entry` is called with real pair objects only.
      const Object& pair = ClassObject(item, array, "a KeyValuePairs item");
      auto [key, value] = PairSlots(pair);
      entry(pair.values[key], pair.values[value], pair);
    }
  }

  // Reads a map keyed by section; `valueOf` gets the value together with its pair, to which it
  // attaches errors. Sections the record does not list stay absent from the result, and a section
  // listed twice is an error.
  template <typename V, typename F>
  std::map<LevelType, V> LevelMap(const Object& root, std::string_view name, F valueOf) {
    std::map<LevelType, V> map;
    ReadDictionary(Member(root, name), root, name, [&](const Value& key, const Value& value, const Object& pair) {
      LevelType type = Level(key, pair);
      size_t before = map.size();
      map.emplace_hint(map.end(), type, valueOf(value, pair));
      if (map.size() == before) Fail(pair, fmt::format("duplicate key {} in {}", LevelTypeName(type), name));
    });
    return map;
  }

  // Where "key" and "value" sit in a pair's layout; pairs share a few layouts, so the names are
  // looked up once per layout rather than once per pair.
  std::pair<size_t, size_t> PairSlots(const Object& pair) {
    // Indexed by layout number. Growing it keeps the slots already found, and SIZE_MAX marks a
    // layout that has not been looked up yet.
    if (pairSlots_.size() < doc_.layouts.size()) pairSlots_.resize(doc_.layouts.size(), {SIZE_MAX, SIZE_MAX});
    auto& slots = pairSlots_[pair.layout];
    if (slots.first == SIZE_MAX) {
      const ClassLayout& layout = doc_.LayoutOf(pair);
      auto find = [&](std::string_view name) {
        // Bounded by both lists, so that an index found among the names is also valid in this
        // pair's values. A layout that lists "key" before "value" gives the slots {0, 1}.
        for (size_t i = 0; i < layout.memberNames.size() && i < pair.values.size(); ++i)
          if (layout.memberNames[i] == name) return i;
        Fail(pair, fmt::format("{} has no member {}", layout.name, name));
      };
      slots = {find("key"), find("value")};
    }
    return slots;
  }

  const Document& doc_;
  std::vector<std::pair<size_t, size_t>> pairSlots_;
};

nlohmann::ordered_json DateJson(DateTime d) {
  return nlohmann::ordered_json{{"ticks", d.Ticks()}, {"kind", std::string(DateTimeKindName(d.Kind()))}};
}

template <typename V, typename F>
nlohmann::ordered_json LevelJson(const std::map<LevelType, V>& map, F valueOf) {
  // Made an object explicitly, since a default-constructed JSON value is null and an empty map
  // would then print as null instead of {}.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [type, v] : map) out[std::string(LevelTypeName(type))] = valueOf(v);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodeDataHolder(const DataHolder& holder, const SaveFormat& format) {
  std::vector<uint8_t> out;
  EncodeDataHolder(holder, format, out);
  return out;
}

void EncodeDataHolder(const DataHolder& holder, const SaveFormat& format, std::vector<uint8_t>& out) {
  // Building the layouts (long generic type names) costs as much as the record itself, so the
  // encoder is kept for the next save with the same library name.
  thread_local std::unique_ptr<HolderEncoder> encoder;
  // Each thread has its own encoder, so saves on different threads share no document. Only the
  // encoder for the last library name is kept; switching between two names rebuilds it at each
  // switch.
  if (!encoder || encoder->libraryName() != format.libraryName) encoder = std::make_unique<HolderEncoder>(format.libraryName);
  encoder->Encode(holder, out);
}

DataHolder DecodeDataHolder(std::span<const uint8_t> bytes) {
  // Has to be a named local: HolderDecoder only keeps a reference to it, and the returned holder
  // owns its own copies.
  Document doc = nrbf::Read(bytes);
  return HolderDecoder(doc).Decode();
}

// Inserts the members in the order of kDataHolderMembers, which ordered_json preserves in the
// output.
nlohmann::ordered_json DataHolderToJson(const DataHolder& h) {
  using nlohmann::ordered_json;
  auto identity = [](auto v) { return v; };
  ordered_json out;
  out["maxLevelOpen"] = LevelJson(h.maxLevelOpen, identity);
  out["isSectionOpen"] = LevelJson(h.isSectionOpen, identity);
  out["achievementUnlocked"] = LevelJson(h.achievementUnlocked, identity);
  out["levelStars"] = LevelJson(h.levelStars, [](const std::map<int32_t, int32_t>& stars) {
    ordered_json levels = ordered_json::object();
    // JSON keys are text, but the order comes from the integer map, so level 2 stands before level
    // 10.
    for (const auto& [level, count] : stars) levels[std::to_string(level)] = count;
    return levels;
  });
  ordered_json gift = ordered_json::object();
  for (const auto& [key, value] : h.gift) gift[key] = value;
  out["gift"] = std::move(gift);
  out["hearts"] = h.hearts;
  out["score"] = h.score;
  out["tutorial"] = h.tutorial;
  out["intro"] = h.intro;
  out["inviteCounter"] = h.inviteCounter;
  out["likeCounter"] = h.likeCounter;
  out["supportCounter"] = h.supportCounter;
  out["freeHint"] = h.freeHint;
  out["regenHeartsTimer"] = h.regenHeartsTimer.Ticks();
  out["shopAccess"] = DateJson(h.shopAccess);
  out["moreStepAndTimeAccess"] = DateJson(h.moreStepAndTimeAccess);
  out["lastSaveTime"] = DateJson(h.lastSaveTime);
  return out;
}

}  // namespace gh
