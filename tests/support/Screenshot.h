#pragma once
// The one way tests take pictures: the next frame drawn in software at 1280 x 720 and written into
// the build tree's screenshots folder (TESS_SCREENSHOT_DIR) as name (".png" added when missing).
// The frame is a real one: it advances the clock by dt like any other.
#include "engine/core/Application.h"
#include "engine/ui/UiRenderer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

inline void Screenshot(const std::string& name, float dt = 1.0f / 60) {
    std::filesystem::create_directories(TESS_SCREENSHOT_DIR);
    auto renderer = engine::UiRenderer::CreateSoftware(1280, 720);
    ASSERT_TRUE(renderer);
    engine::UiRenderer* previous = engine::UiRenderer::Current();
    engine::UiRenderer::SetCurrent(renderer.get());
    engine::Application::Step(dt);
    engine::UiRenderer::SetCurrent(previous);
    const std::string file = name.ends_with(".png") ? name : name + ".png";
    EXPECT_TRUE(renderer->SavePng(std::string(TESS_SCREENSHOT_DIR) + "/" + file)) << file;
}

} // namespace testsupport
