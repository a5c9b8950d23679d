/*
 * Shares pictures by path and decodes each at most once, when its size or pixels are first asked
 * for. LoadContent only checks the file and fills the cache; width, height and Pixels go through
 * Decode, which fills the mutable fields.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/ReadContext.h"
#include "engine/core/TestReset.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include <unordered_map>

namespace engine {
namespace {
std::unordered_map<std::string, std::shared_ptr<Sprite>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<Sprite>> c;
    return c;
}
} // namespace

std::shared_ptr<Sprite> Sprite::LoadContent(const std::string& path, ReadContext& cx) {
    // A hit skips the existence check. A missing file is not cached, so a later load looks for it
    // again.
    if (auto it = cache().find(path); it != cache().end()) return it->second;
    if (!Content::Exists(path)) {
        cx.Problem("missing picture file '" + path + "'");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->path_ = path;
    cache()[path] = sprite;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromPixels(std::string name, int width, int height,
                                           std::vector<uint32_t> rgba) {
    auto sprite = std::make_shared<Sprite>();
    sprite->path_ = std::move(name);
    // Keeps Decode from looking the name up as a file and replacing the given pixels.
    sprite->decoded_ = true;
    sprite->width_ = width;
    sprite->height_ = height;
    sprite->pixels_ = std::move(rgba);
    return sprite;
}

// Sprites still held elsewhere live on; the next load of their path makes a new object.
void Sprite::ClearCache() {
    cache().clear();
}

int Sprite::width() const {
    Decode();
    return width_;
}
int Sprite::height() const {
    Decode();
    return height_;
}
const std::vector<uint32_t>& Sprite::Pixels() const {
    Decode();
    return pixels_;
}

void Sprite::Decode() const {
    if (decoded_) return;
    // Set before the attempt, so a failed picture is not tried again and stays 0 x 0 with no
    // pixels.
    decoded_ = true;
    auto file = Content::Resolve(path_);
    SDL_Surface* loaded = file ? IMG_Load(file->string().c_str()) : nullptr;
    if (!loaded) {
        Log::Error("[Sprite] cannot decode '" + path_ + "': " + IMG_GetError());
        return;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return;
    width_ = rgba->w;
    height_ = rgba->h;
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    // Copied row by row because a surface's pitch may exceed width * 4 bytes.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_)],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(width_) * 4);
    SDL_FreeSurface(rgba);
}

namespace {
[[maybe_unused]] const bool RESET = TestReset::Register("ui.sprites", &Sprite::ClearCache);
}

} // namespace engine
