// One headless frame of a scene with 2,000 active components (aim: under 0.2 ms).
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0;
    void Update() override { angle += engine::Time::deltaTime(); }
};

void BM_FrameWith2000Components(benchmark::State& state) {
    engine::Application::ResetForTests();
    engine::SceneManager::CreateEmptyScene("Bench");
    // 200 objects of 10 components, in a shallow tree like a UI canvas.
    for (int i = 0; i < 20; ++i) {
        auto* group = engine::GameObject::Create("Group" + std::to_string(i));
        for (int j = 0; j < 10; ++j) {
            auto* item = engine::GameObject::Create("Item" + std::to_string(j), group);
            for (int k = 0; k < 10; ++k)
                item->AddComponent<Spinner>();
        }
    }
    engine::Application::Step(1.0f / 60); // Start runs once
    for (auto _ : state)
        engine::Application::Step(1.0f / 60);
    engine::Application::ResetForTests();
}
BENCHMARK(BM_FrameWith2000Components)->Unit(benchmark::kMicrosecond);

} // namespace
