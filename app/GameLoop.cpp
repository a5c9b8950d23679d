#include "app/GameLoop.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/settings/PlayerPrefs.h"

#include <SDL.h>

namespace app {
namespace {

// Window events become the engine's pause, focus and quit notifications.
void PumpWindowEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            engine::Application::RequestQuit();
        } else if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: engine::Application::NotifyFocus(true); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: engine::Application::NotifyFocus(false); break;
            case SDL_WINDOWEVENT_MINIMIZED: engine::Application::NotifyPause(true); break;
            case SDL_WINDOWEVENT_RESTORED: engine::Application::NotifyPause(false); break;
            default: break;
            }
        }
    }
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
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
        return renderer != nullptr;
    }
    void Present() {
        SDL_SetRenderDrawColor(renderer, 0xF4, 0xEF, 0xE6, 0xFF);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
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
    Window window;
    if (!options.headless && !window.Open()) return 1;
    if (!engine::SceneManager::LoadSceneNow(options.scene)) return 1;

    const float fixedStep = 1.0f / 60;
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (!options.headless) PumpWindowEvents();
        if (engine::Application::IsQuitRequested()) break;
        float dt = fixedStep;
        if (!options.headless) {
            Uint64 now = SDL_GetPerformanceCounter();
            dt = static_cast<float>(static_cast<double>(now - last) / ticksPerSecond);
            last = now;
            if (dt > 0.25f) dt = 0.25f; // after a stall, don't leap the game clock
        }
        engine::Application::Step(dt);
        if (!options.headless) {
            window.Present();
            int fps = engine::Application::TargetFrameRate();
            double budget = 1.0 / (fps > 0 ? fps : 60);
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / ticksPerSecond;
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
        }
    }
    engine::Application::NotifyQuit();
    engine::PlayerPrefs::Save();
    SDL_Quit();
    return 0;
}

} // namespace app
