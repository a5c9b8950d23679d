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
#include "Common/SentenceBuilderBase.h"
#include "Common/SpeedCycle.h"
#include "Data/WordOption.h"

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string>
#include <vector>

class VerifyAnimator;

class SentenceBuilder : public SentenceBuilderBase {
public:
    // OnCorrect: a verification finished right. OnIncorrect: a verification finished wrong (after
    // the feedback is confirmed). OnNext: "Next" was pressed. OnVerifyResult: raised at every
    // check press with (right, the words placed, the right words): copies, so what a handler
    // keeps matches the sentence that was checked. Handlers watch; they never hold the verdict
    // back.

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
    void OnVerifyClick() override;
    // The verdict of the check in flight; the verifier calls it when its animation ends. Without
    // a check in flight (none was pressed, or a change ended it) it does nothing.
    void CompleteVerify(bool correct);

    std::vector<std::string> CorrectCharacters() const;
    const std::vector<std::string>& SelectedWords() const { return selectedWords_; }
    bool IsVerifying() const { return verifying_; }

    // The verification animation on this object registers itself here (one at a time).
    void SetVerifier(VerifyAnimator* verifier);
    VerifyAnimator* Verifier() const { return verifier_.Get(); }

    void OnToggleSpeed();
    static float SharedSpeed() { return sharedSpeed_.Speed(); }
    static void ResetSharedSpeedForTests();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    std::vector<std::string>* Selection() override { return &selectedWords_; }
    // A change of the sentence ends the check in flight.
    void BeforeSentenceChange() override { CancelCheck(); }
    bool AnimatesFill() const override { return true; }
    void OnBrokenCard(engine::GameObject& card) override;
    // A right word is found even when the bank does not offer it.
    const WordOption* FindOption(const std::string& character) const override;

private:
    static void ClearContainer(engine::GameObject* container);
    void SetVerifyMode();
    void SetNextMode();
    void FinishVerify(bool correct);
    // Ends the check in flight, if any, without a verdict: the verifier stops where it stands and
    // the slots lose the marks it gave.
    void CancelCheck();
    void OnFeedbackConfirm();
    void OnSpeakSentence();
    void UpdateSpeedUI();

    static inline SpeedCycle sharedSpeed_;

    std::vector<WordOption> correctOrder_;
    std::vector<std::string> selectedWords_;
    std::string feedbackTextContent_;
    bool verifying_ = false;
    engine::Ref<VerifyAnimator> verifier_;

    TESS_FIELDS_INHERIT(SentenceBuilder, SentenceBuilderBase)
};
