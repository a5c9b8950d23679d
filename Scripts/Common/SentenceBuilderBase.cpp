/*
 * Turns taps on word cards and slots into changes of the word list that Selection() returns, then
 * brings the widgets into line with it. The list holds the sentence, and slots_ shows it under the
 * same indexes. A card tap runs OnWordSelected and PlaceWord; a slot tap runs OnSlotClicked, which
 * undoes that step. Both call BeforeSentenceChange before they touch the list and
 * UpdateVerifyButton at the end.
 */
#include "Common/SentenceBuilderBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <numeric>

using namespace engine;

// Widgets that are gone are left out, so a position in the result can differ from the index in
// slots_: with slot 1 gone, slot 2 comes second.
std::vector<SentenceSlotUI*> SentenceBuilderBase::Slots() const {
    std::vector<SentenceSlotUI*> out;
    for (const auto& s : slots_)
        if (SentenceSlotUI* slot = s.Get()) out.push_back(slot);
    return out;
}

std::vector<WordCardUI*> SentenceBuilderBase::Cards() const {
    std::vector<WordCardUI*> out;
    for (const auto& c : cards_)
        if (WordCardUI* card = c.Get()) out.push_back(card);
    return out;
}

void SentenceBuilderBase::ShowStepHeader(const std::string& title, std::shared_ptr<Sprite> illustration) {
    if (Label* t = _questionTitle.Get()) t->SetText(title);
    if (Image* img = _illustrationImage.Get()) {
        img->sprite = std::move(illustration);
        img->preserveAspect = true;
    }
}

// New cards are appended to cards_; cards of an earlier step stay in the list unless the caller
// has removed them.
void SentenceBuilderBase::FillBank() {
    if (!_wordCardPrefab) return;
    // Fisher–Yates from the end.
    std::vector<size_t> order(allOptions_.size());
    // Indexes are shuffled instead of the records, so allOptions_ keeps its order.
    std::iota(order.begin(), order.end(), size_t{0});
    // For three records i takes the values 2 and 1; with none or one the loop body does not run.
    for (size_t i = order.size(); i-- > 1;) {
        const auto j = static_cast<size_t>(Random::Range(0, static_cast<int>(i) + 1));
        std::swap(order[i], order[j]);
    }
    for (size_t index : order) {
        const WordOption& option = allOptions_[index];
        GameObject* go = Instantiate(*_wordCardPrefab, _wordBankContainer.Get());
        go->SetActive(true);
        auto* card = go->GetComponent<WordCardUI>();
        if (!card) {
            Log::Error("[SentenceBuilder] the word card template carries no WordCardUI");
            // A broken card never enters cards_, so the hook alone decides what becomes of the
            // instance.
            OnBrokenCard(*go);
            continue;
        }
        // The address of option points into allOptions_ and holds only until that vector is
        // refilled or resized.
        card->Setup(
            option.character, option.pinyin, [this](const std::string& c) { OnWordSelected(c); }, &option);
        cards_.emplace_back(card);
    }
}

// With duplicate records the first one wins. The result points into allOptions_, so it must not
// outlive a change of that vector.
const WordOption* SentenceBuilderBase::FindOption(const std::string& character) const {
    for (const WordOption& w : allOptions_)
        if (w.character == character) return &w;
    return nullptr;
}

void SentenceBuilderBase::FillSlot(size_t index, const std::string& character, bool clickable) {
    if (index >= slots_.size()) return;
    SentenceSlotUI* slot = slots_[index].Get();
    if (!slot) return;
    const WordOption* option = FindOption(character);
    // Stays empty for a slot that is not clickable. A word without a record is still shown, with
    // an empty pinyin.
    std::function<void(int)> onClicked;
    if (clickable) onClicked = [this](int i) { OnSlotClicked(i); };
    slot->Fill(character, option ? option->pinyin : std::string(), std::move(onClicked), option,
               AnimatesFill());
}

void SentenceBuilderBase::EmptySlot(size_t index, bool isActive) {
    if (index >= slots_.size()) return;
    if (SentenceSlotUI* slot = slots_[index].Get()) {
        slot->Clear();
        slot->SetupEmpty(static_cast<int>(index), isActive);
    }
}

// Changes widgets only: clearing the words in Selection() and updating the Check button are left
// to the caller.
void SentenceBuilderBase::EmptyAllSlots() {
    for (size_t k = 0; k < slots_.size(); ++k)
        EmptySlot(k, k == 0);
    SetAllCardsUsed(false);
}

void SentenceBuilderBase::SetCardsUsed(const std::string& character, bool used) {
    // Cards are matched by their text, so two cards with the same word are marked or freed
    // together.
    for (WordCardUI* card : Cards())
        if (card->Character() == character) card->SetUsed(used);
}

void SentenceBuilderBase::SetAllCardsUsed(bool used) {
    for (WordCardUI* card : Cards())
        card->SetUsed(used);
}

// Expects a non-null Selection() and an index inside it, both of which OnWordSelected has checked.
void SentenceBuilderBase::PlaceWord(size_t index, const std::string& character) {
    (*Selection())[index] = character;
    FillSlot(index, character, true);
    SetCardsUsed(character, true);
}

void SentenceBuilderBase::OnWordSelected(const std::string& character) {
    std::vector<std::string>* words = Selection();
    if (!words) return;
    auto empty = std::find(words->begin(), words->end(), std::string());
    if (empty == words->end()) return;
    if (std::find(words->begin(), words->end(), character) != words->end()) return;
    // Runs only once the tap is sure to change the sentence. An override must not resize the word
    // list, since the iterator found above is still used below.
    BeforeSentenceChange();
    PlaceWord(static_cast<size_t>(empty - words->begin()), character);
    UpdateVerifyButton();
}

void SentenceBuilderBase::OnSlotClicked(int index) {
    std::vector<std::string>* words = Selection();
    if (!words || index < 0 || static_cast<size_t>(index) >= words->size()) return;
    if (static_cast<size_t>(index) >= slots_.size()) return;
    std::string& entry = (*words)[static_cast<size_t>(index)];
    if (entry.empty()) return;
    BeforeSentenceChange();
    // The copy is needed because entry refers to the list itself: after the clear, the word whose
    // card must be freed would be lost. Later words do not move up: A, B, C with slot 1 tapped
    // becomes A, empty, C, and the next card fills slot 1.
    const std::string character = entry;
    entry.clear();
    EmptySlot(static_cast<size_t>(index), false);
    SetCardsUsed(character, false);
    UpdateVerifyButton();
}

void SentenceBuilderBase::UpdateVerifyButton() {
    Button* b = _verifyButton.Get();
    if (!b) return;
    const std::vector<std::string>* words = Selection();
    b->interactable =
        words && std::none_of(words->begin(), words->end(), [](const std::string& w) { return w.empty(); });
}

void SentenceBuilderBase::ShowCheckButton() {
    nextMode_ = false;
    if (Image* img = _verifyButtonImage.Get(); img && _verifySprite) img->sprite = _verifySprite;
    if (Label* t = _verifyButtonText.Get()) t->SetText(CHECK_TEXT);
    if (Button* b = _verifyButton.Get()) {
        // Removing the old listeners keeps a press from both checking and moving on. The mode
        // change leaves interactable as it was.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, [this] { OnVerifyClick(); });
    }
}

void SentenceBuilderBase::ShowNextButton(std::function<void()> onPress) {
    nextMode_ = true;
    // Without a Next sprite the button keeps its present picture and only the text changes.
    if (Image* img = _verifyButtonImage.Get(); img && _nextSprite) img->sprite = _nextSprite;
    if (Label* t = _verifyButtonText.Get()) t->SetText(NEXT_TEXT);
    if (Button* b = _verifyButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, std::move(onPress));
    }
}

void SentenceBuilderBase::ShowSpeed(const SpeedCycle& speed) {
    if (Label* l = _speedButtonLabel.Get()) l->SetText(speed.Label());
}
