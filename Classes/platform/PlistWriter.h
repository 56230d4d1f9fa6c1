#pragma once
// Writes Value containers as an XML property list. The output depends only on
// the values (keys come out sorted, numbers in one fixed format), so generated
// resources are byte-for-byte reproducible.
#include <string>

#include "platform/Value.h"

namespace engine {

class PlistWriter {
public:
    // Numbers with an integral value within 64 bits are written as
    // <integer>, other numbers as <real> with enough digits to read back the
    // same double, numbers made from booleans as <true/>/<false/>. A property
    // list has no null: null entries are left out (and logged).
    static std::string toXml(const ValueMap& map);
};

} // namespace engine
