/*
 * Caches one nine-slice picture for each Image and composes it again when its border, size, corner
 * scale or sprite changes.
 */
#include "engine/ui/internal/SlicedPictures.h"

#include "engine/ui/Graphic.h"

namespace engine {

Picture* SlicedPictures::Get(const Image& img, int w, int h, float cornerScale) {
    const SpriteBorder& b = img.border;
    std::vector<float> key = {
        b.left, b.bottom, b.right, b.top, cornerScale, static_cast<float>(w), static_cast<float>(h)};
    Entry& e = entries_[&img];
    // The map key is an address that another Image may come to occupy, so the owner handle must
    // still be live as well. An entry whose composition came out empty has no picture and is tried
    // again.
    if (e.picture && e.key == key && !e.owner.expired() && e.sprite.lock() == img.sprite)
        return e.picture.get();
    e.picture.reset();
    e.owner = img.LifeHandle();
    e.sprite = img.sprite;
    e.key = std::move(key);
    std::vector<uint32_t> px = SlicedImage::Compose(*img.sprite, b, w, h, cornerScale);
    if (!px.empty()) e.picture = std::make_unique<Picture>(w, h, std::move(px));
    return e.picture.get();
}

void SlicedPictures::Purge() {
    // Entries go when either the image or its sprite is gone.
    std::erase_if(entries_, [](const auto& e) {
        const auto owner = e.second.owner.lock();
        return !owner || !owner->alive || e.second.sprite.expired();
    });
}

} // namespace engine
