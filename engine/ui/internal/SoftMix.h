#pragma once
// Internal to the UI toolkit: the mixing loops of the software target (SoftBlit.h), along one
// row. Each is written out pixel by pixel as its arithmetic is defined, and on x86 also four
// pixels at a time with SSE2 in 16-bit lanes, which gives the same words: every value on the way
// fits 16 bits (at most 255 × 255 plus a rounding term), and x / 255 is (x + 1 + (x >> 8)) >> 8
// truncated, (x + 128 + ((x + 128) >> 8)) >> 8 rounded, throughout that range. Pixels come in as
// RGBA32 words (Sprite::Pixels) and go out as the target's ARGB8888.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::soft::mix {

// RGBA32 bytes (R, G, B, A in memory) as the target's ARGB8888 word.
inline uint32_t ArgbOf(uint32_t p) {
    return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
}
inline unsigned Div255Round(unsigned x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

#if defined(__SSE2__)
namespace sse {
inline __m128i ArgbOf(__m128i p) {
    const __m128i low = _mm_set1_epi32(0xFF);
    return _mm_or_si128(
        _mm_and_si128(p, _mm_set1_epi32(static_cast<int>(0xFF00FF00u))),
        _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, low), 16), _mm_and_si128(_mm_srli_epi32(p, 16), low)));
}
// Two pixels' bytes as eight 16-bit lanes, and back.
inline __m128i Low(__m128i p) {
    return _mm_unpacklo_epi8(p, _mm_setzero_si128());
}
inline __m128i High(__m128i p) {
    return _mm_unpackhi_epi8(p, _mm_setzero_si128());
}
// Each pixel's alpha lane copied into its four lanes.
inline __m128i Alphas(__m128i lanes) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
// 255 in the alpha lanes, 0 in the others.
inline __m128i AlphaLanes() {
    return _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
}
inline __m128i Div255Trunc(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
inline __m128i Div255Round(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
inline __m128i Load(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
// A pixel's colour as the lanes of two pixels (B, G, R, A).
inline __m128i Lanes(unsigned r, unsigned g, unsigned b, unsigned a) {
    const auto s = [](unsigned v) { return static_cast<short>(v); };
    return _mm_set_epi16(s(a), s(r), s(g), s(b), s(a), s(r), s(g), s(b));
}
} // namespace sse
#endif

// Opaque pixels: copied.
inline void Copy(uint32_t* d, const uint32_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4)
        sse::Store(d + i, sse::ArgbOf(sse::Load(s + i)));
#endif
    for (; i < n; ++i)
        d[i] = ArgbOf(s[i]);
}

// SDL's pixel-alpha blitter: transparent pixels leave the target, opaque ones replace it, and in
// between each channel is (s·a >> 8) + (d·(255 − a) >> 8), alpha included (s = 255 there).
inline void Plain(uint32_t* d, const uint32_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i full = _mm_set1_epi16(255), opaque = _mm_set1_epi32(255), zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i p = sse::ArgbOf(sse::Load(s + i)), q = sse::Load(d + i);
        __m128i half[2];
        for (int k = 0; k < 2; ++k) {
            const __m128i sl = k ? sse::High(p) : sse::Low(p), dl = k ? sse::High(q) : sse::Low(q);
            const __m128i a = sse::Alphas(sl);
            half[k] =
                _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sl, _mm_or_si128(a, sse::AlphaLanes())), 8),
                              _mm_srli_epi16(_mm_mullo_epi16(dl, _mm_sub_epi16(full, a)), 8));
        }
        const __m128i mixed = _mm_packus_epi16(half[0], half[1]);
        const __m128i a = _mm_srli_epi32(p, 24);
        const __m128i clear = _mm_cmpeq_epi32(a, zero), solid = _mm_cmpeq_epi32(a, opaque);
        sse::Store(d + i, _mm_or_si128(_mm_or_si128(_mm_and_si128(solid, p), _mm_and_si128(clear, q)),
                                       _mm_andnot_si128(_mm_or_si128(clear, solid), mixed)));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t p = s[i], q = d[i], a = p >> 24, ia = 255 - a;
        const uint32_t r = (((p & 0xFF) * a) >> 8) + ((((q >> 16) & 0xFF) * ia) >> 8);
        const uint32_t g = ((((p >> 8) & 0xFF) * a) >> 8) + ((((q >> 8) & 0xFF) * ia) >> 8);
        const uint32_t b = ((((p >> 16) & 0xFF) * a) >> 8) + (((q & 0xFF) * ia) >> 8);
        const uint32_t oa = ((a * 255) >> 8) + (((q >> 24) * ia) >> 8);
        const uint32_t mixed = (oa << 24) | (r << 16) | (g << 8) | b;
        d[i] = a == 0 ? q : a == 255 ? ArgbOf(p) : mixed;
    }
}

// SDL's modulating blitter: the colour scaled by the tint, alpha by the tint's alpha (both
// truncating), the colour premultiplied by alpha, then s + d·(255 − a) / 255 per channel.
// Exact for a white tint and for opaque or transparent pixels too, so it needs no branches.
inline void Tinted(uint32_t* d, const uint32_t* s, int n, unsigned tr, unsigned tg, unsigned tb,
                   unsigned ta) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i tint = sse::Lanes(tr, tg, tb, ta), full = _mm_set1_epi16(255);
    for (; i + 4 <= n; i += 4) {
        const __m128i p = sse::ArgbOf(sse::Load(s + i)), q = sse::Load(d + i);
        __m128i half[2];
        for (int k = 0; k < 2; ++k) {
            const __m128i sl = k ? sse::High(p) : sse::Low(p), dl = k ? sse::High(q) : sse::Low(q);
            const __m128i m = sse::Div255Trunc(_mm_mullo_epi16(sl, tint));
            const __m128i a = sse::Alphas(m);
            const __m128i premultiplied =
                sse::Div255Trunc(_mm_mullo_epi16(m, _mm_or_si128(a, sse::AlphaLanes())));
            half[k] =
                _mm_add_epi16(premultiplied, sse::Div255Trunc(_mm_mullo_epi16(dl, _mm_sub_epi16(full, a))));
        }
        sse::Store(d + i, _mm_packus_epi16(half[0], half[1]));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t p = s[i], q = d[i];
        const uint32_t sa = (p >> 24) * ta / 255, ia = 255 - sa;
        const uint32_t sr = (p & 0xFF) * tr / 255 * sa / 255;
        const uint32_t sg = ((p >> 8) & 0xFF) * tg / 255 * sa / 255;
        const uint32_t sb = ((p >> 16) & 0xFF) * tb / 255 * sa / 255;
        const uint32_t r = sr + ia * ((q >> 16) & 0xFF) / 255;
        const uint32_t g = sg + ia * ((q >> 8) & 0xFF) / 255;
        const uint32_t b = sb + ia * (q & 0xFF) / 255;
        const uint32_t oa = sa + ia * (q >> 24) / 255;
        d[i] = (oa << 24) | (r << 16) | (g << 8) | b;
    }
}

// A label's raster: its alpha scaled by the label's, then each channel (s·a + d·(255 − a)) / 255
// rounded, alpha a + d·(255 − a) / 255 rounded (the same as the colour's with s = 255).
inline void Text(uint32_t* d, const uint32_t* s, int n, unsigned alpha) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i labelAlpha = _mm_set1_epi16(static_cast<short>(alpha)), full = _mm_set1_epi16(255);
    for (; i + 4 <= n; i += 4) {
        const __m128i p = sse::ArgbOf(sse::Load(s + i)), q = sse::Load(d + i);
        __m128i half[2];
        for (int k = 0; k < 2; ++k) {
            const __m128i sl = k ? sse::High(p) : sse::Low(p), dl = k ? sse::High(q) : sse::Low(q);
            const __m128i a = sse::Div255Round(_mm_mullo_epi16(sse::Alphas(sl), labelAlpha));
            half[k] = sse::Div255Round(_mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(sl, sse::AlphaLanes()), a),
                                                     _mm_mullo_epi16(dl, _mm_sub_epi16(full, a))));
        }
        sse::Store(d + i, _mm_packus_epi16(half[0], half[1]));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t p = s[i], q = d[i], a = Div255Round((p >> 24) * alpha), ia = 255 - a;
        const uint32_t r = Div255Round((p & 0xFF) * a + ((q >> 16) & 0xFF) * ia);
        const uint32_t g = Div255Round(((p >> 8) & 0xFF) * a + ((q >> 8) & 0xFF) * ia);
        const uint32_t b = Div255Round(((p >> 16) & 0xFF) * a + (q & 0xFF) * ia);
        const uint32_t oa = a + Div255Round((q >> 24) * ia);
        d[i] = a == 0 ? q : (oa << 24) | (r << 16) | (g << 8) | b;
    }
}

// One colour at alpha a over the row, rounded as text is (the guide overlay's darkness).
inline void Shade(uint32_t* d, int n, unsigned r, unsigned g, unsigned b, unsigned a) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_mullo_epi16(sse::Lanes(r, g, b, 255), _mm_set1_epi16(static_cast<short>(a)));
    const __m128i rest = _mm_set1_epi16(static_cast<short>(255 - a));
    for (; i + 4 <= n; i += 4) {
        const __m128i q = sse::Load(d + i);
        const __m128i lo = sse::Div255Round(_mm_add_epi16(colour, _mm_mullo_epi16(sse::Low(q), rest)));
        const __m128i hi = sse::Div255Round(_mm_add_epi16(colour, _mm_mullo_epi16(sse::High(q), rest)));
        sse::Store(d + i, _mm_packus_epi16(lo, hi));
    }
#endif
    const unsigned ia = 255 - a;
    for (; i < n; ++i) {
        const uint32_t q = d[i];
        d[i] = ((a + Div255Round((q >> 24) * ia)) << 24) |
               (Div255Round(r * a + ((q >> 16) & 0xFF) * ia) << 16) |
               (Div255Round(g * a + ((q >> 8) & 0xFF) * ia) << 8) | Div255Round(b * a + (q & 0xFF) * ia);
    }
}

// SDL's blend fill: the colour premultiplied once (truncating), then d·(255 − a) / 255 added per
// channel, alpha included (its colour is a itself).
inline void Fill(uint32_t* d, int n, unsigned r, unsigned g, unsigned b, unsigned a) {
    const unsigned ia = 255 - a, pr = r * a / 255, pg = g * a / 255, pb = b * a / 255;
    int i = 0;
#if defined(__SSE2__)
    const __m128i colour = sse::Lanes(pr, pg, pb, a), rest = _mm_set1_epi16(static_cast<short>(ia));
    for (; i + 4 <= n; i += 4) {
        const __m128i q = sse::Load(d + i);
        const __m128i lo = _mm_add_epi16(sse::Div255Trunc(_mm_mullo_epi16(sse::Low(q), rest)), colour);
        const __m128i hi = _mm_add_epi16(sse::Div255Trunc(_mm_mullo_epi16(sse::High(q), rest)), colour);
        sse::Store(d + i, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t q = d[i];
        d[i] = ((ia * (q >> 24) / 255 + a) << 24) | ((ia * ((q >> 16) & 0xFF) / 255 + pr) << 16) |
               ((ia * ((q >> 8) & 0xFF) / 255 + pg) << 8) | (ia * (q & 0xFF) / 255 + pb);
    }
}

} // namespace engine::soft::mix
