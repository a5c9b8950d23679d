// Toasts: the overlay made by the first Show, the motion of one toast on the stepped clock, the
// pool, a second service object, and that a toast never takes a tap meant for what lies beneath.
#include "Common/FloatingText.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "tests/support/GameSceneTest.h"

using namespace engine;

namespace {

class FloatingTextTest : public testsupport::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        SceneManager::CreateEmptyScene("Page");
        // An anchor whose pivot is at screen (740, 310): 100 right of and 50 below the middle.
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        anchorGo = GameObject::Create("Anchor", canvas);
        auto* rt = anchorGo->AddComponent<RectTransform>();
        rt->anchoredPosition = {100, -50};
        rt->sizeDelta = {160, 60};
        anchor = rt;
    }
    std::vector<FloatingTextItem*> Playing() const {
        std::vector<FloatingTextItem*> out;
        for (auto* item : FloatingText::Instance()->GetComponentsInChildren<FloatingTextItem>(true))
            if (item->IsPlaying()) out.push_back(item);
        return out;
    }
    GameObject* anchorGo = nullptr;
    RectTransform* anchor = nullptr;
};

TEST_F(FloatingTextTest, FirstShowMakesOneOverlayThatOutlivesSceneLoads) {
    EXPECT_EQ(FloatingText::Instance(), nullptr);
    FloatingText::Show("已收藏", anchor);
    FloatingText* service = FloatingText::Instance();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->gameObject().name(), "FloatingText");
    EXPECT_EQ(service->gameObject().scene(), SceneManager::PersistentScene());
    auto* canvas = service->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->sortingOrder, 100);
    EXPECT_EQ(service->ItemCount(), 8u) << "the pool is made in advance";
    EXPECT_EQ(service->PoolCount(), 7u);

    auto playing = Playing();
    ASSERT_EQ(playing.size(), 1u);
    Label* text = playing[0]->TextElement();
    EXPECT_EQ(text->text, "已收藏");
    EXPECT_EQ(text->color, (Color{1, 235.0f / 255, 4.0f / 255, 1})) << "the default yellow";
    EXPECT_EQ(text->fontSize, 28);

    // A toast in flight keeps rising on the overlay when the page changes.
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Next", "objects": []})"));
    Frames(3, 0.1f);
    EXPECT_EQ(FloatingText::Instance(), service);
    EXPECT_EQ(Playing().size(), 1u);
}

TEST_F(FloatingTextTest, AToastRisesAndFadesLinearlyOverItsLifetime) {
    FloatingText::Show("Sound Off", anchor, Color::Black(), 28);
    FloatingTextItem* item = Playing().at(0);
    // 30 units above the anchor's point, in the overlay's space (origin at the screen's middle).
    EXPECT_EQ(item->StartPosition(), (Vector2{100, -20}));
    EXPECT_EQ(item->Element()->localScale.x, 0) << "pops up from nothing";

    struct Sample {
        int frames; // of 0.1 s since the previous sample
        float rise;
        float alpha;
    };
    const Sample samples[] = {{3, 15, 0.75f}, {3, 30, 0.5f}, {3, 45, 0.25f}};
    for (const Sample& s : samples) {
        Frames(s.frames, 0.1f);
        SCOPED_TRACE(s.rise);
        EXPECT_NEAR(item->Element()->anchoredPosition.x, 100, 1e-3);
        EXPECT_NEAR(item->Element()->anchoredPosition.y, -20 + s.rise, 1e-3);
        EXPECT_NEAR(item->TextElement()->color.a, s.alpha, 1e-4);
        EXPECT_EQ(item->TextElement()->color.r, 0) << "only the alpha fades";
        EXPECT_FLOAT_EQ(item->Element()->localScale.x, 1) << "the pop-up lasts 0.15 s";
    }
    Frames(3, 0.1f); // 1.2 s: done, back in the pool
    EXPECT_FALSE(item->IsPlaying());
    EXPECT_FALSE(item->gameObject().activeSelf());
    EXPECT_EQ(FloatingText::Instance()->PoolCount(), 8u);
}

TEST_F(FloatingTextTest, TheNinthToastMakesANewItemThatJoinsThePool) {
    for (int i = 0; i < 9; ++i)
        FloatingText::Show("toast " + std::to_string(i), anchor);
    FloatingText* service = FloatingText::Instance();
    EXPECT_EQ(Playing().size(), 9u);
    EXPECT_EQ(service->ItemCount(), 9u);
    EXPECT_EQ(service->PoolCount(), 0u);
    Frames(13, 0.1f);
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(service->PoolCount(), 9u);
    // The pool is first in, first out: the next toast takes the longest idle item, not a new one.
    FloatingText::Show("again", anchor);
    EXPECT_EQ(service->ItemCount(), 9u);
}

TEST_F(FloatingTextTest, TwoToastsInOneFrameOverlapAtTheSamePlace) {
    FloatingText::Show("Locked", anchor);
    FloatingText::Show("Locked", anchor);
    auto playing = Playing();
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_NE(playing[0], playing[1]);
    Frames(4, 0.1f);
    EXPECT_EQ(playing[0]->Element()->anchoredPosition, playing[1]->Element()->anchoredPosition);
}

TEST_F(FloatingTextTest, ASecondServiceObjectRemovesItself) {
    FloatingText::Show("first", anchor);
    FloatingText* service = FloatingText::Instance();
    GameObject* second = GameObject::Create("AnotherOverlay");
    second->AddComponent<FloatingText>();
    EXPECT_FALSE(second->IsAlive());
    Frames(1);
    EXPECT_EQ(FloatingText::Instance(), service);
    FloatingText::Show("second", anchor);
    EXPECT_EQ(Playing().size(), 2u);
}

// A toast lies over the button it talks about; the button must still take the learner's taps,
// even when the toast's template carries a picture that would take taps on its own.
TEST_F(FloatingTextTest, ToastsNeverTakeTaps) {
    UseOwnContent();
    WriteContent("prefabs/Toast.json", R"({"name": "Toast", "rect": {"size": [400, 200]},
        "components": [{"type": "Image", "color": [1, 1, 1, 0.8]}, {"type": "FloatingTextItem"}],
        "children": [{"name": "Text", "rect": {"stretch": true}, "components": [{"type": "Label"}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Page", "objects": [
        {"name": "FloatingText", "components": [{"type": "FloatingText", "_prefab": "prefabs/Toast.json"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Button", "rect": {"pos": [100, -50], "size": [160, 60]},
             "components": [{"type": "Image"}, {"type": "Button"}]}]}]})"));
    GameObject* button = Find("Canvas/Button");
    int clicks = 0;
    button->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Frames(1);

    FloatingText::Show("Sound On", button->GetComponent<RectTransform>());
    FloatingText::Show("Sound On", button->GetComponent<RectTransform>());
    Frames(2, 0.1f);
    ASSERT_EQ(Playing().size(), 2u);
    EXPECT_NE(Playing()[0]->GetComponent<Image>(), nullptr) << "the custom template was used";
    // The toasts' pictures cover the button's middle, yet the hit test sees only the button.
    const Vector2 middle{740, 310};
    auto hits = EventSystem::RaycastAll(middle);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].gameObject, button);
    for (auto& hit : hits)
        EXPECT_EQ(hit.gameObject->GetComponentInParent<FloatingText>(), nullptr);
    Tap(middle);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FloatingTextTest, AnItemWithoutAServiceRemovesItselfWhenDone) {
    GameObject* canvas = Find("Canvas");
    GameObject* go = GameObject::Create("Loose", canvas);
    go->AddComponent<RectTransform>();
    go->AddComponent<Label>();
    auto* item = go->AddComponent<FloatingTextItem>();
    Ref<GameObject> loose = go;
    item->Show("alone", anchor, 0.5f, 20, Color::Black(), 20);
    Frames(4, 0.1f);
    EXPECT_TRUE(loose);
    Frames(2, 0.1f);
    EXPECT_FALSE(loose) << "destroyed at the end of its lifetime";
}

} // namespace
