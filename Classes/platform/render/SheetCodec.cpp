/*
 * Packs a PNG into an encrypted sheet and unpacks it again, the two directions mirroring each
 * other step by step. encode compresses, puts magic, CRC and length in front, pads to whole words,
 * encrypts and adds the plain header. decode checks the plain header, decrypts, then tests magic,
 * length and CRC before it inflates, so zlib gets only bytes that passed the checksum. Both need
 * the same key. No state is kept between calls, and a change to the byte layout has to be made on
 * both sides.
 */
#include "platform/render/SheetCodec.h"

#include <zlib.h>

#include <cstring>

namespace engine {

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;
constexpr uint8_t kOuterMagic[4] = {'M', '3', 'S', 'H'};
constexpr uint8_t kInnerMagic[4] = {'M', '3', 'I', 'N'};
constexpr size_t kInnerHeaderSize = 12;

uint32_t readLE(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void writeLE(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Works out the change for one word from its next neighbour y, its previous neighbour z, the
// round's sum and one key word. (p & 3) ^ e stays within 0 to 3: p = 6 and e = 1 give 2 ^ 1 = 3.
// Both directions must pass the same values for the same word and round, or the subtraction does
// not undo the addition.
uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const SheetKey& key) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key.parts[(p & 3) ^ e] ^ z));
}

#ifdef MATCH3_TEXTURE_KEY
// Parses the "a,b,c,d" text of the build setting; numbers may be decimal or 0x hex.
bool parseKeyText(const char* text, SheetKey& key) {
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        unsigned long long v = std::strtoull(p, &end, 0);
        if (end == p || v > 0xFFFFFFFFull) return false;
        key.parts[i] = uint32_t(v);
        p = end;
        while (*p == ' ') ++p;
        if (i < 3) {
            if (*p != ',') return false;
            ++p;
        }
    }
    return *p == '\0';
}

// Variadic, because the setting itself holds commas.
#define MATCH3_STRINGIFY2(...) #__VA_ARGS__
// The extra step lets the preprocessor put in the setting's value first; with # applied directly,
// the text would be the macro's own name.
#define MATCH3_STRINGIFY(...) MATCH3_STRINGIFY2(__VA_ARGS__)
#endif

} // namespace

SheetKey SheetKey::defaultKey() {
    // The fixed key the game ships with when the build names none.
    SheetKey key{{0x6B1E2F47u, 0x3C9A55D1u, 0xA4077E2Bu, 0x51D8C0F3u}};
#ifdef MATCH3_TEXTURE_KEY
    // Parsed into a separate key, because parseKeyText may fill some parts before it fails; text
    // that does not parse leaves the fixed key whole.
    SheetKey configured{};
    if (parseKeyText(MATCH3_STRINGIFY(MATCH3_TEXTURE_KEY), configured)) key = configured;
#endif
    return key;
}

bool SheetKey::operator==(const SheetKey& other) const {
    return std::memcmp(parts, other.parts, sizeof(parts)) == 0;
}

void SheetCodec::encryptWords(uint32_t* v, size_t n, const SheetKey& key) {
    if (n < 2) return;
    // Short blocks get more rounds: 2 words take 32, 3 words take 23, and anything above 52 words
    // takes 6.
    uint32_t rounds = uint32_t(6 + 52 / n);
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    uint32_t y;
    do {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        size_t p;
        for (p = 0; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mx(sum, y, z, p, e, key);
        }
        y = v[0];
        // p has left the loop as n - 1, and the last word's next neighbour is the first one,
        // already changed in this round.
        z = v[n - 1] += mx(sum, y, z, p, e, key);
    } while (--rounds);
}

void SheetCodec::decryptWords(uint32_t* v, size_t n, const SheetKey& key) {
    if (n < 2) return;
    uint32_t rounds = uint32_t(6 + 52 / n);
    // Starts at the sum of the last encryption round, wrapped to 32 bits as the additions were,
    // and steps down. Words are undone from last to first, so each subtraction sees the neighbours
    // its addition saw.
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    uint32_t z;
    do {
        uint32_t e = (sum >> 2) & 3;
        size_t p;
        for (p = n - 1; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, key);
        }
        z = v[n - 1];
        y = v[0] -= mx(sum, y, z, p, e, key);
        sum -= kDelta;
    } while (--rounds);
}

std::vector<uint8_t> SheetCodec::encode(const std::vector<uint8_t>& png, uint32_t width, uint32_t height,
                                        const SheetKey& key) {
    uLongf compressedSize = compressBound(uLong(png.size()));
    std::vector<uint8_t> compressed(compressedSize);
    compress2(compressed.data(), &compressedSize, png.data(), uLong(png.size()), Z_BEST_COMPRESSION);
    compressed.resize(compressedSize);

    size_t innerSize = kInnerHeaderSize + compressed.size();
    // Rounds up to whole words, so 113 bytes become 116. The stored length stays unpadded and
    // tells decode where the compressed bytes end.
    size_t paddedSize = (innerSize + 3) / 4 * 4;
    std::vector<uint8_t> inner(paddedSize, 0);
    std::memcpy(inner.data(), kInnerMagic, 4);
    writeLE(inner.data() + 4, uint32_t(crc32(0L, compressed.data(), uInt(compressed.size()))));
    writeLE(inner.data() + 8, uint32_t(compressed.size()));
    std::memcpy(inner.data() + kInnerHeaderSize, compressed.data(), compressed.size());

    std::vector<uint32_t> words(paddedSize / 4);
    for (size_t i = 0; i < words.size(); ++i) words[i] = readLE(inner.data() + i * 4);
    encryptWords(words.data(), words.size(), key);

    std::vector<uint8_t> out(kHeaderSize + paddedSize);
    std::memcpy(out.data(), kOuterMagic, 4);
    writeLE(out.data() + 4, kVersion);
    writeLE(out.data() + 8, width);
    writeLE(out.data() + 12, height);
    writeLE(out.data() + 16, uint32_t(paddedSize));
    for (size_t i = 0; i < words.size(); ++i) writeLE(out.data() + kHeaderSize + i * 4, words[i]);
    return out;
}

std::optional<SheetHeader> SheetCodec::readHeader(const uint8_t* data, size_t size) {
    if (data == nullptr || size < kHeaderSize) return std::nullopt;
    if (std::memcmp(data, kOuterMagic, 4) != 0 || readLE(data + 4) != kVersion) return std::nullopt;
    return SheetHeader{readLE(data + 8), readLE(data + 12)};
}

bool SheetCodec::decode(const uint8_t* data, size_t size, const SheetKey& key, std::vector<uint8_t>& png,
                        std::string& error) {
    png.clear();
    if (!readHeader(data, size)) {
        error = "not a picture sheet (bad magic or version)";
        return false;
    }
    size_t payloadSize = readLE(data + 16);
    // readHeader has made sure that size covers the plain header, so the subtraction cannot wrap.
    // Twelve bytes are three words, enough for the cipher and for the inner header reads.
    if (payloadSize % 4 != 0 || payloadSize < kInnerHeaderSize || payloadSize != size - kHeaderSize) {
        error = "picture sheet is truncated or has a bad payload size";
        return false;
    }
    std::vector<uint32_t> words(payloadSize / 4);
    for (size_t i = 0; i < words.size(); ++i) words[i] = readLE(data + kHeaderSize + i * 4);
    decryptWords(words.data(), words.size(), key);
    std::vector<uint8_t> inner(payloadSize);
    for (size_t i = 0; i < words.size(); ++i) writeLE(inner.data() + i * 4, words[i]);

    if (std::memcmp(inner.data(), kInnerMagic, 4) != 0) {
        error = "picture sheet does not open with this key (wrong key or damaged file)";
        return false;
    }
    uint32_t crc = readLE(inner.data() + 4);
    size_t compressedSize = readLE(inner.data() + 8);
    if (compressedSize > payloadSize - kInnerHeaderSize) {
        error = "picture sheet is damaged (compressed size out of range)";
        return false;
    }
    const uint8_t* compressed = inner.data() + kInnerHeaderSize;
    if (uint32_t(crc32(0L, compressed, uInt(compressedSize))) != crc) {
        error = "picture sheet is damaged (checksum mismatch)";
        return false;
    }

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        error = "picture sheet: cannot start decompression";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(compressed);
    stream.avail_in = uInt(compressedSize);
    std::vector<uint8_t> out;
    uint8_t chunk[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - stream.avail_out));
        // Tested after a chunk is added, so out can pass the limit by at most one chunk.
        if (out.size() > kMaxPngBytes) {
            status = Z_MEM_ERROR;
            break;
        }
        // Input used up with room left in the chunk means the stream stopped short. A full chunk
        // proves nothing, as zlib may still hold output, so the loop goes on.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_DATA_ERROR; // stream ended early
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        error = "picture sheet is damaged (bad compressed data)";
        return false;
    }
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (out.size() < 8 || std::memcmp(out.data(), kPngSignature, 8) != 0) {
        error = "picture sheet does not hold a PNG picture";
        return false;
    }
    png = std::move(out);
    return true;
}

} // namespace engine
