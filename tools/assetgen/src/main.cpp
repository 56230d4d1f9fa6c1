// assetgen: draws, packs and writes every generated resource of the game
// (picture sheets, loose pictures, skeleton and particle pictures, sounds,
// fonts), plus a manifest and a contact sheet for review.
//
//   assetgen --data DIR --resources DIR --out DIR --review DIR
//            --game-font FILE --plain-font FILE --bold-font FILE [--threads N]
#include "Catalog.h"
#include "Draw.h"
#include "Extras.h"
#include "FrameList.h"
#include "Image.h"
#include "Packer.h"
#include "Painters.h"
#include "Review.h"
#include "ReviewCanvas.h"
#include "platform/render/SheetCodec.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Runs in one pass: main reads the options, gathers picture specs from three sources into one
// list, and has worker threads render them into a list of images in the same order. Later steps
// find a picture by its shared index in these two lists, whether it is written as a loose file,
// packed into a sheet or shown on a review page. Fonts are set before any drawing starts, and the
// review pages come after the game files because they reuse the rendered images. The functions
// here report failure by throwing, which main turns into an error message and exit code 1.
struct Options {
    std::string data, resources, out, review, gameFont, plainFont, boldFont;
    unsigned threads = 0;
};

// Reads the arguments as key and value pairs; a repeated key keeps its last value. An unknown key
// or a missing required path throws, and so does std::stoul when the thread count does not start
// with a number.
Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--data") o.data = value;
        else if (key == "--resources") o.resources = value;
        else if (key == "--out") o.out = value;
        else if (key == "--review") o.review = value;
        else if (key == "--game-font") o.gameFont = value;
        else if (key == "--plain-font") o.plainFont = value;
        else if (key == "--bold-font") o.boldFont = value;
        else if (key == "--threads") o.threads = unsigned(std::stoul(value));
        else throw std::runtime_error("unknown option " + key);
    }
    if (o.data.empty() || o.resources.empty() || o.out.empty() || o.review.empty() || o.gameFont.empty() ||
        o.plainFont.empty() || o.boldFont.empty())
        throw std::runtime_error("usage: assetgen --data DIR --resources DIR --out DIR --review DIR "
                                 "--game-font FILE --plain-font FILE --bold-font FILE [--threads N]");
    // Zero means the count is chosen here. hardware_concurrency may return 0 when it cannot tell,
    // hence the lower bound: 16 cores give 8 workers, 0 gives 1. A count given by the user is not
    // capped.
    if (o.threads == 0) o.threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    return o;
}

// Draws one picture on its own surface and context, so several threads can run this at once
// without sharing a cairo object. An unknown painter name throws before anything is allocated.
Image render(const PictureSpec& pic) {
    auto it = painters().find(pic.painter);
    if (it == painters().end()) throw std::runtime_error("no painter '" + pic.painter + "' for " + pic.name);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pic.width, pic.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    it->second(cr, pic.width, pic.height, pic.params);
    // A cairo context keeps its first error and ignores later drawing, so one check covers all
    // that the painter did. The status has to be read before the context is destroyed; the throw
    // waits until context and surface are both released.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    Image image = Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("drawing " + pic.name + " failed: " + cairo_status_to_string(status));
    return image;
}

// Renders every picture on `threads` workers; results keep the input order.
std::vector<Image> renderAll(const std::vector<PictureSpec>& pics, unsigned threads) {
    // Sized in full before the workers start: each one writes only to the elements whose index it
    // drew, so no lock is needed and the vector never reallocates under them.
    std::vector<Image> images(pics.size());
    std::atomic<size_t> next{0};
    std::vector<std::string> errors(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            try {
                // The atomic increment hands out each index once, so a slow picture holds up only
                // its own worker. With 3 pictures and 2 threads, the workers share 0, 1 and 2,
                // then draw 3 and 4 and stop.
                for (size_t i = next++; i < pics.size(); i = next++) images[i] = render(pics[i]);
            } catch (const std::exception& e) {
                // An exception that leaves a thread function ends the whole program, so the text
                // is parked in this worker's own slot. This worker stops, while the others carry
                // on with the remaining pictures.
                errors[t] = e.what();
            }
        });
    }
    // All workers must be joined before errors or images are read, and before an exception may
    // leave this function: destroying a joinable std::thread terminates the program.
    for (auto& w : workers) w.join();
    for (const auto& e : errors)
        if (!e.empty()) throw std::runtime_error(e);
    return images;
}

void writeText(const fs::path& path, const std::string& text) {
    if (!writeFile(path.string(), std::vector<uint8_t>(text.begin(), text.end())))
        throw std::runtime_error("cannot write " + path.string());
}

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    if (!writeFile(path.string(), bytes)) throw std::runtime_error("cannot write " + path.string());
}

// One row of manifest.txt. For a sound, width holds the length in milliseconds and height is 0;
// for a font both are 0.
struct ManifestLine {
    std::string name, group;
    int width, height;
};

// One sheet's row in figures.txt; bytes is the size of the encoded picture file as written, not of
// the raw pixels.
struct SheetFigure {
    std::string name;
    int width, height, frames;
    size_t bytes;
};

// Packs one group of pictures; returns the sheet picture and the frame entries.
Image packSheet(const std::string& sheet, const std::vector<size_t>& members, const std::vector<PictureSpec>& pics,
                const std::vector<Image>& images, std::vector<FrameEntry>& frames) {
    // Items are built in the order of members, and the loop below pairs items[k] with members[k].
    // The packer must therefore fill in positions without reordering the items.
    std::vector<PackItem> items;
    for (size_t i : members) items.push_back({pics[i].width, pics[i].height, 0, 0});
    int w = 0, h = 0;
    if (!packFrames(items, w, h)) throw std::runtime_error("sheet " + sheet + " does not fit on 2048 x 2048");
    Image atlas;
    atlas.width = w;
    atlas.height = h;
    // Zero bytes are fully transparent, so the gaps between packed pictures stay empty.
    atlas.rgba.assign(size_t(w) * h * 4, 0);
    for (size_t k = 0; k < members.size(); ++k) {
        atlas.blit(images[members[k]], items[k].x, items[k].y);
        frames.push_back({pics[members[k]].name, items[k].x, items[k].y, items[k].width, items[k].height});
    }
    return atlas;
}

// A picture's name for a label: one line, or split at the underscore nearest
// the middle when one line would run into the next cell's label.
std::vector<std::string> labelLines(cairo_t* cr, const std::string& name, double width, double size) {
    // Only the one-line form is measured; the two halves are returned without checking their
    // widths. For "a_bc_defgh" the middle is 5 and the underscores are at 1 and 4, so the split
    // falls at 4 and gives "a_bc_" and "defgh".
    if (textWidth(cr, name, size, true) <= width) return {name};
    size_t best = std::string::npos;
    for (size_t i = name.find('_'); i != std::string::npos; i = name.find('_', i + 1))
        if (best == std::string::npos || std::abs(double(i) - name.size() / 2.0) < std::abs(double(best) - name.size() / 2.0))
            best = i;
    // A name without an underscore is cut at half its length.
    if (best == std::string::npos) best = name.size() / 2;
    return {name.substr(0, best + 1), name.substr(best + 1)};
}

// A grid of pictures on a checkerboard, grouped by sheet, for review. A red
// bar marks the first picture of each group; `continuing` names the group
// the page goes on with, which gets no bar.
void writeContactSheet(const fs::path& path, const std::vector<PictureSpec>& pics, const std::vector<Image>& images,
                       int cell = 132, int columns = 18, bool enlarge = false, const std::string& continuing = "") {
    const int label = 30;
    const double labelSize = 11;
    // A short list narrows the page to as many columns as it has pictures. The lower bound of 1
    // keeps the divisions by columns valid for an empty list.
    columns = std::max(1, std::min(columns, int(pics.size())));
    std::vector<size_t> order(pics.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Rounds up so a part-filled last row still counts: 40 pictures in 18 columns give 57 / 18 = 3
    // rows.
    int rows = int((pics.size() + columns - 1) / columns);
    int W = columns * cell, H = rows * (cell + label);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    for (int y = 0; y < H; y += 12)
        for (int x = 0; x < W; x += 12) {
            bool dark = ((x + y) / 12) % 2;
            cairo_set_source_rgb(cr, dark ? 0.80 : 0.88, dark ? 0.80 : 0.88, dark ? 0.84 : 0.92);
            cairo_rectangle(cr, x, y, 12, 12);
            cairo_fill(cr);
        }
    std::string lastGroup = continuing;
    for (size_t k = 0; k < order.size(); ++k) {
        const auto& pic = pics[order[k]];
        const Image& img = images[order[k]];
        int col = int(k % columns), row = int(k / columns);
        double x0 = col * cell, y0 = row * (cell + label);
        // The longer side is fitted to the cell less a margin of 4 on each side. A 200 x 100
        // picture in a cell of 132 gets 124 / 200 = 0.62, so it is drawn 124 x 62 at offset 4, 35.
        double s = (cell - 8.0) / std::max(img.width, img.height);
        // Limits enlargement: a 20 pixel picture in a cell of 220 would get 10.6 but stops at 4,
        // or at 1 when enlarge is off.
        s = std::min(s, enlarge ? 4.0 : 1.0);
        // The save and restore confine the shift and scale to the picture; the bar and the label
        // are placed in page coordinates.
        cairo_save(cr);
        cairo_translate(cr, x0 + (cell - img.width * s) / 2, y0 + (cell - img.height * s) / 2);
        cairo_scale(cr, s, s);
        paintImage(cr, img, 0, 0);
        cairo_restore(cr);
        // Compares only with the picture just before, so a group whose pictures are scattered
        // through the list gets a bar each time it resumes.
        if (pic.group != lastGroup) {
            cairo_set_source_rgba(cr, 0.85, 0.2, 0.1, 0.9);
            cairo_rectangle(cr, x0, y0, 4, cell);
            cairo_fill(cr);
            lastGroup = pic.group;
        }
        const TextStyle style = flatWords(labelSize, Color::hex("202020"), true);
        // labels keep a gap to their neighbours so long names stay apart
        auto lines = labelLines(cr, pic.name, cell - 12, labelSize);
        double lineHeight = label / 2.0;
        // Centres the block of lines in the label strip of 30. One line of height 15 starts 7.5
        // below the cell and is centred at 15; two lines start at 0 and are centred at 7.5 and
        // 22.5.
        double top = y0 + cell + (label - lineHeight * double(lines.size())) / 2;
        for (size_t i = 0; i < lines.size(); ++i)
            drawText(cr, lines[i], x0 + cell / 2.0, top + lineHeight * (double(i) + 0.5), cell - 12, lineHeight, style);
    }
    cairo_destroy(cr);
    Image sheet = Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    writeBytes(path, encodePng(sheet));
}

void copyFont(const std::string& from, const fs::path& to) {
    std::vector<uint8_t> bytes = readFile(from);
    writeBytes(to, bytes);
}

} // namespace

// The try block covers the whole run, so any standard exception ends it with exit code 1. Files
// written before the failure stay on disk.
int main(int argc, char** argv) {
    try {
        auto started = std::chrono::steady_clock::now();
        Options o = parseOptions(argc, argv);
        setFontFiles(o.gameFont, o.plainFont, o.boldFont);
        fs::path out(o.out), review(o.review);
        for (const char* sub : {"xhdpi", "sound", "fonts", "effect"}) fs::create_directories(out / sub);
        fs::create_directories(review);

        // Catalog pictures, then the skeleton's and the particles' pictures.
        std::vector<PictureSpec> pics = loadCatalog((fs::path(o.data) / "catalog.txt").string());
        fs::path skeletonXml = fs::path(o.resources) / "armature" / "human.xml";
        for (auto& s : skeletonPictures(skeletonXml.string())) pics.push_back(std::move(s));
        for (auto& s : particlePictures((fs::path(o.resources) / "effect").string())) pics.push_back(std::move(s));
        // From here on pics[i] and images[i] belong together; inserting, removing or sorting in
        // one list alone would mix up names and pixels.
        std::vector<Image> images = renderAll(pics, o.threads);

        std::map<std::string, std::vector<size_t>> sheets;
        std::vector<std::string> sheetOrder;
        std::vector<ManifestLine> manifest;
        for (size_t i = 0; i < pics.size(); ++i) {
            const auto& s = pics[i];
            if (s.looseFile) {
                fs::path file = out / s.group / s.name;
                // The test is case-sensitive and needs at least one character before the ending.
                // Every other name is written as PNG data, whatever its extension.
                bool jpg = s.name.size() > 4 && s.name.substr(s.name.size() - 4) == ".jpg";
                writeBytes(file, jpg ? encodeJpg(images[i]) : encodePng(images[i]));
                manifest.push_back({s.name, "file:" + s.group, s.width, s.height});
            } else {
                // The map sorts by name, so sheetOrder records the order of first appearance. The
                // check must come before the next line, because operator[] creates the entry and
                // count would then never be 0.
                if (!sheets.count(s.group)) sheetOrder.push_back(s.group);
                sheets[s.group].push_back(i);
                manifest.push_back({s.name, s.group, s.width, s.height});
            }
        }

        std::vector<SheetFigure> figures;
        const engine::SheetKey key = engine::SheetKey::defaultKey();
        for (const auto& sheet : sheetOrder) {
            std::vector<FrameEntry> frames;
            Image atlas = packSheet(sheet, sheets[sheet], pics, images, frames);
            std::vector<uint8_t> png = encodePng(atlas);
            size_t bytes = 0;
            if (sheet == "human") {
                // The skeleton's picture is a plain PNG next to its frame list and description.
                writeBytes(out / "xhdpi" / "human.png", png);
                writeText(out / "xhdpi" / "human.plist", frameListXml(frames, "human.png", atlas.width, atlas.height));
                // Copies the same description that supplied the skeleton's pictures, byte for
                // byte, so both come from one source.
                std::vector<uint8_t> xml = readFile(skeletonXml.string());
                writeBytes(out / "xhdpi" / "human.xml", xml);
                bytes = png.size();
            } else {
                std::vector<uint8_t> container =
                    engine::SheetCodec::encode(png, uint32_t(atlas.width), uint32_t(atlas.height), key);
                writeBytes(out / "xhdpi" / (sheet + ".pvr.ccz"), container);
                writeText(out / "xhdpi" / (sheet + ".plist"),
                          frameListXml(frames, sheet + ".pvr.ccz", atlas.width, atlas.height));
                bytes = container.size();
            }
            figures.push_back({sheet, atlas.width, atlas.height, int(frames.size()), bytes});
        }

        std::vector<SoundResult> sounds = writeSounds((out / "sound").string(), o.threads);
        // The cast drops fractions of a millisecond: 1.25 seconds becomes 1250.
        for (const auto& s : sounds) manifest.push_back({s.name, "sound", int(s.seconds * 1000), 0});

        copyFont(o.gameFont, out / "fonts" / "DRAgu.ttf");
        copyFont(o.plainFont, out / "fonts" / "Arial");
        copyFont(o.plainFont, out / "fonts" / "Arial.ttf");
        manifest.push_back({"DRAgu.ttf", "font", 0, 0});
        manifest.push_back({"Arial", "font", 0, 0});

        std::ostringstream m;
        m << "# name\tsheet\twidth\theight   (sheet: a picture sheet, file:<folder>, effect, sound (width = ms), font)\n";
        for (const auto& line : manifest)
            m << line.name << '\t' << line.group << '\t' << line.width << '\t' << line.height << '\n';
        writeText(review / "manifest.txt", m.str());

        std::ostringstream f;
        size_t frameCount = 0;
        for (const auto& s : figures) {
            f << s.name << '\t' << s.width << 'x' << s.height << '\t' << s.frames << " frames\t" << s.bytes
              << " bytes\n";
            frameCount += size_t(s.frames);
        }
        writeContactSheet(review / "contact_sheet.png", pics, images);
        // one sheet per group as well, at full size, for a closer look
        std::map<std::string, std::pair<std::vector<PictureSpec>, std::vector<Image>>> groups;
        // Gathers each group's pictures even when they are scattered in pics, keeping their
        // relative order. Both vectors are filled in step, since writeContactSheet pairs them by
        // index; the images are copied, so the pixels are held twice from here on.
        for (size_t i = 0; i < pics.size(); ++i) {
            groups[pics[i].group].first.push_back(pics[i]);
            groups[pics[i].group].second.push_back(images[i]);
        }
        fs::create_directories(review / "groups");
        // pages of 24, small pictures enlarged so details can be judged, large
        // ones at their real size
        for (const auto& [group, content] : groups) {
            // 50 pictures give pages of 24, 24 and 2; exactly 48 stop after two pages, as 48 < 48
            // fails.
            for (size_t page = 0; page * 24 < content.first.size(); ++page) {
                size_t end = std::min(content.first.size(), page * 24 + 24);
                std::vector<PictureSpec> s(content.first.begin() + page * 24, content.first.begin() + end);
                std::vector<Image> im(content.second.begin() + page * 24, content.second.begin() + end);
                int largest = 0;
                for (const auto& pic : s) largest = std::max({largest, pic.width, pic.height});
                // The extra 8 matches the margin writeContactSheet takes off, so the largest
                // picture is drawn at scale 1: at 500 pixels the cell is 508 and the page has 1400
                // / 508 = 2 columns. Small pictures get cells of 220 in 6 columns, and one wider
                // than 1400 still gets a column.
                int cell = std::max(220, largest + 8);
                int columns = std::max(1, 1400 / cell);
                writeContactSheet(review / "groups" / (group + "_" + std::to_string(page) + ".png"), s, im, cell,
                                  columns, true, page > 0 ? group : "");
            }
        }
        std::map<std::string, size_t> byName;
        // emplace leaves an existing entry alone, so of several pictures with the same name the
        // first is the one found.
        for (size_t i = 0; i < pics.size(); ++i) byName.emplace(pics[i].name, i);
        // Returns a pointer into images, or null for an unknown name. The lambda holds byName and
        // images by reference, so both must outlive its users, and images must not be resized
        // while they run.
        PictureLookup picture = [&](const std::string& name) -> const Image* {
            auto it = byName.find(name);
            return it == byName.end() ? nullptr : &images[it->second];
        };
        SkeletonPainter people(skeletonXml.string(), picture);
        writeSkinPages(review / "skins", people, skeletonSkins(skeletonXml.string()));
        writeScreenPages(review / "screens", picture, &people);
        // Taken after the review pages, so the reported time includes them but not the writing of
        // figures.txt.
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        f << "frames " << frameCount << ", pictures " << pics.size() << ", sounds " << sounds.size() << ", "
          << seconds << " s\n";
        writeText(review / "figures.txt", f.str());
        // The first number includes loose pictures; the frame count covers only those packed into
        // sheets.
        std::printf("assetgen: %zu pictures (%zu sheet frames), %zu sheets, %zu sounds in %.1f s\n", pics.size(),
                    frameCount, figures.size(), sounds.size(), seconds);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
}
