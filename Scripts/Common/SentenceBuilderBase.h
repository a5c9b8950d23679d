#pragma once
// What the sentence builders of levels 1 and 3 share: the editor-set references (title, picture,
// slot row and word bank with their templates, the Check/Next button, redo, the speak panel with
// its speed and speak buttons, the feedback panel), the shuffled bank of word cards, placing a
// tapped card's word in the first empty slot and taking it back with a slot tap, and the button
// in its two modes. Each level keeps its own step, checking, speech and speed state; the hooks
// below are where the two differ (level 1 ends an owl's check on every change and destroys a
// broken card at once, level 3 fades and colours its slots).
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

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SentenceBuilderBase : public engine::Component {
public:
    static constexpr const char* CHECK_TEXT = "Check";
    static constexpr const char* NEXT_TEXT = "Next";
    static constexpr const char* DEFAULT_FEEDBACK = "再想想！";

    // Owner-set callbacks; each level says when it raises them.
    engine::Slot<> OnCorrect;
    engine::Slot<> OnIncorrect;
    engine::Slot<> OnNext;
    engine::Slot<bool, std::vector<std::string>, std::vector<std::string>> OnVerifyResult;

    // Card and slot taps: a card's word goes to the first empty slot (at most once in the
    // sentence), a filled slot's word goes back to its card.
    void OnWordSelected(const std::string& character);
    void OnSlotClicked(int index);
    virtual void OnVerifyClick() = 0;

    // The slot and card widgets of the step, in creation order.
    std::vector<SentenceSlotUI*> Slots() const;
    std::vector<WordCardUI*> Cards() const;
    bool IsNextMode() const { return nextMode_; }

    engine::Button* VerifyButton() const { return _verifyButton.Get(); }
    engine::Label* VerifyButtonText() const { return _verifyButtonText.Get(); }
    engine::GameObject* SpeakPanel() const { return _sentenceSpeakPanel.Get(); }
    engine::GameObject* SlotsContainer() const { return _slotsContainer.Get(); }
    engine::GameObject* WordBankContainer() const { return _wordBankContainer.Get(); }

protected:
    // The learner's words, one per slot ("" for an empty one); null while there is no step.
    virtual std::vector<std::string>* Selection() = 0;
    // Before a placement or a removal changes the sentence.
    virtual void BeforeSentenceChange() {}
    // Shows a word in slot index; clickable slots give it back on a tap.
    virtual void FillSlot(size_t index, const std::string& character, bool clickable);
    virtual void EmptySlot(size_t index, bool isActive);
    // Whether a slot fill plays the slot's pop.
    virtual bool AnimatesFill() const = 0;
    // A word card template's instance without a WordCardUI; level 3 leaves it to its trash.
    virtual void OnBrokenCard(engine::GameObject&) {}
    // The record of a word, for its pinyin and hints.
    virtual const WordOption* FindOption(const std::string& character) const;

    void ShowStepHeader(const std::string& title, std::shared_ptr<engine::Sprite> illustration);
    // One card per record of allOptions_, in a random order.
    void FillBank();
    void PlaceWord(size_t index, const std::string& character);
    // Empties every slot, the first one active, and frees every card.
    void EmptyAllSlots();
    void SetCardsUsed(const std::string& character, bool used);
    void SetAllCardsUsed(bool used);
    // Check is pressable while every slot holds a word.
    void UpdateVerifyButton();
    // The button as "Check" (pressing checks) or as "Next" (pressing calls onPress).
    void ShowCheckButton();
    void ShowNextButton(std::function<void()> onPress);
    void ShowSpeed(const SpeedCycle& speed);

    std::vector<WordOption> allOptions_;
    std::vector<engine::Ref<SentenceSlotUI>> slots_;
    std::vector<engine::Ref<WordCardUI>> cards_;
    bool nextMode_ = false;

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

    TESS_FIELDS(SentenceBuilderBase, _questionTitle, _illustrationImage, _slotsContainer, _slotPrefab,
                _wordBankContainer, _wordCardPrefab, _verifyButton, _verifyButtonImage, _verifyButtonText,
                _verifySprite, _nextSprite, _redoButton, _sentenceSpeakPanel, _speedButton, _speedButtonLabel,
                _speakButton, _feedbackPanel)
};
