#pragma once
// Numbers kept as text: saved clock readings and date numbers, reply headers,
// online parameters. Reading never fails and never overflows: blanks are
// skipped, the leading decimal digits are read and saturate at the type's
// range, and text without digits reads as "no number".
#include <optional>
#include <string>
#include <string_view>

class NumberText {
public:
    // Leading blanks, then decimal digits up to the first non-digit; 0 when
    // there are no digits.
    static unsigned long readUnsigned(std::string_view text);
    // Leading blanks, an optional sign, then decimal digits; nullopt when
    // there are no digits.
    static std::optional<int> readInt(std::string_view text);
    static std::string fromUnsigned(unsigned long value);
};
