/*
 * Converts bytes to Base64 text and back, taking three bytes as four characters of six bits each.
 * encode pads the last group with '='; decode is strict and returns nothing for a wrong length, a
 * foreign character (line breaks included) or misplaced padding. Empty input gives an empty result
 * both ways.
 */
#include "platform/Base64.h"

#include <cstdint>

namespace engine {

namespace {
const char kTable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
} // namespace

std::string Base64::encode(const void* data, std::size_t length) {
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 2 < length; i += 3) {
        // The bytes "Man" form 0x4D616E, which splits into 19, 22, 5 and 46 and gives "TWFu".
        uint32_t n = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kTable[(n >> 18) & 63];
        out += kTable[(n >> 12) & 63];
        out += kTable[(n >> 6) & 63];
        out += kTable[n & 63];
    }
    // One or two bytes are left over: "M" becomes "TQ==" and "Ma" becomes "TWE=".
    if (i < length) {
        uint32_t n = uint32_t(bytes[i]) << 16;
        if (i + 1 < length) n |= uint32_t(bytes[i + 1]) << 8;
        out += kTable[(n >> 18) & 63];
        out += kTable[(n >> 12) & 63];
        out += i + 1 < length ? kTable[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64::decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            // Padding may stand only in the last group, as its fourth character or as both third
            // and fourth. Any other '=' falls through to valueOf and is refused.
            if (c == '=' && last && k >= 2 && (k == 3 || text[i + 3] == '=')) {
                ++pad;
                n <<= 6;
                continue;
            }
            int v = valueOf(c);
            if (v < 0 || pad > 0) return std::nullopt;
            n = (n << 6) | uint32_t(v);
        }
        // Each '=' means one byte less: "TQ==" yields one byte, "TWE=" two.
        out += char((n >> 16) & 0xFF);
        if (pad < 2) out += char((n >> 8) & 0xFF);
        if (pad < 1) out += char(n & 0xFF);
    }
    return out;
}

} // namespace engine
