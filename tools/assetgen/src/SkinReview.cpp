// The assembled characters: every bone picture of a skin placed by the
// skeleton's own pose, read with the engine's skeleton reader, so the page
// shows what the shop will show.
#include "Draw.h"
#include "Image.h"
#include "Review.h"
#include "ReviewCanvas.h"
#include "platform/ArmatureData.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>

namespace assetgen {

namespace {

struct Pose {
    std::string movement;
    float frame;
};

const Pose kPoses[] = {{"stand", 0}, {"walk", 0}, {"walk", 12}, {"walk", 24}, {"walk", 36},
                       {"eat", 0},   {"eat", 23}, {"clap", 0},  {"clap", 30}, {"clap", 60}};

// The pose of every bone in the armature's space (y up), as the armature
// computes it: the rest pose plus the movement's offsets, parents first.
std::map<std::string, engine::AffineTransform> posed(const engine::ArmatureData& data, const Pose& pose,
                                                     std::map<std::string, float>& opacity) {
    const engine::MovementData* movement = data.findMovement(pose.movement);
    std::map<std::string, engine::AffineTransform> poses;
    for (const auto& rest : data.getBones()) {
        engine::BoneKey key;
        if (movement)
            if (auto sampled = movement->sample(rest.name, pose.frame)) key = *sampled;
        engine::AffineTransform local =
            engine::AffineTransform::translation(rest.position.x + key.offset.x, rest.position.y + key.offset.y) *
            engine::AffineTransform::rotationClockwise(rest.rotation + key.rotation) *
            engine::AffineTransform::scaling(rest.scaleX * key.scaleX, rest.scaleY * key.scaleY);
        auto parent = poses.find(rest.parent);
        poses[rest.name] = parent == poses.end() ? local : parent->second * local;
        opacity[rest.name] = std::clamp(key.opacity / 255.f, 0.f, 1.f);
    }
    return poses;
}

cairo_matrix_t toCairo(const engine::AffineTransform& m) {
    cairo_matrix_t out;
    cairo_matrix_init(&out, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return out;
}

// Draws `image` with its anchor (anchorX, anchorY) at `offset` in the bone's
// space (y up); `page` maps the armature's space onto the page.
void placePicture(cairo_t* cr, const Image& image, const engine::AffineTransform& bone, double anchorX,
                  double anchorY, double offsetX, double offsetY, const cairo_matrix_t& page, double alpha) {
    double w = image.width, h = image.height;
    cairo_matrix_t pixel, boneM = toCairo(bone), tmp, total;
    cairo_matrix_init(&pixel, 1, 0, 0, -1, offsetX - anchorX * w, offsetY + h - anchorY * h);
    cairo_matrix_multiply(&tmp, &pixel, &boneM);
    cairo_matrix_multiply(&total, &tmp, &page);
    cairo_save(cr);
    cairo_transform(cr, &total);
    paintImage(cr, image, 0, 0, alpha);
    cairo_restore(cr);
}

} // namespace

SkeletonPainter::SkeletonPainter(const std::string& skeletonXml, PictureLookup picture) : picture_(std::move(picture)) {
    std::vector<uint8_t> bytes = readFile(skeletonXml);
    std::string error;
    data_ = engine::ArmatureData::parse(std::string(bytes.begin(), bytes.end()), skeletonXml, error);
    if (!data_) throw std::runtime_error(error);
    // the armature draws its bones in z order, ties in declaration order
    drawOrder_ = data_->getBones();
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [](const auto& a, const auto& b) { return a.z < b.z; });
}

void SkeletonPainter::draw(cairo_t* cr, int skin, const std::string& movement, float frame, double x, double y,
                           double scale, bool mirror) const {
    std::map<std::string, float> opacity;
    auto poses = posed(*data_, {movement, frame}, opacity);
    cairo_matrix_t page;
    cairo_matrix_init(&page, mirror ? -scale : scale, 0, 0, -scale, x, y);
    for (const auto& bone : drawOrder_) {
        std::string name = bone.name + "_" + std::to_string(skin) + ".png";
        const Image* image = picture_(name);
        if (!image) throw std::runtime_error("character: no picture " + name);
        const auto& m = poses[bone.name];
        double alpha = opacity[bone.name];
        if (bone.name == "head" && skin == 0) {
            // the cook's head sits in a holder at (0.575, -0.365) of its size, centred
            placePicture(cr, *image, m, 0.5, 0.5, 0.575 * image->width, -0.365 * image->height, page, alpha);
        } else {
            placePicture(cr, *image, m, bone.displayAnchor.x, bone.displayAnchor.y, 0, 0, page, alpha);
        }
        if (bone.name == "body" && skin == 0) {
            // the apron hangs on the cook's body at (0.5, 0.05) of the body's size
            if (const Image* skirt = picture_("skirt_0.png"))
                placePicture(cr, *skirt, m, 0.5, 0.5, 0.5 * image->width, -0.95 * image->height, page, alpha);
        }
    }
}

void writeSkinPages(const std::filesystem::path& dir, const SkeletonPainter& people, int skins) {
    std::filesystem::create_directories(dir);
    const int cellW = 190, cellH = 340, title = 34;
    const int count = int(std::size(kPoses));
    for (int n = 0; n < skins; ++n) {
        ReviewCanvas page(cellW * count, cellH + title);
        page.fill(Color::hex("ffeef3"));
        for (int k = 0; k < count; ++k) {
            cairo_t* cr = page.cr();
            double ox = k * cellW + cellW * 0.42, oy = title + cellH - 24;
            // the floor the character stands on
            cairo_set_source_rgba(cr, 0.55, 0.32, 0.2, 0.25);
            cairo_rectangle(cr, k * cellW + 6, oy, cellW - 12, 3);
            cairo_fill(cr);
            people.draw(cr, n, kPoses[k].movement, kPoses[k].frame, ox, oy, 1.0, false);
            page.label(kPoses[k].movement + " " + std::to_string(int(kPoses[k].frame)), k * cellW + cellW / 2.0,
                       title / 2.0, cellW - 10);
        }
        page.save(dir / ("skin_" + std::to_string(n) + ".png"));
    }
}

} // namespace assetgen
