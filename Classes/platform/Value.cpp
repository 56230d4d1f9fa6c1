/*
 * Builds, copies, moves and compares one tagged value whose variant index doubles as its type.
 * Constructors fill the variant together with the cached integer and the boolean mark; copying
 * recurses through containers, while moving hands over the pointer. Const accessors answer a type
 * mismatch with shared empty constants, whereas the non-const ones overwrite the value. The
 * look-up functions at the end go through const pointers, so they never alter the map they search.
 */
#include "platform/Value.h"

#include <cmath>
#include <limits>
#include <utility>

namespace engine {

namespace {
// The const accessors and findString() return references, so an empty result has to outlive the
// call.
const std::string kEmptyString;
const ValueMap kEmptyMap;
const ValueVector kEmptyVector;
} // namespace

// The cast drops the fraction toward zero, so -3.9 gives -3; 3e9 is caught by the upper test and
// gives 2147483647.
int Value::truncate(double v) noexcept {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

Value::Value(int v) noexcept : data_(static_cast<double>(v)), int_(v) {}
// Wider integers pass through double, so int_ saturates instead of wrapping: 3000000000 reads as
// 2147483647 through asInt() and exactly through asDouble(). Above 2^53 the double itself may
// round.
Value::Value(unsigned v) noexcept : Value(static_cast<double>(v)) {}
Value::Value(long v) noexcept : Value(static_cast<double>(v)) {}
Value::Value(unsigned long v) noexcept : Value(static_cast<double>(v)) {}
Value::Value(long long v) noexcept : Value(static_cast<double>(v)) {}
Value::Value(unsigned long long v) noexcept : Value(static_cast<double>(v)) {}
Value::Value(double v) noexcept : data_(v), int_(truncate(v)) {}
Value::Value(bool v) noexcept : data_(v ? 1.0 : 0.0), int_(v ? 1 : 0), boolean_(true) {}
// A null pointer becomes an empty string, not a null value. Without this overload a string literal
// would convert to bool.
Value::Value(const char* v) : data_(std::make_unique<std::string>(v ? v : "")) {}
Value::Value(std::string v) : data_(std::make_unique<std::string>(std::move(v))) {}
Value::Value(ValueMap v) : data_(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(ValueVector v) : data_(std::make_unique<ValueVector>(std::move(v))) {}

// A unique_ptr cannot be copied, so each alternative is rebuilt by hand; the map and vector copies
// call this constructor again for their elements.
Value::Value(const Value& other) : int_(other.int_), boolean_(other.boolean_) {
    switch (other.getType()) {
    case Type::Null: break;
    case Type::Number: data_ = std::get<double>(other.data_); break;
    case Type::String: data_ = std::make_unique<std::string>(other.asString()); break;
    case Type::Map: data_ = std::make_unique<ValueMap>(other.asValueMap()); break;
    case Type::Vector: data_ = std::make_unique<ValueVector>(other.asValueVector()); break;
    }
}

// A moved-from value is null, never a container with a missing tree.
Value::Value(Value&& other) noexcept
    : data_(std::exchange(other.data_, std::monostate{})),
      int_(std::exchange(other.int_, 0)),
      boolean_(std::exchange(other.boolean_, false)) {}

// The copy is complete before anything is replaced, so an exception while allocating leaves this
// value as it was.
Value& Value::operator=(const Value& other) {
    // Copy first: `other` may live inside this value's own tree.
    if (this != &other) *this = Value(other);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        // `other` may be a child of this value: take it out before our old
        // tree (and with it `other`) is dropped.
        Value taken(std::move(other));
        // `taken` keeps its type with an empty pointer after this, which nobody sees because it
        // ends with this block.
        data_ = std::move(taken.data_);
        int_ = taken.int_;
        boolean_ = taken.boolean_;
    }
    return *this;
}

// The numeric indexes follow Type's order, so reordering Storage would break these accessors as
// well as getType().
const std::string& Value::asString() const { return isString() ? *std::get<2>(data_) : kEmptyString; }
const ValueMap& Value::asValueMap() const { return isMap() ? *std::get<3>(data_) : kEmptyMap; }
const ValueVector& Value::asValueVector() const { return isVector() ? *std::get<4>(data_) : kEmptyVector; }

// On a non-const value even a read converts: calling this on the number 5 discards the 5 and
// leaves an empty string. The assignment also resets int_ and boolean_.
std::string& Value::asString() {
    if (!isString()) *this = Value(std::string());
    return *std::get<2>(data_);
}

ValueMap& Value::asValueMap() {
    if (!isMap()) *this = Value(ValueMap());
    return *std::get<3>(data_);
}

ValueVector& Value::asValueVector() {
    if (!isVector()) *this = Value(ValueVector());
    return *std::get<4>(data_);
}

// int_ and boolean_ play no part: 3.9 differs from 3 though asInt() gives 3 for both, and true
// equals 1.
bool Value::operator==(const Value& other) const {
    if (getType() != other.getType()) return false;
    switch (getType()) {
    case Type::Null: return true;
    case Type::Number: {
        double a = asDouble(), b = other.asDouble();
        // NaN counts as equal to NaN, so a value holding one still equals its copy.
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    case Type::String: return asString() == other.asString();
    case Type::Map: return asValueMap() == other.asValueMap();
    case Type::Vector: return asValueVector() == other.asValueVector();
    }
    return false;
}

const char* Value::typeName(Type type) {
    switch (type) {
    case Type::Null: return "null";
    case Type::Number: return "a number";
    case Type::String: return "a string";
    case Type::Map: return "an object";
    case Type::Vector: return "an array";
    }
    return "?";
}

const Value* find(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

int findInt(const ValueMap& map, const std::string& key, int fallback) {
    const Value* v = find(map, key);
    // Testing the type here lets a string under the key give the fallback, where asInt() alone
    // would give 0.
    return v && v->isNumber() ? v->asInt() : fallback;
}

double findDouble(const ValueMap& map, const std::string& key, double fallback) {
    const Value* v = find(map, key);
    return v && v->isNumber() ? v->asDouble() : fallback;
}

// When the key holds a string the reference points into the map, so it lasts only as long as that
// entry.
const std::string& findString(const ValueMap& map, const std::string& key) {
    const Value* v = find(map, key);
    return v ? v->asString() : kEmptyString;
}

const ValueMap* findMap(const ValueMap& map, const std::string& key) {
    const Value* v = find(map, key);
    // nullptr separates a missing or mistyped entry from a map that is present but empty.
    return v && v->isMap() ? &v->asValueMap() : nullptr;
}

const ValueVector* findVector(const ValueMap& map, const std::string& key) {
    const Value* v = find(map, key);
    return v && v->isVector() ? &v->asValueVector() : nullptr;
}

} // namespace engine

