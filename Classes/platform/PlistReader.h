#pragma once
// Reads property lists (frame lists, particle files, the map layout) into
// Value containers. Both the XML and the binary form are accepted.
//
// Booleans become the numbers 1 and 0, integers and reals become numbers,
// dates become ISO-8601 text ("2001-01-01T00:00:00Z"), data becomes its
// base64 text, as it appears in the XML form.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Value.h"

namespace engine {

class PlistReader {
public:
    // The top value must be a dictionary. On failure returns nullopt and
    // sets `error` to one line saying why.
    static std::optional<ValueMap> parse(const uint8_t* data, size_t size, std::string& error);
    // Resolves `nameOrPath` through FileUtils; the error names the file.
    static std::optional<ValueMap> readFile(const std::string& nameOrPath, std::string& error);
    // The same for a list whose top value may be of any kind (the map
    // layout is an array).
    static std::optional<Value> parseValue(const uint8_t* data, size_t size, std::string& error);
    static std::optional<Value> readValueFile(const std::string& nameOrPath, std::string& error);
};

} // namespace engine
