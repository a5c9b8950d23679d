/*
 * Puts rising, fading text on screen through one service object made on demand. The static Show
 * finds or creates the service, which takes an idle item from its pool, or makes one, and starts
 * it; the item then animates itself in Update and hands itself back when its time is up. Pooled
 * items are inactive and a playing one is out of the pool, so a toast in play is not reused. Items
 * are made as children of the service, which is how they find both their canvas and the way back
 * to the pool.
 */
#include "Common/FloatingText.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Tween.h"

#include <cmath>

using namespace engine;

TESS_COMPONENT(FloatingTextItem);
TESS_COMPONENT(FloatingText);

// ---- one toast ----

void FloatingTextItem::Awake() {
    FindParts();
}

// Looks up only what is still unset, so Show can repeat it for an item whose Awake has not found
// its parts.
void FloatingTextItem::FindParts() {
    if (!text_) text_ = GetComponentInChildren<Label>(true);
    if (!rt_) rt_ = GetComponent<RectTransform>();
}

void FloatingTextItem::Show(const std::string& text, const RectTransform* anchor, float duration,
                            float floatDistance, Color color, float fontSize) {
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    FindParts();
    if (auto* label = text_.Get()) {
        label->SetText(text);
        label->color = color;
        label->fontSize = static_cast<int>(std::lround(fontSize));
    }
    duration_ = duration;
    floatDistance_ = floatDistance;
    elapsed_ = 0;
    playing_ = true;

    RectTransform* rt = rt_.Get();
    // The item is already marked as playing, so even without a RectTransform Update runs out its
    // time and returns it.
    if (!rt) return;
    // The anchor's pivot as a screen point: on a screen-overlay canvas world points are pixels.
    // Without an anchor the toast rises from the middle of the overlay.
    Canvas* canvas = GetComponentInParent<Canvas>();
    RectTransform* canvasRt = canvas ? canvas->gameObject().GetComponent<RectTransform>() : nullptr;
    Vector2 local;
    if (!anchor) {
        rt->anchoredPosition = {0, START_OFFSET};
    } else if (Vector2 screen = anchor->position().xy();
               canvasRt &&
               RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvasRt, screen, nullptr, local)) {
        rt->anchoredPosition = local + Vector2{0, START_OFFSET};
    } else {
        rt->SetPosition({screen.x, screen.y + START_OFFSET, 0});
    }
    // Read back after placing, so the rise starts from the right spot whichever branch placed it.
    startPosition_ = rt->anchoredPosition;

    // A reused item may still carry a tween from its last run, which would fight the new pop.
    Tweens::KillAll(rt);
    rt->localScale = {0, 0, 0};
    Tweens::ScaleIn(rt, POP_DURATION).SetEase(Ease::OutBack);
}

void FloatingTextItem::Update() {
    if (!playing_) return;
    elapsed_ += Time::deltaTime();
    // With a duration of 1.2 and a distance of 60, 0.6 seconds give t = 0.5: the text is 30 up at
    // alpha 0.5. A duration of 0 gives t = 1 without dividing by zero, and the toast ends in its
    // first update.
    float t = duration_ > 0 ? elapsed_ / duration_ : 1;
    if (t > 1) t = 1;
    if (auto* rt = rt_.Get()) rt->anchoredPosition = startPosition_ + Vector2{0, t * floatDistance_};
    if (auto* label = text_.Get()) label->color.a = 1 - t;
    if (elapsed_ < duration_) return;

    playing_ = false;
    if (auto* service = gameObject().GetComponentInParent<FloatingText>())
        service->ReturnToPool(this);
    else
        GameObject::Destroy(&gameObject());
}

// ---- the service ----

void FloatingText::Show(const std::string& text, const RectTransform* anchor) {
    Show(text, anchor, DEFAULT_COLOR, DEFAULT_FONT_SIZE);
}

void FloatingText::Show(const std::string& text, const RectTransform* anchor, Color color, float fontSize) {
    if (!instance_) {
        // Made at run time, its creation steps run at once (AddComponent calls Awake).
        GameObject::Create("FloatingText")->AddComponent<FloatingText>();
    }
    if (auto* service = instance_.Get()) service->ShowItem(text, anchor, color, fontSize);
}

void FloatingText::Awake() {
    // A second service gives way before it builds an overlay or pool, so the first keeps its
    // items.
    if (instance_ && instance_.Get() != this) {
        GameObject::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    gameObject().DontDestroyOnLoad();
    MakeOverlay();
    if (!_prefab) MakeBuiltInTemplate();
    // Fills the pool in advance; a _poolSize of 0 just leaves the items to be made on demand.
    for (int i = 0; i < _poolSize; ++i) {
        if (auto* item = MakeItem()) {
            item->gameObject().SetActive(false);
            pool_.emplace_back(item);
        }
    }
}

void FloatingText::MakeOverlay() {
    auto* canvas = gameObject().GetOrAddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = OVERLAY_SORT_ORDER;
    // Toasts are drawn over everything but must never swallow a tap meant for what lies beneath
    // (a node, a button): the whole overlay is transparent to hit tests, custom toasts included.
    auto* group = gameObject().GetOrAddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
}

void FloatingText::MakeBuiltInTemplate() {
    auto* go = GameObject::Create("FloatTextPrefab", &gameObject());
    go->SetActive(false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = {200, 40};
    auto* label = go->AddComponent<Label>();
    label->fontSize = static_cast<int>(DEFAULT_FONT_SIZE);
    label->alignment = TextAnchor::MiddleCenter;
    label->color = DEFAULT_COLOR;
    label->raycastTarget = false;
    label->wrap = false; // a message wider than the box stays on one line
    go->AddComponent<FloatingTextItem>();
    builtInTemplate_ = go;
}

FloatingTextItem* FloatingText::MakeItem() {
    const GameObject* original = _prefab ? _prefab->Root() : builtInTemplate_.Get();
    if (!original) return nullptr;
    GameObject* copy = Instantiate(*original, &gameObject());
    auto* item = copy->GetComponent<FloatingTextItem>();
    if (!item) {
        Log::Error("[FloatingText] the toast template has no FloatingTextItem");
        GameObject::Destroy(copy);
        return nullptr;
    }
    ++itemCount_;
    return item;
}

// With 8 items all playing, a ninth toast makes a ninth item, and the pool can later hold 9.
FloatingTextItem* FloatingText::TakeItem() {
    while (!pool_.empty()) {
        FloatingTextItem* item = pool_.front().Get();
        pool_.pop_front();
        if (item) return item; // skips items that something destroyed meanwhile
    }
    // All busy: one more, which joins the pool when it comes back.
    return MakeItem();
}

void FloatingText::ShowItem(const std::string& text, const RectTransform* anchor, Color color,
                            float fontSize) {
    if (auto* item = TakeItem()) item->Show(text, anchor, _duration, _floatDistance, color, fontSize);
}

// The item joins the back of the queue while TakeItem draws from the front, so the longest idle
// one is used next. Deactivating it hides it and stops its updates.
void FloatingText::ReturnToPool(FloatingTextItem* item) {
    if (!item) return;
    item->gameObject().SetActive(false);
    pool_.emplace_back(item);
}
