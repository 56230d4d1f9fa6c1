#pragma once
// Reads a PNG held in memory a few rows at a time, as 8-bit RGBA (not yet
// premultiplied), top row first. A large picture can then go to the GPU
// band by band, without its whole pixels ever sitting in ordinary memory
// next to the GPU's copy. Interlaced files are left to the whole-picture
// decoder (open() refuses them).
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class PngRowReader {
public:
    PngRowReader() = default;
    ~PngRowReader();
    PngRowReader(const PngRowReader&) = delete;
    PngRowReader& operator=(const PngRowReader&) = delete;

    // true when `bytes` (kept by the caller while reading) start a
    // non-interlaced PNG this reader can stream.
    static bool canStream(const uint8_t* bytes, std::size_t size);
    // false and a reason in `error` when the header cannot be read.
    bool open(const uint8_t* bytes, std::size_t size, std::string& error);
    int width() const { return _width; }
    int height() const { return _height; }
    // false when the file has no alpha channel and no transparent colour:
    // every pixel it gives is opaque.
    bool mayHaveAlpha() const { return _mayHaveAlpha; }
    // The next `rows` rows into `rgba` (rows x width x 4 bytes); false and a
    // reason in `error` when the data is damaged or runs out.
    bool readRows(uint8_t* rgba, int rows, std::string& error);
    int rowsRead() const { return _rowsRead; }

    // Where libpng's reads come from.
    struct Source {
        const uint8_t* bytes = nullptr;
        std::size_t size = 0;
        std::size_t offset = 0;
    };

private:
    void close();

    Source _source;
    void* _png = nullptr;   // png_structp
    void* _info = nullptr;  // png_infop
    int _width = 0;
    int _height = 0;
    int _rowsRead = 0;
    bool _mayHaveAlpha = true;
};

} // namespace engine
