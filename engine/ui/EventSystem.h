#pragma once
// Hit testing and pointer dispatch.
//
// RaycastAll lists every element under a screen point, topmost first: root canvases from the
// highest sortingOrder down, and inside a canvas the element drawn last first. An element is
// listed when it is an active, enabled graphic with raycastTarget, inside its rectangle (and any
// RectMask2D above it), under no group with blocksRaycasts off, and its IsRaycastLocationValid
// agrees.
//
// Clicks: a press goes to the topmost listed element and from there up to the nearest object
// with a PointerClickHandler; the click fires on release when the release finds the same
// handler. A press over a drag handler (a scroll view) that moves DRAG_THRESHOLD pixels or more
// from where it began becomes a drag: the handler gets OnDrag from then on and the press clicks
// nothing. The dispatch runs after the per-frame callbacks of the frame, so a popup that closes
// on a press outside it (Input::TryGetPressPosition in Update) sees the press first.
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class Camera;
class Canvas;
class GameObject;
class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr; // the root canvas
    Vector2 screenPosition;
};

struct PointerEventData {
    int pointerId = -1;
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;
    float scrollDelta = 0;
    const Camera* pressEventCamera = nullptr;
    const Camera* enterEventCamera = nullptr;
    GameObject* pointerPress = nullptr;    // the object whose handler took the press
    GameObject* rawPointerPress = nullptr; // the topmost element under the press
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& data) = 0;
};
// Keyboard focus (input fields): told when it gains or loses the selection.
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

class EventSystem {
public:
    static constexpr float DRAG_THRESHOLD = 10; // screen pixels
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    // Runs this frame's pointer events through the hit test (the frame loop calls it).
    static void ProcessInput();
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* obj);
    static void Reset();
};

} // namespace engine
