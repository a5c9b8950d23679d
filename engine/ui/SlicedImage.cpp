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

// The picture's colour at a point in its pixel space (y down), bilinear between pixel centres
// within the given ranges. Colours are premultiplied while mixing so that transparent pixels bring
// no colour into the rounded corners' edge.
void sample(const Sprite& s, AxisSample sx, AxisSample sy, uint8_t out[4]) {
    const int w = s.width(), h = s.height();
    const auto* px = reinterpret_cast<const uint8_t*>(s.Pixels().data());
    float fx = std::clamp(std::clamp(sx.at, sx.min, sx.max) - 0.5f, 0.0f, static_cast<float>(w - 1));
    float fy = std::clamp(std::clamp(sy.at, sy.min, sy.max) - 0.5f, 0.0f, static_cast<float>(h - 1));
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
    float acc[4] = {0, 0, 0, 0};
    auto add = [&](int cx, int cy, float weight) {
        if (weight <= 0) return;
        const uint8_t* p =
            px + (static_cast<size_t>(cy) * static_cast<size_t>(w) + static_cast<size_t>(cx)) * 4;
        float a = p[3] / 255.0f * weight;
        acc[0] += p[0] * a;
        acc[1] += p[1] * a;
        acc[2] += p[2] * a;
        acc[3] += a;
    };
    add(x0, y0, (1 - ax) * (1 - ay));
    add(x1, y0, ax * (1 - ay));
    add(x0, y1, (1 - ax) * ay);
    add(x1, y1, ax * ay);
    if (acc[3] <= 0) {
        std::memset(out, 0, 4);
        return;
    }
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<uint8_t>(std::clamp(std::lround(acc[i] / acc[3]), 0L, 255L));
    out[3] = static_cast<uint8_t>(std::clamp(std::lround(acc[3] * 255), 0L, 255L));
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
    std::vector<AxisSample> xs(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        xs[static_cast<size_t>(x)] =
            sliceSample(static_cast<float>(x) + 0.5f, fw, left, right, fsw, b.left, b.right);
    std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        AxisSample sy = sliceSample(static_cast<float>(y) + 0.5f, fh, top, bottom, fsh, b.top, b.bottom);
        for (int x = 0; x < w; ++x) {
            uint8_t rgba[4];
            sample(sprite, xs[static_cast<size_t>(x)], sy, rgba);
            std::memcpy(&out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)], rgba,
                        4);
        }
    }
    return out;
}

} // namespace engine::SlicedImage
