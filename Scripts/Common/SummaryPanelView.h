#pragma once
// The end-of-level panel every level shares: the side speaker's English line, one card per word
// and one per sentence learnt, and a go-next button that hands over to the level's own handler.
// It is modal (engine/ui/Modal.h): above the rest of the level, over the dimmed screen.
// The panel is a passive view: it neither hides itself nor touches progress or scenes, and it
// guards nothing (a second go-next click before the scene changes calls the handler again; the
// levels' handlers guard themselves).
#include "Data/LevelSummarySO.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <string>
#include <vector>

class SummaryPanelView : public engine::Component {
public:
    static constexpr float DEFAULT_CARD_PADDING = 32;

    // Set by the level; a go-next click invokes it, and does nothing while it is empty. Setting it
    // replaces what was set before.
    engine::Slot<> OnGoNext;

    // Fills the panel from config: the English speaker line, then the word cards and the sentence
    // cards. A kind whose container or template is missing is left as it was; otherwise the
    // container's children (authored ones included) give way to one card per record, in order,
    // each as wide as its text plus the card padding.
    void Setup(const LevelSummarySO& config);

    void Awake() override;

private:
    template <class Record>
    void FillCards(engine::GameObject* container, const engine::Prefab* prefab,
                   const std::vector<Record>& records);
    void SetCardText(engine::GameObject& card, const std::string& text) const;
    void OnGoNextClicked();

    engine::Ref<engine::Label> _sideSpeakerText;
    engine::Ref<engine::GameObject> _wordCardContainer;
    std::shared_ptr<engine::Prefab> _wordCardPrefab;
    engine::Ref<engine::GameObject> _sentenceCardContainer;
    std::shared_ptr<engine::Prefab> _sentenceCardPrefab;
    engine::Ref<engine::Button> _goNextBtn;
    float _cardPadding = DEFAULT_CARD_PADDING;

    TESS_FIELDS(SummaryPanelView, _sideSpeakerText, _wordCardContainer, _wordCardPrefab,
                _sentenceCardContainer, _sentenceCardPrefab, _goNextBtn, _cardPadding)
};
