// Reads of wide inputs at 1x, 4x and 16x: a chat reply into DeepSeekResponse (choices), a scene
// (sibling objects with components and references), an asset (a vocabulary's entries) and the
// rich-text scan of a label (text full of '<' with no '>'). A linear read costs about 4 and 16
// times its 1x time; the largest chat reply is near the HTTP client's 8 MiB cap, the largest
// scene near the reader's object cap.
#include "Scripts/Common/DeepSeekRecords.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/internal/RichText.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

std::string Join(int64_t n, const std::function<std::string(int64_t)>& part) {
    std::string text;
    for (int64_t i = 0; i < n; ++i)
        text += (i ? "," : "") + part(i);
    return text;
}

void Report(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["input_KB"] = static_cast<double>(bytes) / 1024;
}

// 6,000 choices at 1x: 510 KB; 96,000 at 16x: 8.2 MB.
void BM_ChatReplyChoices(benchmark::State& state) {
    const std::string reply =
        R"({"id":"chatcmpl-1","object":"chat.completion","created":1735689600,"model":"deepseek-chat","choices":[)" +
        Join(6000 * state.range(0),
             [](int64_t i) {
                 return R"({"index":)" + std::to_string(i) +
                        R"(,"message":{"role":"assistant","content":"很好"},"finish_reason":"stop"})";
             }) +
        R"(],"usage":{"prompt_tokens":12,"completion_tokens":7,"total_tokens":19}})";
    for (auto _ : state) {
        DeepSeekResponse r = engine::JsonUtility::FromJson<DeepSeekResponse>(reply);
        benchmark::DoNotOptimize(r.choices.data());
    }
    Report(state, reply.size());
}
BENCHMARK(BM_ChatReplyChoices)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// 600 labelled objects under one canvas at 1x, each named by a reference of the last object.
void BM_SceneSiblings(benchmark::State& state) {
    const int64_t n = 600 * state.range(0);
    const std::string scene =
        R"({"name":"Wide","objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[)" +
        Join(
            n,
            [](int64_t i) {
                const std::string k = std::to_string(i);
                return R"({"name":"Item)" + k + R"(","id":"i)" + k +
                       R"(","rect":{"anchor":[0.5,0.5],"size":[120,40]},"components":[{"type":"Label","text":"词)" +
                       k + R"("},{"type":"Button","targetGraphic":"#i)" + k + R"("}]})";
            }) +
        "]}]}";
    engine::Log::SetConsoleEnabled(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::SceneManager::LoadSceneFromJson(scene));
        state.PauseTiming();
        engine::SceneManager::UnloadAll();
        state.ResumeTiming();
    }
    Report(state, scene.size());
}
BENCHMARK(BM_SceneSiblings)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// A vocabulary of 1,000 entries at 1x (420 KB).
void BM_AssetVocabulary(benchmark::State& state) {
    const std::string asset =
        R"({"type":"VocabularySO","entries":[)" +
        Join(1000 * state.range(0),
             [](int64_t i) {
                 return R"({"word":"穿)" + std::to_string(i) +
                        R"(","pinyins":[{"text":"chuān"}],"posEntries":[{"word":"穿","wordPinyin":"chuān",)"
                        R"("partOfSpeech":"verb","sentencePinyin":"tā chuān hóng qún zi.",)"
                        R"("sentenceCn":"她穿红裙子。","sentenceEn":"She wears a red skirt."}]})";
             }) +
        "]}";
    for (auto _ : state) {
        engine::AssetDatabase::ClearCache();
        engine::ReadContext cx("bench", engine::ReadContext::Mode::Quiet);
        benchmark::DoNotOptimize(engine::AssetDatabase::LoadFromText("bench/Vocabulary.json", asset, cx));
    }
    engine::AssetDatabase::ClearCache();
    Report(state, asset.size());
}
BENCHMARK(BM_AssetVocabulary)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// 256 KB of text at 1x: words with a '<' each and no '>' anywhere.
void BM_RichTextOpenTags(benchmark::State& state) {
    std::string text;
    while (text.size() < static_cast<size_t>(256 * 1024 * state.range(0)))
        text += "她 <穿 红色 ";
    for (auto _ : state) {
        auto runs = engine::ParseRichText(text, engine::Color::White(), false);
        benchmark::DoNotOptimize(runs.data());
    }
    Report(state, text.size());
}
BENCHMARK(BM_RichTextOpenTags)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
