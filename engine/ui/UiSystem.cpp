// The UI toolkit's steps of the frame (their order is the frame list in engine/core's
// Application.cpp): the input snapshot at the start of the frame, click dispatch after the
// per-frame callbacks and routines (before tweens, so a click's tween starts this frame), layout,
// then drawing. The platform event pump, the frame's first step, is in PlatformEvents.cpp.
#include "engine/core/Application.h"
#include "engine/core/TestReset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiRenderer.h"

namespace engine {
namespace {
void tickTweens() {
    Tweens::Tick(Time::deltaTime());
}
void render() {
    if (UiRenderer* r = UiRenderer::Current()) r->RenderFrame();
}

[[maybe_unused]] const bool STEPS =
    Application::FillFrameStep(FrameStep::InputSnapshot, &Input::BeginFrame) &&
    Application::FillFrameStep(FrameStep::Clicks, &EventSystem::ProcessInput) &&
    Application::FillFrameStep(FrameStep::Tweens, &tickTweens) &&
    Application::FillFrameStep(FrameStep::Layout, &Canvas::ForceUpdateCanvases) &&
    Application::FillFrameStep(FrameStep::Render, &render);
} // namespace
namespace {
// The size a test's screen has unless it sets one: the game's own window.
[[maybe_unused]] const bool RESET = TestReset::Register("ui.screen", [] { Screen::SetSize(1280, 720); });
} // namespace

} // namespace engine
