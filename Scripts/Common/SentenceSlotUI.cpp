/*
 * Switches one slot between an empty and a filled look. Fill stores the word, rewires the buttons
 * and joins the shared speed event; Clear blanks the slot, disables its main button and leaves
 * that event. SetCorrect and SetIncorrect lay mark sprites over the defaults that Fill captured,
 * and RestoreDefaultPictures brings those defaults back. Speed and recorded clips go through
 * WordCardUI's static members, so slots and cards share one speed.
 */
#include "Common/SentenceSlotUI.h"

#include "Audio/TtsRouter.h"
#include "Common/FloatingText.h"
#include "Common/WordCardUI.h"
#include "Core/GameManager.h"

#include "engine/core/TypeRegistry.h"

using namespace engine;

TESS_COMPONENT(SentenceSlotUI);

void SentenceSlotUI::SetupEmpty(int index, bool isActive) {
    slotIndex_ = index;
    SetEmptyLook();
    if (Image* bg = _background.Get())
        if (auto* rt = bg->rectTransform()) {
            // The active slot is scaled to 1.05 and any other to exactly 1, so a slot that stops
            // being active shrinks back the next time it is set up.
            float s = isActive ? ACTIVE_SCALE : 1.0f;
            rt->localScale = {s, s, s};
        }
    RestoreDefaultPictures();
}

void SentenceSlotUI::SetEmptyLook() {
    filled_ = false;
    character_.clear();
    title_.clear();
    // If the record stayed, OnSoundClicked would still find its clip and play the removed word.
    option_.reset();
    if (Label* t = _characterText.Get()) {
        t->SetText("");
        t->color = EMPTY_TEXT_COLOR;
    }
    if (Label* t = _pinyinText.Get()) t->SetText("");
    WordHintPanel::Hide(_hintPanel.Get());
    if (Button* b = _topExpandButton.Get()) b->gameObject().SetActive(false);
    if (GameObject* c = _characterContainer.Get()) c->SetActive(false);
}

void SentenceSlotUI::Fill(const std::string& character, const std::string& pinyin,
                          std::function<void(int)> onClicked, const WordOption* option, bool showTopExpand) {
    filled_ = true;
    character_ = character;
    // The record is copied, so the sound button does not depend on the caller's pointer after this
    // call. With no record the old copy has to go, or its clip would play for the new word.
    if (option)
        option_ = *option;
    else
        option_.reset();
    onClicked_ = std::move(onClicked);
    // The record cannot tell an absent title from an empty one: both speak the character.
    title_ = option && !option->title.empty() ? option->title : character;

    if (Label* t = _characterText.Get()) {
        t->SetText(character);
        t->color = FILLED_TEXT_COLOR;
    }
    if (Label* t = _pinyinText.Get()) t->SetText(pinyin);
    if (Image* bg = _background.Get())
        if (auto* rt = bg->rectTransform()) rt->localScale = {1, 1, 1};
    if (GameObject* c = _characterContainer.Get()) c->SetActive(true);

    // A default is captured only while none is held: a slot refilled while it shows a mark must
    // not take the mark's sprite for its default.
    if (Image* img = _topExpandButtonImage.Get(); img && !defaultTopExpandSprite_)
        defaultTopExpandSprite_ = img->sprite;
    if (Image* img = _characterContainerImage.Get(); img && !defaultCharacterContainerSprite_)
        defaultCharacterContainerSprite_ = img->sprite;

    if (Button* b = _button.Get()) {
        // Fill can run again on the same slot, so the earlier listener goes first; otherwise one
        // tap would report the slot twice.
        b->onClick.RemoveAllListeners();
        // The index is read at the tap, not at the fill: a slot given index 3 by a later
        // SetupEmpty reports 3.
        b->onClick.AddListener(this, [this] {
            if (onClicked_) onClicked_(slotIndex_);
        });
        b->interactable = true;
    }
    if (Button* b = _topExpandButton.Get()) {
        b->gameObject().SetActive(showTopExpand);
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, [this] { hint_.Toggle(_hintPanel.Get()); });
    }
    WordHintPanel::WriteTexts({_hintTitle.Get(), _hintPinyin.Get(), _hintEngWord.Get(),
                               _hintEngSentence.Get(), _hintChiSentence.Get()},
                              option);
    hint_.Take(_hintPanel.Get());

    if (Button* b = _starButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &SentenceSlotUI::OnStarClicked);
    }
    if (Button* b = _soundButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &SentenceSlotUI::OnSoundClicked);
    }
    if (Button* b = _speedButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, [] { WordCardUI::ToggleSharedSpeed(); });
        // The shared speed may have moved while this slot was not listening, so the label is
        // written now instead of waiting for the next press.
        UpdateSpeedLabel();
        Subscribe();
    }
}

void SentenceSlotUI::Clear() {
    SetEmptyLook();
    if (Button* b = _button.Get()) {
        b->onClick.RemoveAllListeners();
        b->interactable = false;
    }
    Unsubscribe();
    RestoreDefaultPictures();
}

// A picture whose default was never captured is left alone, so SetupEmpty can run before the first
// Fill.
void SentenceSlotUI::RestoreDefaultPictures() {
    if (Image* img = _topExpandButtonImage.Get(); img && defaultTopExpandSprite_)
        img->sprite = defaultTopExpandSprite_;
    if (Image* img = _characterContainerImage.Get(); img && defaultCharacterContainerSprite_)
        img->sprite = defaultCharacterContainerSprite_;
}

void SentenceSlotUI::SetCorrect() {
    if (Image* img = _characterContainerImage.Get(); img && _correctSprite) img->sprite = _correctSprite;
    if (Image* img = _topExpandButtonImage.Get(); img && _topExpandCorrectSprite)
        img->sprite = _topExpandCorrectSprite;
}

void SentenceSlotUI::SetIncorrect() {
    if (Image* img = _characterContainerImage.Get(); img && _incorrectSprite) img->sprite = _incorrectSprite;
    if (Image* img = _topExpandButtonImage.Get(); img && _topExpandIncorrectSprite)
        img->sprite = _topExpandIncorrectSprite;
}

void SentenceSlotUI::SetUnderlineWidth(float width) {
    if (RectTransform* rt = _underlineRect.Get()) rt->SetSizeWithCurrentAnchors(Axis::Horizontal, width);
}

// A recorded clip wins and ends the handler. Speech is the fallback and says title_, which is the
// character itself when the record has no title.
void SentenceSlotUI::OnSoundClicked() {
    if (option_ && option_->audio) {
        WordCardUI::PlayLocalAudio(option_->audio);
        return;
    }
    if (TtsRouter* tts = GameManager::Service(&GameManager::Tts)) tts->Speak(title_);
}

void SentenceSlotUI::OnStarClicked() {
    // Nothing is stored yet; the toast only acknowledges the press.
    Button* b = _starButton.Get();
    FloatingText::Show(WordCardUI::STARRED_TOAST,
                       b ? b->gameObject().GetComponent<RectTransform>() : nullptr);
}

void SentenceSlotUI::UpdateSpeedLabel() {
    WordCardUI::UpdateSharedSpeedLabel(_speedButtonLabel.Get());
}

// The flag pairs each Add with one Remove, so repeated Fill calls do not stack listeners and Clear
// followed by OnDestroy removes only once.
void SentenceSlotUI::Subscribe() {
    if (subscribed_) return;
    WordCardUI::OnSpeedChanged.Add(this, &SentenceSlotUI::UpdateSpeedLabel);
    subscribed_ = true;
}

void SentenceSlotUI::Unsubscribe() {
    if (!subscribed_) return;
    WordCardUI::OnSpeedChanged.Remove(this, &SentenceSlotUI::UpdateSpeedLabel);
    subscribed_ = false;
}

void SentenceSlotUI::Update() {
    const Button* top = _topExpandButton.Get();
    hint_.CloseOnPressOutside(_hintPanel.Get(), top ? &top->gameObject() : nullptr);
}

void SentenceSlotUI::OnDestroy() {
    // OnSpeedChanged is static and outlives the slot, so a slot destroyed while still filled gives
    // up its entry here.
    Unsubscribe();
}
