// Feeds arbitrary bytes to the picture-sheet reader: it must answer with a
// header or nothing, and decode must fail cleanly, never crash or over-read.
#include "platform/render/SheetCodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::SheetCodec::readHeader(data, size);
    std::vector<uint8_t> png;
    std::string error;
    engine::SheetCodec::decode(data, size, engine::SheetKey::defaultKey(), png, error);
    // A valid container around the input must come back intact.
    if (size >= 8) {
        std::vector<uint8_t> picture(data, data + size);
        static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::copy(kSignature, kSignature + 8, picture.begin());
        auto sheet = engine::SheetCodec::encode(picture, 1, 1, engine::SheetKey::defaultKey());
        if (!engine::SheetCodec::decode(sheet.data(), sheet.size(), engine::SheetKey::defaultKey(), png, error) ||
            png != picture)
            __builtin_trap();
    }
    return 0;
}
