// The sentence builder: a step's set-up and shuffle, placing and taking back words, the check button in
// its two modes, the verdict (through the verifier when there is one), redo, speak and speed.
#include "Level1/SentenceBuilder.h"

#include "Audio/TtsRouter.h"
#include "Core/GameManager.h"
#include "Level1/VerifyAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TestReset.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"

#include <numeric>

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
    SetVerifyMode();
}

void SentenceBuilder::OnDestroy() {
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
    if (Label* t = _questionTitle.Get()) t->SetText(title);
    if (Image* img = _illustrationImage.Get()) {
        img->sprite = std::move(illustration);
        img->preserveAspect = true;
    }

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

        // Fisher–Yates from the end.
        std::vector<size_t> order(allOptions_.size());
        std::iota(order.begin(), order.end(), size_t{0});
        for (size_t i = order.size(); i-- > 1;) {
            size_t j = static_cast<size_t>(Random::Range(0, static_cast<int>(i) + 1));
            std::swap(order[i], order[j]);
        }
        for (size_t index : order) {
            const WordOption& record = allOptions_[index];
            GameObject* go = Instantiate(*_wordCardPrefab, _wordBankContainer.Get());
            go->SetActive(true);
            auto* card = go->GetComponent<WordCardUI>();
            if (!card) {
                Log::Error("[SentenceBuilder] the word card template carries no WordCardUI");
                GameObject::Destroy(go);
                continue;
            }
            card->Setup(
                record.character, record.pinyin, [this](const std::string& c) { OnWordSelected(c); },
                &record);
            cards_.emplace_back(card);
        }
    }
    SetVerifyMode();
    UpdateVerifyButton();
}

std::vector<SentenceSlotUI*> SentenceBuilder::Slots() const {
    std::vector<SentenceSlotUI*> out;
    for (auto& s : slots_)
        if (SentenceSlotUI* slot = s.Get()) out.push_back(slot);
    return out;
}

std::vector<WordCardUI*> SentenceBuilder::Cards() const {
    std::vector<WordCardUI*> out;
    for (auto& c : cards_)
        if (WordCardUI* card = c.Get()) out.push_back(card);
    return out;
}

std::vector<std::string> SentenceBuilder::CorrectCharacters() const {
    std::vector<std::string> out;
    out.reserve(correctOrder_.size());
    for (const WordOption& w : correctOrder_)
        out.push_back(w.character);
    return out;
}

void SentenceBuilder::SetVerifyMode() {
    nextMode_ = false;
    if (Image* img = _verifyButtonImage.Get(); img && _verifySprite) img->sprite = _verifySprite;
    if (Label* t = _verifyButtonText.Get()) t->SetText(CHECK_TEXT);
    if (Button* b = _verifyButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &SentenceBuilder::OnVerifyClick);
    }
}

void SentenceBuilder::SetNextMode() {
    nextMode_ = true;
    if (Image* img = _verifyButtonImage.Get(); img && _nextSprite) img->sprite = _nextSprite;
    if (Label* t = _verifyButtonText.Get()) t->SetText(NEXT_TEXT);
    if (Button* b = _verifyButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, [this] { OnNext(); });
    }
    // "Next" follows the all-filled rule too: a slot emptied during the check keeps it disabled.
    UpdateVerifyButton();
}

void SentenceBuilder::UpdateVerifyButton() {
    Button* b = _verifyButton.Get();
    if (!b) return;
    bool allFilled = true;
    for (const std::string& w : selectedWords_)
        if (w.empty()) allFilled = false;
    b->interactable = allFilled;
}

const WordOption* SentenceBuilder::FindWordOption(const std::string& character) const {
    for (const WordOption& w : allOptions_)
        if (w.character == character) return &w;
    for (const WordOption& w : correctOrder_)
        if (w.character == character) return &w;
    return nullptr;
}

void SentenceBuilder::SetCardsUsed(const std::string& character, bool used) {
    for (WordCardUI* card : Cards())
        if (card->Character() == character) card->SetUsed(used);
}

void SentenceBuilder::OnWordSelected(const std::string& character) {
    auto empty = std::find(selectedWords_.begin(), selectedWords_.end(), std::string());
    if (empty == selectedWords_.end()) return;
    // A word is placed at most once.
    if (std::find(selectedWords_.begin(), selectedWords_.end(), character) != selectedWords_.end()) return;
    CancelCheck();
    *empty = character;
    size_t index = static_cast<size_t>(empty - selectedWords_.begin());
    const WordOption* record = FindWordOption(character);
    if (index < slots_.size())
        if (SentenceSlotUI* slot = slots_[index].Get())
            slot->Fill(
                character, record ? record->pinyin : std::string(), [this](int i) { OnSlotClicked(i); },
                record, true);
    SetCardsUsed(character, true);
    UpdateVerifyButton();
}

void SentenceBuilder::OnSlotClicked(int slotIndex) {
    if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= slots_.size()) return;
    if (static_cast<size_t>(slotIndex) >= selectedWords_.size()) return;
    std::string& entry = selectedWords_[static_cast<size_t>(slotIndex)];
    if (entry.empty()) return;
    CancelCheck();
    std::string character = entry;
    entry.clear();
    if (SentenceSlotUI* slot = slots_[static_cast<size_t>(slotIndex)].Get()) {
        slot->Clear();
        slot->SetupEmpty(slotIndex, false);
    }
    SetCardsUsed(character, false);
    UpdateVerifyButton();
}

void SentenceBuilder::OnRedo() {
    CancelCheck();
    for (std::string& w : selectedWords_)
        w.clear();
    for (size_t i = 0; i < slots_.size(); ++i)
        if (SentenceSlotUI* slot = slots_[i].Get()) {
            slot->Clear();
            slot->SetupEmpty(static_cast<int>(i), i == 0);
        }
    for (WordCardUI* card : Cards())
        card->SetUsed(false);
    SetVerifyMode();
    UpdateVerifyButton();
}

void SentenceBuilder::OnVerifyClick() {
    std::vector<std::string> correctChars = CorrectCharacters();
    bool right = selectedWords_.size() == correctChars.size();
    for (size_t i = 0; right && i < correctChars.size(); ++i)
        if (selectedWords_[i] != correctChars[i]) right = false;
    if (Button* b = _verifyButton.Get()) b->interactable = false;
    verifying_ = true;
    // Observers see copies: what they keep is the sentence that was checked.
    OnVerifyResult(right, selectedWords_, correctChars);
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
        pendingIsCorrect_ = false;
        panel->Show(Text::IsBlank(feedbackTextContent_) ? std::string(DEFAULT_FEEDBACK)
                                                        : feedbackTextContent_);
        return;
    }
    FinishVerify(false);
}

void SentenceBuilder::FinishVerify(bool correct) {
    if (correct) {
        SetNextMode();
        if (GameObject* p = _sentenceSpeakPanel.Get()) p->SetActive(true);
        OnCorrect();
        return;
    }
    // The button stays disabled until the learner changes a slot or presses redo.
    OnIncorrect();
}

void SentenceBuilder::OnFeedbackConfirm() {
    FinishVerify(pendingIsCorrect_);
}

void SentenceBuilder::OnSpeakSentence() {
    if (correctOrder_.empty()) return;
    std::string sentence;
    for (const WordOption& w : correctOrder_)
        sentence += w.character;
    if (TtsRouter* tts = GameManager::Service(&GameManager::Tts)) tts->Speak(sentence);
}

void SentenceBuilder::OnToggleSpeed() {
    sharedSpeed_.Press();
    OnSpeedChanged();
}

void SentenceBuilder::UpdateSpeedUI() {
    if (Label* l = _speedButtonLabel.Get()) l->SetText(sharedSpeed_.Label());
}

void SentenceBuilder::ResetSharedSpeedForTests() {
    sharedSpeed_.Reset();
    OnSpeedChanged.Clear();
}

void SentenceBuilder::SetVerifier(VerifyAnimator* verifier) {
    verifier_.Reset(verifier);
}
