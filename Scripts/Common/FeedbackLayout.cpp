/*
 * Sizes a card to its message from measurements taken once, at the first successful Capture. Fit
 * puts that layout back, measures how much taller the text must be, shrinks the type if the screen
 * has no room for it, then resizes card and text and moves their edges to the kept gaps.
 */
#include "Common/FeedbackLayout.h"

#include "Common/ScreenClamp.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Screen.h"

#include <algorithm>

using namespace engine;

namespace {

// An element's bottom or top edge in its parent's space (the cards are neither rotated nor
// mirrored).
float Edge(const RectTransform& rt, bool top) {
    // With a rect from y -20, height 40, local y 100 and scale 0.5, the top edge is at 110 and the
    // bottom at 90.
    const Rect r = rt.rect();
    return rt.localPosition().y + (top ? r.y + r.height : r.y) * rt.localScale.y;
}

} // namespace

void FeedbackLayout::Kept::Restore() const {
    if (RectTransform* r = rt.Get()) {
        r->sizeDelta = sizeDelta;
        r->anchoredPosition = anchoredPosition;
    }
}

// False leaves captured_ unset, so the next Fit tries again. A button under another parent is not
// kept, and restoring or placing it later does nothing.
bool FeedbackLayout::Capture(Label& text, Button* confirm) {
    RectTransform* textRt = text.rectTransform();
    GameObject* parent = textRt ? text.gameObject().parent() : nullptr;
    RectTransform* cardRt = parent ? RectTransform::Of(*parent) : nullptr;
    if (!cardRt) return false;
    auto keep = [](RectTransform* rt) {
        return Kept{Ref<RectTransform>(rt), rt->sizeDelta, rt->anchoredPosition};
    };
    card_ = keep(cardRt);
    text_ = keep(textRt);
    fontSize_ = text.fontSize;
    cardHeight_ = cardRt->rect().height;
    textHeight_ = textRt->rect().height;
    topGap_ = cardRt->rect().y + cardHeight_ - Edge(*textRt, true);
    RectTransform* buttonRt = confirm ? RectTransform::Of(confirm->gameObject()) : nullptr;
    if (buttonRt && confirm->gameObject().parent() == parent) {
        button_ = keep(buttonRt);
        bottomGap_ = Edge(*buttonRt, false) - cardRt->rect().y;
    }
    return true;
}

float FeedbackLayout::ScreenPointsPerUnit() const {
    RectTransform* card = card_.rt.Get();
    const float height = card ? card->rect().height : 0;
    Vector2 low, high;
    if (height <= 0 || !ScreenClamp::ScreenCorners(*card, low, high)) return 0;
    return std::max(0.0f, (high.y - low.y) / height);
}

void FeedbackLayout::PlaceEdge(RectTransform& rt, bool top, float y) {
    rt.anchoredPosition.y += y - Edge(rt, top);
}

void FeedbackLayout::Fit(Label& text, Button* confirm) {
    if (!captured_) captured_ = Capture(text, confirm);
    RectTransform* card = card_.rt.Get();
    RectTransform* textRt = text_.rt.Get();
    if (!captured_ || !card || textRt != text.rectTransform()) return;
    // Everything goes back before measuring, since the text's preferred height and the card's
    // drawn scale must not come from the last message's layout.
    card_.Restore();
    text_.Restore();
    button_.Restore();
    text.fontSize = fontSize_;

    // The card grows by what the text needs beyond the scene's text box, as far as the screen
    // lets it; past that the type shrinks until the message fits what the card can hold.
    const float perUnit = ScreenPointsPerUnit();
    if (perUnit <= 0) return; // no canvas, or a card of no height: nothing to measure against
    // At 1000 screen points and 2 points per unit the card may be 500 - 32 = 468 units high; a
    // 200-unit card then has room for 268 more.
    const float maxCard = static_cast<float>(Screen::height()) / perUnit - 2 * SCREEN_MARGIN;
    const float room = std::max(0.0f, maxCard - cardHeight_);
    auto growth = [&] { return std::max(0.0f, text.preferredHeight() - textHeight_); };
    if (growth() > room) {
        int fits = 1;
        // Binary search for the largest size that fits, relying on smaller type never needing more
        // height. From size 30 it tries 15 and, if that fits, 22. Size 1 is the fallback even if
        // it does not fit.
        for (int lo = 1, hi = fontSize_ - 1; lo <= hi;) {
            const int mid = (lo + hi) / 2;
            text.fontSize = mid;
            if (growth() <= room) {
                fits = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // The last size tried may be one that failed, so the best one is set again.
        text.fontSize = fits;
    }
    const float grown = std::min(growth(), room);
    if (grown <= 0) return;

    card->SetSizeWithCurrentAnchors(Axis::Vertical, cardHeight_ + grown);
    textRt->SetSizeWithCurrentAnchors(Axis::Vertical, textHeight_ + grown);
    // Read again after resizing, because the edges move with the pivot: a centred card growing
    // from 200 to 260 has its top at 130 instead of 100.
    const Rect cardRect = card->rect();
    PlaceEdge(*textRt, true, cardRect.y + cardRect.height - topGap_);
    if (RectTransform* button = button_.rt.Get()) PlaceEdge(*button, false, cardRect.y + bottomGap_);
    ScreenClamp::ClampVertically(*card, SCREEN_MARGIN * perUnit);
}
