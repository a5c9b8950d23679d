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

SDL_Texture* HoleTextures::Get(const Image& img, const Rect& rect, int w, int h, int& made) {
    const Material& m = img.materialForRendering();
    w = std::clamp(w, 1, 4096);
    h = std::clamp(h, 1, 4096);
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
    Entry& e = entries_[&img];
    if (e.texture && e.key == key && !e.owner.expired()) return e.texture;
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.owner = img.LifeHandle();
    e.key = key;
    // White, its alpha the darkness at each pixel centre: the element's colour tints it.
    const Vector2 center{key[0], key[1]}, half{key[2] / 2, key[3] / 2};
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Vector2 p{rect.x + (static_cast<float>(x) + 0.5f) * rect.width / static_cast<float>(w),
                            rect.y + rect.height -
                                (static_cast<float>(y) + 0.5f) * rect.height / static_cast<float>(h)};
            const float dark = GuideHole::Darkness(p, center, half, key[4], key[5]);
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
        const auto owner = e.second.owner.lock();
        if (owner && owner->alive) return false;
        if (e.second.texture) SDL_DestroyTexture(e.second.texture);
        return true;
    });
}

} // namespace engine
