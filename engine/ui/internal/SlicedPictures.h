#pragma once
// Internal to the UI toolkit: nine-sliced pictures composed at the size they are drawn at, one
// for each image, so an element whose size animates remakes its own entry instead of filling a
// cache. Remade when the size, the border, its scale or the sprite changes.
#include "engine/ui/internal/Picture.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Image;
class Sprite;
namespace detail {
struct Life;
}

class SlicedPictures {
public:
    // The image's sprite nine-sliced at w × h, its border drawn cornerScale pixels per picture
    // pixel; null when nothing can be composed.
    Picture* Get(const Image& image, int w, int h, float cornerScale);
    // Drops the entries of images or sprites that are gone.
    void Purge();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<detail::Life> owner;
        std::weak_ptr<const Sprite> sprite;
        std::vector<float> key;
        std::unique_ptr<Picture> picture;
    };
    std::unordered_map<const Image*, Entry> entries_;
};

} // namespace engine
