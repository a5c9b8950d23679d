/*
 * Both functions take the world corners of rectangles into one element's local space and keep the
 * lowest and highest y, so scale between elements is already in the numbers. MissingHeight sets
 * that extent against the viewport's height, RoomToGrow against the parent's edges.
 */
#include "Common/ChatFit.h"

#include "engine/ui/Graphic.h"

#include <algorithm>
#include <limits>

using namespace engine;

namespace ChatFit {
namespace {

// Starts inverted, so the first corner sets both ends and a span that got no corner shows as high
// < low.
struct Span {
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    void Add(const RectTransform& rt, const Affine2& toSpace) {
        for (const Vector3& corner : rt.WorldCorners()) {
            const float y = toSpace.Apply(corner.xy()).y;
            low = std::min(low, y);
            high = std::max(high, y);
        }
    }
};

} // namespace

float MissingHeight(const RectTransform& viewport, const RectTransform& content, const GameObject& from,
                    float gapAbove) {
    const Affine2 toView = viewport.LocalToWorld().Inverse();
    Span drawn;
    if (const RectTransform* own = RectTransform::Of(from)) drawn.Add(*own, toView);
    for (Graphic* part : from.GetComponentsInChildren<Graphic>())
        if (part->enabled()) drawn.Add(*part->rectTransform(), toView);
    Span foot;
    foot.Add(content, toView);
    if (drawn.high < drawn.low) return 0;
    // A top at 120, a gap of 10 and a foot at -300 need 430; a viewport 400 high lacks 30.
    const float needed = drawn.high + gapAbove - foot.low;
    return std::max(0.0f, needed - viewport.rect().height);
}

float RoomToGrow(const RectTransform& panel) {
    constexpr float NO_LIMIT = std::numeric_limits<float>::max();
    const GameObject* parent = panel.gameObject().parent();
    const RectTransform* parentRt = parent ? RectTransform::Of(*parent) : nullptr;
    if (!parentRt) return NO_LIMIT;
    Span own;
    own.Add(panel, parentRt->LocalToWorld().Inverse());
    const Rect room = parentRt->rect();
    const float above = std::max(0.0f, room.y + room.height - own.high);
    const float below = std::max(0.0f, own.low - room.y);
    // Growing by h in its own units adds h × scale in the parent's: above the pivot its share
    // (1 − pivot), below it pivot.
    const float height = panel.rect().height;
    const float scale = height > 0 ? (own.high - own.low) / height : 1;
    const float up = 1 - panel.pivot.y, down = panel.pivot.y;
    float limit = NO_LIMIT;
    // With 60 free above, 10 below and pivot 0.25, the limits are 80 and 40, so 40 wins; at scale
    // 2 that is 20 in the panel's units. A side with no share is skipped, which also avoids
    // dividing by zero.
    if (up > 0) limit = std::min(limit, above / up);
    if (down > 0) limit = std::min(limit, below / down);
    return limit == NO_LIMIT || scale <= 0 ? limit : limit / scale;
}

} // namespace ChatFit
