#include "engine/ui/internal/SoftGuideHole.h"

#include "engine/ui/GuideHole.h"
#include "engine/ui/internal/SoftMix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::soft {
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

    // The fully dark part: the colour at the overlay's alpha, four pixels at a time.
    const auto dark = [&](uint32_t* from, uint32_t* to) {
        if (to > from) mix::Shade(from, static_cast<int>(to - from), sr, sg, sb, alpha);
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
            const unsigned a = mix::Div255Round(shade * alpha);
            if (a > 0) mix::Shade(row + x, 1, sr, sg, sb, a);
        }
    }
}

} // namespace engine::soft
