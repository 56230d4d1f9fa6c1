#include "Packer.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>

namespace assetgen {

namespace {
bool tryPack(std::vector<PackItem>& items, int w, int h, int padding) {
    std::vector<stbrp_node> nodes(size_t(w) + 8);
    stbrp_context ctx;
    stbrp_init_target(&ctx, w, h, nodes.data(), int(nodes.size()));
    std::vector<stbrp_rect> rects(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        rects[i].id = int(i);
        rects[i].w = items[i].width + padding * 2;
        rects[i].h = items[i].height + padding * 2;
    }
    if (!stbrp_pack_rects(&ctx, rects.data(), int(rects.size()))) return false;
    for (const auto& r : rects) {
        items[size_t(r.id)].x = r.x + padding;
        items[size_t(r.id)].y = r.y + padding;
    }
    return true;
}
} // namespace

bool packFrames(std::vector<PackItem>& items, int& sheetWidth, int& sheetHeight, int padding, int maxSide) {
    std::vector<int> sides;
    // Sides need not be powers of two (no mipmaps, clamped edges), so past 512
    // they grow in small steps and a sheet wastes little of its memory.
    for (int s = 128; s <= maxSide; s += (s < 512 ? s : 32)) sides.push_back(s);
    // Try candidate sizes by area, squarer first; the first that fits wins.
    std::vector<std::pair<int, int>> candidates;
    for (int w : sides)
        for (int h : sides) candidates.emplace_back(w, h);
    std::stable_sort(candidates.begin(), candidates.end(), [](auto a, auto b) {
        long areaA = long(a.first) * a.second, areaB = long(b.first) * b.second;
        if (areaA != areaB) return areaA < areaB;
        return std::abs(a.first - a.second) < std::abs(b.first - b.second);
    });
    long needed = 0;
    for (const auto& item : items) needed += long(item.width + padding * 2) * (item.height + padding * 2);
    for (auto [w, h] : candidates) {
        if (long(w) * h < needed) continue;
        if (tryPack(items, w, h, padding)) {
            sheetWidth = w;
            sheetHeight = h;
            return true;
        }
    }
    return false;
}

} // namespace assetgen
