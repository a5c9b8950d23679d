#include "engine/ui/internal/SoftGuideHole.h"

#include "engine/ui/GuideHole.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::soft {
namespace {
// x / 255, rounded, for x up to 255 × 255.
unsigned div255(unsigned x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}
// One channel of the colour at alpha a over what lies beneath.
unsigned blend(unsigned src, unsigned dst, unsigned a) {
    return div255(src * a + dst * (255 - a));
}
} // namespace

void DrawGuideOverlay(const Target& target, int dx, int dy, int w, int h, const Rect& rect,
                      const HoleShape& hole, Rgba8 color) {
    const unsigned alpha = color.a;
    if (w <= 0 || h <= 0 || rect.width <= 0 || rect.height <= 0 || alpha == 0) return;
    // Pixel (x, y) of the quad, y down, shows the local point at its centre.
    const float sx = rect.width / static_cast<float>(w), sy = rect.height / static_cast<float>(h);
    const float top = rect.y + rect.height;
    // Outside the hole grown by the feather the rounded-box distance exceeds the feather,
    // whatever the radius: the overlay is fully dark there. A pixel more on each side.
    const float reach = std::max(hole.feather, 0.0f);
    auto clampTo = [](float v, int n) {
        return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(n)));
    };
    const int bx0 = clampTo(std::floor((hole.center.x - hole.half.x - reach - rect.x) / sx) - 1, w);
    const int bx1 = clampTo(std::ceil((hole.center.x + hole.half.x + reach - rect.x) / sx) + 1, w);
    const int by0 = clampTo(std::floor((top - (hole.center.y + hole.half.y + reach)) / sy) - 1, h);
    const int by1 = clampTo(std::ceil((top - (hole.center.y - hole.half.y - reach)) / sy) + 1, h);
    const unsigned sr = color.r, sg = color.g, sb = color.b;

    // For the fully dark part a table of the blend per channel, so most of the screen costs four
    // lookups a pixel.
    uint8_t tr[256], tg[256], tb[256], ta[256];
    for (unsigned v = 0; v < 256; ++v) {
        tr[v] = static_cast<uint8_t>(blend(sr, v, alpha));
        tg[v] = static_cast<uint8_t>(blend(sg, v, alpha));
        tb[v] = static_cast<uint8_t>(blend(sb, v, alpha));
        ta[v] = static_cast<uint8_t>(alpha + div255(v * (255 - alpha)));
    }
    const auto dark = [&](uint32_t* from, uint32_t* to) {
        for (uint32_t* d = from; d < to; ++d)
            *d = (static_cast<uint32_t>(ta[*d >> 24]) << 24) |
                 (static_cast<uint32_t>(tr[(*d >> 16) & 0xFF]) << 16) |
                 (static_cast<uint32_t>(tg[(*d >> 8) & 0xFF]) << 8) | tb[*d & 0xFF];
    };

    const PixelRect& bounds = target.clip;
    const int xa = std::max(0, bounds.x - dx), xb = std::min(w, bounds.x + bounds.w - dx);
    if (xa >= xb) return;
    for (int y = std::max(0, bounds.y - dy); y < std::min(h, bounds.y + bounds.h - dy); ++y) {
        uint32_t* row = target.pixels + static_cast<ptrdiff_t>(dy + y) * target.pitch + dx;
        if (y < by0 || y >= by1 || bx0 >= bx1) {
            dark(row + xa, row + xb);
            continue;
        }
        const int x0 = std::clamp(bx0, xa, xb), x1 = std::clamp(bx1, xa, xb);
        dark(row + xa, row + x0);
        dark(row + x1, row + xb);
        const float py = top - (static_cast<float>(y) + 0.5f) * sy;
        for (int x = x0; x < x1; ++x) {
            const Vector2 p{rect.x + (static_cast<float>(x) + 0.5f) * sx, py};
            const auto shade = static_cast<unsigned>(
                std::lround(GuideHole::Darkness(p, hole.center, hole.half, hole.radius, hole.feather) * 255));
            const unsigned a = div255(shade * alpha);
            if (a == 0) continue;
            uint32_t& d = row[x];
            d = ((a + div255((d >> 24) * (255 - a))) << 24) | (blend(sr, (d >> 16) & 0xFF, a) << 16) |
                (blend(sg, (d >> 8) & 0xFF, a) << 8) | blend(sb, d & 0xFF, a);
        }
    }
}

} // namespace engine::soft
