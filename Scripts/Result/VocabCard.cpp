/*
 * Fills one card from a vocabulary entry and passes the card's own copy of that entry to the
 * handler when its button is tapped. Awake must run before Setup, or no button is wired.
 */
#include "Result/VocabCard.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

TESS_COMPONENT(VocabCard);

void VocabCard::Awake() {
    button_.Reset(gameObject().GetComponent<engine::Button>());
}

void VocabCard::Setup(const VocabEntry& entry, ClickHandler onClick) {
    entry_ = entry;
    onClick_ = std::move(onClick);
    if (auto* word = _wordText.Get()) word->SetText(entry.word);
    if (auto* pinyin = _pinyinText.Get(); pinyin && !entry.pinyins.empty())
        pinyin->SetText(entry.pinyins.front().text);
    if (auto* button = button_.Get()) {
        // Without this, a second Setup would make one tap call the handler twice.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, [this] {
            if (onClick_) onClick_(entry_);
        });
    }
}
