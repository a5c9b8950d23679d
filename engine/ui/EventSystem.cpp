#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/TestReset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/internal/UiWalk.h"

#include <algorithm>
#include <map>

namespace engine {
namespace {

struct PointerState {
    Ref<GameObject> press, raw, down, drag;
    Vector2 pressPosition, last;
    const Camera* camera = nullptr;
    bool dragging = false; // moved past the threshold over a drag handler
};
std::map<int, PointerState>& pointers() {
    static std::map<int, PointerState> p;
    return p;
}
Ref<GameObject>& selected() {
    static Ref<GameObject> s;
    return s;
}

// The nearest object from `from` upwards with an enabled component of handler type H.
template <class H> GameObject* findUp(GameObject* from, H** handler = nullptr) {
    for (GameObject* go = from; go; go = go->parent()) {
        // A dead object ends the search instead of being skipped, so nothing above it is
        // considered.
        if (!go->IsAlive()) return nullptr;
        for (auto& c : go->Components()) {
            if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<H*>(c.get())) {
                if (handler) *handler = h;
                return go;
            }
        }
    }
    return nullptr;
}
template <class H> H* handlerOn(GameObject* go) {
    H* h = nullptr;
    // The handler is looked up again at call time: if none on go itself is still enabled the
    // result is null, even when an ancestor has one.
    if (go && findUp<H>(go, &h) == go) return h;
    return nullptr;
}

PointerEventData makeData(int id, Vector2 pos, const PointerState& s) {
    PointerEventData d;
    d.pointerId = id;
    d.position = pos;
    d.pressPosition = s.pressPosition;
    d.delta = pos - s.last;
    d.pressEventCamera = s.camera;
    d.enterEventCamera = s.camera;
    d.pointerPress = s.press.Get();
    d.rawPointerPress = s.raw.Get();
    return d;
}

void onDown(int id, Vector2 pos) {
    auto hits = EventSystem::RaycastAll(pos);
    PointerState s;
    s.pressPosition = s.last = pos;
    if (!hits.empty()) {
        s.raw.Reset(hits[0].gameObject);
        s.camera = hits[0].canvas ? hits[0].canvas->EventCamera() : nullptr;
    }
    s.press.Reset(findUp<PointerClickHandler>(s.raw.Get()));
    s.down.Reset(findUp<PointerDownHandler>(s.raw.Get()));
    s.drag.Reset(findUp<DragHandler>(s.raw.Get()));
    // Stored even when nothing was hit, replacing any earlier record of this id. The calls below
    // use the local copy, so a handler may change the map.
    pointers()[id] = s;
    // A press that finds no SelectHandler passes null and so clears the selection; either way
    // focus changes before OnPointerDown.
    EventSystem::SetSelectedGameObject(findUp<SelectHandler>(s.raw.Get()));
    if (auto* h = handlerOn<PointerDownHandler>(s.down.Get())) h->OnPointerDown(makeData(id, pos, s));
}

void onMove(int id, Vector2 pos) {
    auto it = pointers().find(id);
    if (it == pointers().end()) return;
    PointerState& s = it->second;
    DragHandler* h = handlerOn<DragHandler>(s.drag.Get());
    if (!h) return;
    if (!s.dragging) {
        // A wobble of the finger is still a tap; past the threshold the press becomes a drag and
        // no longer clicks what it began on (scrolling a list never presses one of its buttons).
        if ((pos - s.pressPosition).Length() < EventSystem::DRAG_THRESHOLD) return;
        s.dragging = true;
        // Clearing press is what cancels the click, because onUp requires its target to equal it.
        s.press.Reset();
    }
    h->OnDrag(makeData(id, pos, s)); // the first drag carries the whole way from the press
    // last advances only after a delivered drag. From a press at x = 100, a move to 106 returns
    // early at 6 pixels, and a move to 112 then reports a delta of 12.
    s.last = pos;
}

void onUp(int id, Vector2 pos) {
    auto it = pointers().find(id);
    if (it == pointers().end()) return;
    PointerState s = it->second;
    // Copied and erased before any handler runs, so a handler that alters the map cannot
    // invalidate the data used here.
    pointers().erase(it);
    PointerEventData data = makeData(id, pos, s);
    if (auto* h = handlerOn<PointerUpHandler>(s.down.Get())) h->OnPointerUp(data);
    // Tested after OnPointerUp, so changes made there count. Press and release may hit different
    // elements and still click, as long as both lead up to the same handler, such as a button's
    // label and its background.
    auto hits = EventSystem::RaycastAll(pos);
    GameObject* raw = hits.empty() ? nullptr : hits[0].gameObject;
    GameObject* target = findUp<PointerClickHandler>(raw);
    if (target && target == s.press.Get())
        if (auto* h = handlerOn<PointerClickHandler>(target)) h->OnPointerClick(data);
}

void onScroll(Vector2 pos, float lines) {
    auto hits = EventSystem::RaycastAll(pos);
    ScrollHandler* h = nullptr;
    // Only the topmost element and its ancestors are asked; a scroll does not pass through to what
    // lies behind.
    if (hits.empty() || !findUp<ScrollHandler>(hits[0].gameObject, &h)) return;
    PointerEventData d;
    d.position = pos;
    d.scrollDelta = lines;
    h->OnScroll(d);
}
} // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<RaycastResult> out;
    auto layers = UiLayers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        Canvas* canvas = it->root;
        const Camera* cam = canvas->EventCamera();
        Vector2 world = cam ? cam->ScreenToWorldPoint(screen).xy() : screen;
        std::vector<RaycastResult> hits;
        WalkLayer(*it, [&](const UiNode& n) {
            if (!n.blocksRaycasts) return true;
            if (n.clipped && !n.clip.Contains(screen)) return true;
            for (auto* g : n.object->GetComponents<Graphic>()) {
                if (!g->enabled() || !g->raycastTarget) continue;
                if (std::fabs(n.frame.world.Determinant()) < 1e-12f) continue;
                Vector2 local = n.frame.world.Inverse().Apply(world);
                if (!n.frame.rect.Contains(local)) continue;
                if (!g->IsRaycastLocationValid(screen, cam)) continue;
                hits.push_back({n.object, g, canvas, screen});
                break;
            }
            return true;
        });
        out.insert(out.end(), hits.rbegin(), hits.rend());
        // A modal panel's backdrop covers the screen: nothing beneath it is under the pointer.
        if (it->backdrop && !hits.empty() && hits.front().gameObject == it->backdrop) break;
    }
    return out;
}

void EventSystem::ProcessInput() {
    for (const PointerEvent& e : Input::PointerEvents()) {
        // Clicks come from the left mouse button and the primary touch.
        if (e.kind == PointerEvent::Kind::Scroll) {
            onScroll(e.position, e.scroll);
            continue;
        }
        if (e.pointerId != -1 && e.pointerId != 0) continue;
        switch (e.kind) {
        case PointerEvent::Kind::Down:
            onDown(e.pointerId, e.position);
            break;
        case PointerEvent::Kind::Move:
            onMove(e.pointerId, e.position);
            break;
        case PointerEvent::Kind::Up:
            onUp(e.pointerId, e.position);
            break;
        default:
            break;
        }
    }
}

GameObject* EventSystem::currentSelectedGameObject() {
    return selected().Get();
}

void EventSystem::SetSelectedGameObject(GameObject* obj) {
    GameObject* old = selected().Get();
    if (old == obj) return;
    // The new selection is in place before either callback, so a handler that asks sees the new
    // object, and one that selects it again returns at once instead of recursing.
    selected().Reset(obj);
    if (auto* h = handlerOn<SelectHandler>(old)) h->OnDeselect();
    if (auto* h = handlerOn<SelectHandler>(obj)) h->OnSelect();
}

void EventSystem::Reset() {
    pointers().clear();
    // The selection is dropped without an OnDeselect call.
    selected().Reset();
}

namespace {
[[maybe_unused]] const bool RESET = TestReset::Register("ui.event-system", &EventSystem::Reset);
}

} // namespace engine
