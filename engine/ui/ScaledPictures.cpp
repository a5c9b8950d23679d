/*
 * Keeps stretched copies of sprites, one for each combination of sprite and target size, so that
 * repeated draws skip the SDL stretch. Get returns a stored copy or makes one and stamps it with
 * the frame number; Purge drops copies whose sprite is gone or whose stamp is too old.
 */
#include "engine/ui/internal/ScaledPictures.h"

#include "engine/ui/Sprite.h"

#include <SDL.h>
#include <cstring>

namespace engine {
namespace {
// The sprite stretched bilinearly (SDL's linear stretch) to w × h, RGBA32; empty on failure.
std::vector<uint32_t> stretched(const Sprite& sprite, int w, int h) {
    std::vector<uint32_t> px;
    // This surface borrows the sprite's pixels without copying them, and freeing it leaves them
    // alone. The cast is there because SDL takes a non-const pointer; the stretch only reads from
    // its source.
    SDL_Surface* src =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(sprite.Pixels().data()), sprite.width(),
                                           sprite.height(), 32, sprite.width() * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (src && dst && SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0) {
        px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        // Rows are copied one by one because SDL may pad a surface row beyond w * 4 bytes.
        for (int y = 0; y < h; ++y)
            std::memcpy(&px[static_cast<size_t>(y) * static_cast<size_t>(w)],
                        static_cast<const uint8_t*>(dst->pixels) + static_cast<ptrdiff_t>(y) * dst->pitch,
                        static_cast<size_t>(w) * 4);
    }
    if (src) SDL_FreeSurface(src);
    if (dst) SDL_FreeSurface(dst);
    return px;
}
} // namespace

// The picture belongs to the cache, so the pointer must not be kept across a Purge that may erase
// it. nullptr means no pixels or a failed stretch; failures are not stored, so the next call tries
// again.
Picture* ScaledPictures::Get(const std::shared_ptr<Sprite>& sprite, int w, int h, uint64_t frame) {
    const Key key{sprite.get(), w, h};
    if (auto it = entries_.find(key); it != entries_.end()) {
        // The key holds a bare address, which a new sprite can reuse after the old one dies; the
        // expired handle tells the two apart.
        if (!it->second.sprite.expired()) {
            it->second.lastDrawn = frame;
            return &it->second.picture;
        }
        entries_.erase(it);
    }
    if (sprite->Pixels().empty()) return nullptr;
    std::vector<uint32_t> px = stretched(*sprite, w, h);
    if (px.empty()) return nullptr;
    auto [it, added] = entries_.emplace(key, Entry{sprite, Picture(w, h, std::move(px)), frame});
    return &it->second.picture;
}

// A copy last drawn in frame 100 survives up to and including frame 100 + KEEP_FRAMES. frame must
// not run behind the stamps.
void ScaledPictures::Purge(uint64_t frame) {
    std::erase_if(entries_, [frame](const auto& e) {
        return e.second.sprite.expired() || frame - e.second.lastDrawn > KEEP_FRAMES;
    });
}

} // namespace engine
