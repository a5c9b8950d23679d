// Frame times of the shipped scenes as the game runs them headless: the scene loads, then 300
// frames (more where a row says so) of 1/60 s are stepped and drawn by the software renderer at 1280 x 720
// (what `tessaryn --headless --screenshot` draws), with a scripted interaction that ends in a scene change
// and its fade. Reports the p50, p99 and worst frame and the load, in milliseconds. Aim: p99 at most 8 ms for
// every scene.
//
// A new scene, or a new interaction, is one row of RUNS below: the scene, the taps or typing at
// chosen frames, and the scene the run must end on (the run fails when it does not, so a renamed
// button shows here instead of a quiet benchmark of an idle screen).
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/platform/Permission.h"
#include "engine/settings/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int FRAMES = 300;
constexpr float DT = 1.0f / 60;

// One scripted input, given in the frame `frame` (counted from 0 after the load).
struct Step {
    int frame;
    std::function<bool()> act; // false: the element to press is missing
    std::string what;
};

struct SceneRun {
    std::string scene;
    std::vector<Step> steps;
    std::string endsOn;     // the active scene after the last frame
    bool fromTheMap = true; // the map runs first, so its game manager lives on as in the game
    int frames = FRAMES;    // a longer run for a level whose interaction takes longer
};

// A press and release in the middle of an element, as one frame's input.
Step Tap(int frame, const std::string& path) {
    return {frame,
            [path] {
                GameObject* go = GameObject::FindByPath(path);
                auto* rt = go ? go->GetComponent<RectTransform>() : nullptr;
                if (!rt) return false;
                auto c = rt->WorldCorners();
                const Vector2 middle{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
                Input::QueueMouseButton(MouseButton::Left, true, middle);
                Input::QueueMouseButton(MouseButton::Left, false, middle);
                return true;
            },
            "tap " + path};
}

// A tap on the element at childPath inside the index-th child of the object at path: for rows
// of copies that share one name (the word cards of a builder).
Step TapChild(int frame, const std::string& path, size_t index, const std::string& childPath) {
    return {frame,
            [=] {
                GameObject* parent = GameObject::FindByPath(path);
                if (!parent || index >= parent->ChildCount()) return false;
                GameObject* child = parent->GetChild(index);
                GameObject* go = childPath.empty() ? child : child->Find(childPath);
                auto* rt = go ? go->GetComponent<RectTransform>() : nullptr;
                if (!rt) return false;
                auto c = rt->WorldCorners();
                const Vector2 middle{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
                Input::QueueMouseButton(MouseButton::Left, true, middle);
                Input::QueueMouseButton(MouseButton::Left, false, middle);
                return true;
            },
            "tap " + path + "[" + std::to_string(index) + "]/" + childPath};
}

// A press that drags `dy` screen pixels upwards from the middle of an element and lets go, in one
// frame: a scroll view takes it as a drag.
Step Drag(int frame, const std::string& path, float dy) {
    return {frame,
            [path, dy] {
                GameObject* go = GameObject::FindByPath(path);
                auto* rt = go ? go->GetComponent<RectTransform>() : nullptr;
                if (!rt) return false;
                auto c = rt->WorldCorners();
                const Vector2 middle{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
                Input::QueueMouseButton(MouseButton::Left, true, middle);
                Input::QueueMouseMove({middle.x, middle.y + dy});
                Input::QueueMouseButton(MouseButton::Left, false, {middle.x, middle.y + dy});
                return true;
            },
            "drag " + path};
}

// A tap on the card-th card of a row ("DressOptionContainer" or "ColorOptionContainer") of the
// panel-th category panel of the dress-up's tab on show.
Step TapCard(int frame, size_t panel, const std::string& row, size_t card) {
    return {frame,
            [=] {
                GameObject* panels = GameObject::FindByPath("Canvas/DressUp/Panel/Options");
                if (!panels || panel >= panels->ChildCount()) return false;
                GameObject* cards = panels->GetChild(panel)->Find(row);
                if (!cards || card >= cards->ChildCount()) return false;
                auto c = cards->GetChild(card)->GetComponent<RectTransform>()->WorldCorners();
                const Vector2 middle{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
                Input::QueueMouseButton(MouseButton::Left, true, middle);
                Input::QueueMouseButton(MouseButton::Left, false, middle);
                return true;
            },
            "tap card " + std::to_string(card) + " of " + row + " " + std::to_string(panel)};
}

// Wheel lines over the middle of an element (negative: towards the end of a scroll view).
Step Scroll(int frame, const std::string& path, float lines) {
    return {frame,
            [path, lines] {
                GameObject* go = GameObject::FindByPath(path);
                auto* rt = go ? go->GetComponent<RectTransform>() : nullptr;
                if (!rt) return false;
                auto c = rt->WorldCorners();
                Input::QueueScroll(lines, {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
                return true;
            },
            "scroll " + path};
}

// A press and release at a point of the screen: beside a panel, to close it.
Step TapAt(int frame, Vector2 point) {
    return {frame,
            [point] {
                Input::QueueMouseButton(MouseButton::Left, true, point);
                Input::QueueMouseButton(MouseButton::Left, false, point);
                return true;
            },
            "tap beside"};
}

// A check in the frame `frame` that the scripted interaction did what it should (an element
// on show or hidden): the run fails when a tap reached nothing, rather than timing an idle screen.
Step Shown(int frame, const std::string& path, bool shown = true) {
    return {frame,
            [path, shown] {
                GameObject* go = GameObject::FindByPath(path);
                return (go && go->activeInHierarchy()) == shown;
            },
            std::string(shown ? "not shown: " : "still shown: ") + path};
}

// A check that the scroll view at path shows its content scrolled to `normalized` (1: the top,
// 0: the end), give or take a tenth.
Step ScrolledTo(int frame, const std::string& path, float normalized) {
    return {frame,
            [path, normalized] {
                GameObject* go = GameObject::FindByPath(path);
                auto* scroll = go ? go->GetComponent<ScrollRect>() : nullptr;
                return scroll && std::abs(scroll->verticalNormalizedPosition() - normalized) < 0.1f;
            },
            "not scrolled: " + path};
}

Step Type(int frame, const std::string& text) {
    return {frame,
            [text] {
                Input::QueueText(text);
                return true;
            },
            "type " + text};
}

// The shipped scenes and what a learner does in each. The level scenes are replaced as the
// levels are built: each level's issue adjusts its row.
const std::vector<SceneRun>& Runs() {
    static const std::vector<SceneRun> runs = {
        {"LogInScene",
         {Tap(20, "Canvas/Card/NicknameInput"), Type(21, "小明"), Tap(40, "Canvas/Card/LogInButton")},
         "LevelSelectionScene",
         false},
        {"LevelSelectionScene",
         {Tap(20, "Canvas/Map/LevelNodes/Node1"), Tap(60, "Canvas/Map/PreviewPanel/StartButton")},
         "Level1Scene"},
        // The guide fades in over the first card's hint button; its tap lets the guide fade out.
        // Five cards fill the sentence, Check starts the owl's hops, and back leaves mid-check.
        {"Level1Scene",
         {Tap(20, "Canvas/SentenceBuilder/WordBankContainer/WordCard/TopExpandButton/Image"),
          TapChild(45, "Canvas/SentenceBuilder/WordBankContainer", 0, "Face"),
          TapChild(50, "Canvas/SentenceBuilder/WordBankContainer", 1, "Face"),
          TapChild(55, "Canvas/SentenceBuilder/WordBankContainer", 2, "Face"),
          TapChild(60, "Canvas/SentenceBuilder/WordBankContainer", 3, "Face"),
          TapChild(65, "Canvas/SentenceBuilder/WordBankContainer", 4, "Face"),
          Tap(75, "Canvas/SentenceBuilder/VerifyButton"), Tap(250, "Canvas/BackButton")},
         "LevelSelectionScene"},
        // Without speech each line follows 1.5 s after the last; the chat log is dragged, the
        // learner answers, then dresses 林阿姨 wrongly (she shakes, and again 0.2 s in), puts the
        // skirt on, checks, and goes on from the summary to level 3.
        {"Level2Scene",
         {Drag(150, "Canvas/Dialogue/Panel/Chat", 120), Drag(160, "Canvas/Dialogue/Panel/Chat", -120),
          TapChild(200, "Canvas/Dialogue/Panel/Chat/Content", 2, "Choices/ChoiceButton"),
          TapCard(330, 0, "DressOptionContainer", 0), TapCard(335, 0, "ColorOptionContainer", 2),
          Tap(340, "Canvas/DressUp/Panel/TabClothes"), TapCard(345, 0, "DressOptionContainer", 0),
          TapCard(350, 0, "ColorOptionContainer", 1), TapCard(355, 1, "DressOptionContainer", 1),
          TapCard(360, 1, "ColorOptionContainer", 0), Tap(370, "Canvas/DressUp/Panel/CheckButton"),
          Tap(382, "Canvas/DressUp/Panel/CheckButton"), TapCard(420, 1, "DressOptionContainer", 0),
          Tap(430, "Canvas/DressUp/Panel/CheckButton"), Tap(600, "Canvas/SummaryPanel/Card/GoNext")},
         "Level3Scene",
         true,
         660},
        // The street: a passer-by's bubble, then a tap on Grandpa Xu starts the greeting (each
        // line 1.5 s after the last without speech), and the home button leaves.
        {"Level3Scene",
         {Tap(20, "Canvas/Street/People/WangNainai"), Shown(22, "Canvas/Street/People/WangNainai/Bubble"),
          Tap(60, "Canvas/Street/People/XuYeye"), Shown(62, "Canvas/Dialogue/Panel"),
          Tap(250, "Canvas/TopOrnament/HomeButton")},
         "LevelSelectionScene"},
        // The fork road, the square, 林阿姨's dialogue running until the square's back button ends
        // it, then home.
        {"Level4Scene",
         {Tap(30, "Canvas/ForkRoad/SquareButton"), Shown(32, "Canvas/Square"),
          Tap(60, "Canvas/Square/People/LinAyi"), Shown(62, "Canvas/Dialogue/Panel"),
          Shown(300, "Canvas/Dialogue/Panel"), Tap(330, "Canvas/Square/BackButton"),
          Shown(332, "Canvas/ForkRoad"), Tap(350, "Canvas/HomeButton")},
         "LevelSelectionScene",
         true,
         420},
        // The review: the grid scrolled to its end and back by the wheel, 长's detail opened and
        // shown for a second, closed by a tap beside its card, then back to the map.
        {"ResultScene",
         {Scroll(30, "Canvas/Scroll", -3), Scroll(40, "Canvas/Scroll", -3), Scroll(50, "Canvas/Scroll", -3),
          ScrolledTo(70, "Canvas/Scroll", 0), Scroll(80, "Canvas/Scroll", 3), Scroll(90, "Canvas/Scroll", 3),
          Scroll(100, "Canvas/Scroll", 3), ScrolledTo(125, "Canvas/Scroll", 1),
          TapChild(130, "Canvas/Scroll/Grid", 11, ""), TapAt(200, {20, 700}),
          TapChild(230, "Canvas/Scroll/Grid", 0, ""), TapAt(290, {20, 700}),
          Tap(320, "Canvas/Top Bar/BackButton")},
         "LevelSelectionScene",
         true,
         390},
        // The developer test screens, idle (a send would need the cloud).
        {"ChatTestScene", {}, "ChatTestScene", false},
        {"VoiceTestScene", {}, "VoiceTestScene", false},
    };
    return runs;
}

// A new run of the game: no scenes, a fresh settings file of a new learner, no audio device,
// fresh input, the content as shipped.
void NewRun(const std::filesystem::path& store) {
    SceneManager::UnloadAll();
    Application::StepFrames(3, 0.0f);
    Application::ResetForTests();
    AssetDatabase::ClearCache();
    Prefab::ClearCache();
    PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(store.parent_path(), ec);
    std::filesystem::create_directories(store.parent_path());
    PlayerPrefs::Open(store);
    AudioSystem::Restart();
    Permission::ResetForTests();
    Input::Reset();
    EventSystem::Reset();
    Tweens::Reset();
    Screen::SetSize(1280, 720);
    Content::SetRoot(TESS_CONTENT_DIR);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

void BM_SceneFrames(benchmark::State& state, const SceneRun* run) {
    using Clock = std::chrono::steady_clock;
    const std::filesystem::path store =
        std::filesystem::temp_directory_path() / "tessaryn-bench" / "settings.db";
    std::vector<double> frames, loads;
    std::string failure;
    for (auto _ : state) {
        NewRun(store);
        auto renderer = UiRenderer::CreateSoftware(1280, 720);
        UiRenderer::SetCurrent(renderer.get());
        if (run->fromTheMap && !SceneManager::LoadSceneNow("LevelSelectionScene")) failure = "no map";
        if (run->fromTheMap) Application::StepFrames(2, DT);

        const auto loadStart = Clock::now();
        if (!SceneManager::LoadSceneNow(run->scene)) failure = "cannot load " + run->scene;
        loads.push_back(std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count());

        double spent = 0;
        for (int frame = 0; frame < run->frames && failure.empty(); ++frame) {
            for (const Step& step : run->steps)
                if (step.frame == frame && !step.act())
                    failure = "frame " + std::to_string(frame) + ": " + step.what;
            const auto start = Clock::now();
            Application::Step(DT);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            frames.push_back(ms);
            spent += ms;
        }
        Scene* active = SceneManager::ActiveScene();
        const std::string endedOn = active ? active->name() : "";
        if (failure.empty() && endedOn != run->endsOn)
            failure = "ended on " + endedOn + ", not " + run->endsOn;
        state.SetIterationTime(spent / 1000);
        UiRenderer::SetCurrent(nullptr);
        if (!failure.empty()) break;
    }
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    state.counters["p50_ms"] = Percentile(frames, 0.50);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["max_ms"] = Percentile(frames, 1.0);
    state.counters["load_ms"] = Percentile(loads, 0.50);
    state.SetLabel(run->scene + " -> " + run->endsOn);
}

// No credentials: a benchmark never talks to the cloud services. No console lines either.
const bool registered = [] {
    for (const char* name :
         {"TESSARYN_TTS_APP_ID", "TESSARYN_TTS_ACCESS_KEY", "TESSARYN_TTS_API_KEY", "TESSARYN_LLM_API_KEY",
          "TESSARYN_ASR_APP_KEY", "TESSARYN_ASR_ACCESS_KEY", "TESSARYN_ASR_API_KEY"})
        unsetenv(name);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("TESSARYN_DATA_DIR", (std::filesystem::temp_directory_path() / "tessaryn-bench").c_str(), 1);
    Log::SetConsoleEnabled(false);
    for (const SceneRun& run : Runs())
        benchmark::RegisterBenchmark(("BM_SceneFrames/" + run.scene).c_str(), BM_SceneFrames, &run)
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
