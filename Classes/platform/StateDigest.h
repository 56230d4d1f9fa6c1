#pragma once
// A 64-bit FNV-1a digest built up piece by piece; the state checksums of
// session recordings are made of it, so equal states give equal digests on
// every machine.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class StateDigest {
public:
    void add(std::string_view bytes);
    void add(int64_t value);
    void add(double value);
    uint64_t value() const { return _hash; }
    // 16 lower-case hex digits.
    static std::string hex(uint64_t value);

private:
    void addByte(unsigned char byte);
    uint64_t _hash = 0xcbf29ce484222325ULL;
};

} // namespace engine
