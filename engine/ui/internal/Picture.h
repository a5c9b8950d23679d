#pragma once
// Internal to the UI toolkit: a picture made ready to draw at one size (a sprite as it is, or
// scaled, or nine-sliced at an element's size). The software target blits its pixels with the
// runs of their visible pixels; a draw through SDL (a window, or a turned or mirrored quad in
// software) uses a texture. Each is made on the first draw that needs it and kept with the picture.
#include "engine/ui/internal/SoftBlit.h"

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// The longest side of a picture made for one quad's size on screen (stretched, nine-sliced, the
// guide overlay): a quad larger than that draws a smaller picture stretched, not a huge one.
inline constexpr int MAX_QUAD_PICTURE_SIDE = 4096;

// A static ARGB8888 texture with alpha blending of RGBA32 pixels (the textures' format, the one
// SDL's software blitters handle fastest); null when SDL refuses.
SDL_Texture* UploadTexture(SDL_Renderer* renderer, int width, int height, const uint32_t* rgba);

class Picture {
public:
    // Pixels kept by the picture.
    Picture(int width, int height, std::vector<uint32_t> rgba);
    // Pixels that live elsewhere (a sprite's own) for as long as the picture is used.
    Picture(int width, int height, const uint32_t* rgba);
    ~Picture();
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const uint32_t* pixels() const { return pixels_; }
    // `made` counts up when this call had to make it.
    const soft::PixelRuns& Runs(int& made);
    SDL_Texture* Texture(SDL_Renderer* renderer, int& made);

private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> owned_;
    const uint32_t* pixels_ = nullptr;
    soft::PixelRuns runs_;
    bool hasRuns_ = false;
    SDL_Texture* texture_ = nullptr;
};

} // namespace engine
