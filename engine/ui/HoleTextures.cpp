/*
 * Keeps one white texture per Image whose alpha darkens everything outside a rounded hole. Get
 * reuses the stored texture while its key and owner still hold, and otherwise rasterises and
 * uploads a new one. The textures belong to the entries, so a returned pointer lasts only until a
 * rebuild, Purge or destruction.
 */
#include "engine/ui/internal/HoleTextures.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/GuideHole.h"
#include "engine/ui/internal/Picture.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>

namespace engine {

HoleTextures::~HoleTextures() {
    for (auto& [image, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

SDL_Texture* HoleTextures::Get(const Image& img, const soft::HoleShape& hole, const Rect& rect, int w, int h,
                               int& made) {
    w = std::clamp(w, 1, MAX_QUAD_PICTURE_SIDE);
    h = std::clamp(h, 1, MAX_QUAD_PICTURE_SIDE);
    std::vector<float> key = {
        hole.center.x, hole.center.y, hole.half.x, hole.half.y, hole.radius,           hole.feather,
        rect.x,        rect.y,        rect.width,  rect.height, static_cast<float>(w), static_cast<float>(h)};
    Entry& e = entries_[&img];
    // Entries are keyed by address, so the owner check stops a new Image at a reused address from
    // inheriting a dead one's texture. A failed upload leaves null here and is retried on the next
    // call.
    if (e.texture && e.key == key && !e.owner.expired()) return e.texture;
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.owner = img.LifeHandle();
    e.key = key;
    // White, its alpha the darkness at each pixel centre: the element's colour tints it.
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row 0 is the top of the picture while local y grows upward: with rect.y 0, height
            // 100 and h 50, row 0 samples y = 99.
            const Vector2 p{rect.x + (static_cast<float>(x) + 0.5f) * rect.width / static_cast<float>(w),
                            rect.y + rect.height -
                                (static_cast<float>(y) + 0.5f) * rect.height / static_cast<float>(h)};
            const float dark = GuideHole::Darkness(p, hole.center, hole.half, hole.radius, hole.feather);
            const uint8_t bytes[4] = {255, 255, 255, static_cast<uint8_t>(std::lround(dark * 255))};
            std::memcpy(&px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)], bytes,
                        4);
        }
    e.texture = UploadTexture(renderer_, w, h, px.data());
    if (e.texture) ++made;
    return e.texture;
}

void HoleTextures::Purge() {
    std::erase_if(entries_, [](auto& e) {
        // A handle can still lock after its component has died, so the alive flag is checked too.
        const auto owner = e.second.owner.lock();
        if (owner && owner->alive) return false;
        if (e.second.texture) SDL_DestroyTexture(e.second.texture);
        return true;
    });
}

} // namespace engine
