/*
 * Draws rectangles and pictures into a pixel buffer on the CPU. PixelRuns::Of scans a picture once
 * and records, row by row, which stretches can be copied and which must be mixed; transparent
 * stretches are mostly left out. Blit then walks those runs, clips them and picks a mixing routine
 * for each, so the runs must come from the same pixels it is given. Fill and Blit both limit their
 * work to the target's clip through Intersect.
 */
#include "engine/ui/internal/SoftBlit.h"

#include "engine/ui/internal/SoftMix.h"

#include <algorithm>
#include <cstddef>

namespace engine::soft {
namespace {

// pitch counts pixels here, not bytes, since it is added to a uint32_t pointer.
uint32_t* rowOf(const Target& t, int y) {
    return t.pixels + static_cast<ptrdiff_t>(y) * t.pitch;
}

// Whether row y has a run to copy spanning [x0, x1).
bool opaqueAcross(const PixelRuns& p, int y, int x0, int x1) {
    // The runs of row y lie from rowStart[y] up to, but not including, rowStart[y + 1]; rowStart
    // therefore has height + 1 entries.
    for (uint32_t i = p.rowStart[static_cast<size_t>(y)]; i < p.rowStart[static_cast<size_t>(y) + 1]; ++i)
        if (p.runs[i].opaque && p.runs[i].x0 <= x0 && p.runs[i].x1 >= x1) return true;
    return false;
}

// The widest run to copy of the middle row, grown up and down over the rows opaque across it.
PixelRect opaqueCoreOf(const PixelRuns& p) {
    if (p.height <= 0) return {};
    const int middle = p.height / 2;
    int x0 = 0, x1 = 0;
    for (uint32_t i = p.rowStart[static_cast<size_t>(middle)];
         i < p.rowStart[static_cast<size_t>(middle) + 1]; ++i)
        if (p.runs[i].opaque && p.runs[i].x1 - p.runs[i].x0 > x1 - x0) {
            x0 = p.runs[i].x0;
            x1 = p.runs[i].x1;
        }
    if (x1 <= x0) return {};
    int y0 = middle, y1 = middle + 1;
    while (y0 > 0 && opaqueAcross(p, y0 - 1, x0, x1))
        --y0;
    while (y1 < p.height && opaqueAcross(p, y1, x0, x1))
        ++y1;
    return {x0, y0, x1 - x0, y1 - y0};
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
        int mixFrom = -1, mixTo = -1; // the run to mix being gathered, if any
        const auto endMix = [&] {
            if (mixFrom >= 0) out.runs.push_back({mixFrom, mixTo, false});
            mixFrom = -1;
        };
        for (int x = 0; x < width;) {
            const uint32_t a = row[x] >> 24;
            // A transparent pixel does not end the run being gathered; whether the gap was too
            // wide is decided at the next visible pixel.
            if (a == 0) {
                ++x;
                continue;
            }
            int end = x + 1;
            if (a == 255) {
                while (end < width && (row[end] >> 24) == 255)
                    ++end;
                // An opaque stretch shorter than MIN_COPY falls through and joins the run to mix,
                // which avoids splitting a row into many tiny runs.
                if (end - x >= MIN_COPY) {
                    // The pending run lies further left, so it is stored first to keep the row's
                    // runs in order.
                    endMix();
                    out.runs.push_back({x, end, true});
                    x = end;
                    continue;
                }
            }
            // A gap of up to MAX_GAP pixels is bridged, so a run to mix can contain fully
            // transparent pixels.
            if (mixFrom >= 0 && x - mixTo > MAX_GAP) endMix();
            if (mixFrom < 0) mixFrom = x;
            mixTo = end;
            x = end;
        }
        endMix();
    }
    // Closing entry that gives the last row its end. It must be in place before opaqueCoreOf,
    // which reads rowStart[middle + 1].
    out.rowStart.push_back(static_cast<uint32_t>(out.runs.size()));
    out.opaqueCore = opaqueCoreOf(out);
    return out;
}

void Fill(const Target& target, PixelRect rect, Rgba8 c) {
    const PixelRect area = Intersect(target.clip, rect);
    if (area.Empty()) return;
    // An opaque colour needs no mixing and overwrites the row; the word holds alpha in the top
    // byte, then red, green and blue.
    if (c.a >= 255) {
        const uint32_t word = 0xFF000000u | (c.r << 16) | (c.g << 8) | c.b;
        for (int y = area.y; y < area.y + area.h; ++y)
            std::fill_n(rowOf(target, y) + area.x, area.w, word);
        return;
    }
    for (int y = area.y; y < area.y + area.h; ++y)
        mix::Fill(rowOf(target, y) + area.x, area.w, c.r, c.g, c.b, c.a);
}

void Blit(const Target& target, const uint32_t* rgba, const PixelRuns& runs, int x, int y, Rgba8 tint,
          Mix how) {
    const PixelRect area = Intersect(target.clip, {x, y, runs.width, runs.height});
    if (area.Empty() || tint.a == 0) return; // nothing shows
    const bool plain = how == Mix::Picture && tint.IsWhite();
    // row counts in picture rows, and from and to are picture columns: drawn at x = -3 with the
    // clip starting at 0, from is 3 and the first three columns are skipped.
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
            // Text uses only the tint's alpha, so its opaque runs can be copied when that alpha is
            // 255.
            if (how == Mix::Text) {
                if (run.opaque && tint.a == 255)
                    mix::Copy(d, s, n);
                else
                    mix::Text(d, s, n, tint.a);
            } else if (!plain) {
                // A tint affects opaque pixels too, so copying is not an option for any run here.
                mix::Tinted(d, s, n, tint.r, tint.g, tint.b, tint.a);
            } else if (run.opaque) {
                mix::Copy(d, s, n);
            } else {
                mix::Plain(d, s, n);
            }
        }
    }
}

} // namespace engine::soft
