#pragma once
// How a node's pixels mix with what is already drawn: source and
// destination factors, holding the GL enum values so the renderer passes
// them straight to glBlendFunc while the logic half needs no GL header.
#include <cstdint>

namespace engine {

namespace blend {
constexpr uint32_t ZERO = 0;
constexpr uint32_t ONE = 1;
constexpr uint32_t SRC_COLOR = 0x0300;
constexpr uint32_t ONE_MINUS_SRC_COLOR = 0x0301;
constexpr uint32_t SRC_ALPHA = 0x0302;
constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr uint32_t DST_ALPHA = 0x0304;
constexpr uint32_t ONE_MINUS_DST_ALPHA = 0x0305;
constexpr uint32_t DST_COLOR = 0x0306;
constexpr uint32_t ONE_MINUS_DST_COLOR = 0x0307;
} // namespace blend

struct BlendFunc {
    uint32_t src = blend::ONE;
    uint32_t dst = blend::ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    // Pictures whose colour is already multiplied by their alpha.
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // Straight-alpha pictures (what a PNG decoder gives).
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // Glows and sparks: adds light.
    static const BlendFunc ADDITIVE;
    // Copies the source over the destination.
    static const BlendFunc DISABLE;
};

inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{blend::SRC_ALPHA, blend::ONE};
inline constexpr BlendFunc BlendFunc::DISABLE{blend::ONE, blend::ZERO};

} // namespace engine
