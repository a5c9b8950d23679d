#include "engine/ui/internal/DrawList.h"

#include <algorithm>

namespace engine {
namespace {
bool inside(const soft::PixelRect& r, const soft::PixelRect& outer) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w &&
           r.y + r.h <= outer.y + outer.h;
}
int64_t area(const soft::PixelRect& r) {
    return static_cast<int64_t>(r.w) * r.h;
}
} // namespace

void DrawList::Cull() {
    std::vector<soft::PixelRect> covers;
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        DrawStep& step = *it;
        step.skip = step.bounds.Empty() ||
                    std::any_of(covers.begin(), covers.end(),
                                [&](const soft::PixelRect& c) { return inside(step.bounds, c); });
        if (step.skip || step.covers.Empty()) continue;
        if (covers.size() < MAX_COVERS) {
            covers.push_back(step.covers);
            continue;
        }
        auto smallest = std::min_element(covers.begin(), covers.end(),
                                         [](const auto& a, const auto& b) { return area(a) < area(b); });
        if (area(*smallest) < area(step.covers)) *smallest = step.covers;
    }
}

} // namespace engine
