/*
 * Runs a word card from setup to tap: Setup stores the word and rewires the buttons, a tap plays
 * the sound and then calls the selection handler, and SetUsed turns the card's face off or on. The
 * playback speed is static, so a press on one card changes it for all; ToggleSharedSpeed moves it
 * and raises OnSpeedChanged, which makes the listeners rewrite their labels. A card listens from
 * OnEnable to OnDisable.
 */
#include "Common/WordCardUI.h"

#include "Audio/TtsRouter.h"
#include "Common/FloatingText.h"
#include "Common/LocalAudioPlayer.h"
#include "Core/GameManager.h"

#include "engine/core/TestReset.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

TESS_COMPONENT(WordCardUI);

// A test stands for a new run: no press of an earlier one shows in its labels or pitches.
[[maybe_unused]] static const bool RESET =
    engine::TestReset::Register("game.level1.card-speed", &WordCardUI::ResetSharedSpeedForTests);

void WordCardUI::Setup(const std::string& character, const std::string& pinyin,
                       std::function<void(const std::string&)> onSelected, const WordOption* fullOption) {
    character_ = character;
    onSelected_ = std::move(onSelected);
    if (Label* t = _characterText.Get()) t->SetText(character);
    if (Label* t = _pinyinText.Get()) t->SetText(pinyin);
    // Without a record this becomes null, so a reused card does not play its previous word's clip.
    localAudio_ = fullOption ? fullOption->audio : nullptr;
    if (Button* b = _selectButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &WordCardUI::OnCardClicked);
    }
    // The record cannot tell an absent title from an empty one: both speak the character.
    title_ = fullOption && !fullOption->title.empty() ? fullOption->title : character;
    if (Button* b = _topExpandButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &WordCardUI::ToggleHint);
    }
    WordHintPanel::WriteTexts({_hintTitle.Get(), _hintPinyin.Get(), _hintEngWord.Get(),
                               _hintEngSentence.Get(), _hintChiSentence.Get()},
                              fullOption);
    hint_.Take(_hintPanel.Get());
    if (Button* b = _starButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &WordCardUI::OnStarClicked);
    }
    if (Button* b = _soundButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &WordCardUI::OnSoundClicked);
    }
    if (Button* b = _speedButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &WordCardUI::OnToggleSpeed);
        UpdateSpeedLabel();
    }
    // Setup ends by freeing the card, so a caller that wants it used must call SetUsed(true)
    // afterwards.
    SetUsed(false);
}

void WordCardUI::SetUsed(bool used) {
    // The flag is set even when the background or button is missing, because OnCardClicked relies
    // on it alone.
    isUsed_ = used;
    if (Image* bg = _background.Get()) bg->color = used ? DISABLED_COLOR : NORMAL_COLOR;
    if (Button* b = _selectButton.Get()) b->interactable = !used;
}

void WordCardUI::OnCardClicked() {
    // A used card's face is not interactable; the check here covers a click raised by code.
    if (isUsed_) return;
    // The spoken fallback here is character_, while the sound button falls back to title_; the two
    // differ when the record has its own title.
    if (localAudio_)
        PlayLocalAudio(localAudio_);
    else if (TtsRouter* tts = GameManager::Service(&GameManager::Tts))
        tts->Speak(character_);
    // The word is heard even when the builder then refuses it.
    if (onSelected_) onSelected_(character_);
}

void WordCardUI::OnSoundClicked() {
    if (localAudio_)
        PlayLocalAudio(localAudio_);
    else if (TtsRouter* tts = GameManager::Service(&GameManager::Tts))
        tts->Speak(title_);
}

void WordCardUI::OnStarClicked() {
    // Nothing is stored yet; the toast only acknowledges the press.
    Button* b = _starButton.Get();
    FloatingText::Show(STARRED_TOAST, b ? b->gameObject().GetComponent<RectTransform>() : nullptr);
}

void WordCardUI::ToggleSharedSpeed() {
    // The press comes before the event because listeners read the state as it stands: from speed 1
    // they must already find 2 to show "x2".
    sharedSpeed_.Press();
    OnSpeedChanged();
}

void WordCardUI::UpdateSpeedLabel() {
    UpdateSharedSpeedLabel(_speedButtonLabel.Get());
}

void WordCardUI::UpdateSharedSpeedLabel(Label* label) {
    if (label) label->SetText(sharedSpeed_.Label());
}

void WordCardUI::PlayLocalAudio(const std::shared_ptr<AudioClip>& clip) {
    LocalAudioPlayer::Play(clip, sharedSpeed_.Speed());
}

void WordCardUI::ResetSharedSpeedForTests() {
    sharedSpeed_.Reset();
    OnSpeedChanged.Clear();
}

// The event is static, so each enable is matched by a removal in OnDisable; a disabled card holds
// no entry in it.
void WordCardUI::OnEnable() {
    OnSpeedChanged.Add(this, &WordCardUI::UpdateSpeedLabel);
}

void WordCardUI::OnDisable() {
    OnSpeedChanged.Remove(this, &WordCardUI::UpdateSpeedLabel);
}

void WordCardUI::Start() {
    // The speed may have changed before this card was created, so its label is taken from the
    // current state.
    UpdateSpeedLabel();
}

void WordCardUI::Update() {
    const Button* top = _topExpandButton.Get();
    hint_.CloseOnPressOutside(_hintPanel.Get(), top ? &top->gameObject() : nullptr);
}
