#pragma once
// Whether a feedback panel's message lies wholly inside its card (the text's parent element) and
// clear of its confirm button, and the card inside the screen: what a learner can read, measured
// in screen points from the text the label lays out, placed in its box as the renderer places it;
// and a line of the view beneath that must not peek out beside the card. For tests that link the
// game (tessaryn_game).
#include "Common/FeedbackPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Sprite.h"
#include "tests/support/ScreenRect.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

namespace feedbackfit {

// Screen-aligned bounds of points given in rt's local space (every scene canvas is an overlay:
// world points are screen points).
inline engine::Rect Bounds(const engine::RectTransform& rt, engine::Rect local) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (engine::Vector2 p : {local.min(), local.max(), engine::Vector2{local.x, local.y + local.height},
                              engine::Vector2{local.x + local.width, local.y}}) {
        engine::Vector3 w = rt.TransformPoint(engine::Vector3(p));
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
inline engine::Rect ElementRect(const engine::GameObject& go) {
    auto* rt = engine::RectTransform::Of(go);
    return rt ? ScreenRectOf(*rt) : engine::Rect{};
}
// Where the label's lines are drawn: its laid-out block (wrapped at the box's width) placed in its
// box by its alignment, overflowing the box when the text is taller.
inline engine::Rect DrawnText(const engine::Label& label) {
    const engine::Rect box = label.rectTransform()->rect();
    const float w = std::min(label.preferredWidth(), box.width), h = label.preferredHeight();
    const engine::Vector2 align = engine::AlignmentFactors(label.alignment);
    return Bounds(*label.rectTransform(),
                  {box.x + (box.width - w) * align.x, box.y + (box.height - h) * align.y, w, h});
}
// The part of the card a learner sees as the card: its rectangle less the picture's clear or
// faint edge (a drop shadow), for a picture stretched over the whole rectangle; the rectangle
// itself for any other picture.
inline engine::Rect CardFace(const engine::GameObject& card) {
    const engine::Rect whole = ElementRect(card);
    const auto* image = card.GetComponent<engine::Image>();
    const engine::Sprite* sprite = image && image->sprite ? image->sprite.get() : nullptr;
    if (!sprite || image->IsSliced() || image->preserveAspect || sprite->Pixels().empty()) return whole;
    const int w = sprite->width(), h = sprite->height();
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((sprite->Pixels()[static_cast<size_t>(y * w + x)] >> 24) >= 128)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < 0) return whole;
    const auto* rt = engine::RectTransform::Of(card);
    const engine::Rect r = rt->rect();
    const float sx = r.width / w, sy = r.height / h; // rows run top down, the card's y up
    return Bounds(*rt, {r.x + x0 * sx, r.y + (h - 1 - y1) * sy, (x1 + 1 - x0) * sx, (y1 + 1 - y0) * sy});
}
inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    const engine::Rect shared = Intersection(a, b);
    return shared.width > 0 && shared.height > 0;
}
inline std::string Describe(const char* what, const engine::Rect& r) {
    return std::string(what) + " " + testsupport::Describe(r) + "; ";
}

} // namespace feedbackfit

inline ::testing::AssertionResult FeedbackFits(const FeedbackPanel& panel) {
    using namespace feedbackfit;
    const engine::Label* text = panel.FeedbackText();
    const engine::GameObject* card = text ? text->gameObject().parent() : nullptr;
    if (!text || !card) return ::testing::AssertionFailure() << "the panel has no text inside a card";
    const engine::Rect drawn = DrawnText(*text), cardRect = ElementRect(*card);
    const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height())};
    std::string faults;
    if (!WhollyInside(drawn, cardRect)) faults += "the text runs out of its card; ";
    if (!WhollyInside(cardRect, screen)) faults += "the card runs off the screen; ";
    engine::Rect button{};
    if (const engine::Button* ok = panel.ConfirmButton()) {
        button = ElementRect(ok->gameObject());
        if (Overlap(drawn, button)) faults += "the button covers the text; ";
    }
    if (faults.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults << Describe("text", drawn) << Describe("card", cardRect)
                                         << Describe("button", button) << "message: " << text->text;
}

// A line of the view under the panel (a status line that the verdict makes stale) is not half
// seen beside the card: hidden, or its drawn text wholly under the card, whatever the card's size.
inline ::testing::AssertionResult HiddenUnderCard(const FeedbackPanel& panel, const engine::Label& line) {
    using namespace feedbackfit;
    if (!line.gameObject().activeInHierarchy() || !line.enabled()) return ::testing::AssertionSuccess();
    const engine::Label* text = panel.FeedbackText();
    const engine::GameObject* card = text ? text->gameObject().parent() : nullptr;
    if (!card) return ::testing::AssertionFailure() << "the panel has no text inside a card";
    const engine::Rect drawn = DrawnText(line), cardRect = CardFace(*card);
    if (WhollyInside(drawn, cardRect)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << line.text << "\" shows beside the card: " << Describe("line", drawn)
           << Describe("card", cardRect);
}

} // namespace testsupport
