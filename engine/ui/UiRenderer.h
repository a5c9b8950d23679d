#pragma once
// Draws the root canvases: into a window's SDL renderer, or (headless) onto a memory surface that
// can be read back or saved as PNG. There upright quads are drawn by our own software loops, with
// SDL's arithmetic, and what lies wholly under opaque quads is left out; turned or mirrored ones go
// through SDL's software renderer. Pictures are made ready once (as textures, stretched to the
// size they are drawn at, nine-sliced, label rasters) and reused until they change.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class UiRenderer {
public:
    // Draws through an existing SDL_Renderer (passed as an opaque handle; the caller owns it and
    // presents the frame).
    static std::unique_ptr<UiRenderer> ForSdlRenderer(void* sdlRenderer);
    // A software renderer on a width × height RGBA surface: no display needed.
    static std::unique_ptr<UiRenderer> CreateSoftware(int width, int height);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // The renderer the frame loop's Render phase draws with (none: nothing is drawn).
    static UiRenderer* Current();
    static void SetCurrent(UiRenderer* renderer);

    void SetClearColor(Color c) { clear_ = c; }
    // Clears and draws every root canvas in sort order.
    void RenderFrame();

    int width() const;
    int height() const;
    // The last frame, bytes R, G, B, A, top row first.
    std::vector<uint32_t> ReadPixels() const;
    bool SavePng(const std::string& path) const;

    struct Stats {
        int draws = 0;    // quads drawn in the last frame (those wholly covered are left out)
        int textures = 0; // pictures kept ready
        int uploads = 0;  // pictures made ready in the last frame (textures, stretches, pixel runs)
    };
    const Stats& stats() const { return stats_; }

    struct Impl;

private:
    explicit UiRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    Color clear_{0xF4 / 255.0f, 0xEF / 255.0f, 0xE6 / 255.0f, 1};
    Stats stats_;
};

} // namespace engine
