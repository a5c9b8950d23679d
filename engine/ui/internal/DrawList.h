#pragma once
// Internal to the UI toolkit, software target only: the steps of a frame, gathered while the
// canvases are walked and drawn when the walk is done, so that a step whose pixels are all set
// again by opaque steps after it (a panel over the screen, a picture filling the screen over the
// clear) is left out. What is drawn stays what every step drawn in order gives: an opaque step
// sets its pixels whatever lies beneath.
#include "engine/ui/internal/Affine.h"
#include "engine/ui/internal/SoftBlit.h"
#include "engine/ui/internal/SoftGuideHole.h"

#include <vector>

struct SDL_Texture;

namespace engine {

struct DrawStep {
    enum class Kind { Clear, Fill, Blit, Overlay, Sdl };
    explicit DrawStep(Kind k) : kind(k) {}
    Kind kind;
    soft::Target target{};  // the pixels and the clip the software loops draw within
    soft::PixelRect bounds; // every pixel the step may change
    soft::PixelRect covers; // pixels it sets whatever lies beneath (empty: none)
    soft::Rgba8 color;      // the clear's or fill's colour, the tint of a picture or overlay

    // Fill: the rectangle. Overlay: the quad's pixels (its w × h at x, y).
    soft::PixelRect rect;
    // Blit: the picture, placed with its top left at rect.x, rect.y.
    const uint32_t* pixels = nullptr;
    const soft::PixelRuns* runs = nullptr;
    soft::Mix mix = soft::Mix::Picture;
    // Overlay: the local rectangle shown and the hole.
    Rect local;
    soft::HoleShape hole;
    // Sdl: a texture drawn by SDL's renderer (turned, mirrored or stretched), clipped or not.
    SDL_Texture* texture = nullptr;
    float x = 0, y = 0, w = 0, h = 0;
    double angle = 0;
    bool mirrored = false;
    bool clipped = false;
    soft::PixelRect clip;

    bool skip = false; // wholly covered by later steps
};

class DrawList {
public:
    void Add(DrawStep step) { steps_.push_back(std::move(step)); }
    // Marks the steps every pixel of which a later step covers.
    void Cull();
    std::vector<DrawStep>& Steps() { return steps_; }
    void Clear() { steps_.clear(); }

    // Covering areas remembered while culling, the largest kept.
    static constexpr size_t MAX_COVERS = 16;

private:
    std::vector<DrawStep> steps_;
};

} // namespace engine
