#pragma once
// The picture-sheet container (".pvr.ccz"): a small plain header that tells the
// sheet's size without the key, then the sheet's PNG, zlib-compressed and
// encrypted with XXTEA under a 128-bit key.
//
// Layout (all numbers little-endian 32-bit):
//   plain header:   magic "M3SH", version, width, height, payload size (bytes)
//   payload:        XXTEA-encrypted words of
//                     inner magic "M3IN", CRC-32 of the compressed bytes,
//                     compressed size, compressed bytes, zero padding to 4
// The inner magic tells a wrong key from a damaged file, the CRC catches
// damage that the magic alone would let through.
//
// The same file is compiled into tools/assetgen, which writes the sheets, so
// writer and reader can never disagree about the format.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct SheetKey {
    uint32_t parts[4];
    // The build's key: MATCH3_TEXTURE_KEY ("a,b,c,d") when the build sets it,
    // otherwise the game's fixed default.
    static SheetKey defaultKey();
    bool operator==(const SheetKey& other) const;
};

struct SheetHeader {
    uint32_t width;
    uint32_t height;
};

class SheetCodec {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr size_t kHeaderSize = 20;
    // Sheets larger than this are refused when decoding, so a forged size can
    // not make the loader allocate without bound.
    static constexpr size_t kMaxPngBytes = 256u * 1024u * 1024u;

    static std::vector<uint8_t> encode(const std::vector<uint8_t>& png, uint32_t width, uint32_t height,
                                       const SheetKey& key);
    // The plain header; nothing when the bytes are not a sheet of this version.
    static std::optional<SheetHeader> readHeader(const uint8_t* data, size_t size);
    // true and the PNG bytes on success; false and one line in `error` for a
    // wrong key, a damaged or truncated file, or something that is not a sheet.
    static bool decode(const uint8_t* data, size_t size, const SheetKey& key, std::vector<uint8_t>& png,
                       std::string& error);

    // XXTEA over whole 32-bit words (at least two); exposed for tests.
    static void encryptWords(uint32_t* words, size_t count, const SheetKey& key);
    static void decryptWords(uint32_t* words, size_t count, const SheetKey& key);
};

} // namespace engine
