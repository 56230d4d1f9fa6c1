#pragma once
// A page of the review output: a Cairo surface with the helpers the review
// pages share (generated pictures drawn in, labels, saving as PNG).
#include "Draw.h"
#include "Image.h"

#include <cairo.h>

#include <filesystem>
#include <string>

namespace assetgen {

// Draws a generated picture with its top-left corner at (x, y) in the current user space.
void paintImage(cairo_t* cr, const Image& image, double x, double y, double alpha = 1.0);

class ReviewCanvas {
public:
    ReviewCanvas(int width, int height);
    ~ReviewCanvas();
    ReviewCanvas(const ReviewCanvas&) = delete;
    ReviewCanvas& operator=(const ReviewCanvas&) = delete;

    cairo_t* cr() { return cr_; }
    void fill(const Color& color);
    // A small dark caption centred at (cx, cy).
    void label(const std::string& text, double cx, double cy, double maxWidth, double size = 15);
    void save(const std::filesystem::path& path);

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

} // namespace assetgen
