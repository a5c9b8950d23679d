/*
 * Keeps one Picture per live Sprite, keyed by address and built from its decoded pixels on first
 * request.
 */
#include "engine/ui/internal/SpritePictures.h"

#include "engine/ui/Sprite.h"

namespace engine {

Picture* SpritePictures::Get(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite) return nullptr;
    if (auto it = entries_.find(sprite.get()); it != entries_.end()) {
        // An expired entry belongs to a sprite that is gone, so its picture must not serve another
        // at that address.
        if (!it->second.sprite.expired()) return &it->second.picture;
        entries_.erase(it);
    }
    if (sprite->width() <= 0 || sprite->height() <= 0 || sprite->Pixels().empty()) return nullptr;
    auto [it, added] = entries_.emplace(
        sprite.get(), Entry{sprite, Picture(sprite->width(), sprite->height(), sprite->Pixels().data())});
    return &it->second.picture;
}

void SpritePictures::Purge() {
    std::erase_if(entries_, [](const auto& e) { return e.second.sprite.expired(); });
}

} // namespace engine
