#pragma once
// Readable names for parameterised cases. ctest lists each case by the name
// given here, and a failure prints the case through its PrintTo, so neither
// shows the raw bytes of the case.
//
//   INSTANTIATE_TEST_SUITE_P(Shapes, BombChoiceTest, ::testing::Values(...), case_names::ByName());
//   void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace case_names {

// A test name may hold only letters, digits and '_': every other character
// becomes '_' ("short with holes" -> "short_with_holes").
inline std::string identifier(const std::string& text) {
    std::string name = text.empty() ? "unnamed" : text;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Names each case after its own `name` field.
struct ByName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return identifier(info.param.name);
    }
};

} // namespace case_names
