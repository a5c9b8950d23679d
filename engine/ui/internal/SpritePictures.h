#pragma once
// Internal to the UI toolkit: each sprite's picture at its own size, kept while the sprite lives.
// A label's raster is a sprite of its own, replaced when the text changes, so the old one's
// picture goes with it.
#include "engine/ui/internal/Picture.h"

#include <memory>
#include <unordered_map>

namespace engine {

class Sprite;

class SpritePictures {
public:
    // Null for an undecodable or empty sprite.
    Picture* Get(const std::shared_ptr<Sprite>& sprite);
    // Drops the pictures of sprites that are gone.
    void Purge();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Sprite> sprite; // the key's address may be reused once it is freed
        Picture picture;
    };
    std::unordered_map<const Sprite*, Entry> entries_;
};

} // namespace engine
