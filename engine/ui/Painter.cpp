#include "engine/ui/internal/Painter.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace engine {
namespace {
unsigned byteOf(float v) {
    return static_cast<unsigned>(std::lround(Clamp01(v) * 255));
}
soft::Rgba8 bytesOf(Color c) {
    return {byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(c.a)};
}
bool upright(const Vector2 c[4]) {
    return std::fabs(c[0].x - c[1].x) <= 1e-3f && std::fabs(c[0].y - c[3].y) <= 1e-3f;
}

// Where SDL puts a quad: the rectangle of its size about its centre, turned by the angle of its
// bottom edge.
struct Placement {
    SDL_FRect dest;
    double angle;
};
Placement placementOf(const Vector2 c[4], float w, float h, bool flipped) {
    const float cx = (c[0].x + c[2].x) / 2, cy = (c[0].y + c[2].y) / 2;
    // A mirrored quad's bottom edge runs backwards; the horizontal flip does the mirroring, so
    // the angle is that of the edge as it would run unmirrored (else a mirror turns into a half
    // turn plus a flip: the picture upside down).
    const float ex = flipped ? c[0].x - c[3].x : c[3].x - c[0].x;
    const float ey = flipped ? c[0].y - c[3].y : c[3].y - c[0].y;
    return {{cx - w / 2, cy - h / 2, w, h}, std::atan2(ey, ex) * 180.0 / 3.14159265358979};
}
} // namespace

Painter::Painter(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer), target_(target), white_(1, 1, std::vector<uint32_t>{0xFFFFFFFFu}) {}

soft::Target Painter::softTarget() const {
    const soft::PixelRect bounds{0, 0, target_->w, target_->h};
    return {static_cast<uint32_t*>(target_->pixels), target_->pitch / 4,
            clipOn_ ? soft::Intersect(clip_, bounds) : bounds};
}

void Painter::Begin(Color clear) {
    draws = uploads = 0;
    SetClip(nullptr);
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(clear.r * 255), static_cast<Uint8>(clear.g * 255),
                           static_cast<Uint8>(clear.b * 255), static_cast<Uint8>(clear.a * 255));
    SDL_RenderClear(renderer_);
}

void Painter::Finish() {
    SDL_RenderFlush(renderer_);
}

void Painter::SetClip(const soft::PixelRect* clip) {
    clipOn_ = clip != nullptr;
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    clip_ = *clip;
    const SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer_, &r);
}

bool Painter::FillRect(const Vector2 c[4], Color color) {
    if (!upright(c)) return false;
    if (color.a <= 0.0f) return true;
    const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
    const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
    const SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
    ++draws;
    if (software()) {
        // As SDL places a filled rectangle: truncated, at least a pixel each way.
        SDL_RenderFlush(renderer_); // what SDL has queued lies beneath
        soft::Fill(softTarget(),
                   {static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
                    std::max(static_cast<int>(r.h), 1)},
                   bytesOf(color));
        return true;
    }
    // Opaque fills need no blending.
    SDL_SetRenderDrawBlendMode(renderer_, color.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const soft::Rgba8 b = bytesOf(color);
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(b.r), static_cast<Uint8>(b.g),
                           static_cast<Uint8>(b.b), static_cast<Uint8>(b.a));
    SDL_RenderFillRectF(renderer_, &r);
    return true;
}

void Painter::DrawPicture(Picture& picture, const Vector2 c[4], Color color, bool flipped) {
    if (color.a <= 0.0f) return;
    const float w = std::hypot(c[3].x - c[0].x, c[3].y - c[0].y);
    const float h = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
    if (w <= 0 || h <= 0) return;
    const Placement at = placementOf(c, w, h, flipped);
    // SDL truncates the rectangle, and blits 1:1 when the picture has its size.
    if (software() && !flipped && std::fabs(at.angle) < 1e-3 &&
        static_cast<int>(at.dest.w) == picture.width() && static_cast<int>(at.dest.h) == picture.height()) {
        const soft::PixelRuns& runs = picture.Runs(uploads);
        SDL_RenderFlush(renderer_);
        soft::Blit(softTarget(), picture.pixels(), runs, static_cast<int>(at.dest.x),
                   static_cast<int>(at.dest.y), bytesOf(color), soft::Mix::Picture);
        ++draws;
        return;
    }
    DrawTexture(picture.Texture(renderer_, uploads), c, color, flipped);
}

void Painter::DrawTexture(SDL_Texture* tex, const Vector2 c[4], Color color, bool flipped) {
    if (!tex || color.a <= 0.0f) return;
    const float w = std::hypot(c[3].x - c[0].x, c[3].y - c[0].y);
    const float h = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
    if (w <= 0 || h <= 0) return;
    const soft::Rgba8 b = bytesOf(color);
    SDL_SetTextureColorMod(tex, static_cast<Uint8>(b.r), static_cast<Uint8>(b.g), static_cast<Uint8>(b.b));
    SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(b.a));
    const Placement at = placementOf(c, w, h, flipped);
    if (!flipped && std::fabs(at.angle) < 1e-3)
        SDL_RenderCopyF(renderer_, tex, nullptr, &at.dest);
    else
        SDL_RenderCopyExF(renderer_, tex, nullptr, &at.dest, at.angle, nullptr,
                          flipped ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    ++draws;
}

bool Painter::BlitText(Picture& raster, const Vector2 c[4], float alpha, bool flipped) {
    if (!software() || flipped || !upright(c)) return false;
    const auto w = static_cast<int>(std::lround(c[3].x - c[0].x)),
               h = static_cast<int>(std::lround(c[0].y - c[1].y));
    if (w != raster.width() || h != raster.height()) return false;
    const soft::PixelRuns& runs = raster.Runs(uploads);
    const unsigned a = byteOf(alpha);
    if (a == 0) return true;
    SDL_RenderFlush(renderer_);
    soft::Blit(softTarget(), raster.pixels(), runs, static_cast<int>(std::lround(c[1].x)),
               static_cast<int>(std::lround(c[1].y)), {255, 255, 255, a}, soft::Mix::Text);
    ++draws;
    return true;
}

bool Painter::DrawGuideOverlay(const Vector2 c[4], const Rect& rect, const soft::HoleShape& hole, Color color,
                               bool flipped) {
    if (!software() || flipped || !upright(c)) return false;
    const auto w = static_cast<int>(std::lround(c[3].x - c[0].x)),
               h = static_cast<int>(std::lround(c[0].y - c[1].y));
    const soft::Rgba8 b = bytesOf(color);
    if (w <= 0 || h <= 0 || rect.width <= 0 || rect.height <= 0 || b.a == 0) return true;
    SDL_RenderFlush(renderer_);
    soft::DrawGuideOverlay(softTarget(), static_cast<int>(std::lround(c[1].x)),
                           static_cast<int>(std::lround(c[1].y)), w, h, rect, hole, b);
    ++draws;
    return true;
}

} // namespace engine
