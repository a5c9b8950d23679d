/*
 * Draws the UI's quads in one of two ways. Without the software path, calls go to SDL at once;
 * with it, a call records a DrawStep with its own target, clip and colour, and Finish culls the
 * list and replays the rest in order. Steps for SDL and steps written straight into the surface's
 * pixels share that list, so run and runSdl keep SDL's queue and clip in line with it. A frame is
 * Begin, then clips and draws, then Finish. Steps hold bare pointers, so pictures, textures and
 * the surface must stay put until Finish.
 */
#include "engine/ui/internal/Painter.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Clamps, then rounds: 0.5 gives 127.5 and so 128, where the truncating conversion in Begin gives
// 127.
unsigned byteOf(float v) {
    return static_cast<unsigned>(std::lround(Clamp01(v) * 255));
}
soft::Rgba8 bytesOf(Color c) {
    return {byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(c.a)};
}
// Corners run bottom left, top left, top right, bottom right, with y downwards. Only the left and
// bottom edges are tested, which is enough for a parallelogram; a mirrored quad passes too, so
// callers that can't mirror check flipped themselves.
bool upright(const Vector2 c[4]) {
    return std::fabs(c[0].x - c[1].x) <= 1e-3f && std::fabs(c[0].y - c[3].y) <= 1e-3f;
}
// An upright quad's pixels: its top left corner and its size, each rounded to the nearest pixel.
soft::PixelRect uprightPixels(const Vector2 c[4]) {
    // Size is rounded apart from position: left 10.4 and right 20.6 give x 10 and width 10, so the
    // right edge falls at 20, not 21.
    return {static_cast<int>(std::lround(c[1].x)), static_cast<int>(std::lround(c[1].y)),
            static_cast<int>(std::lround(c[3].x - c[0].x)), static_cast<int>(std::lround(c[0].y - c[1].y))};
}
soft::PixelRect offset(soft::PixelRect r, int x, int y) {
    return {r.x + x, r.y + y, r.w, r.h};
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

// The pitch is in bytes and the division by 4 makes it pixels, so the surface must have 32-bit
// pixels. Cutting the clip to the surface matters because run's clear writes its bounds without
// another check.
soft::Target Painter::softTarget() const {
    const soft::PixelRect bounds{0, 0, target_->w, target_->h};
    return {static_cast<uint32_t*>(target_->pixels), target_->pitch / 4,
            clipOn_ ? soft::Intersect(clip_, bounds) : bounds};
}

void Painter::Begin(Color clear) {
    draws = uploads = 0;
    SetClip(nullptr);
    const auto channel = [](float v) { return static_cast<unsigned>(static_cast<Uint8>(v * 255)); };
    if (IsSoftware()) {
        // SDL's clear: the colour's bytes truncated, every pixel set.
        list_.Clear();
        DrawStep step(DrawStep::Kind::Clear);
        step.target = softTarget();
        // The clear overwrites whatever its alpha, so all its bounds count as covered.
        step.bounds = step.covers = step.target.clip;
        step.color = {channel(clear.r), channel(clear.g), channel(clear.b), channel(clear.a)};
        list_.Add(step);
        return;
    }
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(channel(clear.r)),
                           static_cast<Uint8>(channel(clear.g)), static_cast<Uint8>(channel(clear.b)),
                           static_cast<Uint8>(channel(clear.a)));
    SDL_RenderClear(renderer_);
}

void Painter::Finish() {
    if (IsSoftware()) {
        list_.Cull();
        // The remembered clip and SDL's real one must start out equal: runSdl sets the clip only
        // on a difference, so a stale value here would cut the wrong area.
        sdlClipOn_ = false;
        sdlQueued_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        for (const DrawStep& step : list_.Steps())
            if (!step.skip) run(step);
        list_.Clear();
    }
    SDL_RenderFlush(renderer_);
}

void Painter::SetClip(const soft::PixelRect* clip) {
    clipOn_ = clip != nullptr;
    if (clip) clip_ = *clip;
    if (IsSoftware()) return; // each step keeps its own
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer_, &r);
}

// False means the quad is turned and the caller has to draw it another way; true means done, also
// when the colour is transparent and nothing was drawn.
bool Painter::FillRect(const Vector2 c[4], Color color) {
    if (!upright(c)) return false;
    if (color.a <= 0.0f) return true;
    const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
    const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
    const SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
    const soft::Rgba8 b = bytesOf(color);
    if (IsSoftware()) {
        // As SDL places a filled rectangle: truncated, at least a pixel each way.
        DrawStep step(DrawStep::Kind::Fill);
        step.target = softTarget();
        step.rect = {static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
                     std::max(static_cast<int>(r.h), 1)};
        step.bounds = soft::Intersect(step.rect, step.target.clip);
        // Judged by the rounded byte, so an alpha of 0.999 (254.7, hence 255) already covers.
        if (b.a == 255) step.covers = step.bounds;
        step.color = b;
        list_.Add(step);
        return true;
    }
    // Opaque fills need no blending.
    SDL_SetRenderDrawBlendMode(renderer_, color.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(b.r), static_cast<Uint8>(b.g),
                           static_cast<Uint8>(b.b), static_cast<Uint8>(b.a));
    SDL_RenderFillRectF(renderer_, &r);
    ++draws;
    return true;
}

void Painter::DrawPicture(Picture& picture, const Vector2 c[4], Color color, bool flipped) {
    if (color.a <= 0.0f) return;
    const float w = std::hypot(c[3].x - c[0].x, c[3].y - c[0].y);
    const float h = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
    if (w <= 0 || h <= 0) return;
    const Placement at = placementOf(c, w, h, flipped);
    // SDL truncates the rectangle, and blits 1:1 when the picture has its size.
    if (IsSoftware() && !flipped && std::fabs(at.angle) < 1e-3 &&
        static_cast<int>(at.dest.w) == picture.width() && static_cast<int>(at.dest.h) == picture.height()) {
        // A picture 64 pixels wide can land here at 64.4, but at 63.9 the width truncates to 63
        // and it goes through a texture.
        DrawStep step(DrawStep::Kind::Blit);
        step.target = softTarget();
        step.runs = &picture.Runs(uploads);
        step.pixels = picture.pixels();
        step.rect = {static_cast<int>(at.dest.x), static_cast<int>(at.dest.y), picture.width(),
                     picture.height()};
        step.bounds = soft::Intersect(step.rect, step.target.clip);
        step.color = bytesOf(color);
        // opaqueCore is in the picture's own pixels and is shifted to the screen. A tint below
        // full alpha lets what is beneath show through, so nothing is marked as covered then.
        if (step.color.a == 255)
            step.covers =
                soft::Intersect(offset(step.runs->opaqueCore, step.rect.x, step.rect.y), step.target.clip);
        list_.Add(step);
        return;
    }
    DrawTexture(picture.Texture(renderer_, uploads), c, color, flipped);
}

void Painter::DrawTexture(SDL_Texture* tex, const Vector2 c[4], Color color, bool flipped) {
    if (!tex || color.a <= 0.0f) return;
    const float w = std::hypot(c[3].x - c[0].x, c[3].y - c[0].y);
    const float h = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
    if (w <= 0 || h <= 0) return;
    const Placement at = placementOf(c, w, h, flipped);
    DrawStep step(DrawStep::Kind::Sdl);
    step.texture = tex;
    step.color = bytesOf(color);
    step.x = at.dest.x;
    step.y = at.dest.y;
    step.w = at.dest.w;
    step.h = at.dest.h;
    step.angle = at.angle;
    step.mirrored = flipped;
    step.clipped = clipOn_;
    step.clip = clip_;
    if (!IsSoftware()) {
        runSdl(step);
        return;
    }
    // What SDL may touch: the quad's box, a pixel more each way for its rounding.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    step.target = softTarget();
    // Edges 10.4 and 20.2 give 9 and 22, a box 13 wide. Left and top are held at -1e6, right and
    // bottom at 1e6, before the cast, as a float beyond int's range has no defined result.
    const auto lo = [](float v) { return static_cast<int>(std::max(std::floor(v), -1e6f)) - 1; };
    const auto hi = [](float v) { return static_cast<int>(std::min(std::ceil(v), 1e6f)) + 1; };
    step.bounds = soft::Intersect({lo(x0), lo(y0), hi(x1) - lo(x0), hi(y1) - lo(y0)}, step.target.clip);
    list_.Add(step);
}

// Only a raster whose size equals the quad's rounded pixels is taken; false leaves the drawing to
// the caller. The runs are made, and counted in uploads, even when alpha rounds to 0 and nothing
// is recorded.
bool Painter::BlitText(Picture& raster, const Vector2 c[4], float alpha, bool flipped) {
    if (!IsSoftware() || flipped || !upright(c)) return false;
    const soft::PixelRect at = uprightPixels(c);
    if (at.w != raster.width() || at.h != raster.height()) return false;
    DrawStep step(DrawStep::Kind::Blit);
    step.runs = &raster.Runs(uploads);
    step.color = {255, 255, 255, byteOf(alpha)};
    if (step.color.a == 0) return true;
    step.target = softTarget();
    step.pixels = raster.pixels();
    step.mix = soft::Mix::Text;
    step.rect = at;
    step.bounds = soft::Intersect(step.rect, step.target.clip);
    list_.Add(step);
    return true;
}

// As in BlitText, false asks the caller for another way, while an empty quad or an alpha that
// rounds to 0 returns true with nothing recorded.
bool Painter::DrawGuideOverlay(const Vector2 c[4], const Rect& rect, const soft::HoleShape& hole, Color color,
                               bool flipped) {
    if (!IsSoftware() || flipped || !upright(c)) return false;
    const soft::PixelRect at = uprightPixels(c);
    const soft::Rgba8 b = bytesOf(color);
    if (at.Empty() || rect.width <= 0 || rect.height <= 0 || b.a == 0) return true;
    DrawStep step(DrawStep::Kind::Overlay);
    step.target = softTarget();
    step.rect = at;
    step.bounds = soft::Intersect(step.rect, step.target.clip);
    step.local = rect;
    step.hole = hole;
    step.color = b;
    list_.Add(step);
    return true;
}

void Painter::run(const DrawStep& step) {
    if (step.kind == DrawStep::Kind::Sdl) {
        runSdl(step);
        sdlQueued_ = true;
        return;
    }
    // Take a turned picture followed by a fill: without the flush SDL could paint the picture
    // later, over the fill.
    if (sdlQueued_) SDL_RenderFlush(renderer_); // what SDL has queued lies beneath
    sdlQueued_ = false;
    ++draws;
    switch (step.kind) {
    case DrawStep::Kind::Clear: {
        const soft::Rgba8& c = step.color;
        const uint32_t word = (c.a << 24) | (c.r << 16) | (c.g << 8) | c.b;
        for (int y = step.bounds.y; y < step.bounds.y + step.bounds.h; ++y)
            std::fill_n(step.target.pixels + static_cast<ptrdiff_t>(y) * step.target.pitch + step.bounds.x,
                        step.bounds.w, word);
        --draws; // the clear is no quad
        break;
    }
    case DrawStep::Kind::Fill:
        soft::Fill(step.target, step.rect, step.color);
        break;
    case DrawStep::Kind::Blit:
        soft::Blit(step.target, step.pixels, *step.runs, step.rect.x, step.rect.y, step.color, step.mix);
        break;
    case DrawStep::Kind::Overlay:
        soft::DrawGuideOverlay(step.target, step.rect.x, step.rect.y, step.rect.w, step.rect.h, step.local,
                               step.hole, step.color);
        break;
    case DrawStep::Kind::Sdl:
        break;
    }
}

void Painter::runSdl(const DrawStep& step) {
    // Needed only in replay: without the software path SetClip has already told SDL. Two unclipped
    // steps count as equal whatever rectangle they carry.
    if (IsSoftware() && (step.clipped != sdlClipOn_ || (step.clipped && !(step.clip == sdlClip_)))) {
        sdlClipOn_ = step.clipped;
        sdlClip_ = step.clip;
        const SDL_Rect r{step.clip.x, step.clip.y, step.clip.w, step.clip.h};
        SDL_RenderSetClipRect(renderer_, step.clipped ? &r : nullptr);
    }
    const soft::Rgba8& m = step.color;
    // Set each time, because a texture keeps its tint and may be drawn again with another.
    SDL_SetTextureColorMod(step.texture, static_cast<Uint8>(m.r), static_cast<Uint8>(m.g),
                           static_cast<Uint8>(m.b));
    SDL_SetTextureAlphaMod(step.texture, static_cast<Uint8>(m.a));
    // The null centre below turns the picture about the middle of dest, which is what placementOf
    // reckons with.
    const SDL_FRect dest{step.x, step.y, step.w, step.h};
    if (!step.mirrored && std::fabs(step.angle) < 1e-3)
        SDL_RenderCopyF(renderer_, step.texture, nullptr, &dest);
    else
        SDL_RenderCopyExF(renderer_, step.texture, nullptr, &dest, step.angle, nullptr,
                          step.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    ++draws;
}

} // namespace engine
