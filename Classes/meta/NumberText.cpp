/*
 * Turns text into numbers by hand, digit by digit, so that a value too large stops at the type's
 * limit. Both readers share the blank and digit tests, and only readInt accepts a sign.
 */
#include "meta/NumberText.h"

#include <climits>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i;
}

} // namespace

unsigned long NumberText::readUnsigned(std::string_view text) {
    unsigned long value = 0;
    for (std::size_t i = skipBlanks(text); i < text.size() && isDigit(text[i]); ++i) {
        unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Tested before multiplying, since unsigned arithmetic would wrap around unnoticed.
        if (value > (ULONG_MAX - digit) / 10)
            return ULONG_MAX;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<int> NumberText::readInt(std::string_view text) {
    std::size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // A sign must be followed directly by a digit, so "-" and "- 5" give nullopt.
    if (i >= text.size() || !isDigit(text[i]))
        return std::nullopt;
    long long value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at one above INT_MAX keeps long digit runs from overflowing, yet lets
        // "-2147483648" come out exactly with a 32-bit int.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value < INT_MIN ? INT_MIN : -value);
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

std::string NumberText::fromUnsigned(unsigned long value) {
    return std::to_string(value);
}
