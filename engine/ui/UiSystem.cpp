// The UI toolkit's place in the frame loop: the input snapshot at the start of the frame, click
// dispatch after the per-frame callbacks (before tweens, so a click's tween starts this frame),
// layout, then drawing.
#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiRenderer.h"

namespace engine {
namespace {
[[maybe_unused]] const bool hooked = [] {
    Application::AddFrameHook(FramePhase::Events, [] { Input::BeginFrame(); });
    Application::AddFrameHook(FramePhase::LateTick, [] { EventSystem::ProcessInput(); });
    Application::AddFrameHook(FramePhase::LateTick, [] { Tweens::Tick(Time::deltaTime()); });
    Application::AddFrameHook(FramePhase::Layout, [] { Canvas::ForceUpdateCanvases(); });
    Application::AddFrameHook(FramePhase::Render, [] {
        if (UiRenderer* r = UiRenderer::Current()) r->RenderFrame();
    });
    return true;
}();
} // namespace
} // namespace engine
