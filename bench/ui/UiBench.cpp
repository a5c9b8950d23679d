// Layout and software drawing of a full canvas, and a page of distinct Chinese characters drawn
// from their cached rasters. Aims: a 1280 × 720 canvas with 200 images and 100 labels under 4 ms
// a frame; the page of 400 characters under 1 ms once rasterised.
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRenderer.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// Both anchors sit on the same point, so nothing stretches with the parent: size is the element's
// whole size, and pos is an offset from the parent's (0, 0) corner.
GameObject* element(GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create("E", parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
}

std::shared_ptr<Sprite> checker(int n) {
    std::vector<uint32_t> px(static_cast<size_t>(n * n));
    // Integer division groups pixels into 8 × 8 squares, and the parity of the two square indices
    // picks the colour: (8, 0) gives 1 and the darker value, (8, 8) gives 2 and white.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            px[static_cast<size_t>(y * n + x)] = ((x / 8 + y / 8) % 2) ? 0xFF3366CCu : 0xFFFFFFFFu;
    return Sprite::FromPixels("checker", n, n, px);
}

// 400 distinct characters from the common CJK block.
std::string chinese(int start, int count) {
    std::u32string s;
    for (int i = 0; i < count; ++i)
        s += static_cast<char32_t>(0x4E00 + start + i * 7);
    std::string out;
    for (char32_t c : s) {
        // Three-byte UTF-8, right for U+0800 to U+FFFF, which covers every code made here: 0x4E00
        // becomes E4 B8 80.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

void BM_LayoutAndRenderFullCanvas(benchmark::State& state) {
    Application::ResetForTests();
    Screen::SetSize(1280, 720);
    SceneManager::CreateEmptyScene("Bench");
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto picture = checker(64);
    // A grid of cards in rows laid out by containers: 200 images, 100 labels.
    GameObject* column = element(canvas, {0, 0}, {1280, 720});
    auto* v = column->AddComponent<VerticalLayoutGroup>();
    v->spacing = 4;
    // Ten rows of 68 with nine gaps of 4 take 716 of the 720 height; ten cards of 124 with the
    // same gaps take 1276 of the 1280 width.
    for (int r = 0; r < 10; ++r) {
        GameObject* row = element(column, {0, 0}, {1280, 68});
        row->AddComponent<HorizontalLayoutGroup>()->spacing = 4;
        for (int c = 0; c < 10; ++c) {
            GameObject* card = element(row, {0, 0}, {124, 68});
            // The card's own background and the icon inside it make two images per card, hence 200
            // for 100 cards.
            card->AddComponent<Image>()->color = {0.9f, 0.9f, 1, 1};
            auto* icon = element(card, {4, 4}, {60, 60})->AddComponent<Image>();
            icon->sprite = picture;
            auto* label = element(card, {64, 4}, {60, 60})->AddComponent<Label>();
            // The number makes each label's text different, from 0 to 99; row 3, column 7 shows
            // 37.
            label->text = "词" + std::to_string(r * 10 + c);
            label->fontSize = 20;
            label->color = Color::Black();
        }
    }
    auto renderer = UiRenderer::CreateSoftware(1280, 720);
    // Drawing-only mode never lays out inside the loop, so it depends on this pass for its
    // positions.
    Canvas::ForceUpdateCanvases();
    renderer->RenderFrame();                           // rasterise and upload once
    const int mode = static_cast<int>(state.range(0)); // 0 layout and drawing, 1 layout only, 2 drawing only
    for (auto _ : state) {
        if (mode != 2) Canvas::ForceUpdateCanvases();
        if (mode != 1) renderer->RenderFrame();
    }
    state.counters["draws"] = renderer->stats().draws;
    // The renderer goes before the application state it was drawing from is reset.
    renderer.reset();
    Application::ResetForTests();
}
BENCHMARK(BM_LayoutAndRenderFullCanvas)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ChinesePageFromCache(benchmark::State& state) {
    Application::ResetForTests();
    Screen::SetSize(1280, 720);
    SceneManager::CreateEmptyScene("Bench");
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    const int lines = static_cast<int>(state.range(0)); // 20 lines of 20: 400 characters; 0: the clear alone
    for (int line = 0; line < lines; ++line) {
        auto* label = element(canvas, {20, 700.0f - 34 * static_cast<float>(line + 1)}, {1240, 32})
                          ->AddComponent<Label>();
        label->text = chinese(line * 20, 20);
        label->fontSize = 28;
        label->color = Color::Black();
    }
    auto renderer = UiRenderer::CreateSoftware(1280, 720);
    renderer->RenderFrame(); // the only rasterisation
    for (auto _ : state)
        renderer->RenderFrame();
    // Read after the loop, so it describes the last timed frame and shows whether drawing still
    // uploaded anything once the first frame had been rendered.
    state.counters["uploads_in_last_frame"] = renderer->stats().uploads;
    renderer.reset();
    Application::ResetForTests();
}
BENCHMARK(BM_ChinesePageFromCache)->Arg(20)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
