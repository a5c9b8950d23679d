#include "engine/ui/internal/SoftBlit.h"

#include <algorithm>
#include <cstddef>

namespace engine::soft {
namespace {

// RGBA32 bytes (R, G, B, A in memory) as the target's ARGB8888 word.
inline uint32_t argbOf(uint32_t p) {
    return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
}

// x / 255 rounded, for x up to 255 × 255.
inline unsigned div255(unsigned x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

void copy(uint32_t* d, const uint32_t* s, int n) {
    for (int i = 0; i < n; ++i)
        d[i] = argbOf(s[i]);
}

// SDL's pixel-alpha blitter: transparent pixels leave the target, opaque ones replace it, and in
// between each channel is (s·a >> 8) + (d·(255 − a) >> 8), alpha included (s = 255 there).
void mixPlain(uint32_t* d, const uint32_t* s, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = s[i], q = d[i], a = p >> 24, ia = 255 - a;
        const uint32_t r = (((p & 0xFF) * a) >> 8) + ((((q >> 16) & 0xFF) * ia) >> 8);
        const uint32_t g = ((((p >> 8) & 0xFF) * a) >> 8) + ((((q >> 8) & 0xFF) * ia) >> 8);
        const uint32_t b = ((((p >> 16) & 0xFF) * a) >> 8) + (((q & 0xFF) * ia) >> 8);
        const uint32_t oa = ((a * 255) >> 8) + (((q >> 24) * ia) >> 8);
        const uint32_t mixed = (oa << 24) | (r << 16) | (g << 8) | b;
        d[i] = a == 0 ? q : a == 255 ? argbOf(p) : mixed;
    }
}

// SDL's modulating blitter: the colour scaled by the tint, alpha by the tint's alpha (both
// truncating), the colour premultiplied by alpha, then s + d·(255 − a) / 255 per channel.
// Exact for a white tint and opaque or transparent pixels too, so it needs no branches.
void mixTinted(uint32_t* d, const uint32_t* s, int n, Rgba8 t) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = s[i], q = d[i];
        const uint32_t sa = (p >> 24) * t.a / 255, ia = 255 - sa;
        const uint32_t sr = (p & 0xFF) * t.r / 255 * sa / 255;
        const uint32_t sg = ((p >> 8) & 0xFF) * t.g / 255 * sa / 255;
        const uint32_t sb = ((p >> 16) & 0xFF) * t.b / 255 * sa / 255;
        const uint32_t r = sr + ia * ((q >> 16) & 0xFF) / 255;
        const uint32_t g = sg + ia * ((q >> 8) & 0xFF) / 255;
        const uint32_t b = sb + ia * (q & 0xFF) / 255;
        const uint32_t oa = sa + ia * (q >> 24) / 255;
        d[i] = (oa << 24) | (r << 16) | (g << 8) | b;
    }
}

// A label's raster: its alpha scaled by the label's, each channel mixed with rounding.
void mixText(uint32_t* d, const uint32_t* s, int n, unsigned alpha) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = s[i], q = d[i], a = div255((p >> 24) * alpha), ia = 255 - a;
        const uint32_t r = div255((p & 0xFF) * a + ((q >> 16) & 0xFF) * ia);
        const uint32_t g = div255(((p >> 8) & 0xFF) * a + ((q >> 8) & 0xFF) * ia);
        const uint32_t b = div255(((p >> 16) & 0xFF) * a + (q & 0xFF) * ia);
        const uint32_t oa = a + div255((q >> 24) * ia);
        const uint32_t mixed = (oa << 24) | (r << 16) | (g << 8) | b;
        d[i] = a == 0 ? q : a >= 255 ? (argbOf(p) | 0xFF000000u) : mixed;
    }
}

uint32_t* rowOf(const Target& t, int y) {
    return t.pixels + static_cast<ptrdiff_t>(y) * t.pitch;
}

} // namespace

PixelRect Intersect(PixelRect a, PixelRect b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (a.Empty() || b.Empty() || x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRuns PixelRuns::Of(const uint32_t* rgba, int width, int height) {
    PixelRuns out;
    out.width = width;
    out.height = height;
    out.rowStart.reserve(static_cast<size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        out.rowStart.push_back(static_cast<uint32_t>(out.runs.size()));
        const uint32_t* row = rgba + static_cast<ptrdiff_t>(y) * width;
        for (int x = 0; x < width;) {
            const uint32_t a = row[x] >> 24;
            if (a == 0) {
                ++x;
                continue;
            }
            const int start = x;
            const bool opaque = a == 255;
            while (x < width && (row[x] >> 24) != 0 && ((row[x] >> 24) == 255) == opaque)
                ++x;
            out.runs.push_back({start, x, opaque});
        }
    }
    out.rowStart.push_back(static_cast<uint32_t>(out.runs.size()));
    return out;
}

void Fill(const Target& target, PixelRect rect, Rgba8 c) {
    const PixelRect area = Intersect(target.clip, rect);
    if (area.Empty()) return;
    if (c.a >= 255) {
        const uint32_t word = 0xFF000000u | (c.r << 16) | (c.g << 8) | c.b;
        for (int y = area.y; y < area.y + area.h; ++y)
            std::fill_n(rowOf(target, y) + area.x, area.w, word);
        return;
    }
    // SDL's blend fill: the colour premultiplied once, then d·(255 − a) / 255 added per pixel.
    const unsigned ia = 255 - c.a, r = c.r * c.a / 255, g = c.g * c.a / 255, b = c.b * c.a / 255;
    for (int y = area.y; y < area.y + area.h; ++y) {
        uint32_t* d = rowOf(target, y) + area.x;
        for (int i = 0; i < area.w; ++i) {
            const uint32_t q = d[i];
            d[i] = ((ia * (q >> 24) / 255 + c.a) << 24) | ((ia * ((q >> 16) & 0xFF) / 255 + r) << 16) |
                   ((ia * ((q >> 8) & 0xFF) / 255 + g) << 8) | (ia * (q & 0xFF) / 255 + b);
        }
    }
}

void Blit(const Target& target, const uint32_t* rgba, const PixelRuns& runs, int x, int y, Rgba8 tint,
          Mix mix) {
    const PixelRect area = Intersect(target.clip, {x, y, runs.width, runs.height});
    if (area.Empty() || tint.a == 0) return; // nothing shows
    const bool plain = mix == Mix::Picture && tint.IsWhite();
    for (int row = area.y - y; row < area.y + area.h - y; ++row) {
        uint32_t* dst = rowOf(target, y + row);
        const uint32_t* src = rgba + static_cast<ptrdiff_t>(row) * runs.width;
        const int from = area.x - x, to = area.x + area.w - x;
        for (uint32_t i = runs.rowStart[static_cast<size_t>(row)];
             i < runs.rowStart[static_cast<size_t>(row) + 1]; ++i) {
            const PixelRuns::Run& run = runs.runs[i];
            const int x0 = std::max(run.x0, from), x1 = std::min(run.x1, to);
            if (x0 >= x1) continue;
            uint32_t* d = dst + x + x0;
            const uint32_t* s = src + x0;
            const int n = x1 - x0;
            if (mix == Mix::Text)
                run.opaque&& tint.a == 255 ? copy(d, s, n) : mixText(d, s, n, tint.a);
            else if (!plain)
                mixTinted(d, s, n, tint);
            else
                run.opaque ? copy(d, s, n) : mixPlain(d, s, n);
        }
    }
}

} // namespace engine::soft
