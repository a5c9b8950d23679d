/*
 * Wires the review screen once in Start: the back button, the hidden detail panel with its close
 * handler, then one card per vocabulary entry. A tapped card passes its entry to the detail's
 * Show, which activates the panel again, and OnClose hides it.
 */
#include "Result/VocabReviewScene.h"

#include "Result/VocabCard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

TESS_COMPONENT(VocabReviewScene);

void VocabReviewScene::Start() {
    if (Button* back = _backBtn.Get()) back->onClick.AddListener(this, &VocabReviewScene::OnBack);
    if (VocabCardDetail* detail = _detailPanel.Get()) {
        detail->gameObject().SetActive(false);
        detail->OnClose.Add(this, [this] {
            if (VocabCardDetail* d = _detailPanel.Get()) d->gameObject().SetActive(false);
        });
    }
    BuildCards();
}

// An absent or empty vocabulary ends quietly, while entries that cannot be shown for lack of a
// template or container log a warning.
void VocabReviewScene::BuildCards() {
    if (!_vocabulary || _vocabulary->entries.empty()) return;
    GameObject* container = _cardContainer.Get();
    if (!container || !_cardPrefab) {
        Log::Warning("[VocabReview] No card template or card container: the review shows no cards");
        return;
    }
    for (const VocabEntry& entry : _vocabulary->entries) {
        GameObject* card = Instantiate(*_cardPrefab, container);
        card->SetActive(true);
        if (auto* view = card->GetComponent<VocabCard>())
            view->Setup(entry, [this](const VocabEntry& picked) {
                // The panel is looked up at each tap, so without one the tap does nothing.
                if (VocabCardDetail* detail = _detailPanel.Get()) detail->Show(picked);
            });
    }
}

void VocabReviewScene::OnBack() {
    exit_.BackToMap();
}
