#include "Common/SummaryPanelView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

TESS_COMPONENT(SummaryPanelView);

// A panel that starts hidden is created when the level first shows it, after Setup: the click
// binding lives here so that it is made once, whenever that is. Every level's summary is modal,
// with the one dimmed look over whatever the level leaves under it.
void SummaryPanelView::Awake() {
    gameObject().GetOrAddComponent<Modal>();
    if (Button* button = _goNextBtn.Get())
        button->onClick.AddListener(this, &SummaryPanelView::OnGoNextClicked);
}

void SummaryPanelView::OnGoNextClicked() {
    if (OnGoNext) OnGoNext();
}

void SummaryPanelView::Setup(const LevelSummarySO& config) {
    // The English line only: the panel is read by learners who do not read Chinese yet.
    if (Label* speaker = _sideSpeakerText.Get()) speaker->SetText(config.sideSpeakerTextEn);
    FillCards(_wordCardContainer.Get(), _wordCardPrefab.get(), config.wordCards);
    FillCards(_sentenceCardContainer.Get(), _sentenceCardPrefab.get(), config.sentenceCards);
}

template <class Record>
void SummaryPanelView::FillCards(GameObject* container, const Prefab* prefab,
                                 const std::vector<Record>& records) {
    if (!container || !prefab || !prefab->Root()) return;
    for (GameObject* child : container->Children())
        GameObject::Destroy(child);
    for (const Record& record : records) {
        GameObject* card = Instantiate(*prefab, container);
        card->SetActive(true);
        SetCardText(*card, record.text);
    }
}

void SummaryPanelView::SetCardText(GameObject& card, const std::string& text) const {
    // The panel may still be hidden here, so inactive parts of the card count too.
    Label* label = card.GetComponentInChildren<Label>(true);
    if (!label) {
        Log::Warning("[SummaryPanelView] Card '" + card.name() +
                     "' has no text element; it keeps its template text");
        return;
    }
    label->SetText(text);
    label->Rebuild();
    if (auto* rt = RectTransform::Of(card))
        rt->SetSizeWithCurrentAnchors(Axis::Horizontal, label->preferredWidth() + _cardPadding);
}
