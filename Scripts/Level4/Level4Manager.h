#pragma once
// Level 4 ("Level4Scene"): the town search. A fork road offers the hospital (a warning that Aunt
// Lin is not there, gone 2.5 s after the earliest press whose timer still runs) and the square,
// where a tap on a person plays that person's dialogue; the right person's dialogue ends in the
// summary, whose go-next completes level 4 (once) and opens the vocabulary review. Every entry to
// the square sets it up anew; the way back stops a running dialogue and its speech.
#include "Common/DialoguePanel.h"
#include "Common/SceneExit.h"
#include "Common/SummaryPanelView.h"
#include "Data/Level4ConfigSO.h"
#include "Data/LevelSummarySO.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class Level4Manager : public engine::Component {
public:
    static constexpr int LEVEL_ID = 4;
    static constexpr float WARNING_SECONDS = 2.5f;
    enum class View { ForkRoad, Square };

    void Start() override;

    // The person whose dialogue was started last on this visit of the square; nullptr when none.
    const Level4NPCData* ActiveNpc() const { return activeNpc_ ? &*activeNpc_ : nullptr; }

private:
    void ApplyContent();
    void ShowView(View view);
    void SetUpSquare();
    bool IsBilingual() const;

    void OnHospital();
    void OnSquare();
    void OnSquareBack();
    void OnHome();
    void OnNpcClicked(const std::string& npcId);
    void OnDialogueChoice(DialogueChoice choice, int step);
    void OnDialogueComplete();
    void DetachDialogue();
    void ShowSummary();
    void OnGoNext();
    engine::Routine HideWarningLater();

    std::shared_ptr<const Level4ConfigSO> _config;
    std::shared_ptr<const LevelSummarySO> _summaryConfig;
    engine::Ref<SummaryPanelView> _summaryPanel;
    engine::Ref<engine::Label> _bannerText;
    engine::Ref<engine::GameObject> _topOrnament;
    engine::Ref<engine::Image> _bookIcon;
    engine::Ref<engine::Label> _titleLabel;
    engine::Ref<engine::Label> _bilingualTitleLabel;
    engine::Ref<engine::Button> _homeButton;
    engine::Ref<engine::Button> _squareBackBtn;
    engine::Ref<engine::GameObject> _forkRoadView;
    engine::Ref<engine::Button> _hospitalBtn;
    engine::Ref<engine::Button> _squareBtn;
    engine::Ref<engine::GameObject> _forkRoadWarning;
    engine::Ref<engine::Label> _forkRoadWarningText;
    engine::Ref<engine::Label> _forkRoadWarningPinyin;
    engine::Ref<engine::GameObject> _streetViewContainer;
    engine::Ref<engine::GameObject> _npcContainer;
    engine::Ref<DialoguePanel> _dialoguePanel;

    std::map<std::string, Level4NPCData> npcDataMap_;
    std::optional<Level4NPCData> activeNpc_;
    bool dialogueAttached_ = false;
    SceneExit exit_;

    TESS_FIELDS(Level4Manager, _config, _summaryConfig, _summaryPanel, _bannerText, _topOrnament, _bookIcon,
                _titleLabel, _bilingualTitleLabel, _homeButton, _squareBackBtn, _forkRoadView, _hospitalBtn,
                _squareBtn, _forkRoadWarning, _forkRoadWarningText, _forkRoadWarningPinyin,
                _streetViewContainer, _npcContainer, _dialoguePanel)
};
