// The game's own time from the learner's second microphone press in level 3 (stop: recognise,
// then judge) to the frame that shows the verdict, over the shipped scene, with the recogniser
// and the LLM on loopback fakes over real TLS that answer at once. Frames are stepped back to
// back, each with a moment for the fakes' threads between them; the game's own time is the time
// spent inside those frames (its polling, TLS, gzip, JSON, the builder and the panel), and the
// rest of the wall time is the services' and the scheduler's. Aim: p95 of the game's own time at
// most 150 ms. Reports p50 and p95 of the game's own time ("own"), of that time less what the
// same number of idle frames of the waiting step cost ("work": what the answer itself takes) and
// of the wall time, with the frames stepped and the idle frame's cost. Headless, no drawing: the
// scene benchmark times the drawing of a frame. Read it as an upper bound: with a test program's
// extra CA (added through the HTTPS client's context callback) the client loads the system's
// trust store at each connect, some 25 ms of the LLM request; whether the game's own requests,
// which add no CA, pay it each time is not measured here.
#include "Core/GameManager.h"
#include "Level3/Level3SentenceBuilder.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Microphone.h"
#include "engine/core/Application.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/settings/PlayerPrefs.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "tests/fakes/FakeSpeechHost.h"
#include "tests/fakes/NetTestEnv.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float DT = 1.0f / 60;
constexpr const char* BUILDER = "Canvas/RecorderView/Builder";
constexpr const char* SAID = "她穿蓝色的衬衫和红色的短裙。她的头发又长又黑。";

bool Shown(const std::string& path) {
    GameObject* go = GameObject::FindByPath(path);
    return go && go->activeInHierarchy();
}
// Queues a tap in the middle of the element for the next frame; false when it is missing.
bool QueueTap(GameObject* go) {
    auto* rt = go ? go->GetComponent<RectTransform>() : nullptr;
    if (!rt) return false;
    auto c = rt->WorldCorners();
    const Vector2 middle{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    Input::QueueMouseButton(MouseButton::Left, true, middle);
    Input::QueueMouseButton(MouseButton::Left, false, middle);
    return true;
}
// Frames with a moment of real time between them until done() holds, for at most `limit`.
bool StepUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        Application::Step(DT);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
GameObject* FirstAnswer() {
    GameObject* content = GameObject::FindByPath("Canvas/Dialogue/Panel/Chat/Content");
    GameObject* last = nullptr;
    for (size_t i = 0; content && i < content->ChildCount(); ++i)
        if (content->GetChild(i)->activeSelf()) last = content->GetChild(i);
    GameObject* choices = last ? last->Find("Choices") : nullptr;
    return choices && choices->ChildCount() > 0 && choices->GetChild(0)->activeInHierarchy()
               ? choices->GetChild(0)
               : nullptr;
}

std::string ChatReply(const std::string& content) {
    Json reply = {{"choices", Json::array({{{"index", 0},
                                            {"message", {{"role", "assistant"}, {"content", content}}},
                                            {"finish_reason", "stop"}}})}};
    return reply.dump();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

// The map, level 3, Grandpa Xu's greeting and its answer: the builder waits in Voice mode.
std::string OpenTheStep() {
    if (!SceneManager::LoadSceneNow("LevelSelectionScene")) return "no map";
    Application::StepFrames(2, DT);
    if (!GameManager::Instance()) return "no game manager";
    GameManager::Instance()->GoToLevel(3);
    if (!StepUntil([] { return SceneManager::ActiveScene()->name() == "Level3Scene"; })) return "no level 3";
    Application::StepFrames(40, DT);
    if (!QueueTap(GameObject::FindByPath("Canvas/Street/People/XuYeye"))) return "no Grandpa Xu";
    if (!StepUntil([] { return FirstAnswer() != nullptr; })) return "no answer to pick";
    QueueTap(FirstAnswer());
    if (!StepUntil([] { return Shown("Canvas/RecorderView"); })) return "no recorder view";
    auto* builder = GameObject::FindByPath(BUILDER)->GetComponent<Level3SentenceBuilder>();
    if (builder->CurrentMode() != Level3SentenceBuilder::Mode::Voice) return "not in Voice mode";
    return "";
}

void BM_SecondPressToVerdict(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "tessaryn-bench-level3";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The microphone: SDL's disk driver reading a steady tone.
    {
        std::vector<int16_t> samples(16000 * 30, 8000);
        std::ofstream(dir / "mic.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()),
                   static_cast<std::streamsize>(samples.size() * 2));
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", (dir / "mic.raw").c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "speaker.raw").c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    setenv("TESSARYN_ASR_APP_KEY", "bench-asr-app", 1);
    setenv("TESSARYN_ASR_ACCESS_KEY", "bench-asr-access", 1);
    setenv("TESSARYN_LLM_API_KEY", "bench-llm", 1);

    fakes::FakeSpeechHost host; // speech answers 404 (refused at once); recognition is scripted
    host.Recognition().Script({fakes::AsrReply::Final(SAID)});
    fakes::FakeHttpsServer llm;
    // A failed verdict keeps the step, so every iteration starts from the same state.
    const std::string reply = ChatReply(R"({"passed": false, "feedback": "Again.\n再说一次。"})");
    llm.Handle([&reply](fakes::FakeHttpExchange& ex) {
        ex.Respond(200, reply, {{"Content-Type", "application/json"}});
    });
    fakes::NetTestEnv env({{fakes::FakeSpeechHost::HOST, host.Port()}, {"api.deepseek.com", llm.Port()}});

    PlayerPrefs::Open(dir / "settings.db");
    Content::SetRoot(TESS_CONTENT_DIR);
    Screen::SetSize(1280, 720);
    AudioSystem::Restart();
    std::string failure = OpenTheStep();
    auto* builder =
        failure.empty() ? GameObject::FindByPath(BUILDER)->GetComponent<Level3SentenceBuilder>() : nullptr;
    const std::string mic = std::string(BUILDER) + "/Mic";
    const std::string feedback = std::string(BUILDER) + "/Feedback";

    std::vector<double> own, wall, frameCounts, work;
    double idleFrame = 0; // the mean cost of a frame of the waiting step, from the iteration before
    for (auto _ : state) {
        if (!failure.empty()) break;
        // The first press and a tenth of a second of speech (the disk driver runs in real time).
        QueueTap(GameObject::FindByPath(mic));
        if (!StepUntil([&] { return builder->IsRecording(); })) {
            failure = "the microphone did not start";
            break;
        }
        const auto devices = Microphone::devices();
        StepUntil([&] { return !devices.empty() && Microphone::GetPosition(devices.front()) >= 1600; });

        // The second press: timed until the frame that shows the verdict.
        QueueTap(GameObject::FindByPath(mic));
        double inFrames = 0;
        int frames = 0;
        const auto pressed = Clock::now();
        while (!Shown(feedback)) {
            if (Clock::now() - pressed > std::chrono::seconds(10)) break;
            const auto start = Clock::now();
            Application::Step(DT);
            inFrames += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            ++frames;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        const double total = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
        if (!Shown(feedback)) {
            failure = "no verdict within 10 s";
            break;
        }
        own.push_back(inFrames);
        if (idleFrame > 0) work.push_back(inFrames - frames * idleFrame);
        wall.push_back(total);
        frameCounts.push_back(frames);
        state.SetIterationTime(inFrames / 1000);

        // The learner confirms; the builder goes idle on the same step.
        QueueTap(GameObject::FindByPath(feedback + "/Ok"));
        if (!StepUntil([&] { return !Shown(feedback) && !builder->IsRecording(); })) {
            failure = "the verdict did not close";
            break;
        }
        host.WaitRecognitionIdle(std::chrono::seconds(5));
        const auto idleStart = Clock::now();
        for (int i = 0; i < 60; ++i)
            Application::Step(DT);
        idleFrame = std::chrono::duration<double, std::milli>(Clock::now() - idleStart).count() / 60;
    }
    SceneManager::UnloadAll();
    Application::StepFrames(3, 0.0f);
    PlayerPrefs::Close();
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    state.counters["own_p50_ms"] = Percentile(own, 0.50);
    state.counters["own_p95_ms"] = Percentile(own, 0.95);
    state.counters["wall_p50_ms"] = Percentile(wall, 0.50);
    state.counters["wall_p95_ms"] = Percentile(wall, 0.95);
    state.counters["frames_p50"] = Percentile(frameCounts, 0.50);
    state.counters["idle_frame_ms"] = idleFrame;
    state.counters["work_p50_ms"] = Percentile(work, 0.50);
    state.counters["work_p95_ms"] = Percentile(work, 0.95);
    state.counters["llm_requests"] = llm.RequestCount();
}

const bool registered = [] {
    for (const char* name :
         {"TESSARYN_TTS_APP_ID", "TESSARYN_TTS_ACCESS_KEY", "TESSARYN_TTS_API_KEY", "TESSARYN_ASR_API_KEY"})
        unsetenv(name);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("TESSARYN_DATA_DIR", (std::filesystem::temp_directory_path() / "tessaryn-bench-level3").c_str(),
           1);
    Log::SetConsoleEnabled(false);
    benchmark::RegisterBenchmark("BM_SecondPressToVerdict", BM_SecondPressToVerdict)
        ->Iterations(40)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
