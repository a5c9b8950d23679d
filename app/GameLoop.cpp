#include "app/GameLoop.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/settings/PlayerPrefs.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRenderer.h"

#include <SDL.h>
#include <memory>

namespace app {
namespace {

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_FingerID primaryFinger = 0;
    bool fingerDown = false;

    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            engine::Log::Error(std::string("[App] no video: ") + SDL_GetError());
            return false;
        }
        window = SDL_CreateWindow("Tessaryn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            engine::Log::Error(std::string("[App] cannot open a window: ") + SDL_GetError());
            return false;
        }
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) {
            engine::Log::Error(std::string("[App] no renderer: ") + SDL_GetError());
            return false;
        }
        SDL_StartTextInput();
        UpdateScreenSize();
        return true;
    }
    void UpdateScreenSize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        engine::Screen::SetSize(w, h);
    }
    // Window points (y down) to screen pixels (y up), through the high-DPI ratio.
    engine::Vector2 ToScreen(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        float sx = static_cast<float>(engine::Screen::width()) / static_cast<float>(ww > 0 ? ww : 1);
        float sy = static_cast<float>(engine::Screen::height()) / static_cast<float>(wh > 0 ? wh : 1);
        return {x * sx, static_cast<float>(engine::Screen::height()) - y * sy};
    }
    static engine::MouseButton ButtonOf(Uint8 b) {
        return b == SDL_BUTTON_RIGHT    ? engine::MouseButton::Right
               : b == SDL_BUTTON_MIDDLE ? engine::MouseButton::Middle
                                        : engine::MouseButton::Left;
    }

    // Window events become the engine's pause, focus and quit notifications; pointer, text and
    // key events go into the next frame's input snapshot.
    void PumpEvents() {
        using engine::Input;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                engine::Application::RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    engine::Application::NotifyFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    engine::Application::NotifyFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    engine::Application::NotifyPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    engine::Application::NotifyPause(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateScreenSize();
                    break;
                default:
                    break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break; // the touch itself is reported
                Input::QueueMouseButton(
                    ButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                    ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::QueueMouseMove(
                    ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEWHEEL:
                Input::QueueScroll(e.wheel.preciseY, Input::mousePosition());
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                auto pos = engine::Vector2(e.tfinger.x * static_cast<float>(engine::Screen::width()),
                                           (1 - e.tfinger.y) * static_cast<float>(engine::Screen::height()));
                if (e.type == SDL_FINGERDOWN && !fingerDown) {
                    fingerDown = true;
                    primaryFinger = e.tfinger.fingerId;
                    Input::QueuePrimaryTouch(true, pos);
                } else if (fingerDown && e.tfinger.fingerId == primaryFinger) {
                    if (e.type == SDL_FINGERUP) {
                        fingerDown = false;
                        Input::QueuePrimaryTouch(false, pos);
                    } else if (e.type == SDL_FINGERMOTION) {
                        Input::QueueTouchMove(pos);
                    }
                }
                break;
            }
            case SDL_TEXTINPUT:
                Input::QueueText(e.text.text);
                break;
            case SDL_KEYDOWN:
                switch (e.key.keysym.sym) {
                case SDLK_BACKSPACE:
                    Input::QueueKey(engine::Key::Backspace);
                    break;
                case SDLK_DELETE:
                    Input::QueueKey(engine::Key::Delete);
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    Input::QueueKey(engine::Key::Return);
                    break;
                case SDLK_ESCAPE:
                    Input::QueueKey(engine::Key::Escape);
                    break;
                case SDLK_LEFT:
                    Input::QueueKey(engine::Key::Left);
                    break;
                case SDLK_RIGHT:
                    Input::QueueKey(engine::Key::Right);
                    break;
                case SDLK_HOME:
                    Input::QueueKey(engine::Key::Home);
                    break;
                case SDLK_END:
                    Input::QueueKey(engine::Key::End);
                    break;
                default:
                    break;
                }
                break;
            default:
                break;
            }
        }
    }
    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

} // namespace

int RunGame(const Options& options) {
    if (options.headless) {
        // Headless runs never touch a display or a sound card.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        engine::Log::Error(std::string("[App] SDL: ") + SDL_GetError());
        return 1;
    }
    int status = 0;
    {
        Window window;
        std::unique_ptr<engine::UiRenderer> ui;
        if (!options.headless) {
            if (!window.Open()) return 1;
            ui = engine::UiRenderer::ForSdlRenderer(window.renderer);
            engine::UiRenderer::SetCurrent(ui.get());
        } else {
            engine::Screen::SetSize(1280, 720);
        }
        if (!engine::SceneManager::LoadSceneNow(options.scene)) return 1;

        const float fixedStep = 1.0f / 60;
        Uint64 last = SDL_GetPerformanceCounter();
        const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
        for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
            if (!options.headless) window.PumpEvents();
            if (engine::Application::IsQuitRequested()) break;
            bool lastFrame = options.frames >= 0 && frame == options.frames - 1;
            // Headless runs draw only the frame that becomes the screenshot.
            if (options.headless && lastFrame && !options.screenshot.empty()) {
                ui = engine::UiRenderer::CreateSoftware(engine::Screen::width(), engine::Screen::height());
                engine::UiRenderer::SetCurrent(ui.get());
            }
            float dt = fixedStep;
            if (!options.headless) {
                Uint64 now = SDL_GetPerformanceCounter();
                dt = static_cast<float>(static_cast<double>(now - last) / ticksPerSecond);
                last = now;
                if (dt > 0.25f) dt = 0.25f; // after a stall, don't leap the game clock
            }
            engine::Application::Step(dt);
            if (lastFrame && !options.screenshot.empty() && (!ui || !ui->SavePng(options.screenshot)))
                status = 1;
            if (!options.headless) {
                SDL_RenderPresent(window.renderer);
                int fps = engine::Application::TargetFrameRate();
                double budget = 1.0 / (fps > 0 ? fps : 60);
                double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / ticksPerSecond;
                if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
            }
        }
        engine::Application::NotifyQuit();
        engine::PlayerPrefs::Save();
        engine::UiRenderer::SetCurrent(nullptr);
    }
    SDL_Quit();
    return status;
}

} // namespace app
