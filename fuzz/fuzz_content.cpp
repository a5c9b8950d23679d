// Any text as a scene file read into dormant objects (with the shipped prefabs, assets and
// materials it may name), each root then copied as Instantiate copies; and the same text as an
// asset file. A read that gives up always says why.
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/internal/SceneReader.h"

#include <cstddef>
#include <cstdint>

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Fresh caches, so what one input read never changes what the next one does.
    AssetDatabase::ClearCache();
    Prefab::ClearCache();
    {
        ReadContext cx("fuzz scene", ReadContext::Mode::Collect);
        auto scene = SceneReader::ReadScene(text, "Fuzz", cx);
        if (!scene && !cx.HasProblems()) __builtin_trap();
        if (scene)
            for (auto& root : scene->roots)
                (void)CloneTree(*root);
    }
    ReadContext cx("fuzz asset", ReadContext::Mode::Collect);
    if (!AssetDatabase::LoadFromText("fuzz/input.json", text, cx) && !cx.HasProblems()) __builtin_trap();
    return 0;
}
