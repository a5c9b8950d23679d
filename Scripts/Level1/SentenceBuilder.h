#pragma once
// Level 1's sentence-building activity, one step at a time: a title and picture, a row of empty
// slots (one per word of the right sentence) and a shuffled bank of word cards. A card tap puts
// its word in the first empty slot, a slot tap puts it back; "Check" is pressable while every
// slot is filled. A right sentence turns the button into "Next" and shows the panel that speaks
// the right sentence; a wrong one shows the feedback panel.
//
// Between the check press and the verdict the builder's verifier (a VerifyAnimator on the same
// object, the owl) may play; it alone holds the verdict back and hands it in with CompleteVerify.
// Without one the verdict follows at once. Observers of OnVerifyResult only watch. A verdict
// belongs to the sentence that was checked: a placement, a removal, a redo or a new step during
// the check ends it without one, and the learner checks the changed sentence anew.
//
// The builders share one speed state of their own (the speak panel's speed button), separate from
// the cards' and slots'.
#include "Common/FeedbackPanel.h"
#include "Common/SentenceSlotUI.h"
#include "Common/SpeedCycle.h"
#include "Common/WordCardUI.h"
#include "Data/WordOption.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string>
#include <vector>

class VerifyAnimator;

class SentenceBuilder : public engine::Component {
public:
    static constexpr const char* CHECK_TEXT = "Check";
    static constexpr const char* NEXT_TEXT = "Next";
    static constexpr const char* DEFAULT_FEEDBACK = "再想想！";

    // Owner-set callbacks.
    engine::Slot<> OnCorrect;   // a verification finished right
    engine::Slot<> OnIncorrect; // a verification finished wrong (after the feedback is confirmed)
    engine::Slot<> OnNext;      // "Next" was pressed
    // Raised at every check press with (right, the words placed, the right words): copies, so
    // what a handler keeps matches the sentence that was checked. Handlers watch; they never
    // hold the verdict back.
    engine::Slot<bool, std::vector<std::string>, std::vector<std::string>> OnVerifyResult;

    // Raised after every press of a builder's speed button.
    static inline engine::Event<> OnSpeedChanged;

    // Builds one step: slots for correctOrder, cards for allOptions in random order. A blank
    // feedbackText shows "再想想！" after a wrong check.
    void Setup(const std::string& title, std::shared_ptr<engine::Sprite> illustration,
               const std::vector<WordOption>& correctOrder, const std::vector<WordOption>& allOptions,
               const std::string& feedbackText);
    // Destroys the slots and cards of the last Setup.
    void Clear();
    void OnRedo();
    void OnVerifyClick();
    // The verdict of the check in flight; the verifier calls it when its animation ends. Without
    // a check in flight (none was pressed, or a change ended it) it does nothing.
    void CompleteVerify(bool correct);

    // The slot and card widgets in creation order.
    std::vector<SentenceSlotUI*> Slots() const;
    std::vector<WordCardUI*> Cards() const;
    std::vector<std::string> CorrectCharacters() const;
    const std::vector<std::string>& SelectedWords() const { return selectedWords_; }
    bool IsNextMode() const { return nextMode_; }
    bool IsVerifying() const { return verifying_; }

    // Card and slot taps.
    void OnWordSelected(const std::string& character);
    void OnSlotClicked(int slotIndex);

    // The verification animation on this object registers itself here (one at a time).
    void SetVerifier(VerifyAnimator* verifier);
    VerifyAnimator* Verifier() const { return verifier_.Get(); }

    void OnToggleSpeed();
    static float SharedSpeed() { return sharedSpeed_.Speed(); }
    static void ResetSharedSpeedForTests();

    engine::Button* VerifyButton() const { return _verifyButton.Get(); }
    engine::Label* VerifyButtonText() const { return _verifyButtonText.Get(); }
    engine::GameObject* SpeakPanel() const { return _sentenceSpeakPanel.Get(); }
    engine::GameObject* SlotsContainer() const { return _slotsContainer.Get(); }
    engine::GameObject* WordBankContainer() const { return _wordBankContainer.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static void ClearContainer(engine::GameObject* container);
    void SetVerifyMode();
    void SetNextMode();
    void UpdateVerifyButton();
    void FinishVerify(bool correct);
    // Ends the check in flight, if any, without a verdict: the verifier stops where it stands and
    // the slots lose the marks it gave.
    void CancelCheck();
    void OnFeedbackConfirm();
    void OnSpeakSentence();
    void UpdateSpeedUI();
    const WordOption* FindWordOption(const std::string& character) const;
    void SetCardsUsed(const std::string& character, bool used);

    static inline SpeedCycle sharedSpeed_;

    std::vector<WordOption> correctOrder_;
    std::vector<WordOption> allOptions_;
    std::vector<std::string> selectedWords_;
    std::vector<engine::Ref<SentenceSlotUI>> slots_;
    std::vector<engine::Ref<WordCardUI>> cards_;
    std::string feedbackTextContent_;
    bool pendingIsCorrect_ = false;
    bool nextMode_ = false;
    bool verifying_ = false;
    engine::Ref<VerifyAnimator> verifier_;

    engine::Ref<engine::Label> _questionTitle;
    engine::Ref<engine::Image> _illustrationImage;
    engine::Ref<engine::GameObject> _slotsContainer;
    std::shared_ptr<engine::Prefab> _slotPrefab;
    engine::Ref<engine::GameObject> _wordBankContainer;
    std::shared_ptr<engine::Prefab> _wordCardPrefab;
    engine::Ref<engine::Button> _verifyButton;
    engine::Ref<engine::Image> _verifyButtonImage;
    engine::Ref<engine::Label> _verifyButtonText;
    std::shared_ptr<engine::Sprite> _verifySprite;
    std::shared_ptr<engine::Sprite> _nextSprite;
    engine::Ref<engine::Button> _redoButton;
    engine::Ref<engine::GameObject> _sentenceSpeakPanel;
    engine::Ref<engine::Button> _speedButton;
    engine::Ref<engine::Label> _speedButtonLabel;
    engine::Ref<engine::Button> _speakButton;
    engine::Ref<FeedbackPanel> _feedbackPanel;

    TESS_FIELDS(SentenceBuilder, _questionTitle, _illustrationImage, _slotsContainer, _slotPrefab,
                _wordBankContainer, _wordCardPrefab, _verifyButton, _verifyButtonImage, _verifyButtonText,
                _verifySprite, _nextSprite, _redoButton, _sentenceSpeakPanel, _speedButton, _speedButtonLabel,
                _speakButton, _feedbackPanel)
};
