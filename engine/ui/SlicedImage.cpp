#include "engine/ui/SlicedImage.h"

#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::SlicedImage {

float MapAxis(float t, float size, float lo, float hi, float source, float srcLo, float srcHi) {
    if (t < lo) return lo > 0 ? t / lo * srcLo : 0;
    if (t >= size - hi) return hi > 0 ? source - (size - t) / hi * srcHi : source;
    float mid = size - lo - hi, srcMid = source - srcLo - srcHi;
    return srcLo + (mid > 0 ? (t - lo) / mid * srcMid : 0);
}

namespace {
// A picture coordinate and the pixel centres it may blend between: the slice it lies in, so
// that a corner's colour never bleeds into the stretched edge beside it.
struct AxisSample {
    float at, min, max;
};

AxisSample sliceSample(float t, float size, float lo, float hi, float source, float srcLo, float srcHi) {
    float at = MapAxis(t, size, lo, hi, source, srcLo, srcHi);
    float from = 0, to = source;
    if (t < lo)
        to = srcLo;
    else if (t >= size - hi)
        from = source - srcHi;
    else {
        from = srcLo;
        to = source - srcHi;
    }
    AxisSample s{at, from + 0.5f, to - 0.5f};
    if (s.max < s.min) s.min = s.max = (from + to) / 2;
    return s;
}

// One axis of a sample: the two pixel centres (in the slice's range) the point lies between,
// and its weight towards the second.
struct Taps {
    int i0, i1;
    float t;
};
Taps tapsOf(AxisSample s, int n) {
    const float f = std::clamp(std::clamp(s.at, s.min, s.max) - 0.5f, 0.0f, static_cast<float>(n - 1));
    const int i0 = static_cast<int>(f);
    return {i0, std::min(i0 + 1, n - 1), f - static_cast<float>(i0)};
}

// The picture's colour at a point (y down), bilinear between the pixels of its taps. Colours are
// premultiplied while mixing so that transparent pixels bring no colour into the rounded corners'
// edge. Where every pixel that counts is the same the mix is that pixel, which the arithmetic
// gives back exactly (its error is far below a rounding step), so the stretched middle and edges
// of a card skip it.
uint32_t sample(const Sprite& s, Taps x, Taps y) {
    const size_t w = static_cast<size_t>(s.width());
    const uint32_t* px = s.Pixels().data();
    const size_t at[4] = {static_cast<size_t>(y.i0) * w + static_cast<size_t>(x.i0),
                          static_cast<size_t>(y.i0) * w + static_cast<size_t>(x.i1),
                          static_cast<size_t>(y.i1) * w + static_cast<size_t>(x.i0),
                          static_cast<size_t>(y.i1) * w + static_cast<size_t>(x.i1)};
    const float weight[4] = {(1 - x.t) * (1 - y.t), x.t * (1 - y.t), (1 - x.t) * y.t, x.t * y.t};
    bool same = true;
    int first = -1;
    for (int i = 0; i < 4; ++i)
        if (weight[i] > 0) {
            if (first < 0) first = i;
            same = same && px[at[i]] == px[at[first]];
        }
    if (first < 0) return 0;
    if (same) return (px[at[first]] >> 24) ? px[at[first]] : 0;
    float acc[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        if (weight[i] <= 0) continue;
        const auto* p = reinterpret_cast<const uint8_t*>(px + at[i]);
        const float a = p[3] / 255.0f * weight[i];
        acc[0] += p[0] * a;
        acc[1] += p[1] * a;
        acc[2] += p[2] * a;
        acc[3] += a;
    }
    if (acc[3] <= 0) return 0;
    uint8_t out[4];
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<uint8_t>(std::clamp(std::lround(acc[i] / acc[3]), 0L, 255L));
    out[3] = static_cast<uint8_t>(std::clamp(std::lround(acc[3] * 255), 0L, 255L));
    uint32_t word;
    std::memcpy(&word, out, 4);
    return word;
}

// The target sizes of two borders along one axis: scaled, and shrunk together to fit.
void fitBorders(float srcLo, float srcHi, float scale, float size, float& lo, float& hi) {
    lo = std::max(srcLo, 0.0f) * scale;
    hi = std::max(srcHi, 0.0f) * scale;
    if (lo + hi > size && lo + hi > 0) {
        float k = size / (lo + hi);
        lo *= k;
        hi *= k;
    }
}
} // namespace

std::vector<uint32_t> Compose(const Sprite& sprite, SpriteBorder border, int w, int h, float cornerScale) {
    const int sw = sprite.width(), sh = sprite.height();
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || sprite.Pixels().empty()) return {};
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float fsw = static_cast<float>(sw), fsh = static_cast<float>(sh);
    // A border wider than the picture itself is cut to it, in proportion.
    SpriteBorder b = border;
    if (b.left + b.right > fsw) {
        float k = fsw / (b.left + b.right);
        b.left *= k;
        b.right *= k;
    }
    if (b.top + b.bottom > fsh) {
        float k = fsh / (b.top + b.bottom);
        b.top *= k;
        b.bottom *= k;
    }
    float left, right, top, bottom;
    fitBorders(b.left, b.right, cornerScale, fw, left, right);
    fitBorders(b.top, b.bottom, cornerScale, fh, top, bottom);
    std::vector<Taps> xs(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        xs[static_cast<size_t>(x)] =
            tapsOf(sliceSample(static_cast<float>(x) + 0.5f, fw, left, right, fsw, b.left, b.right), sw);
    std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const Taps ty =
            tapsOf(sliceSample(static_cast<float>(y) + 0.5f, fh, top, bottom, fsh, b.top, b.bottom), sh);
        uint32_t* row = &out[static_cast<size_t>(y) * static_cast<size_t>(w)];
        for (int x = 0; x < w; ++x)
            row[x] = sample(sprite, xs[static_cast<size_t>(x)], ty);
    }
    return out;
}

} // namespace engine::SlicedImage
