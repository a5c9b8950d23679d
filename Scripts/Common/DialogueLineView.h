#pragma once
// One line of a dialogue's chat log: the speaker's picture and name, the pinyin and the Chinese
// text (or its English), and the speak, speed and translate buttons. A line with choices hides its
// text area and offers one button per answer; a pick shows the button's indicator, locks the
// answers, and after a short pause writes the answer where the text stood, so the view reads as
// the learner's reply. Levels 2, 3 and 4 share it through DialoguePanel.
#include "Data/DialogueLine.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

class DialogueLineView : public engine::Component {
public:
    // Raised at the end of a pick, once the answer stands in the view.
    engine::Event<DialogueChoice> OnChoiceSelected;

    void Awake() override;

    void Setup(const DialogueLine& line);
    // Writes the pinyin element and the text element, each when set.
    void ReplaceContent(const std::string& pinyin, const std::string& text);

    void OnSpeakClick();
    void OnSpeedClick();
    void OnTranslateClick();

    // A view offers choices only with a container and an answer-button template.
    bool CanOfferChoices() const { return _choicesContainer && _choiceBtnPrefab; }
    float CurrentSpeed() const { return currentSpeed_; }
    bool ShowingTranslation() const { return showingTranslation_; }
    const std::string& CurrentTextZh() const { return currentTextZh_; }
    const std::string& CurrentTextEn() const { return currentTextEn_; }

    static constexpr const char* INDICATOR_NAME = "ChooseIndicator";

private:
    void ClearChoices();
    void BuildChoices();
    engine::Routine HandleChoiceClick(DialogueChoice choice, engine::Ref<engine::GameObject> indicator);
    void UpdateSpeedLabel();
    void SetPinyinShown(bool shown);
    // The text area (and the line) grow with the text below them: a long line wraps onto more
    // rows, never past the bubble. The template's sizes are the least.
    void FitToText();

    engine::Ref<engine::Image> _speakerImage;
    engine::Ref<engine::Label> _speakerName;
    engine::Ref<engine::Label> _dialogueTextPinyin;
    engine::Ref<engine::Label> _dialogueTextChar;
    engine::Ref<engine::GameObject> _dialogueTextArea;
    engine::Ref<engine::GameObject> _choicesContainer;
    std::shared_ptr<engine::Prefab> _choiceBtnPrefab;
    engine::Ref<engine::Button> _speakBtn;
    engine::Ref<engine::Button> _speedBtn;
    engine::Ref<engine::Button> _translateBtn;
    engine::Ref<engine::Label> _speedBtnLabel;
    float _choiceIndicatorDelay = 0.5f;

    std::optional<DialogueLine> currentLine_;
    bool showingTranslation_ = false;
    std::string currentTextZh_;
    std::string currentTextEn_;
    float currentSpeed_ = 1; // each view keeps its own speed, whatever the facade was given last
    float templateTextHeight_ = 0, templateTextY_ = 0, templatePinyinHeight_ = 0;
    float templateAreaHeight_ = 0, templateLineHeight_ = 0;

    TESS_FIELDS(DialogueLineView, _speakerImage, _speakerName, _dialogueTextPinyin, _dialogueTextChar,
                _dialogueTextArea, _choicesContainer, _choiceBtnPrefab, _speakBtn, _speedBtn, _translateBtn,
                _speedBtnLabel, _choiceIndicatorDelay)
};
