#pragma once
// The one way tests take pictures: the next frame drawn in software at 1280 x 720 and written into
// the build tree's screenshots folder (TESS_SCREENSHOT_DIR) as name (".png" added when missing).
// The frame is a real one: it advances the clock by dt like any other. The picture comes back too,
// for a test that asserts what it shows.
#include "engine/core/Application.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRenderer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testsupport {

struct Picture {
    struct Rgba {
        uint8_t r, g, b, a;
    };
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // R, G, B, A bytes, top row first

    // y from the bottom, as screen points are measured; outside the picture: transparent black.
    Rgba At(int x, int yFromBottom) const {
        if (x < 0 || yFromBottom < 0 || x >= width || yFromBottom >= height) return {0, 0, 0, 0};
        uint32_t v = pixels[static_cast<size_t>(height - 1 - yFromBottom) * static_cast<size_t>(width) +
                            static_cast<size_t>(x)];
        const auto* b = reinterpret_cast<const uint8_t*>(&v);
        return {b[0], b[1], b[2], b[3]};
    }
    // The pixels inside the screen rectangle [min, max) that `match` accepts.
    int Count(engine::Vector2 min, engine::Vector2 max, const std::function<bool(Rgba)>& match) const {
        int n = 0;
        for (int y = static_cast<int>(min.y); y < static_cast<int>(max.y); ++y)
            for (int x = static_cast<int>(min.x); x < static_cast<int>(max.x); ++x)
                if (match(At(x, y))) ++n;
        return n;
    }
};

// Whether a pixel lies within `tolerance` of the colour on each of red, green and blue.
inline bool Near(Picture::Rgba p, engine::Color c, int tolerance) {
    auto close = [tolerance](uint8_t v, float want) {
        int diff = static_cast<int>(v) - static_cast<int>(want * 255 + 0.5f);
        return diff >= -tolerance && diff <= tolerance;
    };
    return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

inline Picture Screenshot(const std::string& name, float dt = 1.0f / 60) {
    std::filesystem::create_directories(TESS_SCREENSHOT_DIR);
    auto renderer = engine::UiRenderer::CreateSoftware(1280, 720);
    EXPECT_TRUE(renderer);
    if (!renderer) return {};
    engine::UiRenderer* previous = engine::UiRenderer::Current();
    engine::UiRenderer::SetCurrent(renderer.get());
    engine::Application::Step(dt);
    engine::UiRenderer::SetCurrent(previous);
    const std::string file = name.ends_with(".png") ? name : name + ".png";
    EXPECT_TRUE(renderer->SavePng(std::string(TESS_SCREENSHOT_DIR) + "/" + file)) << file;
    return {renderer->width(), renderer->height(), renderer->ReadPixels()};
}

} // namespace testsupport
