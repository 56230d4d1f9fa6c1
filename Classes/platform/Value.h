#pragma once
// Generic data container for everything read from text resources (level files,
// frame lists, particle files, the map layout): null, number, string, map of
// string to value, or vector of values.
//
// A number keeps both its double and its integer truncation, because the game
// reads most settings as integers ("3.9" in a level file means 3) while some
// readers want the exact double. Booleans are stored as the numbers 1 and 0;
// the value remembers that it came from a boolean only so that writers can
// emit it as one again.
//
// Values have plain value semantics: copying copies the tree, moving is O(1).
// Readers are expected to look things up through const references.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueMap = std::map<std::string, Value>;
using ValueVector = std::vector<Value>;

class Value {
public:
    enum class Type { Null, Number, String, Map, Vector };

    Value() noexcept = default;
    Value(int v) noexcept;
    Value(unsigned v) noexcept;
    Value(long v) noexcept;
    Value(unsigned long v) noexcept;
    Value(long long v) noexcept;
    Value(unsigned long long v) noexcept;
    Value(double v) noexcept;
    Value(bool v) noexcept;
    Value(const char* v);
    Value(std::string v);
    Value(ValueMap v);
    Value(ValueVector v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value() = default;

    // The variant's alternatives are listed in Type's order.
    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::Null; }
    bool isNumber() const { return getType() == Type::Number; }
    bool isString() const { return getType() == Type::String; }
    bool isMap() const { return getType() == Type::Map; }
    bool isVector() const { return getType() == Type::Vector; }
    // A number that was made from true/false.
    bool isBoolean() const { return isNumber() && boolean_; }

    // Numbers only; every other type reads as 0. Strings are never converted,
    // so "12" in a numeric place is 0, not 12.
    int asInt() const { return isNumber() ? int_ : 0; }
    double asDouble() const { return isNumber() ? std::get<double>(data_) : 0.0; }
    bool asBool() const { return asDouble() != 0.0; }

    // Reading a container or string of another type gives an empty one.
    const std::string& asString() const;
    const ValueMap& asValueMap() const;
    const ValueVector& asValueVector() const;
    // Writing access: a value of another type is replaced by an empty
    // container first, so `v.asValueMap()["key"] = 1` always works.
    std::string& asString();
    ValueMap& asValueMap();
    ValueVector& asValueVector();

    // Same type and same content; numbers compare by their double.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // Integer truncation of a double, saturated at the int range (NaN is 0),
    // so hostile input can never reach an undefined conversion.
    static int truncate(double v) noexcept;

    // Short human-readable name of the type, for error messages.
    static const char* typeName(Type type);

private:
    using Storage = std::variant<std::monostate, double, std::unique_ptr<std::string>, std::unique_ptr<ValueMap>,
                                 std::unique_ptr<ValueVector>>;

    // Numbers are stored inline; strings and containers live behind a
    // pointer, so a Value stays small and moving one never touches its tree.
    Storage data_;
    int int_ = 0;
    bool boolean_ = false;
};

// The value stored under `key`, or nullptr.
const Value* find(const ValueMap& map, const std::string& key);
// Typed look-ups with a fallback for a missing key or a value of another type.
int findInt(const ValueMap& map, const std::string& key, int fallback = 0);
double findDouble(const ValueMap& map, const std::string& key, double fallback = 0.0);
const std::string& findString(const ValueMap& map, const std::string& key);
const ValueMap* findMap(const ValueMap& map, const std::string& key);
const ValueVector* findVector(const ValueMap& map, const std::string& key);

} // namespace engine
