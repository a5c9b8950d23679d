/*
 * Opens and closes a panel through its active flag and undoes any shift the clamp gave it. Take
 * has to come first, because it stores the rect and home position that Toggle and Close use to
 * place the panel. The panel itself is not stored, so callers pass the same one each time.
 */
#include "Common/WordHintPanel.h"

#include "Common/PointerPress.h"
#include "Common/ScreenClamp.h"

#include "engine/ui/EventSystem.h"

using namespace engine;

void WordHintPanel::WriteTexts(const Texts& t, const WordOption* o) {
    auto write = [](Label* label, const std::string* text) {
        if (label) label->SetText(text ? *text : std::string());
    };
    write(t.title, o ? &o->title : nullptr);
    write(t.pinyin, o ? &o->pinyin : nullptr);
    write(t.engWord, o ? &o->engWord : nullptr);
    write(t.engSentence, o ? &o->engSentence : nullptr);
    write(t.chiSentence, o ? &o->chiSentence : nullptr);
}

void WordHintPanel::Take(GameObject* panel) {
    if (!panel) return;
    panel->SetActive(false);
    rect_.Reset(panel->GetComponent<RectTransform>());
    // Whatever offset the panel has now becomes home, so it must be at its resting place here.
    // Without a RectTransform the earlier home stays.
    if (RectTransform* rt = rect_.Get()) home_ = rt->anchoredPosition;
}

void WordHintPanel::Hide(GameObject* panel) {
    if (panel) panel->SetActive(false);
}

bool WordHintPanel::IsOpen(const GameObject* panel) const {
    return panel && panel->activeSelf();
}

void WordHintPanel::Toggle(GameObject* panel) {
    if (!panel) return;
    if (panel->activeSelf()) {
        Close(panel);
        return;
    }
    panel->SetActive(true);
    RectTransform* rt = rect_.Get();
    if (!rt) return;
    // From home every time: a panel opened near an edge never creeps further on each opening.
    rt->anchoredPosition = home_;
    // Measured after the move home, so it applies from there: home (300, 20) with a correction of
    // -40 gives (260, 20).
    float correction = ScreenClamp::HorizontalCorrection(*rt);
    rt->anchoredPosition = home_ + Vector2(correction, 0);
}

void WordHintPanel::Close(GameObject* panel) {
    if (!panel) return;
    panel->SetActive(false);
    if (RectTransform* rt = rect_.Get()) rt->anchoredPosition = home_;
}

void WordHintPanel::CloseOnPressOutside(GameObject* panel, const GameObject* topExpandButton) {
    if (!panel || !panel->activeSelf()) return;
    Vector2 press;
    if (!PointerPress::TryGetPressPosition(press)) return;
    // All hits count, not just the first, so a panel lying under something else still counts as
    // pressed. A press that hits nothing closes it.
    for (const RaycastResult& hit : EventSystem::RaycastAll(press)) {
        const GameObject* go = hit.gameObject;
        if (!go) continue;
        if (go == panel || go->IsChildOf(panel)) return;
        // The button's click toggles the panel; closing here as well would have it reopen.
        if (topExpandButton && (go == topExpandButton || go->IsChildOf(topExpandButton))) return;
    }
    Close(panel);
}
