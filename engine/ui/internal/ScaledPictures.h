#pragma once
// Internal to the UI toolkit, software target only: sprites stretched once to each size they are
// drawn at, so a frame blits them 1:1 instead of stretching through a temporary surface. A size
// not drawn for a while (an element whose size animated through it) is dropped.
#include "engine/ui/internal/Picture.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class Sprite;

class ScaledPictures {
public:
    // The sprite at w × h; null when it cannot be made. `frame` counts the frames drawn.
    Picture* Get(const std::shared_ptr<Sprite>& sprite, int w, int h, uint64_t frame);
    // Drops the sizes of sprites that are gone and those not drawn for KEEP_FRAMES frames.
    void Purge(uint64_t frame);
    size_t size() const { return entries_.size(); }

    static constexpr uint64_t KEEP_FRAMES = 120;

private:
    struct Key {
        const Sprite* sprite;
        int w, h;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.sprite) ^ (static_cast<size_t>(k.w) * 73856093u) ^
                   (static_cast<size_t>(k.h) * 19349663u);
        }
    };
    struct Entry {
        std::weak_ptr<const Sprite> sprite;
        Picture picture;
        uint64_t lastDrawn;
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
};

} // namespace engine
