#pragma once
// The vocabulary review ("ResultScene"): one card per entry of the vocabulary in a scrolling
// grid; a tap on a card opens its detail, a click beside the detail closes it, and the back
// button returns to the map (once: a second tap during the fade does nothing).
#include "Common/SceneExit.h"
#include "Data/VocabularySO.h"
#include "Result/VocabCardDetail.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"

#include <memory>

class VocabReviewScene : public engine::Component {
public:
    void Start() override;

private:
    void OnBack();
    void BuildCards();

    std::shared_ptr<const VocabularySO> _vocabulary;
    engine::Ref<engine::GameObject> _cardContainer;
    std::shared_ptr<engine::Prefab> _cardPrefab;
    engine::Ref<VocabCardDetail> _detailPanel;
    engine::Ref<engine::Button> _backBtn;

    SceneExit exit_;

    TESS_FIELDS(VocabReviewScene, _vocabulary, _cardContainer, _cardPrefab, _detailPanel, _backBtn)
};
