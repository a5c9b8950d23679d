// UiRenderer: the SDL side of drawing canvases (textures, quads, clipping, the guide-hole shader).
#include "engine/ui/UiRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GuideHole.h"
#include "engine/ui/Label.h"
#include "engine/ui/Screen.h"
#include "engine/ui/internal/UiWalk.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {

// Paints UI canvases through SDL. RenderFrame purges stale caches, walks the layers, turns an
// element's rectangle into four screen corners and tries the cheapest way to paint it: a plain
// fill, a direct blend into the software surface, or a cached texture drawn by drawQuad. The cheap
// paths return false when they cannot do the job, and the next one takes over. Direct blends
// bypass SDL's queue and clipping, so they flush the renderer first and apply the clip that
// RenderFrame stores here. Impl owns the textures and, in software mode, the renderer and surface
// too.
struct UiRenderer::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr; // software target, owned
    bool ownsRenderer = false;
    SDL_Texture* white = nullptr;
    // The map key is a bare address, which a new sprite may reuse after the old one is freed. The
    // weak pointer tells the two apart without keeping the sprite alive.
    struct SpriteTexture {
        std::weak_ptr<const Sprite> sprite;
        SDL_Texture* texture;
    };
    std::unordered_map<const Sprite*, SpriteTexture> sprites;
    // Software target only: pictures pre-scaled to the size they are drawn at, so each frame is a
    // plain blend instead of a stretch through a temporary surface.
    struct ScaledKey {
        const Sprite* sprite;
        int w, h;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledHash {
        // The two sizes get different multipliers; with a plain XOR, w and h would cancel out for
        // each square size.
        size_t operator()(const ScaledKey& k) const {
            return std::hash<const void*>()(k.sprite) ^ (static_cast<size_t>(k.w) * 73856093u) ^
                   (static_cast<size_t>(k.h) * 19349663u);
        }
    };
    std::unordered_map<ScaledKey, SpriteTexture, ScaledHash> scaled;
    // Software target only: label rasters kept as runs of visible pixels and blended straight
    // onto the target, which skips the many transparent pixels around the glyphs.
    struct Spans {
        std::weak_ptr<const Sprite> sprite;
        // Visible pixels from x0 up to but not including x1, in the raster's own coordinates.
        struct Run {
            int y, x0, x1;
        };
        std::vector<Run> runs;
    };
    std::unordered_map<const Sprite*, Spans> spans;
    // The clip rectangle in SDL's y-down pixels, valid while clipOn is true. RenderFrame keeps
    // both in step with SDL's own clip.
    SDL_Rect clip{};
    bool clipOn = false;
    // key holds the numbers the picture was computed from; a difference in one of them triggers a
    // rebuild. owner guards against another element at the same address.
    struct HoleTexture {
        std::weak_ptr<detail::Life> owner;
        std::vector<float> key;
        SDL_Texture* texture = nullptr;
    };
    std::unordered_map<const Graphic*, HoleTexture> holes;
    // Nine-slice pictures composed at the size they are drawn at, one per image: an element
    // whose size animates rebuilds its own entry instead of filling a cache.
    struct SlicedTexture {
        std::weak_ptr<detail::Life> owner;
        std::weak_ptr<const Sprite> sprite;
        std::vector<float> key;
        SDL_Texture* texture = nullptr;
    };
    std::unordered_map<const Graphic*, SlicedTexture> sliced;
    // Per-frame counters, zeroed by RenderFrame. Building a span list counts as an upload too.
    int uploads = 0, draws = 0;

    // Textures go first, because SDL_DestroyRenderer frees the textures of its renderer; the
    // surface goes last, because the software renderer draws into it. A renderer passed in from
    // outside is left to its owner.
    ~Impl() {
        for (auto& [k, e] : sprites)
            SDL_DestroyTexture(e.texture);
        for (auto& [k, e] : scaled)
            SDL_DestroyTexture(e.texture);
        for (auto& [k, e] : holes)
            if (e.texture) SDL_DestroyTexture(e.texture);
        for (auto& [k, e] : sliced)
            if (e.texture) SDL_DestroyTexture(e.texture);
        if (white) SDL_DestroyTexture(white);
        if (ownsRenderer && renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    // Textures (and the software target) are ARGB8888, the format SDL's software blitters
    // handle fastest; pictures arrive as RGBA32 and are converted once here.
    SDL_Texture* upload(int w, int h, const uint32_t* pixels) {
        // Returns null when SDL cannot create the texture; callers then fall back or draw nothing.
        // pixels must hold w × h tightly packed values, as the pitch of w * 4 bytes assumes.
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) return nullptr;
        std::vector<uint32_t> converted(static_cast<size_t>(w) * static_cast<size_t>(h));
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, pixels, w * 4, SDL_PIXELFORMAT_ARGB8888,
                          converted.data(), w * 4);
        SDL_UpdateTexture(t, nullptr, converted.data(), w * 4);
        // Needed for the alpha of the picture and the alpha modulation in drawQuad to mix with
        // what lies beneath.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        ++uploads;
        return t;
    }

    SDL_Texture* textureOf(const std::shared_ptr<Sprite>& sprite) {
        // No sprite means a plain coloured quad: the white pixel, stretched and tinted by
        // drawQuad.
        if (!sprite) return white;
        auto it = sprites.find(sprite.get());
        if (it != sprites.end()) {
            if (!it->second.sprite.expired()) return it->second.texture;
            SDL_DestroyTexture(it->second.texture); // the address of a freed sprite, reused
            sprites.erase(it);
        }
        if (sprite->width() <= 0 || sprite->height() <= 0 || sprite->Pixels().empty()) return nullptr;
        SDL_Texture* t = upload(sprite->width(), sprite->height(), sprite->Pixels().data());
        // A failed upload is not stored, so the next draw tries again.
        if (t) sprites[sprite.get()] = {sprite, t};
        return t;
    }

    SDL_Texture* scaledTextureOf(const std::shared_ptr<Sprite>& sprite, const SDL_FPoint c[4]) {
        // Corners come as bottom left, top left, top right, bottom right. The quad is upright when
        // its left edge is vertical and its bottom edge horizontal, within a thousandth of a
        // pixel; otherwise a pre-scaled copy would not fit.
        if (!surface || !sprite || std::fabs(c[0].x - c[1].x) > 1e-3f || std::fabs(c[0].y - c[3].y) > 1e-3f)
            return textureOf(sprite);
        int w = static_cast<int>(std::lround(std::fabs(c[3].x - c[0].x)));
        int h = static_cast<int>(std::lround(std::fabs(c[1].y - c[0].y)));
        // At the sprite's own size the plain texture is already right. Empty or very large sizes
        // are left to it as well, so no oversized copy is cached.
        if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || (w == sprite->width() && h == sprite->height()))
            return textureOf(sprite);
        ScaledKey key{sprite.get(), w, h};
        if (auto it = scaled.find(key); it != scaled.end()) {
            if (!it->second.sprite.expired()) return it->second.texture;
            SDL_DestroyTexture(it->second.texture);
            scaled.erase(it);
        }
        if (sprite->Pixels().empty()) return nullptr;
        // Wraps the sprite's pixels without copying them. SDL takes a non-const pointer, but the
        // surface is only read here, and freeing it leaves the pixels alone.
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(sprite->Pixels().data()),
                                                              sprite->width(), sprite->height(), 32,
                                                              sprite->width() * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* t = nullptr;
        if (src && dst && SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0) {
            std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
            // Copied row by row because the surface's pitch may be larger than w * 4, while upload
            // expects no gaps.
            for (int y = 0; y < h; ++y)
                std::memcpy(&px[static_cast<size_t>(y) * static_cast<size_t>(w)],
                            static_cast<const uint8_t*>(dst->pixels) + static_cast<ptrdiff_t>(y) * dst->pitch,
                            static_cast<size_t>(w) * 4);
            t = upload(w, h, px.data());
        }
        if (src) SDL_FreeSurface(src);
        if (dst) SDL_FreeSurface(dst);
        // If stretching or uploading failed, the unscaled texture still shows the picture,
        // stretched when it is drawn.
        if (!t) return textureOf(sprite);
        scaled[key] = {sprite, t};
        return t;
    }

    // x / 255, rounded, for x up to 255 × 255.
    static unsigned div255(unsigned x) {
        // Replaces a division in the pixel loops. For 200 × 100 = 20000: 20128 + 78 = 20206,
        // shifted right by 8 gives 78, and 20000 / 255 is 78.4.
        x += 128;
        return (x + (x >> 8)) >> 8;
    }

    // Scans the alpha byte of each pixel once per sprite and caches the result. A row with alphas
    // 0, 0, 9, 9, 0 gives one run from 2 to 4; a fully transparent row gives none. An entry left
    // by a freed sprite is overwritten.
    const Spans& spansOf(const std::shared_ptr<Sprite>& sprite) {
        if (auto it = spans.find(sprite.get()); it != spans.end() && !it->second.sprite.expired())
            return it->second;
        Spans sp;
        sp.sprite = sprite;
        int w = sprite->width(), h = sprite->height();
        const auto* px = reinterpret_cast<const uint8_t*>(sprite->Pixels().data());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w;) {
                while (
                    x < w &&
                    px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3] ==
                        0)
                    ++x;
                int x0 = x;
                while (
                    x < w &&
                    px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3] !=
                        0)
                    ++x;
                if (x > x0) sp.runs.push_back({y, x0, x});
            }
        ++uploads;
        return spans[sprite.get()] = std::move(sp);
    }

    // Draws an unscaled, unrotated raster straight onto the software target; false when the
    // draw needs the renderer (scaled, rotated, or no software target).
    // The guide overlay drawn straight into the software target: the overlay colour at full
    // darkness everywhere but a box around the hole, and the hole's shape worked out pixel by
    // pixel only inside that box. Through a whole-screen texture the overlay cost some 10 ms a
    // frame in software, and working out the whole screen's shape at each step of the hole's
    // zoom 20 ms more. The picture is the texture path's, within a unit of rounding: the
    // darkness quantised to a byte, then scaled by the colour's alpha.
    bool blitHole(const Image& img, const Rect& rect, const SDL_FPoint c[4], Color color, bool flipped) {
        // False sends the caller to the texture path. True means the overlay is dealt with, even
        // when there was nothing to paint.
        if (!surface || flipped) return false;
        if (std::fabs(c[0].x - c[1].x) > 1e-3f || std::fabs(c[0].y - c[3].y) > 1e-3f) return false;
        const int w = static_cast<int>(std::lround(c[3].x - c[0].x)),
                  h = static_cast<int>(std::lround(c[0].y - c[1].y));
        const auto alpha = static_cast<unsigned>(std::lround(Clamp01(color.a) * 255));
        if (w <= 0 || h <= 0 || rect.width <= 0 || rect.height <= 0 || alpha == 0) return true;
        const Material& m = img.materialForRendering();
        const Vector2 center{m.GetFloat("_HoleCenterX"), m.GetFloat("_HoleCenterY")};
        const Vector2 half{m.GetFloat("_HoleWidth") / 2, m.GetFloat("_HoleHeight") / 2};
        const float radius = m.GetFloat("_HoleRadius"), feather = m.GetFloat("_Feather");
        // Pixel (x, y) of the quad, y down, shows the local point at its centre.
        const float sx = rect.width / static_cast<float>(w), sy = rect.height / static_cast<float>(h);
        // Local y runs up and pixel rows run down, so rows are measured from the top edge.
        const float top = rect.y + rect.height;
        // Outside the hole grown by the feather the rounded-box distance exceeds the feather,
        // whatever the radius: the overlay is fully dark there. A pixel more on each side.
        const float reach = std::max(feather, 0.0f);
        // Clamps while still a float, so a hole far outside the quad cannot overflow the
        // conversion to int.
        auto clampTo = [](float v, int n) {
            return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(n)));
        };
        // With rect.x = -400, one unit per pixel, centre 0, half width 50 and reach 10, the box
        // runs from column 339 to 461, the end not included.
        const int bx0 = clampTo(std::floor((center.x - half.x - reach - rect.x) / sx) - 1, w);
        const int bx1 = clampTo(std::ceil((center.x + half.x + reach - rect.x) / sx) + 1, w);
        const int by0 = clampTo(std::floor((top - (center.y + half.y + reach)) / sy) - 1, h);
        const int by1 = clampTo(std::ceil((top - (center.y - half.y - reach)) / sy) + 1, h);
        const auto channel = [](float v) { return static_cast<unsigned>(std::lround(Clamp01(v) * 255)); };
        const unsigned sr = channel(color.r), sg = channel(color.g), sb = channel(color.b);

        // One blend of a channel over what lies beneath, and for the fully dark part a table of
        // it per channel, so most of the screen costs four lookups a pixel.
        const auto blend = [](unsigned src, unsigned dst, unsigned a) {
            return div255(src * a + dst * (255 - a));
        };
        // Indexed by the channel value already on the target. With alpha 128 and a black overlay,
        // an existing 255 becomes 127. The alpha table adds the share of the old alpha that still
        // shows through.
        uint8_t tr[256], tg[256], tb[256], ta[256];
        for (unsigned v = 0; v < 256; ++v) {
            tr[v] = static_cast<uint8_t>(blend(sr, v, alpha));
            tg[v] = static_cast<uint8_t>(blend(sg, v, alpha));
            tb[v] = static_cast<uint8_t>(blend(sb, v, alpha));
            ta[v] = static_cast<uint8_t>(alpha + div255(v * (255 - alpha)));
        }
        // Darkens the pixels from one pointer up to, not including, the other; an empty range does
        // nothing. The shifts follow the ARGB8888 layout of the surface.
        const auto dark = [&](uint32_t* from, uint32_t* to) {
            for (uint32_t* d = from; d < to; ++d)
                *d = (static_cast<uint32_t>(ta[*d >> 24]) << 24) |
                     (static_cast<uint32_t>(tr[(*d >> 16) & 0xFF]) << 16) |
                     (static_cast<uint32_t>(tg[(*d >> 8) & 0xFF]) << 8) | tb[*d & 0xFF];
        };

        SDL_RenderFlush(renderer); // what the renderer has queued lies beneath
        // The top left corner is the origin for the quad's own pixel coordinates.
        const int dx = static_cast<int>(std::lround(c[1].x)), dy = static_cast<int>(std::lround(c[1].y));
        SDL_Rect bounds{0, 0, surface->w, surface->h};
        if (clipOn) SDL_IntersectRect(&bounds, &clip, &bounds);
        // The visible columns, counted from the quad's left edge. A quad 100 wide at dx = -20 on a
        // large surface gives 20 to 100.
        const int xa = std::max(0, bounds.x - dx), xb = std::min(w, bounds.x + bounds.w - dx);
        if (xa >= xb) return true;
        for (int y = std::max(0, bounds.y - dy); y < std::min(h, bounds.y + bounds.h - dy); ++y) {
            // Offset by dx so that it can be indexed with the quad's own x; xa and xb keep the
            // access within the surface.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                    static_cast<ptrdiff_t>(dy + y) * surface->pitch) +
                        dx;
            // Rows above or below the box are fully dark, as are all rows when the hole lies off
            // to one side and the box has no columns.
            if (y < by0 || y >= by1 || bx0 >= bx1) {
                dark(row + xa, row + xb);
                continue;
            }
            // Splits the row into three parts that meet without overlap: dark up to x0, computed
            // from x0 to x1, dark from x1. An overlap would darken pixels twice.
            const int x0 = std::clamp(bx0, xa, xb), x1 = std::clamp(bx1, xa, xb);
            dark(row + xa, row + x0);
            dark(row + x1, row + xb);
            const float py = top - (static_cast<float>(y) + 0.5f) * sy;
            for (int x = x0; x < x1; ++x) {
                const Vector2 p{rect.x + (static_cast<float>(x) + 0.5f) * sx, py};
                const auto shade = static_cast<unsigned>(
                    std::lround(GuideHole::Darkness(p, center, half, radius, feather) * 255));
                // The darkness is rounded to a byte before the colour's alpha is applied, the same
                // order as a texture's alpha byte and its alpha modulation. Shade 255 with alpha
                // 200 gives 200.
                const unsigned a = div255(shade * alpha);
                // Inside the hole: the picture beneath stays as it is.
                if (a == 0) continue;
                uint32_t& d = row[x];
                d = ((a + div255((d >> 24) * (255 - a))) << 24) | (blend(sr, (d >> 16) & 0xFF, a) << 16) |
                    (blend(sg, (d >> 8) & 0xFF, a) << 8) | blend(sb, d & 0xFF, a);
            }
        }
        ++draws;
        return true;
    }
    // Blends a label raster into the software surface, visiting only the runs from spansOf. It
    // needs an upright, unmirrored quad of exactly the raster's size, because each source pixel
    // lands on one target pixel. False leaves the draw to drawQuad; true with zero alpha means
    // nothing had to be painted.
    bool blitDirect(const std::shared_ptr<Sprite>& sprite, const SDL_FPoint c[4], float alpha, bool flipped) {
        if (!surface || !sprite || flipped || sprite->Pixels().empty()) return false;
        if (std::fabs(c[0].x - c[1].x) > 1e-3f || std::fabs(c[0].y - c[3].y) > 1e-3f) return false;
        int w = static_cast<int>(std::lround(c[3].x - c[0].x)),
            h = static_cast<int>(std::lround(c[0].y - c[1].y));
        if (w != sprite->width() || h != sprite->height()) return false;
        const Spans& sp = spansOf(sprite);
        int alphaMod = static_cast<int>(std::lround(Clamp01(alpha) * 255));
        if (alphaMod <= 0) return true;
        SDL_RenderFlush(renderer); // what the renderer has queued lies beneath
        int dx = static_cast<int>(std::lround(c[1].x)), dy = static_cast<int>(std::lround(c[1].y));
        SDL_Rect bounds{0, 0, surface->w, surface->h};
        if (clipOn) SDL_IntersectRect(&bounds, &clip, &bounds);
        const auto* src = sprite->Pixels().data();
        for (const auto& run : sp.runs) {
            int ty = dy + run.y;
            if (ty < bounds.y || ty >= bounds.y + bounds.h) continue;
            // Cuts the run to the visible columns, in raster coordinates. A run wholly outside
            // ends up with x0 >= x1, and the inner loop does not execute.
            int x0 = std::max(run.x0, bounds.x - dx), x1 = std::min(run.x1, bounds.x + bounds.w - dx);
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                    static_cast<ptrdiff_t>(ty) * surface->pitch);
            for (int x = x0; x < x1; ++x) {
                const auto* sp8 = reinterpret_cast<const uint8_t*>(
                    &src[static_cast<size_t>(run.y) * static_cast<size_t>(w) + static_cast<size_t>(x)]);
                // The pixel's own alpha times the label's: 128 under a modulation of 128 gives 64.
                unsigned a = div255(static_cast<unsigned>(sp8[3]) * static_cast<unsigned>(alphaMod));
                uint32_t& d = row[dx + x];
                // RGBA32 bytes in, ARGB8888 words out.
                if (a >= 255) {
                    d = 0xFF000000u | (static_cast<uint32_t>(sp8[0]) << 16) |
                        (static_cast<uint32_t>(sp8[1]) << 8) | sp8[2];
                    continue;
                }
                if (a == 0) continue;
                unsigned ia = 255 - a;
                unsigned r = div255(sp8[0] * a + ((d >> 16) & 0xFF) * ia);
                unsigned g = div255(sp8[1] * a + ((d >> 8) & 0xFF) * ia);
                unsigned b = div255(sp8[2] * a + (d & 0xFF) * ia);
                // The usual "over" rule for alpha: the new coverage plus what remains of the old.
                // On an opaque target it stays 255.
                unsigned oa = a + div255((d >> 24) * ia);
                d = (oa << 24) | (r << 16) | (g << 8) | b;
            }
        }
        ++draws;
        return true;
    }

    // Frees cache entries whose sprite or element is gone. Sliced and hole entries also go when
    // the owner's Life is still held somewhere but no longer alive. Expiry is tested first, since
    // lock() on an expired pointer gives null.
    void purge() {
        for (auto it = spans.begin(); it != spans.end();)
            it = it->second.sprite.expired() ? spans.erase(it) : std::next(it);
        for (auto it = scaled.begin(); it != scaled.end();) {
            if (it->second.sprite.expired()) {
                SDL_DestroyTexture(it->second.texture);
                it = scaled.erase(it);
            } else
                ++it;
        }
        for (auto it = sprites.begin(); it != sprites.end();) {
            if (it->second.sprite.expired()) {
                SDL_DestroyTexture(it->second.texture);
                it = sprites.erase(it);
            } else
                ++it;
        }
        for (auto it = holes.begin(); it != holes.end();) {
            if (it->second.owner.expired() || !it->second.owner.lock()->alive) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = holes.erase(it);
            } else
                ++it;
        }
        for (auto it = sliced.begin(); it != sliced.end();) {
            if (it->second.owner.expired() || !it->second.owner.lock()->alive ||
                it->second.sprite.expired()) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = sliced.erase(it);
            } else
                ++it;
        }
    }

    // Screen corners (bl, tl, tr, br) of a local rectangle, in SDL's y-down pixels.
    void corners(const RectTransform::Frame& frame, const Rect& local, const Camera* cam,
                 SDL_FPoint out[4]) const {
        // Keeps the element's world transform but swaps in the given rectangle, so that a picture
        // or text block smaller than the element follows the same rotation and scale.
        RectTransform::Frame f{frame.world, local};
        Vector2 c[4];
        ScreenCorners(f, cam, c);
        // The corners come with y running up: on a screen 1080 high, y = 100 becomes 980.
        float h = static_cast<float>(Screen::height());
        for (int i = 0; i < 4; ++i)
            out[i] = {c[i].x, h - c[i].y};
    }

    // An untextured, unrotated rectangle: a blended fill, much cheaper than stretching a texture.
    bool fillRect(const SDL_FPoint c[4], Color color) {
        // A rotated rectangle cannot be a plain fill; RenderFrame then draws it as a quad with the
        // white texture.
        if (std::fabs(c[0].x - c[1].x) > 1e-3f || std::fabs(c[0].y - c[3].y) > 1e-3f) return false;
        if (color.a <= 0.0f) return true;
        // Opposite corners with min and max give a positive size even for a mirrored element.
        float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
        float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
        SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
        // Opaque fills need no blending: a plain fill is several times faster in software.
        SDL_SetRenderDrawBlendMode(renderer, color.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(std::lround(Clamp01(color.r) * 255)),
                               static_cast<Uint8>(std::lround(Clamp01(color.g) * 255)),
                               static_cast<Uint8>(std::lround(Clamp01(color.b) * 255)),
                               static_cast<Uint8>(std::lround(Clamp01(color.a) * 255)));
        SDL_RenderFillRectF(renderer, &r);
        ++draws;
        return true;
    }

    void drawQuad(SDL_Texture* tex, const SDL_FPoint c[4], Color color, bool flipped) {
        if (!tex || color.a <= 0.0f) return;
        // Lengths of the bottom and left edges, so rotation does not change the size.
        float w = std::hypot(c[3].x - c[0].x, c[3].y - c[0].y);
        float hgt = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
        if (w <= 0 || hgt <= 0) return;
        // The modulation stays on the texture, and elements share textures, so it is set again
        // before each draw.
        SDL_SetTextureColorMod(tex, static_cast<Uint8>(std::lround(Clamp01(color.r) * 255)),
                               static_cast<Uint8>(std::lround(Clamp01(color.g) * 255)),
                               static_cast<Uint8>(std::lround(Clamp01(color.b) * 255)));
        SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(std::lround(Clamp01(color.a) * 255)));
        // The middle of a diagonal is the centre of the quad. SDL rotates about the centre of dest
        // when no pivot is given, so an unrotated rectangle placed there lands on the corners.
        float cx = (c[0].x + c[2].x) / 2, cy = (c[0].y + c[2].y) / 2;
        SDL_FRect dest{cx - w / 2, cy - hgt / 2, w, hgt};
        // A mirrored quad's bottom edge runs backwards; the horizontal flip does the mirroring,
        // so the angle is that of the edge as it would run unmirrored (else a mirror turns into
        // a half turn plus a flip: the picture upside down).
        const float ex = flipped ? c[0].x - c[3].x : c[3].x - c[0].x;
        const float ey = flipped ? c[0].y - c[3].y : c[3].y - c[0].y;
        // For an element mirrored top to bottom, the reversed edge gives 180 degrees; a half turn
        // plus the horizontal flip is just that vertical mirror.
        double angle = std::atan2(ey, ex) * 180.0 / 3.14159265358979;
        if (!flipped && std::fabs(angle) < 1e-3)
            SDL_RenderCopyF(renderer, tex, nullptr, &dest);
        else
            SDL_RenderCopyExF(renderer, tex, nullptr, &dest, angle, nullptr,
                              flipped ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        ++draws;
    }

    // A sliced image's picture at its size on screen; cornerScale is screen pixels per picture
    // pixel of the border.
    SDL_Texture* slicedTexture(const Image& img, const SDL_FPoint c[4], float cornerScale) {
        int w = static_cast<int>(std::lround(std::hypot(c[3].x - c[0].x, c[3].y - c[0].y)));
        int h = static_cast<int>(std::lround(std::hypot(c[1].x - c[0].x, c[1].y - c[0].y)));
        if (w <= 0 || h <= 0) return nullptr;
        // Very large elements get a picture capped at 4096 a side, which drawQuad stretches to the
        // real size.
        w = std::min(w, 4096);
        h = std::min(h, 4096);
        const SpriteBorder& b = img.border;
        std::vector<float> key = {
            b.left, b.bottom, b.right, b.top, cornerScale, static_cast<float>(w), static_cast<float>(h)};
        SlicedTexture& e = sliced[&img];
        // The key covers border, scale and size; the sprite is compared separately, so swapping
        // the picture on the same image also rebuilds the entry.
        if (e.texture && e.key == key && !e.owner.expired() && e.sprite.lock() == img.sprite)
            return e.texture;
        if (e.texture) SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
        e.owner = img.LifeHandle();
        e.sprite = img.sprite;
        e.key = key;
        std::vector<uint32_t> px = SlicedImage::Compose(*img.sprite, b, w, h, cornerScale);
        if (!px.empty()) e.texture = upload(w, h, px.data());
        return e.texture;
    }

    // The overlay of the "UI/UIGuideHole" shader at the element's size on screen.
    SDL_Texture* holeTexture(const Image& img, const Rect& rect, const SDL_FPoint c[4]) {
        const Material& m = img.materialForRendering();
        int w = static_cast<int>(std::lround(std::hypot(c[3].x - c[0].x, c[3].y - c[0].y)));
        int h = static_cast<int>(std::lround(std::hypot(c[1].x - c[0].x, c[1].y - c[0].y)));
        w = std::clamp(w, 1, 4096);
        h = std::clamp(h, 1, 4096);
        // The order matters: the first six values are read back by index below. The colour is not
        // part of the key, so fading or tinting the overlay does not rebuild the texture.
        std::vector<float> key = {m.GetFloat("_HoleCenterX"),
                                  m.GetFloat("_HoleCenterY"),
                                  m.GetFloat("_HoleWidth"),
                                  m.GetFloat("_HoleHeight"),
                                  m.GetFloat("_HoleRadius"),
                                  m.GetFloat("_Feather"),
                                  rect.x,
                                  rect.y,
                                  rect.width,
                                  rect.height,
                                  static_cast<float>(w),
                                  static_cast<float>(h)};
        HoleTexture& e = holes[&img];
        if (e.texture && e.key == key && !e.owner.expired()) return e.texture;
        if (e.texture) SDL_DestroyTexture(e.texture);
        e.owner = img.LifeHandle();
        e.key = key;
        Vector2 center{key[0], key[1]}, half{key[2] / 2, key[3] / 2};
        std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Samples at the pixel's centre: with 200 units over 100 pixels, column 0 reads
                // rect.x + 1. Rows count down from the top edge because local y runs up.
                Vector2 p{rect.x + (static_cast<float>(x) + 0.5f) * rect.width / static_cast<float>(w),
                          rect.y + rect.height -
                              (static_cast<float>(y) + 0.5f) * rect.height / static_cast<float>(h)};
                float dark = GuideHole::Darkness(p, center, half, key[4], key[5]);
                // White with the darkness as alpha; drawQuad's modulation supplies the overlay's
                // colour.
                uint8_t bytes[4] = {255, 255, 255, static_cast<uint8_t>(std::lround(dark * 255))};
                std::memcpy(&px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)],
                            bytes, 4);
            }
        e.texture = upload(w, h, px.data());
        return e.texture;
    }
};

namespace {
// A plain pointer that owns nothing; the destructor clears it if it still points to the renderer
// being destroyed.
UiRenderer* current = nullptr;

SDL_Texture* makeWhite(UiRenderer::Impl& impl) {
    uint32_t px = 0xFFFFFFFFu;
    return impl.upload(1, 1, &px);
}

// The colour an element is drawn with. The disabled tint applies only to the graphic its button
// names as target, so other graphics on the object keep their colour. Graphic alpha 0.8, tint
// alpha 0.5 and group alpha 0.5 give 0.2.
Color tinted(const Graphic& g, const GameObject& obj, float alpha) {
    Color c = g.color;
    if (auto* b = obj.GetComponent<Button>(); b && b->targetGraphic.Get() == &g && !b->IsInteractable())
        c = {c.r * b->disabledTint.r, c.g * b->disabledTint.g, c.b * b->disabledTint.b,
             c.a * b->disabledTint.a};
    c.a *= alpha;
    return c;
}
} // namespace

// impl must already have its renderer, because the white texture is created on it here.
UiRenderer::UiRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    impl_->white = makeWhite(*impl_);
}
UiRenderer::~UiRenderer() {
    if (current == this) current = nullptr;
}

// Borrows the renderer, which must outlive this object. With no surface set, the direct blends
// decline and drawing goes through SDL calls.
std::unique_ptr<UiRenderer> UiRenderer::ForSdlRenderer(void* sdlRenderer) {
    auto impl = std::make_unique<Impl>();
    impl->renderer = static_cast<SDL_Renderer*>(sdlRenderer);
    // SDL reads this hint when a texture is created, so it has to be set before the constructor
    // makes the first one. It selects linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    return std::unique_ptr<UiRenderer>(new UiRenderer(std::move(impl)));
}

// Draws into a surface in memory, which turns on the direct blends. Returns null after logging
// when SDL fails; whatever was already created is then released by Impl's destructor.
std::unique_ptr<UiRenderer> UiRenderer::CreateSoftware(int width, int height) {
    auto impl = std::make_unique<Impl>();
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!impl->surface) {
        Log::Error(std::string("[UiRenderer] no surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    impl->ownsRenderer = true;
    if (!impl->renderer) {
        Log::Error(std::string("[UiRenderer] no software renderer: ") + SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<UiRenderer>(new UiRenderer(std::move(impl)));
}

UiRenderer* UiRenderer::Current() {
    return current;
}
void UiRenderer::SetCurrent(UiRenderer* r) {
    current = r;
}

int UiRenderer::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return w;
}
int UiRenderer::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return h;
}

// Draws the layers in the order UiLayers gives them, each over the last. It does not present the
// frame; that is left to the caller.
void UiRenderer::RenderFrame() {
    Impl& im = *impl_;
    im.uploads = im.draws = 0;
    // Done before drawing, so that entries of freed sprites are gone before new ones are looked
    // up.
    im.purge();
    SDL_RenderSetClipRect(im.renderer, nullptr);
    SDL_SetRenderDrawColor(im.renderer, static_cast<Uint8>(clear_.r * 255),
                           static_cast<Uint8>(clear_.g * 255), static_cast<Uint8>(clear_.b * 255),
                           static_cast<Uint8>(clear_.a * 255));
    SDL_RenderClear(im.renderer);
    const float screenH = static_cast<float>(Screen::height());
    for (const UiLayer& layer : UiLayers()) {
        const Camera* cam = layer.root->EventCamera();
        // Screen pixels per canvas unit: a scale factor of 1.5 with a zoom of 2 gives 3. Labels
        // are rasterised at this scale so that they can be copied pixel for pixel.
        float textScale = layer.root->ScaleFactor() * (cam ? cam->zoom : 1.0f);
        bool clipOn = false;
        WalkLayer(layer, [&](const UiNode& n) {
            if (n.alpha <= 0) return false; // nothing below a fully transparent group shows
            if (n.clipped) {
                // The upper edge of a y-up rectangle becomes the top in y-down pixels: on a screen
                // 1080 high, y = 100 and height 200 give 780.
                SDL_Rect clip{static_cast<int>(std::floor(n.clip.x)),
                              static_cast<int>(std::floor(screenH - (n.clip.y + n.clip.height))),
                              static_cast<int>(std::ceil(n.clip.width)),
                              static_cast<int>(std::ceil(n.clip.height))};
                SDL_RenderSetClipRect(im.renderer, &clip);
                clipOn = true;
                im.clip = clip;
                im.clipOn = true;
            } else if (clipOn) {
                SDL_RenderSetClipRect(im.renderer, nullptr);
                clipOn = false;
                im.clipOn = false;
            }
            // A negative determinant means the element is mirrored, which the direct blends
            // decline and drawQuad handles with a flip.
            bool flipped = n.frame.world.Determinant() < 0;
            for (auto* g : n.object->GetComponents<Graphic>()) {
                if (!g->enabled()) continue;
                Color color = tinted(*g, *n.object, n.alpha);
                SDL_FPoint c[4];
                if (auto* img = dynamic_cast<Image*>(g)) {
                    Rect r = img->DrawRect(n.frame.rect);
                    im.corners(n.frame, r, cam, c);
                    const Shader* shader = img->materialForRendering().shader();
                    bool hole = shader == Shader::Find("UI/UIGuideHole");
                    // Cheapest path first: an image without a sprite is tried as a plain fill, the
                    // overlay as a direct blend. When either declines, a texture is chosen below.
                    if (!hole && !img->sprite && im.fillRect(c, color)) continue;
                    if (hole && im.blitHole(*img, r, c, color, flipped)) continue;
                    // For sliced images the border scale is textScale over the image's multiplier:
                    // 2 over 0.5 gives 4 screen pixels per border pixel. The floor of 0.01
                    // prevents a division by zero.
                    SDL_Texture* tex =
                        hole ? im.holeTexture(*img, r, c)
                        : img->IsSliced()
                            ? im.slicedTexture(*img, c,
                                               textScale / std::max(img->pixelsPerUnitMultiplier, 0.01f))
                            : im.scaledTextureOf(img->sprite, c);
                    im.drawQuad(tex, c, color, flipped);
                } else if (auto* label = dynamic_cast<Label*>(g)) {
                    const TextBlock& block = label->Raster(textScale);
                    // Nothing was drawn, for instance for an empty text.
                    if (!block.raster) continue;
                    Vector2 align = AlignmentFactors(label->alignment);
                    const Rect& r = n.frame.rect;
                    // Shares out the spare room: a block 80 wide in a rectangle of 200 with factor
                    // 0.5 starts 60 in. A block larger than its rectangle gets a negative offset
                    // and sticks out.
                    Rect tr{r.x + (r.width - block.width) * align.x,
                            r.y + (r.height - block.height) * align.y, block.width, block.height};
                    im.corners(n.frame, tr, cam, c);
                    // The raster carries the colours already (tags included); only alpha modulates.
                    if (im.blitDirect(block.raster, c, color.a, flipped)) continue;
                    im.drawQuad(im.textureOf(block.raster), c, {1, 1, 1, color.a}, flipped);
                }
            }
            return true;
        });
        // The next layer starts with its own clipOn at false, so a clip left on here would cut off
        // its unclipped elements.
        if (clipOn) SDL_RenderSetClipRect(im.renderer, nullptr);
        im.clipOn = false;
    }
    // Carries out what SDL has queued, so that ReadPixels finds the finished frame in the software
    // surface.
    SDL_RenderFlush(im.renderer);
    stats_.draws = im.draws;
    stats_.uploads = im.uploads;
    // Counts cache entries, span lists included; the white texture is not among them.
    stats_.textures = static_cast<int>(im.sprites.size() + im.scaled.size() + im.holes.size() +
                                       im.spans.size() + im.sliced.size());
}

// Returns RGBA32 pixels, top row first, with no gaps between rows. The software surface is
// converted directly, taking its pitch into account; otherwise SDL reads back from the renderer,
// which should happen before the frame is presented.
std::vector<uint32_t> UiRenderer::ReadPixels() const {
    int w = width(), h = height();
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (impl_->surface) {
        SDL_ConvertPixels(w, h, impl_->surface->format->format, impl_->surface->pixels, impl_->surface->pitch,
                          SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
    } else {
        SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
    }
    return px;
}

bool UiRenderer::SavePng(const std::string& path) const {
    int w = width(), h = height();
    auto px = ReadPixels();
    // The surface only borrows px, which therefore has to stay alive until the file is written;
    // freeing the surface leaves the vector untouched.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Log::Error("[UiRenderer] cannot write '" + path + "': " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

namespace {
// Only the current pointer is cleared between tests; the renderer itself stays with its owner.
[[maybe_unused]] const bool RESET =
    TestReset::Register("ui.renderer", [] { UiRenderer::SetCurrent(nullptr); });
}

} // namespace engine
