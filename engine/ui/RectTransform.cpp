/*
 * Turns anchors, pivot, offset, size, rotation and scale into a world matrix and a local
 * rectangle, and works backwards from a wanted position or size to the fields. No frame is cached:
 * WorldFrame asks FrameOf for the parent's frame and FrameOf calls WorldFrame on the next
 * RectTransform above, until a root canvas or a scene root ends the walk. ComputeFrame holds the
 * arithmetic of one level; rect, localPosition and the setters repeat parts of it, so a change to
 * the layout formula has to reach them too. Scene files fill the same fields through readRectKey.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/internal/SceneReader.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cassert>

namespace engine {
TESS_COMPONENT(RectTransform);

namespace {
Vector2 mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

// The terse "rect" key of scene objects.
void readRectKey(const Json& j, GameObject& obj, ReadContext& cx) {
    ReadContext rcx = cx.Child(cx.where() + ": rect");
    if (!j.is_object()) {
        rcx.Problem("\"rect\" must be an object");
        return;
    }
    // An object's "rect" key is enough to give it a RectTransform; fields the key does not mention
    // keep their values.
    auto* rt = obj.GetOrAddComponent<RectTransform>();
    const auto& fields = FieldsOf<RectTransform>();
    // Only this function names fields, and only fields RectTransform declares.
    auto field = [&](const char* name) -> const FieldInfo& {
        for (auto& f : fields)
            if (f.name == name) return f;
        assert(!"readRectKey names a field that RectTransform does not declare");
        return fields.front();
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        ReadContext kcx = rcx.Child(rcx.where() + "." + key);
        if (key == "anchor") {
            // One value feeds both anchors, so their span is zero and the element's size is
            // sizeDelta alone.
            field("anchorMin").read(v, rt, kcx);
            field("anchorMax").read(v, rt, kcx);
        } else if (key == "stretch") {
            // false is valid input and changes nothing; it does not undo a stretch.
            if (!v.is_boolean())
                kcx.Problem("expected true or false");
            else if (v.get<bool>())
                rt->Stretch();
        } else if (key == "pos") {
            field("anchoredPosition").read(v, rt, kcx);
        } else if (key == "size") {
            field("sizeDelta").read(v, rt, kcx);
        } else if (key == "rotation") {
            field("localRotation").read(v, rt, kcx);
        } else if (key == "scale") {
            // A single number scales x and y alike and sets z to 1: 2 gives {2, 2, 1}.
            if (v.is_number()) {
                float s = v.get<float>();
                rt->localScale = {s, s, 1};
            } else {
                field("localScale").read(v, rt, kcx);
            }
        } else if (std::any_of(fields.begin(), fields.end(),
                               [&](const FieldInfo& f) { return f.name == key; })) {
            field(key.c_str()).read(v, rt, kcx);
        } else {
            rcx.Problem("unknown rect key '" + key + "'");
        }
    }
}

// The constant exists for its initialiser, which registers the key during static initialisation.
[[maybe_unused]] const bool RECT_KEY_REGISTERED = [] {
    SceneReader::RegisterObjectKey("rect", readRectKey);
    return true;
}();

RectTransform::Frame rootFrame(const GameObject& obj) {
    if (auto* canvas = obj.GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
        return canvas->RootFrame();
    return {};
}
} // namespace

RectTransform* RectTransform::Of(const GameObject& obj) {
    return obj.GetComponent<RectTransform>();
}

// Example: a parent rect {-400, -300, 800, 600} and an element with both anchors and the pivot at
// (0.5, 1), position (0, -20) and sizeDelta (300, 80). The span is 0, so the size is 300 × 80; the
// anchor reference is (0, 300) and the pivot lands at (0, 280), 20 below the parent's top edge.
// The resulting rect is {-150, -80, 300, 80}.
RectTransform::Frame RectTransform::ComputeFrame(const Frame& parent) const {
    // A root canvas supplies its own frame, so the anchors, offsets and scale on that object have
    // no effect here.
    if (auto* canvas = gameObject().GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
        return canvas->RootFrame();
    Vector2 parentSize = parent.rect.size();
    Vector2 span = anchorMax - anchorMin;
    Vector2 size = mul(parentSize, span) + sizeDelta;
    Vector2 anchorRef = parent.rect.min() + mul(parentSize, anchorMin + mul(span, pivot));
    Vector2 local = anchorRef + anchoredPosition;
    Frame f;
    // Scale applies first, then rotation, then the move, which makes both act about the pivot at
    // the local origin. The rect below stays unscaled because the matrix already carries the
    // scale.
    f.world = parent.world * Affine2::Translate(local) * Affine2::Rotate(localRotation) *
              Affine2::Scale({localScale.x, localScale.y});
    f.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return f;
}

// An object without a RectTransform passes on the frame of its nearest ancestor that yields one,
// so plain grouping objects do not disturb the layout of what lies below them.
RectTransform::Frame RectTransform::FrameOf(const GameObject& obj) {
    if (auto* rt = Of(obj)) return rt->WorldFrame();
    if (auto* canvas = obj.GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
        return canvas->RootFrame();
    return obj.parent() ? FrameOf(*obj.parent()) : rootFrame(obj);
}

RectTransform::Frame RectTransform::WorldFrame() const {
    const GameObject* parent = gameObject().parent();
    Frame parentFrame = parent ? FrameOf(*parent) : Frame{};
    return ComputeFrame(parentFrame);
}

Rect RectTransform::ParentRect() const {
    const GameObject* parent = gameObject().parent();
    return parent ? FrameOf(*parent).rect : Rect{};
}

Rect RectTransform::rect() const {
    if (auto* canvas = gameObject().GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
        return canvas->RootFrame().rect;
    Vector2 parentSize = ParentRect().size();
    Vector2 size = mul(parentSize, anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector3 RectTransform::localPosition() const {
    Rect pr = ParentRect();
    Vector2 anchorRef = pr.min() + mul(pr.size(), anchorMin + mul(anchorMax - anchorMin, pivot));
    return Vector3(anchorRef + anchoredPosition);
}

// Solves localPosition for anchoredPosition: anchors, pivot and size stay as they are and only the
// offset changes.
void RectTransform::SetLocalPosition(Vector3 p) {
    Rect pr = ParentRect();
    Vector2 anchorRef = pr.min() + mul(pr.size(), anchorMin + mul(anchorMax - anchorMin, pivot));
    anchoredPosition = p.xy() - anchorRef;
}

Affine2 RectTransform::LocalMatrix() const {
    return Affine2::Translate(localPosition().xy()) * Affine2::Rotate(localRotation) *
           Affine2::Scale({localScale.x, localScale.y});
}

Affine2 RectTransform::LocalToWorld() const {
    return WorldFrame().world;
}

Vector3 RectTransform::position() const {
    return Vector3(LocalToWorld().Apply({0, 0}));
}

// The parent's inverse matrix brings the world point into the space that SetLocalPosition expects.
void RectTransform::SetPosition(Vector3 world) {
    const GameObject* parent = gameObject().parent();
    Affine2 parentWorld = parent ? FrameOf(*parent).world : Affine2{};
    SetLocalPosition(Vector3(parentWorld.Inverse().Apply(world.xy())));
}

Vector3 RectTransform::TransformPoint(Vector3 local) const {
    return Vector3(LocalToWorld().Apply(local.xy()));
}
Vector3 RectTransform::InverseTransformPoint(Vector3 world) const {
    return Vector3(LocalToWorld().Inverse().Apply(world.xy()));
}

// The root of the squared sums keeps rotation out of the result: a scale of 2 turned by 90 degrees
// has a = 0 and b of magnitude 2, which still gives 2. z is the local value alone, as the matrix
// is two-dimensional.
Vector3 RectTransform::lossyScale() const {
    Affine2 m = LocalToWorld();
    return {std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d), localScale.z};
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    Frame f = WorldFrame();
    Rect r = f.rect;
    return {Vector3(f.world.Apply({r.x, r.y})), Vector3(f.world.Apply({r.x, r.y + r.height})),
            Vector3(f.world.Apply({r.x + r.width, r.y + r.height})),
            Vector3(f.world.Apply({r.x + r.width, r.y}))};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    auto c = WorldCorners();
    for (int i = 0; i < 4; ++i)
        out[i] = c[static_cast<size_t>(i)];
}

// The part of the size that comes from the anchors is taken off first: with a parent 400 wide,
// anchors from 0.25 to 0.75 and a wanted width of 300, sizeDelta.x becomes 300 - 200 = 100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize = ParentRect().size();
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::SetParent(GameObject* newParent, bool worldPositionStays) {
    // Both values have to be read before the move, since afterwards they would be computed through
    // the new parent.
    Vector3 worldPos = position();
    Vector3 worldScale = lossyScale();
    gameObject().SetParent(newParent);
    if (!worldPositionStays) return;
    Affine2 parentWorld = newParent ? FrameOf(*newParent).world : Affine2{};
    float psx = std::sqrt(parentWorld.a * parentWorld.a + parentWorld.b * parentWorld.b);
    float psy = std::sqrt(parentWorld.c * parentWorld.c + parentWorld.d * parentWorld.d);
    // World scale is divided by the parent's: 2 under a parent scaled by 4 becomes 0.5. A parent
    // scale near zero leaves localScale alone instead of dividing by it.
    if (psx > 1e-6f) localScale.x = worldScale.x / psx;
    if (psy > 1e-6f) localScale.y = worldScale.y / psy;
    SetPosition(worldPos);
}

int RectTransform::GetSiblingIndex() const {
    return gameObject().SiblingIndex();
}
void RectTransform::SetSiblingIndex(int index) {
    gameObject().SetSiblingIndex(index);
}
void RectTransform::SetAsFirstSibling() {
    gameObject().SetAsFirstSibling();
}
void RectTransform::SetAsLastSibling() {
    gameObject().SetAsLastSibling();
}

} // namespace engine
