// The UI toolkit's process-wide state comes back through the fixture base between tests.
#include "tests/support/GlobalResetCheck.h"

#include "engine/core/ReadContext.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiRenderer.h"

#include <SDL.h>

#include <memory>

using namespace engine;

namespace {

// Built on EngineTest directly, without UiTest's scene, so that the base's own reset is what gets
// tested.
class UiResetTest : public testsupport::EngineTest {};

// One frame with a finger going down: whether it became this frame's primary touch.
bool FingerDownBecomesPrimary(SDL_FingerID finger, bool lift) {
    // SDL counts these calls per subsystem, so the matching quit at the end undoes this one and
    // leaves other users of events alone.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = finger;
    SDL_PushEvent(&e);
    Application::Step(1.0f / 60);
    // Read before the lift, which runs another frame, while the answer belongs to this one.
    const bool began = Input::PrimaryTouchBegan();
    if (lift) {
        e.type = SDL_FINGERUP;
        SDL_PushEvent(&e);
        Application::Step(1.0f / 60);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    return began;
}

TEST_F(UiResetTest, BaseResetsEveryGlobalOfTheUi) {
    // Owned here, outside the table, so the renderer outlives the steps that make it current.
    std::unique_ptr<UiRenderer> renderer = UiRenderer::CreateSoftware(64, 64);
    // Holding the first sprite keeps its address in use, so a freshly loaded one cannot compare
    // equal by chance.
    std::shared_ptr<Sprite> cached;
    auto loadSprite = [] {
        ReadContext cx("sprite");
        return Sprite::LoadContent("sprites/icons/book.png", cx);
    };
    GameObject* selected = nullptr;
    // Each entry pairs a step that dirties one global with a check that is true once it is back.
    // For platform events, finger 7 is left down; finger 9 can become primary only if finger 7 was
    // forgotten, and it is lifted so that the check leaves no finger behind.
    testsupport::ExpectBaseResetsEveryGlobal(
        "ui.", {
                   {"ui.input",
                    [] {
                        Input::QueueMouseButton(MouseButton::Left, true, {10, 10});
                        // Takes the queued press in, so the button counts as held and there is
                        // something to reset.
                        Input::BeginFrame();
                    },
                    [] { return !Input::GetMouseButton(MouseButton::Left); }},
                   {"ui.event-system",
                    [&] {
                        // The selected object needs a scene to live in, and this fixture creates
                        // none of its own.
                        SceneManager::CreateEmptyScene("S");
                        selected = GameObject::Create("Selected");
                        EventSystem::SetSelectedGameObject(selected);
                    },
                    [] { return EventSystem::currentSelectedGameObject() == nullptr; }},
                   {"ui.tweens", [] { Tweens::Float(nullptr, 0, 1, 10, [](float) {}); },
                    [] { return Tweens::ActiveCount() == 0; }},
                   {"ui.screen", [] { Screen::SetSize(320, 200); },
                    [] { return Screen::width() == 1280 && Screen::height() == 720; }},
                   {"ui.renderer", [&] { UiRenderer::SetCurrent(renderer.get()); },
                    [] { return UiRenderer::Current() == nullptr; }},
                   {"ui.sprites", [&] { cached = loadSprite(); }, [&] { return loadSprite() != cached; }},
                   {"ui.platform-events", [] { FingerDownBecomesPrimary(7, false); },
                    [] { return FingerDownBecomesPrimary(9, true); }},
               });
}

} // namespace
