// The frame's first step: the platform's events become engine state. Window events become the
// engine's pause, focus and quit notices and the screen size; pointer, text and key events go
// into the input queue, which the next step turns into this frame's snapshot. The pump runs in
// every program that links the UI, game and tests alike; until something has started SDL's
// event subsystem (the game's window) there is nothing to read.
#include "engine/core/Application.h"
#include "engine/core/TestReset.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"

#include <SDL.h>

namespace engine {
namespace {

struct Touch {
    SDL_FingerID primary = 0;
    bool down = false;
};
Touch& touch() {
    static Touch t;
    return t;
}

void updateScreenSize(Uint32 windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
    int w = 0, h = 0;
    if (renderer && SDL_GetRendererOutputSize(renderer, &w, &h) == 0) Screen::SetSize(w, h);
}

// Window points (y down) to screen pixels (y up), through the high-DPI ratio (1 when the event
// names no window of ours).
Vector2 toScreen(Uint32 windowId, float x, float y) {
    int ww = Screen::width(), wh = Screen::height();
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &ww, &wh);
    float sx = static_cast<float>(Screen::width()) / static_cast<float>(ww > 0 ? ww : 1);
    float sy = static_cast<float>(Screen::height()) / static_cast<float>(wh > 0 ? wh : 1);
    return {x * sx, static_cast<float>(Screen::height()) - y * sy};
}

MouseButton buttonOf(Uint8 b) {
    if (b == SDL_BUTTON_RIGHT) return MouseButton::Right;
    if (b == SDL_BUTTON_MIDDLE) return MouseButton::Middle;
    return MouseButton::Left;
}

void onWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Application::NotifyFocus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Application::NotifyFocus(false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Application::NotifyPause(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        Application::NotifyPause(false);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        updateScreenSize(e.windowID);
        break;
    default:
        break;
    }
}

void onFinger(const SDL_TouchFingerEvent& e, Uint32 type) {
    auto pos =
        Vector2(e.x * static_cast<float>(Screen::width()), (1 - e.y) * static_cast<float>(Screen::height()));
    Touch& t = touch();
    if (type == SDL_FINGERDOWN && !t.down) {
        t.down = true;
        t.primary = e.fingerId;
        Input::QueuePrimaryTouch(true, pos);
    } else if (t.down && e.fingerId == t.primary) {
        if (type == SDL_FINGERUP) {
            t.down = false;
            Input::QueuePrimaryTouch(false, pos);
        } else if (type == SDL_FINGERMOTION) {
            Input::QueueTouchMove(pos);
        }
    }
}

void onKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE:
        Input::QueueKey(Key::Backspace);
        break;
    case SDLK_DELETE:
        Input::QueueKey(Key::Delete);
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        Input::QueueKey(Key::Return);
        break;
    case SDLK_ESCAPE:
        Input::QueueKey(Key::Escape);
        break;
    case SDLK_LEFT:
        Input::QueueKey(Key::Left);
        break;
    case SDLK_RIGHT:
        Input::QueueKey(Key::Right);
        break;
    case SDLK_HOME:
        Input::QueueKey(Key::Home);
        break;
    case SDLK_END:
        Input::QueueKey(Key::End);
        break;
    default:
        break;
    }
}

void pumpEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            Application::RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            onWindowEvent(e.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break; // the touch itself is reported
            Input::QueueMouseButton(
                buttonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                toScreen(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::QueueMouseMove(
                toScreen(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEWHEEL:
            Input::QueueScroll(e.wheel.preciseY, Input::mousePosition());
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            onFinger(e.tfinger, e.type);
            break;
        case SDL_TEXTINPUT:
            Input::QueueText(e.text.text);
            break;
        case SDL_KEYDOWN:
            onKey(e.key.keysym.sym);
            break;
        default:
            break;
        }
    }
}

[[maybe_unused]] const bool STEP = Application::FillFrameStep(FrameStep::PlatformEvents, &pumpEvents);
[[maybe_unused]] const bool RESET = TestReset::Register("ui.platform-events", [] { touch() = Touch{}; });

} // namespace
} // namespace engine
