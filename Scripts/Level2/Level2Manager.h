#pragma once
// Level 2 ("Level2Scene"): the introductory dialogue in the shared dialogue panel, then the
// dress-up of 林阿姨 from the written clue; once it is right, a pause of 2.5 s and the level's
// summary, whose go-next button completes level 2 and opens level 3. The back button leads to
// the map in every phase and never completes the level.
#include "Common/DialoguePanel.h"
#include "Common/SceneExit.h"
#include "Common/SummaryPanelView.h"
#include "Data/DialogueSO.h"
#include "Data/LevelSummarySO.h"
#include "Level2/DressUpController.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"

#include <memory>

class Level2Manager : public engine::Component {
public:
    static constexpr int LEVEL_ID = 2;
    static constexpr int NEXT_LEVEL_ID = 3;
    static constexpr float SUMMARY_DELAY = 2.5f;

    void Start() override;

    void OnBack();
    void OnGoNext();
    // Leaving (back, go-next, or the end of a level without a summary): nothing further happens.
    bool Leaving() const { return exit_.IsLeaving(); }

private:
    void CheckReferences() const;
    void OnDialogueChoice(DialogueChoice choice, int step);
    void OnDialogueComplete();
    void StartDressUp();
    engine::Routine WaitForDressUp();

    std::shared_ptr<const DialogueSO> _dialogue;
    engine::Ref<DialoguePanel> _dialoguePanel;
    engine::Ref<DressUpController> _dressUpController;
    engine::Ref<engine::GameObject> _dialogueChoiceBtnPrefab;
    engine::Ref<engine::Button> _backBtn;
    engine::Ref<SummaryPanelView> _summaryPanel;
    std::shared_ptr<const LevelSummarySO> _summaryConfig;

    bool dressUpStarted_ = false;
    SceneExit exit_;

    TESS_FIELDS(Level2Manager, _dialogue, _dialoguePanel, _dressUpController, _dialogueChoiceBtnPrefab,
                _backBtn, _summaryPanel, _summaryConfig)
};
