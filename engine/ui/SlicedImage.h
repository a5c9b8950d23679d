#pragma once
// Nine-slice pictures: a picture whose corners keep their size while its edges and middle stretch,
// so a rounded card or bubble of any width keeps round corners. The border is measured in the
// picture's pixels (left, bottom, right, top); an element narrower or lower than its two borders
// shrinks both in proportion, as the corners would otherwise overlap.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

class Sprite;

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool IsZero() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
    bool operator==(const SpriteBorder&) const = default;
};

namespace SlicedImage {

// The picture drawn w × h pixels large with its border `cornerScale` pixels per picture pixel,
// bytes R, G, B, A top row first (as Sprite::Pixels). Empty for an undecodable picture or an
// empty size.
std::vector<uint32_t> Compose(const Sprite& sprite, SpriteBorder border, int w, int h, float cornerScale);

// Where a target pixel centre t (0 … size) maps in the picture (0 … source), one axis: the first
// `lo` target pixels show the first `srcLo` picture pixels, the last `hi` the last `srcHi`, and the
// middle stretches.
float MapAxis(float t, float size, float lo, float hi, float source, float srcLo, float srcHi);

} // namespace SlicedImage
} // namespace engine
