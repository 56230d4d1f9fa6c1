#pragma once
// Standard base64 (RFC 4648, with '=' padding) for bytes that travel in text:
// plist data items, and replies and files inside session recordings.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Base64 {
public:
    static std::string encode(const void* data, std::size_t length);
    static std::string encode(std::string_view bytes) { return encode(bytes.data(), bytes.size()); }
    // nullopt when the text is not base64 (a wrong character, a wrong length).
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace engine
