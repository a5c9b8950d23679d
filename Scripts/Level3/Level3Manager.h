#pragma once
// Level 3 ("Level3Scene"): the street. A tap on a person shows that person's bubble; a tap on the
// key person (Grandpa Xu) starts the greeting, after which the recorder view runs the sentence
// steps in the level-3 builder, by cards or by voice. A spoken answer is judged by the LLM with a
// fixed prompt (at most EVALUATION_LIMIT_SECONDS on the game clock; a verdict that comes for an
// attempt no longer current is dropped). After the last step come the resolution dialogue and
// the summary, whose go-next completes level 3 and opens level 4, once.
#include "Common/DialoguePanel.h"
#include "Common/SceneExit.h"
#include "Common/SummaryPanelView.h"
#include "Data/Level3ConfigSO.h"
#include "Data/Level3DialogueSO.h"
#include "Data/Level3SentenceStepSO.h"
#include "Data/LevelSummarySO.h"
#include "Level3/Level3SentenceBuilder.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>
#include <vector>

class Level3Manager : public engine::Component {
public:
    enum class View { Street = 0, Dialog = 1, Recorder = 2 };
    static constexpr int LEVEL_ID = 3;
    static constexpr float EVALUATION_LIMIT_SECONDS = 30;
    // The evaluation prompt sent as the system message: 25 lines, no line feed after the last.
    static const std::string DS_SYSTEM_PROMPT;
    static constexpr const char* NO_CLIENT_MESSAGE = "AI 评估服务不可用，请重试";
    static constexpr const char* NO_VERDICT_MESSAGE = "评估失败，请重试";
    static constexpr const char* NETWORK_MESSAGE = "网络异常，请重试";

    // The user message for one spoken answer: the reference sentence and the transcript, as given.
    static std::string BuildUserMessage(const std::string& fullSentence, const std::string& transcript);

    void Start() override;

    int CurrentStepIndex() const { return currentStepIndex_; }

private:
    void ShowView(View view);
    void SetupStreet();
    void OnNPCClicked(const std::string& npcId);
    void SetupDialog();
    void HandleGreetingChoice(DialogueChoice choice, int step);
    void HandleGreetingComplete();
    void SetupRecorder();
    void SetupCurrentStep();
    void OnStepCorrect();
    void EvaluateWithDeepSeek(const std::string& transcript, const std::string& fullSentence);
    engine::Routine Evaluate(std::string transcript, std::string fullSentence);
    void ShowVerdict(const std::string& message, bool passed);
    void ShowResolutionDialog();
    void HandleResolutionChoice(DialogueChoice choice, int step);
    void HandleResolutionComplete();
    void ShowSummary();
    void OnSummaryGoNext();
    void OnBack();
    void DetachDialogue();

    std::shared_ptr<const Level3ConfigSO> _config;
    std::shared_ptr<const Level3DialogueSO> _dialogue;
    std::vector<std::shared_ptr<const Level3SentenceStepSO>> _sentenceSteps;
    engine::Ref<engine::GameObject> _topOrnament;
    engine::Ref<engine::Button> _homeButton;
    engine::Ref<engine::GameObject> _streetView;
    engine::Ref<engine::Image> _streetBackground;
    engine::Ref<engine::GameObject> _npcContainer;
    engine::Ref<DialoguePanel> _dialoguePanel;
    engine::Ref<engine::GameObject> _dialogView;
    engine::Ref<Level3SentenceBuilder> _sentenceBuilder;
    engine::Ref<engine::GameObject> _recorderView;
    engine::Ref<engine::GameObject> _recorderBlur;
    engine::Ref<engine::GameObject> _resultTray;
    engine::Ref<SummaryPanelView> _summaryPanel;
    std::shared_ptr<const LevelSummarySO> _summaryConfig;

    enum class DialoguePhase { None, Greeting, Resolution };
    int currentStepIndex_ = 0;
    std::vector<engine::Ref<engine::GameObject>> streetNpcs_;
    bool streetInitialized_ = false;
    bool recorderReached_ = false; // from the recorder on, the street's people take no part
    DialoguePhase dialoguePhase_ = DialoguePhase::None;
    int attempt_ = 0; // the spoken answer whose verdict is awaited; a step change moves it on
    SceneExit exit_;

    TESS_FIELDS(Level3Manager, _config, _dialogue, _sentenceSteps, _topOrnament, _homeButton, _streetView,
                _streetBackground, _npcContainer, _dialoguePanel, _dialogView, _sentenceBuilder,
                _recorderView, _recorderBlur, _resultTray, _summaryPanel, _summaryConfig)
};
