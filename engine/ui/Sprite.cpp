/*
 * Hands out pictures by content path and turns their PNG data into RGBA pixels on demand.
 * LoadContent shares one Sprite per path through a cache that owns it, while FromPixels builds an
 * uncached one whose pixels are already there. The size and pixel getters go through Decode, which
 * does its work at most once, checks the header's claimed size and only then runs the image
 * decoder. After a failure the size stays 0 x 0 and the pixel list empty.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/ReadContext.h"
#include "engine/core/TestReset.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace engine {
namespace {
std::unordered_map<std::string, std::shared_ptr<Sprite>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<Sprite>> c;
    return c;
}
} // namespace

std::shared_ptr<Sprite> Sprite::LoadContent(const std::string& path, ReadContext& cx) {
    if (auto it = cache().find(path); it != cache().end()) return it->second;
    // A missing file is reported and not cached, so a later call for the same path looks again.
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
    // Marks the pixels as final, so Decode never takes the name for a content path.
    sprite->decoded_ = true;
    sprite->width_ = width;
    sprite->height_ = height;
    sprite->pixels_ = std::move(rgba);
    return sprite;
}

void Sprite::ClearCache() {
    // Sprites still held elsewhere live on, but the next LoadContent of their path makes a
    // separate object.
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

namespace {
struct PngHeader {
    bool readable = false; // the file opened and held a header's worth of bytes
    bool png = false;
    uint32_t width = 0, height = 0;
};

// The size a PNG file claims, from its signature and the IHDR chunk that must follow it; the
// file is left at its start for the decoder.
PngHeader readPngHeader(SDL_RWops* rw) {
    // The last eight bytes are the chunk length, 13 in big-endian order, and its type, so width
    // starts at byte 16 and height at 20.
    static constexpr unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                                  0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    unsigned char bytes[24] = {};
    PngHeader header;
    header.readable = rw != nullptr;
    if (!rw) return header;
    const bool whole = SDL_RWread(rw, bytes, 1, sizeof bytes) == sizeof bytes;
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    if (!whole) return header;
    header.png = std::memcmp(bytes, SIGNATURE, sizeof SIGNATURE) == 0;
    // Most significant byte first: 00 00 01 2C gives 1 * 256 + 44 = 300.
    auto bigEndian = [&](int at) {
        return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
               uint32_t{bytes[at + 3]};
    };
    header.width = bigEndian(16);
    header.height = bigEndian(20);
    return header;
}
} // namespace

void Sprite::Decode() const {
    if (decoded_) return;
    // Set before any work, so a file that fails is logged once and not read again by each getter.
    decoded_ = true;
    auto file = Content::Resolve(path_);
    // The size first: a header of a few bytes may claim gigabytes of pixels, which the decoder
    // would take before it found the pixel data missing.
    SDL_RWops* rw = file ? SDL_RWFromFile(file->string().c_str(), "rb") : nullptr;
    const PngHeader header = readPngHeader(rw);
    if (!header.png) {
        if (rw) SDL_RWclose(rw);
        Log::Error("[Sprite] cannot decode '" + path_ +
                   "': " + (header.readable ? "not a PNG picture" : "cannot read the file"));
        return;
    }
    const uint32_t w = header.width, h = header.height;
    // Both limits matter: 8192 x 2048 is exactly 16 Mi and passes, while 8192 x 8192 passes the
    // side test but is 64 Mi and is refused.
    if (w > MAX_SIDE || h > MAX_SIDE || int64_t{w} * h > MAX_PIXELS) {
        Log::Error("[Sprite] cannot decode '" + path_ + "': " + std::to_string(w) + " x " +
                   std::to_string(h) + " pixels is larger than a picture may be (" +
                   std::to_string(MAX_SIDE) + " a side, " + std::to_string(MAX_PIXELS / (1024 * 1024)) +
                   " Mi pixels)");
        SDL_RWclose(rw);
        return;
    }
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, "PNG"); // closes rw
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
    // Copied row by row because a surface's pitch may include padding, while pixels_ is packed at
    // width_ * 4 bytes a row.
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
