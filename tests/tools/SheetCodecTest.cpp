/*
 * Checks that a picture packed by SheetCodec comes back byte for byte, and that input which was
 * altered, has the wrong key or holds no PNG is turned down with a message. The cipher is first
 * tried alone on bare words, then through encode, readHeader and decode together. The two picture
 * builders feed the later tests; each failure case starts from a sheet that encode made, so one
 * change at a time is responsible for the refusal.
 */
#include "platform/render/SheetCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using engine::SheetCodec;
using engine::SheetKey;

namespace {

// A real (tiny) PNG: 1x1, one red pixel.
std::vector<uint8_t> tinyPng() {
    return {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
            0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
            0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
            0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
            0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
}

// A larger picture-like payload so the cipher runs over many words.
std::vector<uint8_t> largePng() {
    std::vector<uint8_t> png = tinyPng();
    // The cast wraps at 256, so i * 31 alone would repeat every 256 bytes; the shifted term adds
    // one more every 128 bytes and breaks that pattern. At i = 128 the sum is 3968 + 1, stored as
    // 129.
    for (int i = 0; i < 50000; ++i) png.push_back(uint8_t(i * 31 + (i >> 7)));
    return png;
}

} // namespace

TEST(SheetCodecCipher, MatchesTheStandardXxteaVector) {
    // Corrected Block TEA, all-zero key and block, as published with the algorithm.
    uint32_t words[2] = {0, 0};
    SheetKey zero{{0, 0, 0, 0}};
    SheetCodec::encryptWords(words, 2, zero);
    EXPECT_EQ(words[0], 0x053704ABu);
    EXPECT_EQ(words[1], 0x575D8C80u);
    // Both calls work in place, so this undoes the result just checked.
    SheetCodec::decryptWords(words, 2, zero);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0u);
}

TEST(SheetCodecRoundTrip, KeepsThePictureAndTheHeaderSize) {
    // The payloads are 70 and 50070 bytes, both two over a multiple of four, so the exact byte
    // length must survive a cipher that works on 32-bit words.
    for (const auto& png : {tinyPng(), largePng()}) {
        // 640 by 480 is deliberately not the picture's own size: the header has to carry the
        // arguments given here.
        auto sheet = SheetCodec::encode(png, 640, 480, SheetKey::defaultKey());
        auto header = SheetCodec::readHeader(sheet.data(), sheet.size());
        ASSERT_TRUE(header);
        EXPECT_EQ(header->width, 640u);
        EXPECT_EQ(header->height, 480u);
        std::vector<uint8_t> out;
        std::string error;
        ASSERT_TRUE(SheetCodec::decode(sheet.data(), sheet.size(), SheetKey::defaultKey(), out, error)) << error;
        EXPECT_EQ(out, png);
        // the picture is not readable in the file without the key
        EXPECT_EQ(std::search(sheet.begin(), sheet.end(), png.begin() + 1, png.begin() + 4), sheet.end());
    }
}

TEST(SheetCodecErrors, WrongKeyIsAClearError) {
    auto sheet = SheetCodec::encode(largePng(), 8, 8, SheetKey::defaultKey());
    SheetKey other = SheetKey::defaultKey();
    // A single changed bit in one key part must be enough for a refusal.
    other.parts[3] ^= 1;
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(SheetCodec::decode(sheet.data(), sheet.size(), other, out, error));
    EXPECT_NE(error.find("key"), std::string::npos) << error;
    // A failed decode must not hand back wrongly deciphered bytes.
    EXPECT_TRUE(out.empty());
}

TEST(SheetCodecErrors, DamagedFilesAreRefused) {
    const auto good = SheetCodec::encode(largePng(), 8, 8, SheetKey::defaultKey());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Changes one bit in a copy, leaving the good sheet intact for the next case.
    auto flipped = [&](size_t at) {
        auto b = good;
        b[at] ^= 0x40;
        return b;
    };
    auto truncated = good;
    // Four bytes are one cipher word, so the length keeps its remainder modulo four and an
    // alignment check alone cannot catch this or the grown case.
    truncated.resize(good.size() - 4);
    auto grown = good;
    grown.insert(grown.end(), {0, 0, 0, 0});
    std::vector<Case> cases = {
        {"outer magic", flipped(0)},
        {"version", flipped(4)},
        {"payload size", flipped(16)},
        {"first payload word", flipped(SheetCodec::kHeaderSize)},
        {"middle of the payload", flipped(good.size() / 2)},
        {"last payload byte", flipped(good.size() - 1)},
        {"truncated", truncated},
        {"trailing bytes", grown},
        {"empty", {}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + SheetCodec::kHeaderSize)},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the check below.
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(SheetCodec::decode(c.bytes.data(), c.bytes.size(), SheetKey::defaultKey(), out, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(SheetCodecErrors, NonPngContentIsRefusedEvenWithTheRightKey) {
    std::vector<uint8_t> text(100, 'x');
    // encode accepts these bytes, which leaves the content check to decode; its message must name
    // PNG and not blame the key.
    auto sheet = SheetCodec::encode(text, 1, 1, SheetKey::defaultKey());
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(SheetCodec::decode(sheet.data(), sheet.size(), SheetKey::defaultKey(), out, error));
    EXPECT_NE(error.find("PNG"), std::string::npos) << error;
}
