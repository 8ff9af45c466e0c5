#pragma once
// MS-NRBF, the .NET binary serialization format: a document model, a writer that lays records out
// the way the .NET binary formatter does, and a reader for whatever a real formatter writes.
//
// The document is an object graph: class objects (with a shared layout: name, library, member
// names and types), arrays and strings, linked by index. Value-type objects (structs, enums) are
// written inline where they are used; every other object is written once, after the root, in the
// order the formatter first meets it, and referred to by id.
//
// The reader treats its input as hostile: every length, id, reference, record type and nesting
// depth is checked before use, no allocation follows a size beyond what the remaining bytes can
// hold, and any fault is a DecodeError carrying the byte offset. It never crashes or hangs.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"

namespace gh::nrbf {

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  None = 0,
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class ArrayShape : uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

std::string_view RecordTypeName(uint8_t type);
std::string_view PrimitiveTypeName(PrimitiveType type);

// The identity of the core library, which the format never names in a library record.
inline constexpr std::string_view kCoreLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

inline constexpr int32_t kNoLibrary = -1;  // a layout or member type of the core library

// The declared type of a member (or of an array's elements).
struct MemberType {
  BinaryType binary = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::None;  // Primitive, PrimitiveArray
  std::string className;                          // SystemClass, Class
  int32_t library = kNoLibrary;                   // Class: index into Document::libraries

  static MemberType Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, kNoLibrary}; }
  static MemberType String() { return {BinaryType::String, PrimitiveType::None, {}, kNoLibrary}; }
  static MemberType SystemClass(std::string name) {
    return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), kNoLibrary};
  }
  static MemberType Class(std::string name, int32_t library) {
    return {BinaryType::Class, PrimitiveType::None, std::move(name), library};
  }
  bool operator==(const MemberType&) const = default;
};

struct ClassLayout {
  std::string name;
  int32_t library = kNoLibrary;  // index into Document::libraries; kNoLibrary: the core library
  std::vector<std::string> memberNames;
  std::vector<MemberType> memberTypes;
  // False for the records without member types: every value is then a record of its own.
  bool typed = true;
};

struct Library {
  int32_t id = 0;  // the id in the stream (reader); the writer assigns its own
  std::string name;
};

using ObjectIndex = uint32_t;
inline constexpr ObjectIndex kNoObject = UINT32_MAX;

enum class ValueKind : uint8_t { Null, Primitive, Object };

// A member value or array item: null, a primitive (its bits as the format stores them,
// zero-extended), or a link to an object of the document.
struct Value {
  ValueKind kind = ValueKind::Null;
  PrimitiveType type = PrimitiveType::None;
  ObjectIndex object = kNoObject;
  uint64_t bits = 0;  // Char: the code point; Decimal: index into Document::decimals

  static Value Null() { return {}; }
  static Value Ref(ObjectIndex index) { return {ValueKind::Object, PrimitiveType::None, index, 0}; }
  static Value Primitive(PrimitiveType type, uint64_t bits) { return {ValueKind::Primitive, type, kNoObject, bits}; }
  static Value Bool(bool b) { return Primitive(PrimitiveType::Boolean, b ? 1 : 0); }
  static Value Int32(int32_t v) { return Primitive(PrimitiveType::Int32, static_cast<uint32_t>(v)); }
  static Value Int64(int64_t v) { return Primitive(PrimitiveType::Int64, static_cast<uint64_t>(v)); }
  static Value Span(TimeSpan t) { return Primitive(PrimitiveType::TimeSpan, static_cast<uint64_t>(t.Ticks())); }
  static Value Date(DateTime d);

  bool IsPrimitive(PrimitiveType t) const { return kind == ValueKind::Primitive && type == t; }
  int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
  int64_t AsInt64() const { return static_cast<int64_t>(bits); }
  bool AsBool() const { return bits != 0; }
  TimeSpan AsTimeSpan() const { return TimeSpan(static_cast<int64_t>(bits)); }
  DateTime AsDateTime() const;  // the reader has checked the range
};

// A DateTime as the format stores it: ticks in the low 62 bits, the kind in the top two
// (1 UTC, 2 local, 3 local in the repeated hour of a daylight-saving change).
uint64_t DateTimeBits(DateTime d);

// Member values or array items. Most objects of a save hold one to four values (enum keys,
// key-value pairs, dictionaries), so up to four are kept inline without an allocation.
class ValueList {
 public:
  static constexpr uint32_t kInline = 4;

  ValueList() = default;
  ValueList(std::initializer_list<Value> values) { Append(values.begin(), values.size()); }
  ValueList(const std::vector<Value>& values) { Append(values.data(), values.size()); }  // NOLINT: implicit
  ValueList(const ValueList& other) { Append(other.data(), other.size()); }
  ValueList(ValueList&& other) noexcept { Take(other); }
  ValueList& operator=(const ValueList& other) {
    if (this != &other) {
      clear();
      Append(other.data(), other.size());
    }
    return *this;
  }
  ValueList& operator=(ValueList&& other) noexcept {
    if (this != &other) {
      delete[] heap_;
      heap_ = nullptr;
      capacity_ = kInline;
      Take(other);
    }
    return *this;
  }
  ~ValueList() { delete[] heap_; }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Value* data() { return heap_ ? heap_ : inline_; }
  const Value* data() const { return heap_ ? heap_ : inline_; }
  Value& operator[](size_t i) { return data()[i]; }
  const Value& operator[](size_t i) const { return data()[i]; }
  Value* begin() { return data(); }
  Value* end() { return data() + size_; }
  const Value* begin() const { return data(); }
  const Value* end() const { return data() + size_; }
  Value& back() { return data()[size_ - 1]; }
  void clear() { size_ = 0; }
  void reserve(size_t n) {
    if (n <= capacity_) return;
    Value* grown = new Value[n];
    std::copy(begin(), end(), grown);
    delete[] heap_;
    heap_ = grown;
    capacity_ = static_cast<uint32_t>(n);
  }
  void push_back(const Value& v) {
    if (size_ == capacity_) reserve(size_t{capacity_} * 2);
    data()[size_++] = v;
  }
  void append(size_t n, const Value& v) {
    if (size_ + n > capacity_) reserve(std::max<size_t>(size_ + n, size_t{capacity_} * 2));
    std::fill(end(), end() + n, v);
    size_ += static_cast<uint32_t>(n);
  }

 private:
  void Append(const Value* values, size_t n) {
    reserve(size_ + n);
    std::copy(values, values + n, end());
    size_ += static_cast<uint32_t>(n);
  }
  void Take(ValueList& other) {
    if (other.heap_) {
      heap_ = other.heap_;
      capacity_ = other.capacity_;
      other.heap_ = nullptr;
      other.capacity_ = kInline;
    } else {
      std::copy(other.inline_, other.inline_ + other.size_, inline_);
    }
    size_ = other.size_;
    other.size_ = 0;
  }

  Value inline_[kInline];
  Value* heap_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = kInline;
};

enum class ObjectKind : uint8_t { Class, Array, String };

struct ArrayInfo {
  ArrayShape shape = ArrayShape::Single;
  std::vector<int32_t> lengths;
  std::vector<int32_t> lowerBounds;
  MemberType elementType;
};

struct Object {
  ObjectKind kind = ObjectKind::Class;
  // Structs and enums: written inline where used, never referred to. Reader: the record was nested.
  bool valueType = false;
  int32_t id = 0;       // reader: the id in the stream
  uint32_t layout = 0;  // Class: index into Document::layouts
  uint32_t info = 0;    // Array: index into Document::arrays; String: into Document::strings
  size_t offset = 0;    // reader: where the object's record starts
  // Class: the member values in layout order. Array: the items, last index fastest.
  ValueList values;
};

class Document {
 public:
  std::vector<Library> libraries;
  std::vector<ClassLayout> layouts;
  std::vector<Object> objects;
  std::vector<ArrayInfo> arrays;
  std::vector<std::string> strings;
  std::vector<std::string> decimals;
  ObjectIndex root = kNoObject;

  int32_t AddLibrary(std::string name);
  uint32_t AddLayout(ClassLayout layout);
  ObjectIndex AddClass(uint32_t layout, ValueList values, bool valueType = false);
  ObjectIndex AddString(std::string text);
  // A single-dimension array with lower bound 0.
  ObjectIndex AddArray(MemberType elementType, ValueList items);

  const Object& At(ObjectIndex index) const { return objects.at(index); }
  const ClassLayout& LayoutOf(const Object& object) const { return layouts.at(object.layout); }
  const ArrayInfo& ArrayOf(const Object& object) const { return arrays.at(object.info); }
  ArrayInfo& ArrayOf(const Object& object) { return arrays.at(object.info); }
  const std::string& TextOf(const Object& object) const { return strings.at(object.info); }
  // The value of a class object's member, or nullptr when the class has no such member.
  const Value* Member(const Object& object, std::string_view name) const;
  // The library name of a class object ("" for the core library).
  std::string_view LibraryOf(const Object& object) const;
};

// Encodes the document rooted at doc.root. Throws std::invalid_argument for an inconsistent
// document (a primitive member holding an object, a value-type root, a dangling index ...).
std::vector<uint8_t> Write(const Document& doc);
void Write(const Document& doc, std::vector<uint8_t>& out);

class DecodeError : public std::runtime_error {
 public:
  DecodeError(size_t offset, const std::string& fault);
  size_t offset() const { return offset_; }
  const std::string& fault() const { return fault_; }

 private:
  size_t offset_;
  std::string fault_;
};

struct ReadLimits {
  int maxDepth = 64;             // records nested inside records
  // Array items (nulls included) per byte of input, at most. Every item but a run of nulls takes
  // a byte or more, so 2 leaves room for real null runs while a 5-byte run of 2^31 nulls is refused.
  size_t slotsPerByte = 2;
};

// Decodes one stream (header to message end; nothing may follow). Throws DecodeError.
Document Read(std::span<const uint8_t> bytes, const ReadLimits& limits = {});

}  // namespace gh::nrbf
