#pragma once
// Internal to the UI toolkit: the software renderer's own pixel loops on its ARGB8888 memory
// target. Pictures come as RGBA32 words (Sprite::Pixels) with the runs of their visible pixels, so
// a blit skips what is transparent and copies what is opaque; only the partly transparent pixels
// are mixed. Fills and picture blits mix with the same integer arithmetic as SDL 2's software
// renderer on x86 (its blend fill, its pixel-alpha blitter and its modulating blitter), so a frame
// comes out as SDL drew it, pixel for pixel; text keeps its own rounded mix.
#include <cstdint>
#include <vector>

namespace engine::soft {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};
// The overlap of two rectangles (empty when none).
PixelRect Intersect(PixelRect a, PixelRect b);

// Where the loops draw: rows of ARGB8888 words `pitch` words apart, written only inside clip
// (which lies within the target).
struct Target {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    PixelRect clip;
};

// A picture's visible pixels, row by row, as runs to copy (opaque) or to mix. Every mix leaves a
// transparent pixel as it was and puts an opaque one as it is, so a run to mix takes in short
// opaque stretches and short gaps too: the mixing loops then get long runs to work through four
// pixels at a time, while long opaque stretches stay plain copies.
struct PixelRuns {
    static constexpr int MIN_COPY = 8; // opaque pixels in a row to make a run of their own
    static constexpr int MAX_GAP = 8;  // transparent pixels in a row a run to mix may take in
    struct Run {
        int x0, x1;
        bool opaque;
    };
    std::vector<Run> runs;
    std::vector<uint32_t> rowStart; // runs of row y: [rowStart[y], rowStart[y + 1])
    int width = 0, height = 0;
    // A rectangle of opaque pixels (picture coordinates; empty when there is none to speak of):
    // what a blit of the picture sets whatever lies beneath. The whole picture when it is opaque;
    // for a card with rounded corners, the block of its rows that are opaque across its middle.
    PixelRect opaqueCore;

    static PixelRuns Of(const uint32_t* rgba, int width, int height);
};

// A colour (or tint) as bytes.
struct Rgba8 {
    unsigned r = 255, g = 255, b = 255, a = 255;
    bool IsWhite() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

// How a picture's pixels mix with what lies beneath.
enum class Mix {
    Picture, // a textured quad: SDL's blend, tinted by colour and alpha (the untinted case exact
             // copies where opaque and (s·a >> 8) + (d·(255 − a) >> 8) between)
    Text,    // a label raster: alpha only, rounded (s·a + d·(255 − a)) / 255
};

// A rectangle in the colour: a plain fill when opaque, else SDL's blend fill.
void Fill(const Target& target, PixelRect rect, Rgba8 color);
// A picture (its RGBA32 pixels and their runs) drawn 1:1 with its top left pixel at (x, y).
void Blit(const Target& target, const uint32_t* rgba, const PixelRuns& runs, int x, int y, Rgba8 tint,
          Mix mix);

} // namespace engine::soft
