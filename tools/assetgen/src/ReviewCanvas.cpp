/*
 * Puts generated pictures, fills and captions on one Cairo surface and writes it out as a PNG. The
 * canvas owns the surface and its drawing context for its whole life. paintImage works on whatever
 * context it is given, so place and size follow the transform the caller has set.
 */
#include "ReviewCanvas.h"

#include <stdexcept>

namespace assetgen {

void paintImage(cairo_t* cr, const Image& image, double x, double y, double alpha) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < image.height; ++row)
        for (int col = 0; col < image.width; ++col) {
            const uint8_t* p = &image.rgba[(size_t(row) * size_t(image.width) + size_t(col)) * 4];
            uint32_t a = p[3];
            // Cairo's ARGB32 wants colour premultiplied by alpha in a native-endian word, while
            // the picture keeps plain RGBA bytes. A red of 200 at alpha 128 is stored as 200 * 128
            // / 255 = 100.
            uint32_t px = a << 24 | (p[0] * a / 255) << 16 | (p[1] * a / 255) << 8 | (p[2] * a / 255);
            reinterpret_cast<uint32_t*>(data + size_t(row) * size_t(stride))[col] = px;
        }
    cairo_surface_mark_dirty(surface);
    cairo_set_source_surface(cr, surface, x, y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    // The context's source still holds its own reference, so this gives up only ours.
    cairo_surface_destroy(surface);
}

ReviewCanvas::ReviewCanvas(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_)) {}

ReviewCanvas::~ReviewCanvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void ReviewCanvas::fill(const Color& color) {
    setColor(cr_, color);
    cairo_paint(cr_);
}

void ReviewCanvas::label(const std::string& text, double cx, double cy, double maxWidth, double size) {
    drawText(cr_, text, cx, cy, maxWidth, size * 1.6, flatWords(size, Color::hex("3a2418"), true));
}

void ReviewCanvas::save(const std::filesystem::path& path) {
    cairo_surface_flush(surface_);
    Image page = Image::fromSurface(surface_);
    if (!writeFile(path.string(), encodePng(page))) throw std::runtime_error("cannot write " + path.string());
}

} // namespace assetgen
