/*
 * Runs the game from SDL's start to the exit code: opens a window or fixes the screen at 1280 x
 * 720, loads the first scene, then steps frames until the count is reached or a quit is requested.
 * With a window, frame time is measured and each frame is presented and paced; headless frames
 * follow each other without waiting. Drawing goes through UiRenderer's current pointer, which must
 * be set before a frame that is to be drawn.
 */
#include "app/GameLoop.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/settings/PlayerPrefs.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRenderer.h"

#include <SDL.h>
#include <memory>

namespace app {
namespace {

// Owns the window and its renderer. Both stay null in a headless run, so the destructor frees only
// what Open managed to create.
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
        if (!renderer) {
            engine::Log::Error(std::string("[App] no renderer: ") + SDL_GetError());
            return false;
        }
        SDL_StartTextInput();
        UpdateScreenSize();
        return true;
    }
    // Later changes of size come with the window's events, in the frame's first step.
    void UpdateScreenSize() {
        int w = 0, h = 0;
        // Asks for pixels, not window units: on a high-DPI display the output can be larger than
        // the window's 1280 x 720.
        SDL_GetRendererOutputSize(renderer, &w, &h);
        engine::Screen::SetSize(w, h);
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
        // Must come before SDL starts video or audio, which is when it picks the driver; the 1
        // overrides a value already in the environment.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        engine::Log::Error(std::string("[App] SDL: ") + SDL_GetError());
        return 1;
    }
    int status = 0;
    {
        // Declared before ui, so ui is destroyed first, while the SDL renderer it was made from
        // still exists.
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
        // Read after the scene has loaded, so the load time does not count towards the first
        // frame's dt.
        Uint64 last = SDL_GetPerformanceCounter();
        const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
        // A frame is Application::Step and nothing else (the platform's events are its first
        // step), so the game runs the very frame the tests run; only presenting and pacing are
        // the window's own.
        for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
            // With --frames 3 this is frame 2. Without a limit it stays false, so a screenshot
            // needs --frames.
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
            if (engine::Application::IsQuitRequested()) break;
            // Saved before the present, after which SDL no longer guarantees the back buffer's
            // contents.
            if (lastFrame && !options.screenshot.empty() && (!ui || !ui->SavePng(options.screenshot)))
                status = 1;
            if (!options.headless) {
                SDL_RenderPresent(window.renderer);
                int fps = engine::Application::TargetFrameRate();
                double budget = 1.0 / (fps > 0 ? fps : 60);
                // Counted from this frame's start. At 60 fps the budget is about 16.7 ms, so 5 ms
                // spent gives a delay of 11 ms, the fraction being cut off.
                double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / ticksPerSecond;
                if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
            }
        }
        engine::Application::NotifyQuit();
        engine::PlayerPrefs::Save();
        // Cleared while ui is still alive, so the pointer does not outlast the renderer.
        engine::UiRenderer::SetCurrent(nullptr);
    }
    SDL_Quit();
    return status;
}

} // namespace app
