#pragma once
// Fixture for UI tests: a fresh engine (EngineTest: a 1280 × 720 screen, fresh input, tweens and
// pointer state, no renderer), a running empty scene, and helpers that build canvases and
// elements by code.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiRenderer.h"
#include "tests/support/EngineTest.h"

namespace uitest {

using namespace engine;

class UiTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::CreateEmptyScene("UiTestScene");
    }

    static GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0, float scale = 1) {
        GameObject* go = GameObject::Create(name);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        c->scaleFactor = scale;
        return go;
    }
    // An element with equal anchors at `anchor`, placed at pos with the given size.
    static GameObject* MakeElement(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                                   Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->GetOrAddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }
    static Image* MakeImage(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                            Color color = Color::White()) {
        auto* img = MakeElement(name, parent, pos, size)->AddComponent<Image>();
        img->color = color;
        return img;
    }
    // A press and release at p (screen pixels, y up) in the next frame.
    static void Tap(Vector2 p) {
        Input::QueueMouseButton(MouseButton::Left, true, p);
        Input::QueueMouseButton(MouseButton::Left, false, p);
        Frames(1);
    }
    static RectTransform* RT(GameObject* go) { return go->GetComponent<RectTransform>(); }
};

// One pixel of an RGBA32 frame read back from a renderer, y measured from the bottom.
struct Pixel {
    uint8_t r, g, b, a;
};
inline Pixel PixelAt(const std::vector<uint32_t>& px, int width, int height, int x, int yFromBottom) {
    uint32_t v = px[static_cast<size_t>(height - 1 - yFromBottom) * static_cast<size_t>(width) +
                    static_cast<size_t>(x)];
    const auto* b = reinterpret_cast<const uint8_t*>(&v);
    return {b[0], b[1], b[2], b[3]};
}

} // namespace uitest
