// How long one Save of 100 changed keys takes on a real store file (one transaction, full sync).
#include "engine/settings/PlayerPrefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void BM_SaveHundredChangedKeys(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "tessaryn-bench-XXXXXX").string();
    // mkdtemp swaps the six X's for a unique suffix inside the string itself, so afterwards
    // pattern holds the real directory name.
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const fs::path dir = pattern;
    engine::PlayerPrefs::Open(dir / "settings.db");

    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i)
        keys.push_back("player" + std::to_string(i) + "_tessaryn_progress");
    const std::string progress = R"([{"levelId":1,"unlocked":true,"completed":true},)"
                                 R"({"levelId":2,"unlocked":true,"completed":false}])";
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // Each value is built from round, so every key differs from what the previous pass saved.
        // The split by i % 3 gives 34 ints, 33 floats and 33 strings.
        for (int i = 0; i < 100; ++i) {
            if (i % 3 == 0)
                engine::PlayerPrefs::SetInt(keys[i], round);
            else if (i % 3 == 1)
                engine::PlayerPrefs::SetFloat(keys[i], static_cast<float>(round) * 0.25f);
            else
                engine::PlayerPrefs::SetString(keys[i], progress + std::to_string(round));
        }
        // The hundred setters ran with the clock stopped, so the timed part is Save alone.
        state.ResumeTiming();
        engine::PlayerPrefs::Save();
    }
    state.SetItemsProcessed(state.iterations() * 100);
    // The store is closed before its directory is deleted. The error_code overload keeps a failed
    // cleanup from throwing out of the benchmark.
    engine::PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_SaveHundredChangedKeys)->Unit(benchmark::kMicrosecond);

} // namespace
