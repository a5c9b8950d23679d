// The sentence builder: a step's set-up and shuffle, placing and taking back words, the check button in
// its two modes, the verdict (through the verifier when there is one), redo, speak and speed.
#include "Level1/SentenceBuilder.h"

#include "Audio/TtsRouter.h"
#include "Core/GameManager.h"
#include "Level1/VerifyAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

TESS_COMPONENT(SentenceBuilder);

// A test stands for a new run: no press of an earlier one shows in its labels.
[[maybe_unused]] static const bool RESET =
    engine::TestReset::Register("game.level1.builder-speed", &SentenceBuilder::ResetSharedSpeedForTests);

void SentenceBuilder::Awake() {
    // Placeholders the scene shows in the editor go before the first step.
    ClearContainer(_slotsContainer.Get());
    ClearContainer(_wordBankContainer.Get());
}

void SentenceBuilder::ClearContainer(GameObject* container) {
    if (!container) return;
    // Goes from the last child to the first, so the indexes still to visit stay valid even if a
    // child leaves the list at once.
    for (size_t i = container->ChildCount(); i-- > 0;)
        GameObject::Destroy(container->GetChild(i));
}

void SentenceBuilder::Start() {
    if (Button* b = _verifyButton.Get()) b->onClick.AddListener(this, &SentenceBuilder::OnVerifyClick);
    if (Button* b = _redoButton.Get()) b->onClick.AddListener(this, &SentenceBuilder::OnRedo);
    if (FeedbackPanel* p = _feedbackPanel.Get()) p->OnConfirm.Add(this, &SentenceBuilder::OnFeedbackConfirm);
    if (Button* b = _speedButton.Get()) b->onClick.AddListener(this, &SentenceBuilder::OnToggleSpeed);
    if (Button* b = _speakButton.Get()) b->onClick.AddListener(this, &SentenceBuilder::OnSpeakSentence);
    if (GameObject* p = _sentenceSpeakPanel.Get()) p->SetActive(false);
    OnSpeedChanged.Add(this, &SentenceBuilder::UpdateSpeedUI);
    UpdateSpeedUI();
    // Clears the button's listeners before adding its own, so OnVerifyClick is there once although
    // it was added above too.
    SetVerifyMode();
}

void SentenceBuilder::OnDestroy() {
    // The event is shared by all builders and outlives this one; left registered, the handler
    // would be called on a destroyed builder.
    OnSpeedChanged.Remove(this, &SentenceBuilder::UpdateSpeedUI);
}

void SentenceBuilder::Clear() {
    selectedWords_.clear();
    for (auto& slot : slots_)
        if (SentenceSlotUI* s = slot.Get()) GameObject::Destroy(&s->gameObject());
    for (auto& card : cards_)
        if (WordCardUI* c = card.Get()) GameObject::Destroy(&c->gameObject());
    slots_.clear();
    cards_.clear();
}

void SentenceBuilder::Setup(const std::string& title, std::shared_ptr<Sprite> illustration,
                            const std::vector<WordOption>& correctOrder,
                            const std::vector<WordOption>& allOptions, const std::string& feedbackText) {
    // A check still playing belongs to the old step: its verdict must not land on the new one.
    CancelCheck();
    Clear();
    correctOrder_ = correctOrder;
    allOptions_ = allOptions;
    feedbackTextContent_ = feedbackText;
    selectedWords_.assign(correctOrder.size(), std::string());

    if (GameObject* p = _sentenceSpeakPanel.Get()) p->SetActive(false);
    ShowStepHeader(title, std::move(illustration));

    if (!_slotPrefab || !_wordCardPrefab) {
        Log::Error("[SentenceBuilder] slot or word card template is not set: the step shows no words");
    } else {
        for (size_t i = 0; i < correctOrder_.size(); ++i) {
            GameObject* go = Instantiate(*_slotPrefab, _slotsContainer.Get());
            go->SetActive(true);
            auto* slot = go->GetComponent<SentenceSlotUI>();
            if (!slot) {
                Log::Error("[SentenceBuilder] the slot template carries no SentenceSlotUI");
                GameObject::Destroy(go);
                continue;
            }
            slot->SetupEmpty(static_cast<int>(i), i == 0);
            slots_.emplace_back(slot);
        }

        FillBank();
    }
    SetVerifyMode();
    UpdateVerifyButton();
}

std::vector<std::string> SentenceBuilder::CorrectCharacters() const {
    std::vector<std::string> out;
    out.reserve(correctOrder_.size());
    for (const WordOption& w : correctOrder_)
        out.push_back(w.character);
    return out;
}

void SentenceBuilder::SetVerifyMode() {
    ShowCheckButton();
}

void SentenceBuilder::SetNextMode() {
    ShowNextButton([this] { OnNext(); });
    // "Next" follows the all-filled rule too: a slot emptied during the check keeps it disabled.
    UpdateVerifyButton();
}

const WordOption* SentenceBuilder::FindOption(const std::string& character) const {
    if (const WordOption* option = SentenceBuilderBase::FindOption(character)) return option;
    for (const WordOption& w : correctOrder_)
        if (w.character == character) return &w;
    return nullptr;
}

void SentenceBuilder::OnBrokenCard(GameObject& card) {
    GameObject::Destroy(&card);
}

void SentenceBuilder::OnRedo() {
    CancelCheck();
    for (std::string& w : selectedWords_)
        w.clear();
    EmptyAllSlots();
    SetVerifyMode();
    UpdateVerifyButton();
}

void SentenceBuilder::OnVerifyClick() {
    std::vector<std::string> correctChars = CorrectCharacters();
    // Order counts, not just the choice of words: for A, B, C the answer A, C, B fails at index 1,
    // and the loop stops there.
    bool right = selectedWords_.size() == correctChars.size();
    for (size_t i = 0; right && i < correctChars.size(); ++i)
        if (selectedWords_[i] != correctChars[i]) right = false;
    // Disabled before the observers and the animation run, so a second press cannot start another
    // check meanwhile.
    if (Button* b = _verifyButton.Get()) b->interactable = false;
    // Tells Setup that a verifier may have to be stopped; CompleteVerify clears it.
    verifying_ = true;
    // Observers see copies: what they keep is the sentence that was checked.
    OnVerifyResult(right, selectedWords_, correctChars);
    // From here the verifier owes the builder a call to CompleteVerify. A disabled or inactive one
    // is passed over and the verdict comes at once.
    if (VerifyAnimator* verifier = verifier_.Get(); verifier && verifier->isActiveAndEnabled()) {
        verifier->Play(right, selectedWords_, correctChars);
        return;
    }
    CompleteVerify(right);
}

void SentenceBuilder::CancelCheck() {
    if (!verifying_) return;
    verifying_ = false;
    if (VerifyAnimator* verifier = verifier_.Get()) verifier->Stop();
    // The marks it had given judge a sentence that is no longer there.
    for (SentenceSlotUI* slot : Slots())
        slot->ClearMark();
}

void SentenceBuilder::CompleteVerify(bool correct) {
    // Only the check in flight has a verdict: one that a change of the sentence ended has none.
    if (!verifying_) return;
    verifying_ = false;
    if (correct) {
        FinishVerify(true);
        return;
    }
    if (FeedbackPanel* panel = _feedbackPanel.Get()) {
        panel->Show(Text::IsBlank(feedbackTextContent_) ? std::string(DEFAULT_FEEDBACK)
                                                        : feedbackTextContent_);
        return;
    }
    FinishVerify(false);
}

void SentenceBuilder::FinishVerify(bool correct) {
    if (correct) {
        SetNextMode();
        // Offered only after a right answer, since the panel speaks the solution; Setup hides it
        // again for the next step.
        if (GameObject* p = _sentenceSpeakPanel.Get()) p->SetActive(true);
        OnCorrect();
        return;
    }
    // The button stays disabled until the learner changes a slot or presses redo.
    OnIncorrect();
}

void SentenceBuilder::OnFeedbackConfirm() {
    // The panel only ever shows a wrong verdict here.
    FinishVerify(false);
}

void SentenceBuilder::OnSpeakSentence() {
    if (correctOrder_.empty()) return;
    std::string sentence;
    for (const WordOption& w : correctOrder_)
        sentence += w.character;
    if (TtsRouter* tts = GameManager::Service(&GameManager::Tts)) tts->Speak(sentence);
}

void SentenceBuilder::OnToggleSpeed() {
    // The speed is shared between builders, so the change is announced through the shared event
    // and each registered builder refreshes its label.
    sharedSpeed_.Press();
    OnSpeedChanged();
}

void SentenceBuilder::UpdateSpeedUI() {
    ShowSpeed(sharedSpeed_);
}

void SentenceBuilder::ResetSharedSpeedForTests() {
    sharedSpeed_.Reset();
    // Drops the handlers of builders still alive as well; their labels no longer follow the speed
    // after this.
    OnSpeedChanged.Clear();
}

void SentenceBuilder::SetVerifier(VerifyAnimator* verifier) {
    // Null is accepted: checks then give their verdict without an animation.
    verifier_.Reset(verifier);
}
