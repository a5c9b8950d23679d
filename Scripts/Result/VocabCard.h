#pragma once
// One card of the vocabulary review's list: the word and its first reading. A tap hands the
// card's entry to whoever set the card up (the review scene opens the detail with it).
#include "Data/VocabularySO.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <functional>

class VocabCard : public engine::Component {
public:
    using ClickHandler = std::function<void(const VocabEntry&)>;

    void Awake() override;
    // Shows the entry (the pinyin label keeps its authored text when the entry has no reading) and
    // makes the card's button call onClick with it, replacing what the button called before.
    void Setup(const VocabEntry& entry, ClickHandler onClick);
    const VocabEntry& Entry() const { return entry_; }

private:
    engine::Ref<engine::Label> _wordText;
    engine::Ref<engine::Label> _pinyinText;

    VocabEntry entry_;
    ClickHandler onClick_;
    engine::Ref<engine::Button> button_;

    TESS_FIELDS(VocabCard, _wordText, _pinyinText)
};
