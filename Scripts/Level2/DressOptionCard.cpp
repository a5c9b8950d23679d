/*
 * Fills the dress-up task's style and colour cards from their options and turns button presses
 * into speech and a reported pick. Setup stores the option's data and wires the buttons, whose
 * listeners read the stored fields at each press. Both kinds of card share SpeakDressOption, which
 * prefers a recorded clip and turns to the speech service when there is none. A style card's frame
 * follows its chosen state until a result is set; from then on the result owns the frame.
 */
#include "Level2/DressOptionCard.h"

#include "Audio/TtsRouter.h"
#include "Common/LocalAudioPlayer.h"
#include "Core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

TESS_COMPONENT(DressOptionCard);
TESS_COMPONENT(ColorOptionCard);

void SpeakDressOption(const std::shared_ptr<AudioClip>& audio, const std::string& chineseName) {
    // The recorded clip plays at its own pitch, whatever any speed button holds.
    if (audio) {
        LocalAudioPlayer::Play(audio, 1);
        return;
    }
    // With neither a clip nor a speech service the card stays silent, and the pick still goes
    // through.
    if (TtsRouter* tts = GameManager::Service(&GameManager::Tts)) tts->Speak(chineseName, "");
}

// ---- style card ----

void DressOptionCard::Setup(const DressUpOption& option, bool isSelected, const std::string& categoryKey,
                            Callback onSelected) {
    categoryKey_ = categoryKey;
    styleKey_ = option.key;
    chineseName_ = option.chineseName;
    isSelected_ = isSelected;
    onSelected_ = std::move(onSelected);
    audio_ = option.audio;
    if (Image* preview = _previewImage.Get(); preview && option.sprite) {
        preview->sprite = option.sprite;
        preview->preserveAspect = true;
    }
    if (auto* name = _nameText.Get()) name->SetText(option.chineseName);
    if (auto* pinyin = _pinyinText.Get()) pinyin->SetText(option.pinyin);
    UpdateFrame();
    if (Button* select = _selectBtn.Get()) {
        // Old listeners go first, so a second Setup cannot make one press speak and report twice.
        select->onClick.RemoveAllListeners();
        select->onClick.AddListener(this, [this] {
            // Speech comes before the report because the controller answers a pick by rebuilding
            // the tab, which destroys this card.
            Speak();
            if (onSelected_) onSelected_(categoryKey_, styleKey_);
        });
    }
    if (Button* speak = _speakBtn.Get()) {
        speak->onClick.RemoveAllListeners();
        speak->onClick.AddListener(this, [this] { Speak(); });
    }
}

void DressOptionCard::UpdateFrame() {
    Button* select = _selectBtn.Get();
    Image* frame = select ? select->GetComponent<Image>() : nullptr;
    if (resultLocked_ || !frame) return;
    // A frame picture that the template does not set leaves the frame as it is.
    if (const auto& sprite = isSelected_ ? _selectedSprite : _normalSprite) frame->sprite = sprite;
}

void DressOptionCard::SetResultSprite(bool correct) {
    // The lock is set before the frame is looked up, so ResultLocked holds even for a card without
    // a frame image.
    resultLocked_ = true;
    Button* select = _selectBtn.Get();
    Image* frame = select ? select->GetComponent<Image>() : nullptr;
    if (!frame) return;
    if (const auto& sprite = correct ? _correctSprite : _wrongSprite) frame->sprite = sprite;
}

void DressOptionCard::Speak() const {
    SpeakDressOption(audio_, chineseName_);
}

// ---- colour card ----

void ColorOptionCard::Setup(const ColorOption& option, bool isSelected, Callback onSelected) {
    // A copy of the whole option is kept, since the listeners need its key and name after Setup
    // has returned.
    option_ = option;
    onSelected_ = std::move(onSelected);
    audio_ = option.audio;
    if (auto* swatch = _colorSwatch.Get()) swatch->color = option.color;
    if (auto* name = _nameText.Get()) name->SetText(option.chineseName);
    if (auto* pinyin = _pinyinText.Get()) pinyin->SetText(option.pinyin);
    if (auto* tick = _selectedIndicator.Get()) tick->SetActive(isSelected);
    if (Button* select = _selectBtn.Get()) {
        select->onClick.RemoveAllListeners();
        select->onClick.AddListener(this, [this] {
            Speak();
            if (onSelected_) onSelected_(option_.key);
        });
    }
    if (Button* speak = _speakBtn.Get()) {
        speak->onClick.RemoveAllListeners();
        speak->onClick.AddListener(this, [this] { Speak(); });
    }
}

void ColorOptionCard::Speak() const {
    SpeakDressOption(audio_, option_.chineseName);
}
