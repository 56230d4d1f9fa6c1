/*
 * Folds bytes into one running 64-bit hash, so the order of the add calls matters; strings,
 * integers and doubles all end up in addByte.
 */
#include "platform/StateDigest.h"

#include <cstdio>
#include <cstring>

namespace engine {

void StateDigest::addByte(unsigned char byte) {
    _hash ^= byte;
    _hash *= 0x100000001b3ULL;
}

void StateDigest::add(std::string_view bytes) {
    // The length first, so ("ab", "c") and ("a", "bc") differ.
    add(static_cast<int64_t>(bytes.size()));
    for (char c : bytes) addByte(static_cast<unsigned char>(c));
}

// Feeds eight bytes, lowest first, by shifting instead of copying memory, so the host's byte order
// does not change the digest.
void StateDigest::add(int64_t value) {
    auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) addByte(static_cast<unsigned char>(bits >> (8 * i)));
}

void StateDigest::add(double value) {
    if (value == 0) value = 0;  // -0 and +0 are the same state
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    add(static_cast<int64_t>(bits));
}

std::string StateDigest::hex(uint64_t value) {
    // Sixteen digits plus the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace engine
