/*
 * Holds a picture's pixels, either owned or borrowed, and derives two cached forms from them on
 * first demand: pixel runs for the software blitter and an SDL texture. Neither is rebuilt once
 * made, so pixels changed afterwards would not show. The caller's counter goes up when one is
 * made.
 */
#include "engine/ui/internal/Picture.h"

#include <SDL.h>
#include <utility>

namespace engine {

// The caller owns the result, which is nullptr if SDL can't create it. Rows are tightly packed: 10
// pixels make a pitch of 40 bytes.
SDL_Texture* UploadTexture(SDL_Renderer* renderer, int w, int h, const uint32_t* rgba) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    std::vector<uint32_t> converted(static_cast<size_t>(w) * static_cast<size_t>(h));
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, SDL_PIXELFORMAT_ARGB8888, converted.data(),
                      w * 4);
    SDL_UpdateTexture(t, nullptr, converted.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

Picture::Picture(int width, int height, std::vector<uint32_t> rgba)
    : width_(width), height_(height), owned_(std::move(rgba)), pixels_(owned_.data()) {}

// Borrows the pixels: they must outlive this picture and whatever it is moved into.
Picture::Picture(int width, int height, const uint32_t* rgba)
    : width_(width), height_(height), pixels_(rgba) {}

Picture::~Picture() {
    if (texture_) SDL_DestroyTexture(texture_);
}

// A moved vector hands over its buffer, so the pixel pointer stays good either way.
Picture::Picture(Picture&& o) noexcept
    : width_(o.width_), height_(o.height_), owned_(std::move(o.owned_)), pixels_(o.pixels_),
      runs_(std::move(o.runs_)), hasRuns_(o.hasRuns_), texture_(std::exchange(o.texture_, nullptr)) {}

Picture& Picture::operator=(Picture&& o) noexcept {
    if (this == &o) return *this;
    if (texture_) SDL_DestroyTexture(texture_);
    width_ = o.width_;
    height_ = o.height_;
    owned_ = std::move(o.owned_);
    pixels_ = o.pixels_;
    runs_ = std::move(o.runs_);
    hasRuns_ = o.hasRuns_;
    texture_ = std::exchange(o.texture_, nullptr);
    return *this;
}

const soft::PixelRuns& Picture::Runs(int& made) {
    if (!hasRuns_) {
        runs_ = soft::PixelRuns::Of(pixels_, width_, height_);
        hasRuns_ = true;
        ++made;
    }
    return runs_;
}

// A failed upload stays uncounted and is tried again on the next call; once made, the texture
// belongs to the renderer of that call.
SDL_Texture* Picture::Texture(SDL_Renderer* renderer, int& made) {
    if (!texture_ && width_ > 0 && height_ > 0 && pixels_) {
        texture_ = UploadTexture(renderer, width_, height_, pixels_);
        if (texture_) ++made;
    }
    return texture_;
}

} // namespace engine
