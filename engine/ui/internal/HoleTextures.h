#pragma once
// Internal to the UI toolkit: the overlay of the "UI/UIGuideHole" shader as a texture at the
// element's size on screen, one for each image, remade when the hole, the element or its size on
// screen changes. The software target draws an upright overlay straight into its pixels instead
// (SoftGuideHole.h); this serves a window's renderer and a turned or mirrored overlay.
#include "engine/ui/internal/Affine.h"
#include "engine/ui/internal/SoftGuideHole.h"

#include <memory>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Image;
namespace detail {
struct Life;
}

class HoleTextures {
public:
    explicit HoleTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~HoleTextures();
    HoleTextures(const HoleTextures&) = delete;
    HoleTextures& operator=(const HoleTextures&) = delete;

    // The overlay of `image` (its hole `hole`) over its local rectangle `rect`, w × h pixels on
    // screen. `made` counts up when it had to be made.
    SDL_Texture* Get(const Image& image, const soft::HoleShape& hole, const Rect& rect, int w, int h,
                     int& made);
    // Drops the textures of images that are gone.
    void Purge();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<detail::Life> owner;
        std::vector<float> key;
        SDL_Texture* texture = nullptr;
    };
    SDL_Renderer* renderer_;
    std::unordered_map<const Image*, Entry> entries_;
};

} // namespace engine
