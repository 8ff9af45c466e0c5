/*
 * Converts between NRBF byte streams, the .NET binary formatter's wire format, and a Document, a
 * flat set of tables linked by index. Read runs a Reader over the bytes: records become objects at
 * once, while references wait in a list until MessageEnd, when the ids are known and can be
 * checked. Write runs a Writer that starts at the root and works through a queue of the objects it
 * meets, giving out ids as the formatter does. Both keep per-run state, so each call builds a
 * fresh one. Malformed input raises DecodeError.
 */
#include "platform/nrbf.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/utf8.h"

namespace gh::nrbf {
namespace {

// A DateTime travels as 64 bits: the low 62 are the ticks, which this mask selects, and the top
// two are the kind. DateTimeBits and Value::AsDateTime pack and unpack them.
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;

// Byte size of a fixed-size primitive; 0 for the variable-size Char and Decimal and for the
// types that are not primitives of the wire format.
size_t PrimitiveSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 0;
  }
}

// The primitives that may stand for a value on the wire (not Null, not String).
bool IsValuePrimitive(PrimitiveType t) {
  return PrimitiveSize(t) != 0 || t == PrimitiveType::Char || t == PrimitiveType::Decimal;
}

// ---------------------------------------------------------------------------------------------
// Writer

// Appends to a byte vector through a raw cursor: the vector grows in large steps and is cut
// to the written size at the end, so a record costs a few stores, not a push_back per byte.
class Out {
 public:
  explicit Out(std::vector<uint8_t>& v) : v_(v), n_(v.size()) {}
  // While an Out lives, the vector is longer than what has been written; this cuts it back. It
  // also runs when a write throws, and the bytes written up to then stay in the vector.
  ~Out() { v_.resize(n_); }
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;

  // Hands out `k` bytes for the caller to fill. The pointer holds only until the next Grab, which
  // may reallocate. Growth at least doubles the size: an empty vector asked for 1 byte becomes
  // 4097 bytes long, and about twice that when those run out.
  uint8_t* Grab(size_t k) {
    if (n_ + k > v_.size()) v_.resize(std::max(v_.size() * 2, n_ + k + 4096));
    uint8_t* p = v_.data() + n_;
    n_ += k;
    return p;
  }
  void Bytes(const void* p, size_t k) {
    if (k) std::memcpy(Grab(k), p, k);
  }

 private:
  std::vector<uint8_t>& v_;
  size_t n_;
};

void PutU8(Out& out, uint8_t v) { *out.Grab(1) = v; }

// Stores the low `bytes` bytes of `v`, lowest first; `bytes` must be at most 8. On a little-endian
// machine those are the first bytes of `v` in memory, hence the plain copy.
void PutLE(Out& out, uint64_t v, size_t bytes) {
  uint8_t* p = out.Grab(bytes);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, bytes);
  } else {
    for (size_t i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
}

void PutI32(Out& out, int32_t v) { PutLE(out, static_cast<uint32_t>(v), 4); }

// The length goes first, seven bits per byte from the low end, with the top bit set on each byte
// but the last. A length of 300 gives 0xAC 0x02: its low seven bits are 0x2C, marked with 0x80,
// and 300 >> 7 is 2. Reader::String undoes this.
void PutString(Out& out, std::string_view s) {
  if (s.size() > INT32_MAX) throw std::invalid_argument("nrbf: string longer than 2 GiB");
  auto n = static_cast<uint32_t>(s.size());
  while (n >= 0x80) {
    PutU8(out, static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  PutU8(out, static_cast<uint8_t>(n));
  out.Bytes(s.data(), s.size());
}

// Writes one Document in a single Run. The order of the records matters as much as their content:
// ids are numbered in the order things are met, and a ClassWithId can name only an earlier record.
class Writer {
 public:
  Writer(const Document& doc, std::vector<uint8_t>& out)
      : doc_(doc), out_(out), ids_(doc.objects.size(), 0), libraryIds_(doc.libraries.size(), 0),
        nameKey_(doc.layouts.size()) {
    // The formatter reuses a layout by the class name; number the distinct names once so that the
    // lookup per record is an index, not a hash of a long generic type name.
    std::unordered_map<std::string_view, uint32_t> names;
    for (size_t i = 0; i < doc.layouts.size(); ++i)
      nameKey_[i] = names.emplace(doc.layouts[i].name, static_cast<uint32_t>(names.size())).first->second;
    written_.resize(names.size());
  }

  // Writes the header, the queued objects and MessageEnd. The root takes id 1 because it is the
  // first lookup, and the header has to carry that id before the root's own record appears.
  void Run() {
    if (doc_.root >= doc_.objects.size()) throw std::invalid_argument("nrbf: the document has no root");
    const Object& root = doc_.objects[doc_.root];
    if (root.kind == ObjectKind::String || root.valueType)
      throw std::invalid_argument("nrbf: the root must be a reference class object or an array");
    bool isNew;
    int32_t rootId = RefId(doc_.root, isNew);
    PutU8(out_, static_cast<uint8_t>(RecordType::SerializedStreamHeader));
    PutI32(out_, rootId);
    PutI32(out_, -1);
    PutI32(out_, 1);
    PutI32(out_, 0);
    queue_.push_back(doc_.root);
    // The formatter writes the root, then every object it scheduled, first scheduled first.
    for (size_t head = 0; head < queue_.size(); ++head) {
      // WriteClass and WriteArray push to queue_ while it is being walked, which is why the loop
      // goes by position and copies the index instead of holding an iterator or a reference.
      ObjectIndex index = queue_[head];
      const Object& o = doc_.objects[index];
      if (o.kind == ObjectKind::Class) {
        // The library record has to stand before the class record that cites its id; WriteClass
        // sees to the libraries of the members but not to this one.
        EnsureLibrary(Layout(o).library);
        WriteClass(index, ids_[index]);
      } else {
        WriteArray(index, ids_[index]);
      }
    }
    PutU8(out_, static_cast<uint8_t>(RecordType::MessageEnd));
  }

 private:
  // The class record that later ClassWithId records of the same name point at: its object id,
  // negative for an inline struct, and the layout it spelled out.
  struct Written {
    bool any = false;
    int32_t id = 0;
    uint32_t layout = 0;
  };

  const Object& Obj(ObjectIndex i) const {
    if (i >= doc_.objects.size()) throw std::invalid_argument("nrbf: a value links to no object");
    return doc_.objects[i];
  }
  const ClassLayout& Layout(const Object& o) const {
    if (o.layout >= doc_.layouts.size()) throw std::invalid_argument("nrbf: an object has no layout");
    return doc_.layouts[o.layout];
  }

  // Ids come from one counter shared by libraries, referenced objects and the value types
  // written inline (those take the negated number), as in the formatter. Like the formatter, every
  // lookup of a reference takes a number from the counter, also when the object already has its
  // id, unless it is the same object as the lookup just before.
  int32_t RefId(ObjectIndex i, bool& isNew) {
    if (i == previous_) {
      isNew = false;
      return ids_[i];
    }
    previous_ = i;
    // With nextId_ at 2, looking up A, B and A again gives 2, 3 and 2, and the third lookup uses
    // up 4, so the next new object is 5. Asking for A twice running costs one number.
    int32_t number = nextId_++;
    isNew = ids_[i] == 0;
    if (isNew) ids_[i] = number;
    return ids_[i];
  }
  // Uses the shared counter but leaves previous_ alone. The sign keeps the number apart from the
  // ids that references use, which the Reader requires to be positive.
  int32_t NestedId() { return -(nextId_++); }

  // Writes a library's record at its first use and does nothing after that; 0 in libraryIds_ means
  // not yet written, which works because the counter starts at 1. It puts a whole record into the
  // stream, so the first call for a library must come between records, not in the middle of one.
  void EnsureLibrary(int32_t library) {
    if (library == kNoLibrary) return;
    if (library < 0 || static_cast<size_t>(library) >= doc_.libraries.size())
      throw std::invalid_argument("nrbf: a layout names an unknown library");
    if (libraryIds_[library] != 0) return;
    libraryIds_[library] = nextId_++;
    // The library has taken a number of its own, so the next RefId takes a fresh one even for the
    // object looked up last.
    previous_ = kNoObject;
    PutU8(out_, static_cast<uint8_t>(RecordType::BinaryLibrary));
    PutI32(out_, libraryIds_[library]);
    PutString(out_, doc_.libraries[library].name);
  }

  // The libraries a class record needs: the formatter looks them up for every member before
  // it writes the record, so their library records come first.
  void EnsureMemberLibraries(const Object& o, const ClassLayout& layout) {
    // Covers the declared types of the members and, through their values, the libraries of the
    // objects they link to: a member declared as Object may hold a class from a library that the
    // layout does not mention.
    for (size_t i = 0; i < o.values.size(); ++i) {
      if (layout.typed && layout.memberTypes[i].binary == BinaryType::Class) EnsureLibrary(layout.memberTypes[i].library);
      const Value& v = o.values[i];
      if (v.kind != ValueKind::Object) continue;
      const Object& m = Obj(v.object);
      if (m.kind == ObjectKind::Class) EnsureLibrary(Layout(m).library);
      if (m.kind == ObjectKind::Array && doc_.ArrayOf(m).elementType.binary == BinaryType::Class)
        EnsureLibrary(doc_.ArrayOf(m).elementType.library);
    }
  }

  // Compares all that a ClassWithId would take over from the earlier record; the class name is
  // already equal through nameKey_. Two AddLayout calls with the same content can thus share one
  // full record.
  static bool Compatible(const ClassLayout& a, const ClassLayout& b) {
    return a.typed == b.typed && a.library == b.library && a.memberNames == b.memberNames &&
           a.memberTypes == b.memberTypes;
  }

  void PutTypeInfo(const MemberType& t) {
    switch (t.binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        if (!IsValuePrimitive(t.primitive)) throw std::invalid_argument("nrbf: a primitive member needs a primitive type");
        PutU8(out_, static_cast<uint8_t>(t.primitive));
        break;
      case BinaryType::SystemClass: PutString(out_, t.className); break;
      case BinaryType::Class:
        PutString(out_, t.className);
        EnsureLibrary(t.library);  // already written by EnsureMemberLibraries; kept for arrays
        PutI32(out_, libraryIds_.at(static_cast<size_t>(t.library)));
        break;
      default: break;
    }
  }

  // Writes one object's record: a short ClassWithId when the class has already been spelled out,
  // otherwise the full layout, and then the member values in layout order. `id` is positive for
  // referenced objects and negative for inline structs. The sizes are checked first because the
  // count on the wire comes from the layout, and a reader takes that many values.
  void WriteClass(ObjectIndex index, int32_t id) {
    const Object& o = doc_.objects[index];
    const ClassLayout& layout = Layout(o);
    size_t count = layout.memberNames.size();
    if (o.values.size() != count || (layout.typed && layout.memberTypes.size() != count))
      throw std::invalid_argument("nrbf: member values do not match the layout of " + layout.name);
    EnsureMemberLibraries(o, layout);

    Written& seen = written_[nameKey_[o.layout]];
    if (seen.any && (seen.layout == o.layout || Compatible(doc_.layouts[seen.layout], layout))) {
      PutU8(out_, static_cast<uint8_t>(RecordType::ClassWithId));
      PutI32(out_, id);
      PutI32(out_, seen.id);
    } else {
      bool system = layout.library == kNoLibrary;
      RecordType type = layout.typed ? (system ? RecordType::SystemClassWithMembersAndTypes
                                               : RecordType::ClassWithMembersAndTypes)
                                     : (system ? RecordType::SystemClassWithMembers : RecordType::ClassWithMembers);
      PutU8(out_, static_cast<uint8_t>(type));
      PutI32(out_, id);
      PutString(out_, layout.name);
      PutI32(out_, static_cast<int32_t>(count));
      for (const std::string& name : layout.memberNames) PutString(out_, name);
      if (layout.typed) {
        // The type bytes of all members come first and their details after them in a second pass;
        // ReadClass reads two runs in this order. For an Int32 and a String member that is the
        // bytes for Primitive and String, then one byte for Int32.
        for (const MemberType& t : layout.memberTypes) PutU8(out_, static_cast<uint8_t>(t.binary));
        for (const MemberType& t : layout.memberTypes) PutTypeInfo(t);
      }
      if (!system) PutI32(out_, libraryIds_[layout.library]);
      // The formatter remembers only the first layout written under a name: a later object of
      // another shape gets a full record of its own and is never the one a ClassWithId names.
      if (!seen.any) seen = Written{true, id, o.layout};
    }

    for (size_t i = 0; i < count; ++i) {
      const Value& v = doc_.objects[index].values[i];
      // A typed primitive member is written bare, since the layout already gives its type; its
      // value must be of exactly that type, or a reader would take it for something else. Other
      // members need a record of their own.
      if (layout.typed && layout.memberTypes[i].binary == BinaryType::Primitive) {
        if (!v.IsPrimitive(layout.memberTypes[i].primitive))
          throw std::invalid_argument("nrbf: member " + layout.memberNames[i] + " of " + layout.name +
                                      " must hold a " + std::string(PrimitiveTypeName(layout.memberTypes[i].primitive)));
        PutPrimitive(v.type, v.bits);
      } else {
        WriteRecordValue(v, false);
      }
    }
  }

  // For fixed-size types `bits` is the value itself, cut to its wire size. For a Char it is a code
  // point, written as UTF-8, and for a Decimal an index into doc_.decimals, whose text is written.
  void PutPrimitive(PrimitiveType type, uint64_t bits) {
    if (type == PrimitiveType::Char) {
      if (bits > 0x10FFFF) throw std::invalid_argument("nrbf: Char out of range");
      std::string s;
      AppendUtf8(s, static_cast<uint32_t>(bits));
      out_.Bytes(s.data(), s.size());
    } else if (type == PrimitiveType::Decimal) {
      PutString(out_, doc_.decimals.at(bits));
    } else {
      size_t size = PrimitiveSize(type);
      if (size == 0) throw std::invalid_argument("nrbf: not a primitive type");
      PutLE(out_, bits, size);
    }
  }

  // Writes a value with a record type in front. Null and primitives are complete here; a string is
  // written in full at its first use and by reference afterwards; an inline struct is written on
  // the spot; other objects are queued for Run and only a reference is written now. Queueing them
  // keeps long chains and cycles of objects from recursing.
  void WriteRecordValue(const Value& v, bool inObjectArray) {
    switch (v.kind) {
      case ValueKind::Null: PutU8(out_, static_cast<uint8_t>(RecordType::ObjectNull)); return;
      case ValueKind::Primitive:
        PutU8(out_, static_cast<uint8_t>(RecordType::MemberPrimitiveTyped));
        PutU8(out_, static_cast<uint8_t>(v.type));
        PutPrimitive(v.type, v.bits);
        return;
      case ValueKind::Object: break;
    }
    const Object& o = Obj(v.object);
    if (o.kind == ObjectKind::String) {
      bool isNew;
      int32_t id = RefId(v.object, isNew);
      if (isNew) {
        PutU8(out_, static_cast<uint8_t>(RecordType::BinaryObjectString));
        PutI32(out_, id);
        PutString(out_, doc_.TextOf(o));
      } else {
        PutReference(id);
      }
      return;
    }
    // Structs are written inline with a negative id, except in object arrays, where they are
    // boxed and so become referenced objects like any other.
    if (o.kind == ObjectKind::Class && o.valueType && !inObjectArray) {
      WriteClass(v.object, NestedId());
      return;
    }
    bool isNew;
    int32_t id = RefId(v.object, isNew);
    // A new id means the object is met for the first time, so it enters the queue once however
    // many references it has. The root got its id in Run and is not queued again.
    if (isNew) queue_.push_back(v.object);
    PutReference(id);
  }

  void PutReference(int32_t id) {
    PutU8(out_, static_cast<uint8_t>(RecordType::MemberReference));
    PutI32(out_, id);
  }

  // Writes the nulls counted so far in the shortest record that holds them and clears the count: 1
  // null takes one byte, 2 to 255 take two, and 300 take five instead of 300.
  void FlushNulls(size_t& nulls) {
    if (nulls == 1) {
      PutU8(out_, static_cast<uint8_t>(RecordType::ObjectNull));
    } else if (nulls > 1 && nulls < 256) {
      PutU8(out_, static_cast<uint8_t>(RecordType::ObjectNullMultiple256));
      PutU8(out_, static_cast<uint8_t>(nulls));
    } else if (nulls >= 256) {
      PutU8(out_, static_cast<uint8_t>(RecordType::ObjectNullMultiple));
      PutI32(out_, static_cast<int32_t>(nulls));
    }
    nulls = 0;
  }

  // Writes an array's record and its items. The lengths are checked first, and their product is
  // tested after each dimension, so two factors of at most INT32_MAX are multiplied at a time and
  // cannot overflow 64 bits: 65536 by 65536 is refused at the second step.
  void WriteArray(ObjectIndex index, int32_t id) {
    const Object& o = doc_.objects[index];
    if (o.info >= doc_.arrays.size()) throw std::invalid_argument("nrbf: an array object has no array info");
    const ArrayInfo& a = doc_.arrays[o.info];
    const MemberType& elem = a.elementType;
    uint64_t total = 1;
    for (int32_t len : a.lengths) {
      if (len < 0) throw std::invalid_argument("nrbf: negative array length");
      total *= static_cast<uint64_t>(len);
      if (total > INT32_MAX) throw std::invalid_argument("nrbf: array too large");
    }
    if (a.lengths.empty() || total != o.values.size()) throw std::invalid_argument("nrbf: array items do not match its lengths");
    bool offsetShape = a.shape == ArrayShape::SingleOffset || a.shape == ArrayShape::JaggedOffset ||
                       a.shape == ArrayShape::RectangularOffset;
    if (offsetShape && a.lowerBounds.size() != a.lengths.size())
      throw std::invalid_argument("nrbf: an offset array needs a lower bound per dimension");

    // The short records hold a one-dimensional array of primitives, objects or strings. The rest,
    // such as an array of structs, goes into a BinaryArray, which spells out shape, rank, lengths
    // and element type.
    bool single = a.shape == ArrayShape::Single && a.lengths.size() == 1;
    if (single && elem.binary == BinaryType::Primitive) {
      PutU8(out_, static_cast<uint8_t>(RecordType::ArraySinglePrimitive));
      PutI32(out_, id);
      PutI32(out_, a.lengths[0]);
      PutU8(out_, static_cast<uint8_t>(elem.primitive));
    } else if (single && (elem.binary == BinaryType::Object || elem.binary == BinaryType::String)) {
      PutU8(out_, static_cast<uint8_t>(elem.binary == BinaryType::Object ? RecordType::ArraySingleObject
                                                                         : RecordType::ArraySingleString));
      PutI32(out_, id);
      PutI32(out_, a.lengths[0]);
    } else {
      if (elem.binary == BinaryType::Class) EnsureLibrary(elem.library);
      PutU8(out_, static_cast<uint8_t>(RecordType::BinaryArray));
      PutI32(out_, id);
      PutU8(out_, static_cast<uint8_t>(a.shape));
      PutI32(out_, static_cast<int32_t>(a.lengths.size()));
      for (int32_t len : a.lengths) PutI32(out_, len);
      if (offsetShape)
        for (int32_t lb : a.lowerBounds) PutI32(out_, lb);
      PutU8(out_, static_cast<uint8_t>(elem.binary));
      PutTypeInfo(elem);
    }

    // Primitive items follow each other without record types or null runs, so an item of another
    // type would shift the rest.
    if (elem.binary == BinaryType::Primitive) {
      for (const Value& v : doc_.objects[index].values) {
        if (!v.IsPrimitive(elem.primitive)) throw std::invalid_argument("nrbf: a primitive array holds a non-primitive");
        PutPrimitive(v.type, v.bits);
      }
      return;
    }
    // Nulls are counted and written as a run just before the next other item, or after the loop
    // for a trailing run. Items null, null, X, null become a run of two, X and a single
    // ObjectNull.
    size_t nulls = 0;
    bool objectArray = elem.binary == BinaryType::Object;
    for (size_t i = 0; i < total; ++i) {
      const Value v = doc_.objects[index].values[i];
      if (v.kind == ValueKind::Null) {
        ++nulls;
        continue;
      }
      FlushNulls(nulls);
      WriteRecordValue(v, objectArray);
    }
    FlushNulls(nulls);
  }

  const Document& doc_;
  Out out_;
  int32_t nextId_ = 1;
  ObjectIndex previous_ = kNoObject;
  // Per object: the id it was given, or 0 while it has not been met.
  std::vector<int32_t> ids_;
  std::vector<int32_t> libraryIds_;
  std::vector<ObjectIndex> queue_;
  std::vector<uint32_t> nameKey_;  // per layout: the number of its class name
  std::vector<Written> written_;   // per class name: the record that last defined its layout
};

// ---------------------------------------------------------------------------------------------
// Reader

// What a member's declared type admits. A class-typed member may hold an array: the formatter
// declares arrays of structs and classes as a (system) class named "T[]".
enum class Expect : uint8_t { Any, String, Class, Array };

std::string_view ExpectName(Expect e) {
  switch (e) {
    case Expect::Any: return "a value";
    case Expect::String: return "a string";
    case Expect::Class: return "a class object or an array";
    case Expect::Array: return "an array";
  }
  return "a value";
}

// The default covers Primitive and Object. Members and items declared primitive are read bare and
// do not come through here, and an Object place may hold anything.
Expect ExpectFor(BinaryType t) {
  switch (t) {
    case BinaryType::String: return Expect::String;
    case BinaryType::SystemClass:
    case BinaryType::Class: return Expect::Class;
    case BinaryType::ObjectArray:
    case BinaryType::StringArray:
    case BinaryType::PrimitiveArray: return Expect::Array;
    default: return Expect::Any;
  }
}

// Reads one stream in one Run, with pos_ as the cursor. Counts and lengths from the stream are
// checked against the bytes left or against slotBudget_ before memory is set aside for them. A
// fault leaves through DecodeError with an offset, and the half-built Document goes with the
// Reader.
class Reader {
 public:
  Reader(std::span<const uint8_t> data, const ReadLimits& limits)
      : data_(data), limits_(limits), slotBudget_(limits.slotsPerByte * data.size() + 1024) {
    // A save holds about one object per 28 bytes; reserving that avoids regrowth, and the cap keeps
    // a huge input from reserving much before its records have been seen.
    const size_t expected = std::min<size_t>(data.size() / 24 + 16, size_t{1} << 16);
    doc_.objects.reserve(expected);
    ids_.reserve(expected);
  }

  // Reads the header, then records up to MessageEnd, then settles the ids: they are sorted, tested
  // for duplicates and used to resolve the references. Resolving waits until the end because a
  // reference may stand before the record it names, as it does for the objects Writer queues.
  Document Run() {
    if (data_.empty()) Fail(0, "the stream is empty");
    uint8_t first = U8();
    if (first != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
      Fail(0, fmt::format("not an NRBF stream: its first record ({}) is not the header", RecordTypeName(first)));
    int32_t rootId = I32();
    I32();  // the header id: -1 from the binary formatter, anything from remoting
    size_t versionAt = pos_;
    int32_t major = I32();
    int32_t minor = I32();
    if (major != 1 || minor != 0) Fail(versionAt, fmt::format("unsupported format version {}.{}", major, minor));

    for (;;) {
      if (pos_ >= data_.size()) Fail(pos_, "the stream ends without a MessageEnd record");
      size_t start = pos_;
      uint8_t type = U8();
      switch (static_cast<RecordType>(type)) {
        case RecordType::MessageEnd: goto done;
        case RecordType::BinaryLibrary: ReadLibrary(start); break;
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: ReadClass(static_cast<RecordType>(type), start, false); break;
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: ReadArray(static_cast<RecordType>(type), start, false); break;
        case RecordType::BinaryObjectString: ReadString(start); break;
        default:
          Fail(start, fmt::format("unexpected {} record at the top level", RecordTypeName(type)));
      }
    }
  done:
    if (pos_ != data_.size())
      Fail(pos_, fmt::format("{} bytes follow the MessageEnd record", data_.size() - pos_));

    // Ids are checked for uniqueness once all are known: sorting them costs less than a hash
    // table entry per object.
    std::sort(ids_.begin(), ids_.end());
    for (size_t i = 1; i < ids_.size(); ++i) {
      if (ids_[i].first != ids_[i - 1].first) continue;
      const Object& a = doc_.objects[ids_[i - 1].second];
      const Object& b = doc_.objects[ids_[i].second];
      const Object& later = a.offset > b.offset ? a : b;
      const Object& first = a.offset > b.offset ? b : a;
      Fail(later.offset, fmt::format("duplicate object id {} (first defined at offset {})", later.id, first.offset));
    }
    auto lookup = [&](int32_t id) -> ObjectIndex {
      auto it = std::lower_bound(ids_.begin(), ids_.end(), std::pair<int32_t, ObjectIndex>(id, 0));
      return it != ids_.end() && it->first == id ? it->second : kNoObject;
    };
    for (const PendingRef& ref : refs_) {
      ObjectIndex found = lookup(ref.id);
      if (found == kNoObject) Fail(ref.offset, fmt::format("reference to object id {}, which the stream never defines", ref.id));
      const Object& target = doc_.objects[found];
      // A reference is held to the same rule as a record in place: Class admits any object but a
      // string, since arrays may be declared as classes, and Array admits arrays only.
      bool ok = ref.expect == Expect::Any || (ref.expect == Expect::String && target.kind == ObjectKind::String) ||
                (ref.expect == Expect::Class && target.kind != ObjectKind::String) ||
                (ref.expect == Expect::Array && target.kind == ObjectKind::Array);
      if (!ok)
        Fail(ref.offset, fmt::format("reference to object id {} (offset {}) where {} was expected", ref.id,
                                     target.offset, ExpectName(ref.expect)));
      // ReadValue left this slot as Value::Ref(kNoObject); it gets its real index here. References
      // to one id end up sharing one object, and cycles need no special care.
      doc_.objects[ref.owner].values[ref.slot].object = found;
    }
    doc_.root = lookup(rootId);
    if (doc_.root == kNoObject) Fail(1, fmt::format("the root id {} names no object of the stream", rootId));
    return std::move(doc_);
  }

 private:
  // One MemberReference still to be resolved: the owner and slot to fill, the id to find and, for
  // a fault, the offset and what the place admits. `slot` counts stored values, so in an array it
  // includes the nulls before it.
  struct PendingRef {
    ObjectIndex owner;
    uint32_t slot;
    int32_t id;
    size_t offset;
    Expect expect;
  };

  [[noreturn]] static void Fail(size_t offset, const std::string& fault) { throw DecodeError(offset, fault); }

  size_t Left() const { return data_.size() - pos_; }

  void Need(size_t n) {
    if (Left() < n) Fail(pos_, fmt::format("the stream ends inside a record ({} more bytes needed, {} left)", n, Left()));
  }

  uint8_t U8() {
    Need(1);
    return data_[pos_++];
  }

  // `bytes` may be 1 to 8. The high bytes not read are zero, so an Int16 of -1 comes back as
  // 0xFFFF and is not sign-extended.
  uint64_t LE(size_t bytes) {
    Need(bytes);
    uint64_t v = 0;
    for (size_t i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += bytes;
    return v;
  }

  int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(LE(4))); }

  // A count that must be zero or more and that must fit in what is left of the stream, given that
  // each counted thing takes at least `minBytes`.
  int32_t Count(const char* what, size_t minBytes) {
    size_t at = pos_;
    int32_t n = I32();
    if (n < 0) Fail(at, fmt::format("negative {} ({})", what, n));
    if (minBytes > 0 && static_cast<uint64_t>(n) * minBytes > Left())
      Fail(at, fmt::format("{} of {} is more than the {} bytes left can hold", what, n, Left()));
    return n;
  }

  std::string String() {
    size_t at = pos_;
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      uint8_t b = U8();
      // Four bytes carry 28 bits, so the fifth may add three more at most, 31 in all; 0x07 is the
      // highest value that fits.
      if (i == 4 && b > 0x07) Fail(at, "string length does not fit in 31 bits");
      length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
      if (i == 4) Fail(at, "string length prefix longer than 5 bytes");
    }
    if (length > Left()) Fail(at, fmt::format("string of {} bytes runs past the end ({} left)", length, Left()));
    const uint8_t* p = data_.data() + pos_;
    pos_ += length;
    // Invalid UTF-8 becomes U+FFFD, as the .NET decoder does; valid text passes unchanged.
    size_t ascii = 0;
    for (uint64_t word; ascii + 8 <= length; ascii += 8) {
      // memcpy, because the text may start at any address. The mask has the top bit of each of the
      // eight bytes, so a non-zero result means a byte outside ASCII; the byte loop after this one
      // finds which.
      std::memcpy(&word, p + ascii, 8);
      if (word & 0x8080808080808080ull) break;
    }
    while (ascii < length && p[ascii] < 0x80) ++ascii;
    if (ascii == length) return std::string(reinterpret_cast<const char*>(p), length);
    std::string out;
    out.reserve(length);
    out.append(reinterpret_cast<const char*>(p), ascii);
    for (size_t i = ascii; i < length;) {
      // A length of 0 marks a sequence that cannot be decoded. Only one byte is skipped then, so
      // decoding is tried again at the very next byte.
      const size_t n = DecodeUtf8({reinterpret_cast<const char*>(p + i), length - i}).length;
      if (n == 0) {
        AppendUtf8(out, 0xFFFD);
        ++i;
      } else {
        out.append(reinterpret_cast<const char*>(p + i), n);
        i += n;
      }
    }
    return out;
  }

  PrimitiveType ReadPrimitiveType(const char* context) {
    size_t at = pos_;
    auto t = static_cast<PrimitiveType>(U8());
    if (!IsValuePrimitive(t)) Fail(at, fmt::format("invalid primitive type {} in {}", static_cast<int>(t), context));
    return t;
  }

  // Reads a bare value of the given type. Fixed sizes are kept as raw bits, a Char as its code
  // point and a Decimal as an index into doc_.decimals, the form Writer::PutPrimitive expects.
  Value Primitive(PrimitiveType t) {
    size_t at = pos_;
    switch (t) {
      case PrimitiveType::Char: {
        Need(1);
        const Utf8Sequence c = DecodeUtf8({reinterpret_cast<const char*>(data_.data() + pos_), Left()});
        if (c.length == 0) Fail(at, "invalid UTF-8 in a Char");
        pos_ += c.length;
        return Value::Primitive(t, static_cast<uint32_t>(c.codePoint));
      }
      case PrimitiveType::Decimal: {
        std::string text = String();
        bool digit = false, ok = !text.empty() && text.size() <= 64;
        for (size_t i = 0; ok && i < text.size(); ++i) {
          char c = text[i];
          if (c >= '0' && c <= '9') digit = true;
          else if (!(c == '-' && i == 0) && c != '.') ok = false;
        }
        if (!ok || !digit) Fail(at, "malformed Decimal");
        doc_.decimals.push_back(std::move(text));
        return Value::Primitive(t, doc_.decimals.size() - 1);
      }
      case PrimitiveType::DateTime: {
        uint64_t bits = LE(8);
        // The kind bits are masked off for the range test but kept in the value, so Writer puts
        // the same 64 bits back.
        if ((bits & kTicksMask) > static_cast<uint64_t>(DateTime::MaxTicks)) Fail(at, "DateTime ticks out of range");
        return Value::Primitive(t, bits);
      }
      default: {
        size_t size = PrimitiveSize(t);
        if (size == 0) Fail(at, "invalid primitive type");
        return Value::Primitive(t, LE(size));
      }
    }
  }

  // Negative ids are let through, since inline structs have them. Duplicates are looked for in
  // Run, once the ids are sorted.
  void RegisterId(int32_t id, size_t start, ObjectIndex index) {
    if (id == 0) Fail(start, "object id 0");
    ids_.emplace_back(id, index);
  }

  // Appends the object before its content is read, so an owner precedes the records nested in it.
  // An index is returned because nested records grow the vector and would leave a reference
  // dangling. `nested` marks a record inside another one; for a class that means a struct, which
  // Writer puts inline again.
  ObjectIndex NewObject(ObjectKind kind, size_t start, bool nested) {
    doc_.objects.emplace_back();
    Object& o = doc_.objects.back();
    o.kind = kind;
    o.offset = start;
    o.valueType = nested;
    return static_cast<ObjectIndex>(doc_.objects.size() - 1);
  }

  // Limits the array items of the whole stream taken together. Null runs make this needed: a
  // record of five bytes can ask for up to INT32_MAX items, which the bytes left say nothing
  // about.
  void ClaimSlots(uint64_t n, size_t at) {
    if (n > slotBudget_) Fail(at, fmt::format("array items ({}) beyond what a stream of {} bytes can hold", n, data_.size()));
    slotBudget_ -= n;
  }

  void ReadLibrary(size_t start) {
    int32_t id = I32();
    std::string name = String();
    if (id <= 0) Fail(start, fmt::format("library id {} is not positive", id));
    auto [it, inserted] = libraryById_.emplace(id, static_cast<int32_t>(doc_.libraries.size()));
    if (!inserted) Fail(start, fmt::format("duplicate library id {}", id));
    doc_.libraries.push_back(Library{id, std::move(name)});
  }

  // Unlike an object, a library has to be defined before it is cited: there is no second pass for
  // library ids.
  int32_t LibraryIndex(size_t at) {
    int32_t id = I32();
    auto it = libraryById_.find(id);
    if (it == libraryById_.end()) Fail(at, fmt::format("library id {} is not defined before its use", id));
    return it->second;
  }

  MemberType ReadTypeInfo(BinaryType binary) {
    MemberType t;
    t.binary = binary;
    switch (binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: t.primitive = ReadPrimitiveType("a member type"); break;
      case BinaryType::SystemClass: t.className = String(); break;
      case BinaryType::Class: {
        t.className = String();
        t.library = LibraryIndex(pos_);
        break;
      }
      default: break;
    }
    return t;
  }

  BinaryType ReadBinaryType() {
    size_t at = pos_;
    uint8_t b = U8();
    if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) Fail(at, fmt::format("invalid member type {}", b));
    return static_cast<BinaryType>(b);
  }

  // Reads one class record of any of the five kinds. ClassWithId takes the layout of an earlier
  // record, the others bring a new one; then one value is read per member. The metadata id is the
  // object id of that earlier record, so it may be the negative id of an inline struct.
  ObjectIndex ReadClass(RecordType type, size_t start, bool nested) {
    ObjectIndex index = NewObject(ObjectKind::Class, start, nested);
    int32_t id = I32();
    uint32_t layoutIndex;
    if (type == RecordType::ClassWithId) {
      size_t at = pos_;
      int32_t metadataId = I32();
      auto it = layoutById_.find(metadataId);
      if (it == layoutById_.end())
        Fail(at, fmt::format("ClassWithId refers to metadata id {}, which no earlier class record defines", metadataId));
      layoutIndex = it->second;
    } else {
      ClassLayout layout;
      layout.name = String();
      // Each member takes at least a name byte (and a type byte when typed).
      int32_t count = Count("member count", 1);
      // Reserving the full count also keeps the strings in place: `seen` holds views of them, and
      // a reallocation would leave those dangling.
      layout.memberNames.reserve(static_cast<size_t>(count));
      std::unordered_set<std::string_view> seen;  // only for the rare class with many members
      for (int32_t i = 0; i < count; ++i) {
        size_t at = pos_;
        layout.memberNames.push_back(String());
        const std::string& name = layout.memberNames.back();
        bool twice = false;
        if (count <= 16) {
          for (int32_t k = 0; k < i && !twice; ++k) twice = layout.memberNames[k] == name;
        } else {
          twice = !seen.insert(name).second;
        }
        if (twice) Fail(at, fmt::format("member {} appears twice in {}", name, layout.name));
      }
      layout.typed = type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
      if (layout.typed) {
        Need(static_cast<size_t>(count));
        // The type bytes are collected first because the details of the first member come only
        // after the type byte of the last.
        std::vector<BinaryType> binaries;
        binaries.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) binaries.push_back(ReadBinaryType());
        layout.memberTypes.reserve(static_cast<size_t>(count));
        for (BinaryType b : binaries) layout.memberTypes.push_back(ReadTypeInfo(b));
      }
      if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes)
        layout.library = LibraryIndex(pos_);
      doc_.layouts.push_back(std::move(layout));
      layoutIndex = static_cast<uint32_t>(doc_.layouts.size() - 1);
    }
    // The id and layout are in place before the members are read, so a record nested in this one
    // can already name it as its metadata.
    RegisterId(id, start, index);
    doc_.objects[index].id = id;
    doc_.objects[index].layout = layoutIndex;
    // Only a record that carries the layout can be named by a later ClassWithId.
    if (type != RecordType::ClassWithId && !layoutById_.emplace(id, layoutIndex).second)
      Fail(start, fmt::format("duplicate object id {}", id));

    size_t count = doc_.layouts[layoutIndex].memberNames.size();
    // Limited by the bytes left, as a member takes at least one: a short ClassWithId record can
    // name a layout of many members.
    doc_.objects[index].values.reserve(std::min(count, Left()));
    for (size_t i = 0; i < count; ++i) {
      // The layout and object vectors may grow while nested records are read: index them afresh.
      const ClassLayout& layout = doc_.layouts[layoutIndex];
      Value v;
      if (layout.typed && layout.memberTypes[i].binary == BinaryType::Primitive) {
        v = Primitive(layout.memberTypes[i].primitive);
      } else {
        Expect expect = layout.typed ? ExpectFor(layout.memberTypes[i].binary) : Expect::Any;
        int32_t ref = 0;
        size_t at = pos_;
        v = ReadValue(expect, false, nullptr, ref);
        if (ref) refs_.push_back(PendingRef{index, static_cast<uint32_t>(i), ref, at, expect});
      }
      doc_.objects[index].values.push_back(v);
    }
    return index;
  }

  ObjectIndex ReadString(size_t start) {
    ObjectIndex index = NewObject(ObjectKind::String, start, false);
    int32_t id = I32();
    std::string text = String();
    RegisterId(id, start, index);
    doc_.objects[index].id = id;
    doc_.objects[index].info = static_cast<uint32_t>(doc_.strings.size());
    doc_.strings.push_back(std::move(text));
    return index;
  }

  // Reads one array record. BinaryArray states shape, rank, lengths, lower bounds for offset
  // shapes and element type; the single-array records state a length and, for primitives, the
  // type. Items are gathered in a local list and moved into the object last, as reading them may
  // reallocate doc_.objects.
  ObjectIndex ReadArray(RecordType type, size_t start, bool nested) {
    ObjectIndex index = NewObject(ObjectKind::Array, start, nested);
    int32_t id = I32();
    RegisterId(id, start, index);
    ArrayShape shape = ArrayShape::Single;
    std::vector<int32_t> lengths, lowerBounds;
    MemberType elem;
    uint64_t total = 0;
    if (type == RecordType::BinaryArray) {
      size_t at = pos_;
      uint8_t s = U8();
      if (s > static_cast<uint8_t>(ArrayShape::RectangularOffset)) Fail(at, fmt::format("invalid array shape {}", s));
      shape = static_cast<ArrayShape>(s);
      at = pos_;
      int32_t rank = I32();
      bool oneDim = shape == ArrayShape::Single || shape == ArrayShape::SingleOffset || shape == ArrayShape::Jagged ||
                    shape == ArrayShape::JaggedOffset;
      if (rank < 1 || rank > 32 || (oneDim && rank != 1)) Fail(at, fmt::format("invalid array rank {}", rank));
      total = 1;
      for (int32_t i = 0; i < rank; ++i) {
        at = pos_;
        int32_t len = I32();
        if (len < 0) Fail(at, fmt::format("negative array length {}", len));
        lengths.push_back(len);
        total *= static_cast<uint64_t>(len);
        if (total > INT32_MAX) Fail(at, "array has more than 2^31-1 items");
      }
      if (shape == ArrayShape::SingleOffset || shape == ArrayShape::JaggedOffset || shape == ArrayShape::RectangularOffset)
        for (int32_t i = 0; i < rank; ++i) lowerBounds.push_back(I32());
      elem = ReadTypeInfo(ReadBinaryType());
    } else {
      size_t at = pos_;
      int32_t len = I32();
      if (len < 0) Fail(at, fmt::format("negative array length {}", len));
      lengths.push_back(len);
      total = static_cast<uint64_t>(len);
      if (type == RecordType::ArraySinglePrimitive) {
        elem = MemberType::Primitive(ReadPrimitiveType("a primitive array"));
      } else {
        elem.binary = type == RecordType::ArraySingleObject ? BinaryType::Object : BinaryType::String;
      }
    }

    size_t itemsAt = pos_;
    ValueList values;
    if (elem.binary == BinaryType::Primitive) {
      size_t size = PrimitiveSize(elem.primitive);
      // Char and Decimal have no fixed size and count as one byte at least. 1000 Int32 items need
      // 4000 bytes; without them the array is refused before memory is reserved.
      uint64_t minBytes = total * (size ? size : 1);
      if (minBytes > Left())
        Fail(itemsAt, fmt::format("array of {} {} items needs more than the {} bytes left", total,
                                  PrimitiveTypeName(elem.primitive), Left()));
      ClaimSlots(total, itemsAt);
      values.reserve(total);
      for (uint64_t i = 0; i < total; ++i) values.push_back(Primitive(elem.primitive));
    } else {
      Expect expect = ExpectFor(elem.binary);
      values.reserve(std::min<uint64_t>(total, Left()));
      while (values.size() < total) {
        size_t at = pos_;
        int32_t ref = 0;
        uint64_t nullRun = 0;
        Value v = ReadValue(expect, true, &nullRun, ref);
        if (nullRun > 0) {
          // With 10 items in the array and 8 already stored, a run of 3 is refused. Comparing with
          // the difference leaves nothing to overflow.
          if (nullRun > total - values.size())
            Fail(at, fmt::format("a run of {} nulls overruns the array's {} remaining items", nullRun, total - values.size()));
          ClaimSlots(nullRun, at);
          values.append(nullRun, Value::Null());
          continue;
        }
        ClaimSlots(1, at);
        // values.size() is the slot the value is about to take, so this has to come before the
        // push_back.
        if (ref) refs_.push_back(PendingRef{index, static_cast<uint32_t>(values.size()), ref, at, expect});
        values.push_back(v);
      }
    }
    Object& o = doc_.objects[index];
    o.id = id;
    o.info = static_cast<uint32_t>(doc_.arrays.size());
    doc_.arrays.push_back(ArrayInfo{shape, std::move(lengths), std::move(lowerBounds), std::move(elem)});
    o.values = std::move(values);
    return index;
  }

  // One value given by a record of its own. `ref` receives the id of a MemberReference;
  // `nullRun` (arrays only) the count of a null run (1 for a single ObjectNull).
  Value ReadValue(Expect expect, bool inArray, uint64_t* nullRun, int32_t& ref) {
    // A library record may stand in front of the value, as Writer puts one before an inline struct
    // whose members need it; it is taken in and the loop goes on to the value itself.
    for (;;) {
      size_t start = pos_;
      uint8_t type = U8();
      auto wrongKind = [&](Expect found) {
        if (expect != Expect::Any && expect != found)
          Fail(start, fmt::format("a {} record where {} was expected", RecordTypeName(type), ExpectName(expect)));
      };
      switch (static_cast<RecordType>(type)) {
        case RecordType::BinaryLibrary: ReadLibrary(start); continue;
        case RecordType::ObjectNull:
          if (nullRun) *nullRun = 1;
          return Value::Null();
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          // Callers that set inArray also pass nullRun, so after this test it can be written
          // through without a check of its own.
          if (!inArray) Fail(start, fmt::format("a {} record outside an array", RecordTypeName(type)));
          // The cast turns a negative count into a number above INT32_MAX, which fails the same
          // test as one too large.
          uint64_t n = type == static_cast<uint8_t>(RecordType::ObjectNullMultiple256) ? U8() : static_cast<uint32_t>(I32());
          if (n == 0 || n > INT32_MAX) Fail(start, fmt::format("invalid null count {}", static_cast<int64_t>(n)));
          *nullRun = n;
          return Value::Null();
        }
        case RecordType::MemberReference: {
          int32_t id = I32();
          if (id <= 0) Fail(start, fmt::format("reference to id {}, which is not positive", id));
          // Ids of 0 or less are gone by here, so callers may take a non-zero `ref` as the sign of
          // a reference. Run fills in the link itself.
          ref = id;
          return Value::Ref(kNoObject);
        }
        case RecordType::MemberPrimitiveTyped: {
          if (expect != Expect::Any) Fail(start, fmt::format("a primitive where {} was expected", ExpectName(expect)));
          PrimitiveType t = ReadPrimitiveType("a MemberPrimitiveTyped record");
          return Primitive(t);
        }
        case RecordType::BinaryObjectString:
          wrongKind(Expect::String);
          return Value::Ref(ReadString(start));
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: {
          wrongKind(Expect::Class);
          Deeper(start);
          ObjectIndex i = ReadClass(static_cast<RecordType>(type), start, true);
          --depth_;
          return Value::Ref(i);
        }
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: {
          // An array may stand where a class is declared, so only the other expectations are
          // tested; String is the one that fails.
          if (expect != Expect::Class) wrongKind(Expect::Array);
          Deeper(start);
          ObjectIndex i = ReadArray(static_cast<RecordType>(type), start, true);
          --depth_;
          return Value::Ref(i);
        }
        default:
          Fail(start, fmt::format("unexpected {} record where {} was expected", RecordTypeName(type), ExpectName(expect)));
      }
    }
  }

  // Counts the records being read inside one another. ReadValue, ReadClass and ReadArray call each
  // other, so the limit also bounds the use of the stack. A call that returns needs a matching
  // --depth_; after a fault the Reader is not used again.
  void Deeper(size_t start) {
    if (++depth_ > limits_.maxDepth) Fail(start, fmt::format("records nested deeper than {}", limits_.maxDepth));
  }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  ReadLimits limits_;
  uint64_t slotBudget_;
  int depth_ = 0;
  Document doc_;
  std::vector<std::pair<int32_t, ObjectIndex>> ids_;
  std::unordered_map<int32_t, int32_t> libraryById_;
  // From the id of a record that spelled out its layout to the index in doc_.layouts.
  std::unordered_map<int32_t, uint32_t> layoutById_;
  std::vector<PendingRef> refs_;
};

}  // namespace

// Takes the raw byte from the stream, so values outside the enumeration arrive here too and give
// "unknown".
std::string_view RecordTypeName(uint8_t type) {
  switch (static_cast<RecordType>(type)) {
    case RecordType::SerializedStreamHeader: return "SerializedStreamHeader";
    case RecordType::ClassWithId: return "ClassWithId";
    case RecordType::SystemClassWithMembers: return "SystemClassWithMembers";
    case RecordType::ClassWithMembers: return "ClassWithMembers";
    case RecordType::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
    case RecordType::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
    case RecordType::BinaryObjectString: return "BinaryObjectString";
    case RecordType::BinaryArray: return "BinaryArray";
    case RecordType::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
    case RecordType::MemberReference: return "MemberReference";
    case RecordType::ObjectNull: return "ObjectNull";
    case RecordType::MessageEnd: return "MessageEnd";
    case RecordType::BinaryLibrary: return "BinaryLibrary";
    case RecordType::ObjectNullMultiple256: return "ObjectNullMultiple256";
    case RecordType::ObjectNullMultiple: return "ObjectNullMultiple";
    case RecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
    case RecordType::ArraySingleObject: return "ArraySingleObject";
    case RecordType::ArraySingleString: return "ArraySingleString";
    case RecordType::MethodCall: return "MethodCall";
    case RecordType::MethodReturn: return "MethodReturn";
  }
  return "unknown";
}

std::string_view PrimitiveTypeName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
    case PrimitiveType::None: break;
  }
  return "invalid";
}

// Ticks must fit in the low 62 bits for the kind to stay clear of them: Utc sets bit 62, Local bit
// 63, Unspecified neither.
uint64_t DateTimeBits(DateTime d) {
  uint64_t kind = d.Kind() == DateTimeKind::Utc ? 1 : (d.Kind() == DateTimeKind::Local ? 2 : 0);
  return static_cast<uint64_t>(d.Ticks()) | (kind << 62);
}

Value Value::Date(DateTime d) { return Primitive(PrimitiveType::DateTime, DateTimeBits(d)); }

DateTime Value::AsDateTime() const {
  uint64_t kind = bits >> 62;
  DateTimeKind k = kind == 0 ? DateTimeKind::Unspecified : (kind == 1 ? DateTimeKind::Utc : DateTimeKind::Local);
  return DateTime(static_cast<int64_t>(bits & kTicksMask), k);
}

// Returns the index that layouts and member types use. The id is left at 0, since Writer numbers
// libraries itself and takes only their names from here.
int32_t Document::AddLibrary(std::string name) {
  libraries.push_back(Library{0, std::move(name)});
  return static_cast<int32_t>(libraries.size() - 1);
}

uint32_t Document::AddLayout(ClassLayout layout) {
  layouts.push_back(std::move(layout));
  return static_cast<uint32_t>(layouts.size() - 1);
}

// `values` must hold one value per member in layout order; that is checked by Writer::WriteClass,
// not here. With valueType true, a class member that links to the object has it written inline.
ObjectIndex Document::AddClass(uint32_t layout, ValueList values, bool valueType) {
  Object& o = objects.emplace_back();
  o.kind = ObjectKind::Class;
  o.layout = layout;
  o.values = std::move(values);
  o.valueType = valueType;
  return static_cast<ObjectIndex>(objects.size() - 1);
}

// Each call makes a new object, even for equal text. To have the text written once and referred to
// afterwards, link several values to the same index.
ObjectIndex Document::AddString(std::string text) {
  Object o;
  o.kind = ObjectKind::String;
  o.info = static_cast<uint32_t>(strings.size());
  strings.push_back(std::move(text));
  objects.push_back(std::move(o));
  return static_cast<ObjectIndex>(objects.size() - 1);
}

ObjectIndex Document::AddArray(MemberType elementType, ValueList items) {
  Object o;
  o.kind = ObjectKind::Array;
  o.info = static_cast<uint32_t>(arrays.size());
  // The length is taken from `items` before the list is moved into the object below; after the
  // move it could no longer be relied on.
  arrays.push_back(ArrayInfo{ArrayShape::Single, {static_cast<int32_t>(items.size())}, {}, std::move(elementType)});
  o.values = std::move(items);
  objects.push_back(std::move(o));
  return static_cast<ObjectIndex>(objects.size() - 1);
}

// Searches the names one by one and gives null for an absent name or an object that is not a
// class. The pointer goes into the object's own values and is good only while they stay as they
// are.
const Value* Document::Member(const Object& object, std::string_view name) const {
  if (object.kind != ObjectKind::Class) return nullptr;
  const ClassLayout& layout = layouts.at(object.layout);
  for (size_t i = 0; i < layout.memberNames.size() && i < object.values.size(); ++i)
    if (layout.memberNames[i] == name) return &object.values[i];
  return nullptr;
}

// The empty view stands for a class without a library. Otherwise it points into the library's name
// and must not outlive the Document.
std::string_view Document::LibraryOf(const Object& object) const {
  const ClassLayout& layout = layouts.at(object.layout);
  return layout.library == kNoLibrary ? std::string_view() : std::string_view(libraries.at(layout.library).name);
}

std::vector<uint8_t> Write(const Document& doc) {
  std::vector<uint8_t> out;
  Write(doc, out);
  return out;
}

// Appends to `out`. The vector is longer than the stream until the temporary Writer is destroyed
// at the end of this statement, so its size is right only once this returns.
void Write(const Document& doc, std::vector<uint8_t>& out) { Writer(doc, out).Run(); }

DecodeError::DecodeError(size_t offset, const std::string& fault)
    : std::runtime_error(fmt::format("offset {}: {}", offset, fault)), offset_(offset), fault_(fault) {}

// Returns a whole Document or throws. `bytes` need not outlive the call, as texts are copied into
// the Document.
Document Read(std::span<const uint8_t> bytes, const ReadLimits& limits) { return Reader(bytes, limits).Run(); }

}  // namespace gh::nrbf
