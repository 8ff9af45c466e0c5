/*
 * Exercises the NRBF reader and writer from both sides. Hand-assembled byte streams go to Read,
 * which must either refuse them with an exact offset and reason or accept record orders that the
 * writer does not produce. Documents built in memory go through Write and Read and are written
 * again, and the two byte sequences must match. Objects refer to one another by index into the
 * document, so shared objects and cycles are checked by following those indices. The writer is
 * also given inconsistent documents, which it must reject with an exception.
 */
#include "platform/nrbf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gh::nrbf {
namespace {

// Assembles streams byte by byte, for the layouts the writer never produces and for attacks.
class Bytes {
 public:
  // Every append returns the same object, so a stream reads as one chain. A chain started on a
  // temporary has to be copied or passed on within the same expression, since the reference dies
  // with the temporary.
  Bytes& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& I32(int32_t v) {
    // Low byte first. The cast to unsigned makes the shift of a negative value a plain bit shift:
    // -1 gives FF FF FF FF and 1 gives 01 00 00 00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& I64(uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Bytes& Str(const std::string& s) {
    size_t n = s.size();
    // The length prefix counts bytes, not characters, and holds seven bits per byte, low group
    // first, with the high bit set while more follow. A length of 300 becomes AC 02: 300 | 0x80
    // cut to a byte is AC, then 300 >> 7 is 2. Below 128 the prefix is a single byte.
    while (n >= 0x80) {
      b.push_back(static_cast<uint8_t>(n | 0x80));
      n >>= 7;
    }
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& Raw(std::initializer_list<uint8_t> raw) {
    b.insert(b.end(), raw);
    return *this;
  }
  // The header takes 17 bytes: one record byte and four 32-bit fields (root id, header id, major
  // and minor version). The first record after it therefore starts at offset 17, the base for most
  // offsets expected below.
  Bytes& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
  Bytes& End() { return U8(11); }
  // A core-library class record with one member of the given binary type (and type info).
  Bytes& OneMemberClass(int32_t id, const std::string& name, BinaryType type, const std::string& info = "") {
    // With a one-letter name and no info this record takes 14 bytes, so after the header the
    // member's value starts at offset 31. A primitive type byte moves it to 32, and a one-letter
    // class name to 33.
    U8(4).I32(id).Str(name).I32(1).Str("m").U8(static_cast<uint8_t>(type));
    if (type == BinaryType::SystemClass) Str(info);
    // For a primitive member, info is the type code in decimal text, and an empty info means 8,
    // Int32. Codes that are invalid for a member can be passed too, as the case with 18 does.
    if (type == BinaryType::Primitive) U8(static_cast<uint8_t>(info.empty() ? 8 : std::stoi(info)));
    return *this;
  }
  size_t size() const { return b.size(); }

  std::vector<uint8_t> b;
};

// One stream that Read must refuse. The offset counts from the first byte of the stream, and the
// fault needs to be only a part of the reported text.
struct Attack {
  const char* name;
  Bytes stream;
  size_t offset;
  const char* fault;
};

// The classic attacks: each must be refused with the offset of the faulty field and a clear
// reason, before anything is allocated for it.
TEST(NrbfReaderTest, RefusesHostileStreamsWithOffsetAndReason) {
  std::vector<Attack> attacks;
  // The five prefix bytes carry 4 * 7 + 3 = 31 one bits, the largest length allowed. The prefix
  // starts at 22, after the record byte at 17 and the id at 18. The next case ends in 0F instead
  // of 07, which sets a 32nd bit.
  attacks.push_back({"string length 2^31-1", Bytes().Header().U8(6).I32(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07}).Str("x"),
                     22, "string of 2147483647 bytes runs past the end"});
  attacks.push_back({"length prefix beyond 31 bits", Bytes().Header().U8(6).I32(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}),
                     22, "does not fit in 31 bits"});
  // The length is at 22 and the element type at 26, and only the two together give the bytes
  // needed. The fault is therefore placed at 27, where the items would begin.
  attacks.push_back({"primitive array of 2^31-1", Bytes().Header().U8(15).I32(1).I32(0x7FFFFFFF).U8(8).I32(5).End(), 27,
                     "needs more than the"});
  // Nulls take no bytes of their own, so the length cannot be checked against the bytes left as it
  // is for primitives. A five-byte run record could otherwise fill an array of two billion items.
  attacks.push_back({"null run of 2^31-1 in an array of 2^31-1",
                     Bytes().Header().U8(16).I32(1).I32(0x7FFFFFFF).U8(14).I32(0x7FFFFFFF).End(), 26,
                     "beyond what a stream of"});
  attacks.push_back({"member count 2^31-1", Bytes().Header().U8(4).I32(1).Str("A").I32(0x7FFFFFFF).Str("m"), 24,
                     "member count of 2147483647 is more than"});
  // A reference may come before its target, so a missing target can be known only after the rest
  // has been read. The offset still names the reference record at 31, not the end of the stream.
  attacks.push_back({"reference to a missing id",
                     Bytes().Header().OneMemberClass(1, "A", BinaryType::Object).U8(9).I32(5).End(), 31,
                     "reference to object id 5, which the stream never defines"});
  // The offset is that of the second record's first byte, 24, not of its id field at 25. The text
  // also gives the place of the first definition.
  attacks.push_back({"duplicate id", Bytes().Header().U8(6).I32(1).Str("a").U8(6).I32(1).Str("b").End(), 24,
                     "duplicate object id 1 (first defined at offset 17)"});
  attacks.push_back({"object id 0", Bytes().Header().U8(6).I32(0).Str("a").End(), 17, "object id 0"});
  attacks.push_back({"negative reference", Bytes().Header().OneMemberClass(1, "A", BinaryType::Object).U8(9).I32(-3).End(),
                     31, "not positive"});
  {
    Bytes deep;
    deep.Header().OneMemberClass(1, "N", BinaryType::Object);
    // Each record is 9 bytes: the type byte, its own id and the id of the class whose layout it
    // reuses. The first 64 nested records are within the limit and the one with i = 64 is refused,
    // at 31 + 64 * 9 = 607. The ids run from -2 downwards, so no duplicate is reported first.
    for (int i = 0; i < 100; ++i) deep.U8(1).I32(-2 - i).I32(1);  // each a nested N through ClassWithId
    deep.U8(10).End();
    attacks.push_back({"nesting 100 deep", deep, 31 + 64 * 9, "records nested deeper than 64"});
  }
  attacks.push_back({"string where a class is expected",
                     Bytes().Header().OneMemberClass(1, "A", BinaryType::SystemClass, "B").U8(6).I32(2).Str("s").End(), 33,
                     "a BinaryObjectString record where a class object or an array was expected"});
  attacks.push_back({"class where a string is expected",
                     Bytes().Header().OneMemberClass(1, "A", BinaryType::String).U8(4).I32(2).Str("B").I32(0).End(), 31,
                     "a SystemClassWithMembersAndTypes record where a string was expected"});
  attacks.push_back({"primitive where a string is expected",
                     Bytes().Header().OneMemberClass(1, "A", BinaryType::String).U8(8).U8(8).I32(3).End(), 31,
                     "a primitive where a string was expected"});
  // The string record itself is well formed and defines id 2 at offset 38. The mismatch can be
  // seen only once the target is known, yet it is reported at the reference, offset 33.
  attacks.push_back({"reference to a string where a class is expected",
                     Bytes().Header().OneMemberClass(1, "A", BinaryType::SystemClass, "B").U8(9).I32(2).U8(6).I32(2).Str("s").End(),
                     33, "reference to object id 2 (offset 38) where a class object or an array was expected"});
  attacks.push_back({"null run outside an array",
                     Bytes().Header().OneMemberClass(1, "A", BinaryType::Object).U8(13).U8(2).End(), 31,
                     "a ObjectNullMultiple256 record outside an array"});
  // The array holds 2 items and none has been read, so a run of 5 would write past its end. A run
  // has to fit the items still open, not just the total length.
  attacks.push_back({"null run past the array's end", Bytes().Header().U8(16).I32(1).I32(2).U8(13).U8(5).End(), 26,
                     "a run of 5 nulls overruns the array's 2 remaining items"});
  attacks.push_back({"ClassWithId without metadata", Bytes().Header().U8(1).I32(1).I32(7).End(), 22,
                     "metadata id 7, which no earlier class record defines"});
  attacks.push_back({"undefined library", Bytes().Header().U8(5).I32(1).Str("A").I32(0).I32(12).End(), 28,
                     "library id 12 is not defined before its use"});
  attacks.push_back({"duplicate library", Bytes().Header().U8(12).I32(2).Str("L").U8(12).I32(2).Str("M").End(), 24,
                     "duplicate library id 2"});
  attacks.push_back({"invalid member type", Bytes().Header().U8(4).I32(1).Str("A").I32(1).Str("m").U8(9).End(), 30,
                     "invalid member type 9"});
  attacks.push_back({"String as a member primitive",
                     Bytes().Header().OneMemberClass(1, "A", BinaryType::Primitive, "18").End(), 31, "invalid primitive type 18"});
  // All bits but the top two are set. Those two hold the kind in a DateTime and the other 62 hold
  // the ticks, so this is the largest tick count the field can carry.
  attacks.push_back({"DateTime beyond year 9999",
                     Bytes().Header().OneMemberClass(1, "A", BinaryType::Primitive, "13").I64(0x3FFFFFFFFFFFFFFFull).End(), 32,
                     "DateTime ticks out of range"});
  // E2 opens a three-byte UTF-8 sequence, but 28 is not a continuation byte. A broken Char is
  // refused, whereas broken bytes in a string are replaced, as a later test shows.
  attacks.push_back({"broken UTF-8 in a Char",
                     Bytes().Header().OneMemberClass(1, "A", BinaryType::Primitive, "3").Raw({0xE2, 0x28}).End(), 32,
                     "invalid UTF-8 in a Char"});
  attacks.push_back({"rank 2 for a single array", Bytes().Header().U8(7).I32(1).U8(0).I32(2).End(), 23, "invalid array rank 2"});
  attacks.push_back({"reference at the top level", Bytes().Header().U8(9).I32(1).End(), 17,
                     "unexpected MemberReference record at the top level"});
  // The offset is 1, the root id in the header, although the fault can be known only after all
  // objects have been read.
  attacks.push_back({"root names no object", Bytes().Header(4).U8(6).I32(1).Str("a").End(), 1, "the root id 4 names no object"});
  attacks.push_back({"bytes after the end", Bytes().Header().U8(6).I32(1).Str("a").End().U8(0), 25,
                     "1 bytes follow the MessageEnd record"});
  // When data is missing, the offset equals the stream's size, one past its last byte. That is why
  // the check in the loop below accepts an offset equal to the size.
  attacks.push_back({"no MessageEnd", Bytes().Header().U8(6).I32(1).Str("a"), 24, "ends without a MessageEnd"});
  attacks.push_back({"cut inside a record", Bytes().Header().U8(6).I32(1), 22, "ends inside a record"});
  attacks.push_back({"not a stream", Bytes().U8('{').U8('}'), 0, "not an NRBF stream"});
  attacks.push_back({"format version 2.0", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).End(), 9,
                     "unsupported format version 2.0"});
  attacks.push_back({"empty", Bytes(), 0, "the stream is empty"});

  for (const Attack& a : attacks) {
    SCOPED_TRACE(a.name);
    // Only DecodeError counts as a refusal: a normal return is recorded as a failure, and another
    // exception type would leave the loop and fail the test.
    try {
      Read(a.stream.b);
      ADD_FAILURE() << "accepted";
    } catch (const DecodeError& e) {
      EXPECT_EQ(e.offset(), a.offset) << e.what();
      EXPECT_NE(e.fault().find(a.fault), std::string::npos) << e.what();
      EXPECT_LE(e.offset(), a.stream.size());
    }
  }
}

// A document with every primitive, shared strings, nulls, arrays of each kind, a struct written
// inline, a reused layout and a cycle survives the writer and the reader.
TEST(NrbfTest, WriterAndReaderAgreeOnAGeneralGraph) {
  Document doc;
  int32_t lib = doc.AddLibrary("Game, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null");
  doc.decimals.push_back("-12.5");
  // Values are given as raw bits, and signed types narrower than 64 bits are not sign-extended:
  // Int16 0x8000 is -32768 and has to come back as 0x8000. The two Char values are code points
  // that take four and two bytes in UTF-8. For a Decimal the bits are an index into doc.decimals,
  // so 0 stands for the text added above.
  const std::vector<std::pair<PrimitiveType, uint64_t>> prims = {
      {PrimitiveType::Boolean, 1}, {PrimitiveType::Byte, 200}, {PrimitiveType::Char, 0x1F381},
      {PrimitiveType::Char, 0xE9}, {PrimitiveType::Decimal, 0}, {PrimitiveType::Double, 0x400921FB54442D18},
      {PrimitiveType::Int16, 0x8000}, {PrimitiveType::Int32, 0xFFFFFFFF}, {PrimitiveType::Int64, 1ull << 63},
      {PrimitiveType::SByte, 0x80}, {PrimitiveType::Single, 0x3F800000}, {PrimitiveType::TimeSpan, 12345},
      {PrimitiveType::DateTime, DateTimeBits(DateTime(2026, 1, 2, 3, 4, 5, DateTimeKind::Local))},
      {PrimitiveType::UInt16, 65535}, {PrimitiveType::UInt32, 4000000000u}, {PrimitiveType::UInt64, ~0ull}};
  ClassLayout all{"AllPrimitives", lib, {}, {}};
  std::vector<Value> allValues;
  for (size_t i = 0; i < prims.size(); ++i) {
    all.memberNames.push_back("p" + std::to_string(i));
    all.memberTypes.push_back(MemberType::Primitive(prims[i].first));
    allValues.push_back(Value::Primitive(prims[i].first, prims[i].second));
  }
  ObjectIndex allObj = doc.AddClass(doc.AddLayout(all), allValues);

  uint32_t pointLayout = doc.AddLayout(ClassLayout{"Point", lib, {"x", "y"},
                                                   {MemberType::Primitive(PrimitiveType::Int32),
                                                    MemberType::Primitive(PrimitiveType::Int32)}});
  ObjectIndex shared = doc.AddString("shared text ✓");
  std::vector<Value> objects = {Value::Null(), Value::Ref(shared), Value::Int32(7)};
  // Together with the next null this makes a run of 301, more than a one-byte count can express.
  // The array also has a single null at the start and a pair at the end, so runs of different
  // lengths have to keep their places: 1 + 301 + 2 = 304 nulls among 307 items.
  objects.insert(objects.end(), 300, Value::Null());
  objects.push_back(Value::Null());
  objects.push_back(Value::Bool(true));
  objects.push_back(Value::Null());
  objects.push_back(Value::Null());
  ObjectIndex objectArray = doc.AddArray(MemberType{BinaryType::Object, PrimitiveType::None, {}, kNoLibrary}, objects);
  ObjectIndex stringArray = doc.AddArray(MemberType::String(), {Value::Ref(shared), Value::Null(), Value::Ref(doc.AddString(""))});
  ObjectIndex intArray = doc.AddArray(MemberType::Primitive(PrimitiveType::Int32), {Value::Int32(-1), Value::Int32(2)});
  ObjectIndex grid = doc.AddArray(MemberType::Primitive(PrimitiveType::Int32), {});
  // A rectangular array keeps its items in one flat list, and the lengths have to multiply to its
  // size: 2 * 3 = 6 values.
  doc.ArrayOf(doc.objects[grid]).shape = ArrayShape::Rectangular;
  doc.ArrayOf(doc.objects[grid]).lengths = {2, 3};
  for (int i = 0; i < 6; ++i) doc.objects[grid].values.push_back(Value::Int32(i));
  ObjectIndex points = doc.AddArray(MemberType::Class("Point", lib), {});
  for (int i = 0; i < 3; ++i) {
    // The last argument marks the object as a value type, which is written in place inside its
    // holder rather than as a separate object.
    ObjectIndex point = doc.AddClass(pointLayout, {Value::Int32(i), Value::Int32(-i)}, true);
    doc.objects[points].values.push_back(Value::Ref(point));
  }
  // The items were added after AddArray had been given an empty list, so the length has to be set
  // by hand to match them.
  doc.ArrayOf(doc.objects[points]).lengths = {3};

  uint32_t nodeLayout = doc.AddLayout(ClassLayout{"Node", lib, {"next", "label"},
                                                  {MemberType::Class("Node", lib), MemberType::String()}});
  ObjectIndex a = doc.AddClass(nodeLayout, {Value::Null(), Value::Ref(shared)});
  ObjectIndex b = doc.AddClass(nodeLayout, {Value::Ref(a), Value::Null()});
  // a needs the index of b and b that of a, so a is created with a null next, which is filled in
  // once b exists.
  doc.objects[a].values[0] = Value::Ref(b);  // a cycle

  // Names, types and the values given to AddClass are matched by position, so a new member has to
  // be inserted at the same place in all three lists.
  ClassLayout rootLayout{"Root", lib, {"all", "objects", "strings", "ints", "grid", "points", "node", "origin", "none"},
                         {MemberType::Class("AllPrimitives", lib),
                          {BinaryType::ObjectArray, PrimitiveType::None, {}, kNoLibrary},
                          {BinaryType::StringArray, PrimitiveType::None, {}, kNoLibrary},
                          {BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, kNoLibrary},
                          MemberType::SystemClass("System.Int32[,]"),
                          MemberType::SystemClass("Point[]"),
                          MemberType::Class("Node", lib),
                          MemberType::Class("Point", lib),
                          MemberType::String()}};
  doc.root = doc.AddClass(doc.AddLayout(rootLayout),
                          {Value::Ref(allObj), Value::Ref(objectArray), Value::Ref(stringArray), Value::Ref(intArray),
                           Value::Ref(grid), Value::Ref(points), Value::Ref(a),
                           Value::Ref(doc.AddClass(pointLayout, {Value::Int32(9), Value::Int32(8)}, true)), Value::Null()});

  std::vector<uint8_t> bytes = Write(doc);
  Document back = Read(bytes);
  // Comparing bytes covers ids, record kinds and order at once, but it would miss an error that
  // reader and writer share. The checks below therefore look at the decoded values themselves.
  EXPECT_EQ(Write(back), bytes);  // nothing lost, nothing reordered

  const Object& root = back.At(back.root);
  EXPECT_EQ(back.LibraryOf(root), "Game, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null");
  const Object& allBack = back.At(back.Member(root, "all")->object);
  for (size_t i = 0; i < prims.size(); ++i) {
    EXPECT_TRUE(allBack.values[i].IsPrimitive(prims[i].first)) << i;
    // Decimal bits are an index, not the value, so the decimal is compared by its text after the
    // loop.
    if (prims[i].first != PrimitiveType::Decimal) {
      EXPECT_EQ(allBack.values[i].bits, prims[i].second) << i;
    }
  }
  EXPECT_EQ(back.decimals.at(allBack.values[4].bits), "-12.5");
  EXPECT_EQ(allBack.values[12].AsDateTime().Kind(), DateTimeKind::Local);

  const Object& objs = back.At(back.Member(root, "objects")->object);
  ASSERT_EQ(objs.values.size(), objects.size());
  EXPECT_EQ(back.TextOf(back.At(objs.values[1].object)), "shared text ✓");
  EXPECT_TRUE(objs.values[2].IsPrimitive(PrimitiveType::Int32));
  EXPECT_EQ(std::count_if(objs.values.begin(), objs.values.end(), [](const Value& v) { return v.kind == ValueKind::Null; }),
            304);
  const Object& strings = back.At(back.Member(root, "strings")->object);
  // Equal indices show that sharing survived; two separate strings with the same text would fail
  // here.
  EXPECT_EQ(strings.values[0].object, objs.values[1].object);  // one string object, referenced twice
  EXPECT_EQ(back.ArrayOf(back.At(back.Member(root, "grid")->object)).lengths, (std::vector<int32_t>{2, 3}));
  const Object& pts = back.At(back.Member(root, "points")->object);
  EXPECT_TRUE(back.At(pts.values[2].object).valueType);
  EXPECT_EQ(back.At(pts.values[2].object).values[1].AsInt32(), -2);
  const Object& nodeA = back.At(back.Member(root, "node")->object);
  const Object& nodeB = back.At(nodeA.values[0].object);
  // Comparing addresses shows that the path from the first node through the second ends at the
  // very same object, not at an equal copy.
  EXPECT_EQ(&back.At(nodeB.values[0].object), &nodeA);
  EXPECT_EQ(back.Member(back.At(back.Member(root, "origin")->object), "x")->AsInt32(), 9);

  // The second Node and every Point after the first reuse their layout through ClassWithId.
  EXPECT_EQ(back.layouts.size(), 4u);
}

TEST(NrbfTest, ReaderTakesEveryOrderTheFormatAllows) {
  // A library in the middle of a record, an untyped class whose values are typed records, a
  // reference before its target, a string defined at the top level, negative ids on nested records.
  Bytes s;
  s.Header();
  s.U8(12).I32(10).Str("Lib");
  s.U8(5).I32(1).Str("Root").I32(3).Str("text").Str("other").Str("inner");
  // The three type bytes come first, then extra data only for the types that need it: none for the
  // string (1), a class name for 3, a class name and library id for 4. The last 10 is the library
  // of Root itself.
  s.Raw({1, 3, 4}).Str("Other").Str("Inner").I32(10).I32(10);
  s.U8(9).I32(3);                             // text: forward reference
  s.U8(9).I32(2);                             // other: forward reference
  s.U8(12).I32(20).Str("Lib2");               // a library just before the record that needs it
  // Root declares this member with library 10, but the record names library 20. The object keeps
  // the library of its own record, so Lib2 is expected below.
  s.U8(5).I32(-7).Str("Inner").I32(1).Str("v").U8(0).U8(8).I32(20).I32(42);  // inner: nested, negative id
  // This record lists member names without types, so each value has to follow as a full record
  // that states its own type.
  s.U8(3).I32(2).Str("Other").I32(2).Str("x").Str("y").I32(10);             // untyped
  // The first 8 is the record type, the second the primitive type Int32.
  s.U8(8).U8(8).I32(7);                       // x: a typed primitive record
  s.U8(10);                                   // y: null
  s.U8(6).I32(3).Str("défini après");
  s.End();

  Document doc = Read(s.b);
  const Object& root = doc.At(doc.root);
  EXPECT_EQ(doc.TextOf(doc.At(doc.Member(root, "text")->object)), "défini après");
  const Object& other = doc.At(doc.Member(root, "other")->object);
  EXPECT_FALSE(doc.LayoutOf(other).typed);
  EXPECT_EQ(doc.Member(other, "x")->AsInt32(), 7);
  EXPECT_EQ(doc.Member(other, "y")->kind, ValueKind::Null);
  const Object& inner = doc.At(doc.Member(root, "inner")->object);
  EXPECT_EQ(inner.id, -7);
  EXPECT_EQ(doc.LibraryOf(inner), "Lib2");
  EXPECT_EQ(doc.Member(inner, "v")->AsInt32(), 42);
}

TEST(NrbfTest, InvalidUtf8InStringsBecomesReplacementCharacters) {
  // The literal is split because a hex escape would otherwise take the b as another digit. FF can
  // never occur in UTF-8, and C3 needs a second byte that the string's end cuts off, so each
  // becomes one replacement character, EF BF BD.
  Document doc = Read(Bytes().Header().U8(6).I32(1).Str("a\xff" "b\xc3").End().b);
  EXPECT_EQ(doc.TextOf(doc.At(doc.root)), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

// The document is changed step by step so that each Write meets a single fault. The value is
// corrected before the last step, which leaves the value type flag on the root as the only reason
// to throw.
TEST(NrbfWriterTest, RefusesInconsistentDocuments) {
  Document doc;
  uint32_t layout = doc.AddLayout(ClassLayout{"A", kNoLibrary, {"n"}, {MemberType::Primitive(PrimitiveType::Int32)}});
  EXPECT_THROW(Write(doc), std::invalid_argument);  // no root
  doc.root = doc.AddClass(layout, {Value::Bool(true)});
  EXPECT_THROW(Write(doc), std::invalid_argument);  // wrong primitive
  doc.objects[doc.root].values = {};
  EXPECT_THROW(Write(doc), std::invalid_argument);  // too few values
  doc.objects[doc.root].values = {Value::Int32(1)};
  doc.objects[doc.root].valueType = true;
  EXPECT_THROW(Write(doc), std::invalid_argument);  // a struct cannot be the root
}

}  // namespace
}  // namespace gh::nrbf
