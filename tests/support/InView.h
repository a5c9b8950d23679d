#pragma once
// Whether what a learner must read is wholly on show: every drawn part of an element inside a
// clipping view and the screen, or clear of a button's room; and, while a dialogue offers answers,
// the line they answer (speaker's picture and name, pinyin row, text) together with the answer
// buttons inside the chat's viewport. Geometry in screen pixels (every scene canvas is an
// overlay). For tests that link the game (tessaryn_game).
#include "Common/DialoguePanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "tests/support/LevelPlay.h"
#include "tests/support/ScreenRect.h"

#include <gtest/gtest.h>
#include <string>

namespace testsupport {

// The element's own rectangle and that of each active descendant that draws lie inside `view`
// and the screen, to within `slack` pixels.
inline testing::AssertionResult DrawnWhollyInside(const engine::GameObject& element, engine::Rect view,
                                                  float slack = 0.5f) {
    using namespace engine;
    const Rect visible = Intersection(
        view, Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    if (!element.activeInHierarchy()) return testing::AssertionFailure() << element.name() << " is not shown";
    std::vector<const GameObject*> parts{&element};
    for (Graphic* g : element.GetComponentsInChildren<Graphic>())
        if (g->enabled()) parts.push_back(&g->gameObject());
    for (const GameObject* part : parts) {
        const RectTransform* rt = RectTransform::Of(*part);
        if (!rt) continue;
        if (auto inside = WhollyInside(ScreenRectOf(*rt), visible, slack); !inside)
            return testing::AssertionFailure() << part->name() << " of " << element.name() << ": "
                                               << inside.message() << " (the view on show)";
    }
    return testing::AssertionSuccess();
}

// Every graphic drawn by the element or its active descendants keeps at least `margin` pixels away
// from `keepOut`: a panel that leaves a button's room (or a bar's) so the button never reads as
// stuck on the panel's corner.
inline testing::AssertionResult DrawnClearOf(const engine::GameObject& element, engine::Rect keepOut,
                                             float margin) {
    using namespace engine;
    if (!element.activeInHierarchy()) return testing::AssertionFailure() << element.name() << " is not shown";
    const Rect kept{keepOut.x - margin, keepOut.y - margin, keepOut.width + 2 * margin,
                    keepOut.height + 2 * margin};
    for (Graphic* g : element.GetComponentsInChildren<Graphic>()) {
        const RectTransform* rt = g->enabled() ? RectTransform::Of(g->gameObject()) : nullptr;
        if (!rt) continue;
        const Rect drawn = ScreenRectOf(*rt), shared = Intersection(drawn, kept);
        if (shared.width > 0 && shared.height > 0)
            return testing::AssertionFailure()
                   << g->gameObject().name() << " of " << element.name() << " " << Describe(drawn)
                   << " comes within " << margin << " px of " << Describe(keepOut);
    }
    return testing::AssertionSuccess();
}

// The rectangle a scroll view shows its content in.
inline engine::Rect ViewportOf(const engine::ScrollRect& scroll) {
    const engine::RectTransform* view =
        scroll.viewport ? scroll.viewport.Get() : engine::RectTransform::Of(scroll.gameObject());
    return ScreenRectOf(*view);
}

// While the dialogue's current line offers answers: that line's answer buttons and the line shown
// before it (the one they answer), each wholly inside the chat's viewport.
inline testing::AssertionResult AnsweredLineInView(DialoguePanel* dialogue) {
    using namespace engine;
    DialogueLineView* current = dialogue ? dialogue->CurrentLineView() : nullptr;
    if (!current) return testing::AssertionFailure() << "no line on show";
    auto answers = AnswerButtons(dialogue);
    if (answers.empty()) return testing::AssertionFailure() << "the line on show offers no answers";
    GameObject* content = current->gameObject().parent();
    auto* scroll = content ? content->GetComponentInParent<ScrollRect>() : nullptr;
    if (!scroll) return testing::AssertionFailure() << "the chat has no scroll view";
    const Rect view = ViewportOf(*scroll);
    const GameObject* answered = nullptr;
    for (GameObject* child : content->Children()) {
        if (child == &current->gameObject()) break;
        if (child->activeSelf() && child->GetComponent<DialogueLineView>()) answered = child;
    }
    if (answered)
        if (auto shown = DrawnWhollyInside(*answered, view); !shown)
            return testing::AssertionFailure() << "the line answered: " << shown.message();
    for (Button* answer : answers)
        if (auto shown = DrawnWhollyInside(answer->gameObject(), view); !shown)
            return testing::AssertionFailure() << "an answer: " << shown.message();
    return testing::AssertionSuccess();
}

} // namespace testsupport
