#pragma once
// Laying out and rasterising labels with SDL_ttf (internal to the UI toolkit; Text uses it).
// Layout works in canvas units; rasterising may use a larger pixel scale for crisp text.
#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextStyle {
    std::string fontFile; // empty: the UI font (Font::Regular / Font::Bold)
    int fontIndex = 0;
    int fontSize = 14;
    bool bold = false;
    bool richText = true;
    Color color = Color::White(); // alpha is applied when drawing, not baked
    float lineSpacing = 1;
    float wrapWidth = 0; // 0: lines break only at '\n'
    float hAlign = 0;    // 0 left, 0.5 centre, 1 right, within the block
    bool operator==(const TextStyle&) const = default;
};

// The largest picture one label draws, in pixels: that of any picture. A text larger than that (an
// LLM reply may run to megabytes) draws its first lines, and of each line its start, as far as
// they fit.
inline constexpr int MAX_TEXT_RASTER_SIDE = Sprite::MAX_SIDE;
inline constexpr int64_t MAX_TEXT_RASTER_PIXELS = Sprite::MAX_PIXELS;

struct TextBlock {
    float width = 0, height = 0;
    std::shared_ptr<Sprite> raster; // null when nothing was drawn (or only measured)
    bool clipped = false;           // part of the text lay outside the largest raster
};

// The size of the laid-out text in canvas units; of the part that fits in the largest raster
// at one pixel per unit, when the text is larger than that.
TextBlock MeasureText(const TextStyle& style, std::string_view text);
// The text drawn at `scale` pixels per canvas unit; width and height in canvas units (those of
// the part drawn, when it was clipped).
TextBlock RasterizeText(const TextStyle& style, std::string_view text, float scale);
// True when the UI font has a glyph for every code point of text.
bool FontHasGlyphs(std::string_view text);
// Frees the open fonts (tests that swap the font).
void CloseFonts();

} // namespace engine
