/*
 * Streams a PNG from memory through libpng, converting rows to 8-bit RGBA as they are read. open()
 * checks the header, sets up the conversions and learns the size; readRows() then continues from
 * where the last call stopped. libpng reports errors by longjmp, so both methods set their own
 * landing point, and a failure there closes the reader. The caller's bytes must stay in place
 * until the last row is read.
 */
#include "platform/render/PngRowReader.h"

#include <png.h>

#include <cstring>

namespace engine {

namespace {
constexpr std::size_t kSignatureBytes = 8;
// Far beyond any picture of the game; keeps a damaged header from asking
// the GPU for gigabytes.
constexpr png_uint_32 kLargestSide = 16384;

// Comparing with what is left, rather than adding length to offset, cannot overflow. png_error
// does not return, so the copy never runs past the end.
void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* from = static_cast<PngRowReader::Source*>(png_get_io_ptr(png));
    if (length > from->size - from->offset) png_error(png, "the picture ends early");
    std::memcpy(out, from->bytes + from->offset, length);
    from->offset += length;
}

// libpng reports errors by a jump; the message waits here for the caller.
void keepError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message ? message : "damaged picture";
    // libpng requires an error handler not to return; the jump lands at the setjmp of whichever
    // method is running.
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}
} // namespace

PngRowReader::~PngRowReader() { close(); }

void PngRowReader::close() {
    if (!_png) return;
    auto png = static_cast<png_structp>(_png);
    auto info = static_cast<png_infop>(_info);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    _png = _info = nullptr;
}

// The signature fills bytes 0 to 7 and the chunk length 8 to 11, which puts the type at 12.
// Needing more than 28 bytes covers every read made here.
bool PngRowReader::canStream(const uint8_t* bytes, std::size_t size) {
    // Signature, then the IHDR chunk: length, type, width, height, depth,
    // colour type, compression, filter, interlace (byte 28).
    constexpr std::size_t kInterlaceByte = 28;
    return size > kInterlaceByte && png_sig_cmp(bytes, 0, kSignatureBytes) == 0 &&
           std::memcmp(bytes + 12, "IHDR", 4) == 0 && bytes[kInterlaceByte] == PNG_INTERLACE_NONE;
}

bool PngRowReader::open(const uint8_t* bytes, std::size_t size, std::string& error) {
    close();
    _source = Source{bytes, size, 0};
    _rowsRead = 0;
    if (!canStream(bytes, size)) {
        error = "not a non-interlaced PNG";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, keepError, ignoreWarning);
    if (!png) {
        error = "no memory to read the picture";
        return false;
    }
    // Stored in the members before setjmp, so that close() can free the structures after a jump.
    _png = png;
    png_infop info = png_create_info_struct(png);
    _info = info;
    if (!info) {
        error = "no memory to read the picture";
        close();
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        close();
        return false;
    }
    png_set_read_fn(png, &_source, readFromMemory);
    png_set_user_limits(png, kLargestSide, kLargestSide);
    png_read_info(png, info);
    int colourType = png_get_color_type(png, info);
    _mayHaveAlpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Whatever the file holds arrives as 8-bit RGBA.
    png_set_expand(png);
    // Together these turn palette, grey, 16-bit and tRNS images into RGBA; 0xff fills alpha where
    // the colour type has none. With tRNS the expansion has already made an alpha channel, and the
    // filler leaves it alone.
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (!(colourType & PNG_COLOR_MASK_ALPHA)) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // readRows() steps by width x 4, so any other row size would make libpng write outside the
    // caller's rows.
    if (png_get_rowbytes(png, info) != std::size_t(png_get_image_width(png, info)) * 4) {
        error = "the picture's rows do not come out as RGBA";
        close();
        return false;
    }
    _width = int(png_get_image_width(png, info));
    _height = int(png_get_image_height(png, info));
    return true;
}

bool PngRowReader::readRows(uint8_t* rgba, int rows, std::string& error) {
    if (!_png || rows < 0 || _rowsRead + rows > _height) {
        error = "no more rows in the picture";
        return false;
    }
    auto png = static_cast<png_structp>(_png);
    // The string given to open() may be gone by now, so errors are pointed at this call's own.
    png_set_error_fn(png, &error, keepError, ignoreWarning);
    // The landing point set in open() died when that function returned, so each call needs a new
    // one.
    if (setjmp(png_jmpbuf(png))) {
        close();
        return false;
    }
    for (int row = 0; row < rows; ++row) png_read_row(png, rgba + std::size_t(row) * std::size_t(_width) * 4, nullptr);
    // Counted only after the whole batch succeeds; a damaged batch may leave `rgba` partly filled.
    _rowsRead += rows;
    return true;
}

} // namespace engine
