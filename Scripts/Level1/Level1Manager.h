#pragma once
// Level 1 ("Level1Scene"): the steps of its config, one sentence each in the sentence builder, a
// row of step indicator nodes, a back button, the spotlight guide over the first card's hint
// button at every start, and at the end the summary that leads on to level 2 (or, without one,
// level 1 completed and back to the map).
//
// Steps that cannot be completed (a word that repeats in the sentence, or no words at all) are
// refused when the level loads, each with an error, and the level plays the others. A config
// without steps completes in the first frame; one whose every step was refused shows the empty
// builder and its back button and never completes itself.
//
// Once go-next or back has been pressed the level is leaving: neither acts again, so a double tap
// loads the next scene once.
#include "Common/HighlightGuide.h"
#include "Common/SceneExit.h"
#include "Common/SummaryPanelView.h"
#include "Data/Level1ConfigSO.h"
#include "Data/LevelSummarySO.h"
#include "Level1/SentenceBuilder.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"

#include <memory>
#include <string>
#include <vector>

class Level1Manager : public engine::Component {
public:
    static constexpr int LEVEL_ID = 1;
    static constexpr int NEXT_LEVEL_ID = 2;
    static constexpr const char* GUIDE_CANVAS = "GuideCanvas";
    static constexpr const char* WORD_BANK = "WordBankContainer";
    static constexpr const char* HINT_BUTTON = "TopExpandButton";
    static constexpr const char* HINT_IMAGE = "Image";
    static constexpr const char* NODE_OTHER = "SubSequence";
    static constexpr const char* NODE_CURRENT = "Current";
    static constexpr float GUIDE_PADDING = 8;
    static constexpr float GUIDE_TEXT_GAP = 8;
    static constexpr float GUIDE_FADE = 0.3f;

    // Why a step cannot be played, or "" when it can.
    static std::string RejectReason(const Level1StepSO* step);

    int CurrentStep() const { return currentStep_; }
    // The steps being played, refused ones left out.
    const std::vector<std::shared_ptr<const Level1StepSO>>& Steps() const { return steps_; }
    HighlightGuide* Guide() const { return guide_.Get(); }
    bool IsLeaving() const { return exit_.IsLeaving(); }

    void Start() override;

private:
    void CollectSteps();
    void SetupStep(int index);
    void ShowStepIndicator(int index);
    void OnBack();
    void OnSentenceCorrect() {}
    void OnNextStep();
    void OnFirstInteraction(bool isCorrect, std::vector<std::string> selected,
                            std::vector<std::string> correct);
    void OnLevelComplete();
    void OnSummaryGoNext();
    void OnGuideExpandClicked();
    engine::Routine ShowBeginnerGuide();
    static HighlightGuide* FindGuide();

    std::shared_ptr<const Level1ConfigSO> _config;
    engine::Ref<SummaryPanelView> _summaryPanel;
    std::shared_ptr<const LevelSummarySO> _summaryConfig;
    engine::Ref<SentenceBuilder> _sentenceBuilder;
    std::vector<engine::Ref<engine::GameObject>> _stepParents;
    engine::Ref<engine::Button> _backButton;

    std::vector<std::shared_ptr<const Level1StepSO>> steps_;
    int currentStep_ = 0;
    engine::Ref<HighlightGuide> guide_;
    SceneExit exit_;

    TESS_FIELDS(Level1Manager, _config, _summaryPanel, _summaryConfig, _sentenceBuilder, _stepParents,
                _backButton)
};
