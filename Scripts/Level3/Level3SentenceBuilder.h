#pragma once
// Level 3's fill-in-the-blank widget: one sentence line (fixed-text labels between blank slots)
// over a shuffled word bank. In Sentence mode the learner taps cards into the blanks and presses
// "Check"; in Voice mode the learner says the whole sentence into the microphone and the owner
// judges the transcript. A right card answer is spoken in full and then "Check" becomes "Next";
// a wrong one turns the wrong slots red, shakes them and explains in the feedback panel. The
// speak button plays the sentence while the answers fade into the blanks; the view-answer button
// (from the second wrong check of a step) shows them for a moment without speech.
//
// No wait for speech holds the builder: every wait for the speech facade goes on at its event,
// at once on the facade's failure signal, and at the latest after SPEECH_GUARD_SECONDS. Every
// change of step, redo, mode switch and first microphone tap drops what still waits, so an event
// of old speech never acts on a later state.
//
// Sources: Level3SentenceBuilder.cpp (step, cards, checking, buttons, the waits on speech),
// Level3BuilderVoice.cpp (the builder's side of the microphone, which BuilderVoiceInput drives),
// Level3BuilderDisplay.cpp (the builder's side of the answer displays, which AnswerDisplay runs).
#include "Common/HorizontalShake.h"
#include "Common/SentenceBuilderBase.h"
#include "Common/SpeedCycle.h"
#include "Data/WordOption.h"
#include "Level3/AnswerDisplay.h"
#include "Level3/BuilderVoiceInput.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TtsRouter;

class Level3SentenceBuilder : public SentenceBuilderBase {
public:
    enum class Mode { Sentence = 0, Voice = 1 };

    static constexpr const char* BLANK = "___";
    static constexpr const char* TRASH_NAME = "__TrashBin";
    static constexpr const char* MISMATCH_PREFIX = "你朗读的句子：";
    static constexpr const char* TO_SENTENCE_LABEL = "Sentence Builder";
    static constexpr const char* TO_VOICE_LABEL = "Voice Mode";
    static constexpr engine::Color WRONG_COLOR{1, 0, 0, 1};
    static constexpr engine::Color DISABLED_LABEL_COLOR{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color PASS_COLOR{0.2f, 0.7f, 0.3f, 1};
    static constexpr engine::Color FAIL_COLOR{1, 0.5f, 0.2f, 1};
    static constexpr float SHAKE_AMPLITUDE = 8;
    // One guard for the wait for "Next" and the speak display's wait.
    static constexpr float SPEECH_GUARD_SECONDS = AnswerDisplay::SPEECH_GUARD_SECONDS;

    // Owner-set callbacks (Set replaces what was set): OnCorrect, moving on after a right
    // answer, right after OnNext; OnNext, "Next" pressed, or a passed spoken answer confirmed;
    // OnIncorrect, a failed attempt dealt with. OnVerifyResult, when set: a Check press hands
    // (right, placed words, answers) there and the handler finishes the check with CompleteVerify.
    // Set: each transcript goes here with the step's full sentence, and the owner answers with
    // ShowVoiceFeedback; unset, the builder compares the two itself.
    engine::Slot<std::string, std::string> OnVoiceTranscript;

    // One step: the template holds one "___" per answer, in order; a template whose blanks and
    // answers differ in number is refused (logged) and leaves the builder without a step. A wrong
    // check shows feedbackText, "再想想！" when there is none (an empty text shows empty).
    void Setup(const std::string& title, std::shared_ptr<engine::Sprite> illustration,
               const std::string& sentenceTemplate, const std::vector<std::string>& correctAnswers,
               const std::vector<WordOption>& allOptions, const std::optional<std::string>& feedbackText,
               const std::string& speaker);
    // Moves the step's objects to the trash object and forgets the selection.
    void Clear();
    void OnRedo();
    void OnVerifyClick() override;
    void CompleteVerify(bool correct);
    // An owner's verdict on a spoken answer: green when passed, orange otherwise.
    void ShowVoiceFeedback(const std::string& message, bool passed);

    void OnSpeedClick();
    void OnModeSwitch();
    void OnVoiceInputClick();
    void OnSpeakSentence();
    void OnViewAnswer();
    // Ends any answer display: the blanks are emptied, the cards freed, and the words the speak
    // button put aside go back to their own blanks.
    void ClearSlotsAndRestoreCards();

    // The template with the answers in its blanks ("" without a template or answers).
    std::string BuildFullSentence() const;
    // The builder's own judgement when no owner judges: equal after trimming and dropping
    // "，。！？、" and both quote marks, ignoring ASCII letter case.
    static bool CompareVoiceResult(const std::string& transcript, const std::string& fullSentence);

    const std::vector<std::string>& CorrectAnswers() const { return correctAnswers_; }
    // Empty when there is no step.
    std::vector<std::string> SelectedWords() const {
        return selectedWords_.value_or(std::vector<std::string>{});
    }
    bool HasStep() const { return selectedWords_.has_value(); }
    Mode CurrentMode() const { return mode_; }
    bool IsRecording() const { return voice_.IsRecording(); }
    bool IsDisplayRunning() const { return display_.IsRunning(); }
    int CheckCount() const { return checkCount_; }
    const std::string& VoiceTranscript() const { return voice_.Transcript(); }

    // Back to speed 1: each test starts a fresh run.
    static void ResetSharedSpeedForTests() { sharedSpeed_.Reset(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    std::vector<std::string>* Selection() override { return selectedWords_ ? &*selectedWords_ : nullptr; }
    // Fills and empties kill the slot's fades; a filled slot shows the fill colour.
    void FillSlot(size_t index, const std::string& character, bool clickable) override;
    void EmptySlot(size_t index, bool isActive) override;
    bool AnimatesFill() const override { return false; }

private:
    // Step, cards, checking (Level3SentenceBuilder.cpp).
    void LayOutLine(const std::vector<std::string>& pieces);
    void ShakeSlot(size_t index);
    void SetVerifyMode();
    void SetNextMode();
    void OnNextClick();
    void FinishVerify(bool correct);
    void OnFeedbackConfirm();
    // The speak button, the mode switch and the microphone usable again.
    void UnlockControls();
    void FillCorrectAnswersIntoSlots();
    void UpdateSpeedLabel();
    void ApplyMode();
    // Speech events from now on end neither the wait for "Next" nor a display's wait.
    void DropSpeechWaits();

    // Speech facade and the waits on it.
    void SubscribeFacade();
    void UnsubscribeFacade();
    void OnFacadeStarted();
    void OnFacadeFinished();
    void OnFacadeFailed(std::string why);
    engine::Routine GuardNextWait(int serial);
    void PlaySentenceAudio();
    void EndNextWait();

    // Voice (Level3BuilderVoice.cpp): what the builder does around the microphone's attempts.
    void BindVoiceInput();
    void BeforeRecording();
    void LockForRecording();
    void OnTranscript(const std::string& transcript);
    void ShowPanelOrResolve(const std::string& message, std::optional<engine::Color> color, bool passed);

    // Answer displays (Level3BuilderDisplay.cpp): lends AnswerDisplay the line.
    void BindAnswerDisplay();

    static inline SpeedCycle sharedSpeed_;

    std::vector<std::string> correctAnswers_;
    std::optional<std::vector<std::string>> selectedWords_;
    std::vector<HorizontalShake> shakes_;
    std::optional<std::string> feedbackTextContent_;
    std::string template_;
    std::string speaker_;
    int checkCount_ = 0;
    // The verdict the feedback panel's confirm carries out: a passed spoken answer moves on.
    bool pendingIsCorrect_ = false;
    bool started_ = false;
    Mode mode_ = Mode::Voice;
    engine::Color modeSwitchLabelOriginalColor_ = engine::Color::White();
    engine::Ref<engine::GameObject> trashBin_;
    engine::Ref<TtsRouter> facade_;

    // The right-answer road waits for the sentence's end; the serial tells a guard it is stale.
    bool waitingForNext_ = false;
    int nextSerial_ = 0;

    AnswerDisplay display_;
    BuilderVoiceInput voice_;

    // Voice input.
    engine::Ref<engine::Button> _modeSwitchButton;
    engine::Ref<engine::Label> _modeSwitchLabel;
    engine::Ref<engine::Button> _voiceInputButton;
    engine::Ref<engine::Image> _voiceInputButtonImage;
    engine::Ref<engine::Label> _recordText;
    // Fixed text settings.
    float _charWidth = 60;
    float _slotWidthPerChar = 70;
    float _slotMinWidth = 100;
    float _fixedTextHeight = 80;
    float _spacing = 12;
    std::shared_ptr<engine::FontAsset> _fontAsset;
    float _fontSize = 48;
    engine::Color _textColor{0.2f, 0.2f, 0.2f, 1};
    engine::Color _slotFillColor{1, 0.6f, 0, 1};
    // Showing the answers without speech.
    engine::Ref<engine::Button> _viewAnswerButton;

    TESS_FIELDS_INHERIT(Level3SentenceBuilder, SentenceBuilderBase, _modeSwitchButton, _modeSwitchLabel,
                        _voiceInputButton, _voiceInputButtonImage, _recordText, _charWidth, _slotWidthPerChar,
                        _slotMinWidth, _fixedTextHeight, _spacing, _fontAsset, _fontSize, _textColor,
                        _slotFillColor, _viewAnswerButton)
};
