#pragma once
// One card of a sentence builder's word bank: a tap speaks the word (its recorded clip, else the
// speech facade) and offers it to the builder; a used card is dimmed and ignores taps. The card's
// hint panel opens from its top-expand button (scene data: a direct child "TopExpandButton", whose
// child "Image" the beginner guide highlights).
//
// Cards and slots share one playback-speed state for the whole run, kept here: a press on any
// card's or slot's speed button moves it, sets the speech rate and relabels every card and every
// filled slot; recorded clips play at that speed as their pitch. It is separate from the
// sentence builder's own speed state.
#include "Common/SpeedCycle.h"
#include "Common/WordHintPanel.h"
#include "Data/WordOption.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

#include <functional>
#include <memory>
#include <string>

class WordCardUI : public engine::Component {
public:
    static constexpr engine::Color NORMAL_COLOR{1, 1, 1, 1};
    static constexpr engine::Color DISABLED_COLOR{0.8f, 0.8f, 0.8f, 0.5f};
    static constexpr const char* STARRED_TOAST = "已收藏";

    // Raised after every press of a card's or slot's speed button.
    static inline engine::Event<> OnSpeedChanged;

    // Shows the word; onSelected (may be empty) hears the character after each tap's sound. The
    // record (may be absent) gives the clip, the hint texts and the title the sound button
    // speaks (the character when there is no record). Closes the hint panel and frees the card.
    void Setup(const std::string& character, const std::string& pinyin,
               std::function<void(const std::string&)> onSelected, const WordOption* fullOption);
    // Used: dimmed, and the face ignores taps. Free: white, tappable.
    void SetUsed(bool used);

    const std::string& Character() const { return character_; }
    bool IsUsed() const { return isUsed_; }
    const std::string& Title() const { return title_; }
    engine::GameObject* HintPanel() const { return _hintPanel.Get(); }
    engine::Button* SelectButton() const { return _selectButton.Get(); }
    engine::Button* TopExpandButton() const { return _topExpandButton.Get(); }
    engine::Button* SpeedButton() const { return _speedButton.Get(); }
    engine::Button* SoundButton() const { return _soundButton.Get(); }
    engine::Label* SpeedLabel() const { return _speedButtonLabel.Get(); }
    engine::Vector2 HintPanelHome() const { return hint_.Home(); }

    // The card's speed button, and the same press for slots.
    void OnToggleSpeed() { ToggleSharedSpeed(); }
    static void ToggleSharedSpeed();
    static float SharedSpeed() { return sharedSpeed_.Speed(); }
    void UpdateSpeedLabel();
    static void UpdateSharedSpeedLabel(engine::Label* label);
    // The clip at the shared speed as its pitch.
    static void PlayLocalAudio(const std::shared_ptr<engine::AudioClip>& clip);
    // Back to speed 1 and no listeners: each test starts a fresh run.
    static void ResetSharedSpeedForTests();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void OnCardClicked();
    void OnSoundClicked();
    void OnStarClicked();
    void ToggleHint() { hint_.Toggle(_hintPanel.Get()); }

    static inline SpeedCycle sharedSpeed_;

    std::string character_;
    std::string title_;
    std::function<void(const std::string&)> onSelected_;
    std::shared_ptr<engine::AudioClip> localAudio_;
    WordHintPanel hint_;
    bool isUsed_ = false;

    engine::Ref<engine::Label> _pinyinText;
    engine::Ref<engine::Label> _characterText;
    engine::Ref<engine::Button> _selectButton;
    engine::Ref<engine::Image> _background;
    engine::Ref<engine::Button> _topExpandButton;
    engine::Ref<engine::GameObject> _hintPanel;
    engine::Ref<engine::Label> _hintTitle;
    engine::Ref<engine::Label> _hintPinyin;
    engine::Ref<engine::Label> _hintEngWord;
    engine::Ref<engine::Label> _hintEngSentence;
    engine::Ref<engine::Label> _hintChiSentence;
    engine::Ref<engine::Button> _starButton;
    engine::Ref<engine::Button> _speedButton;
    engine::Ref<engine::Label> _speedButtonLabel;
    engine::Ref<engine::Button> _soundButton;

    TESS_FIELDS(WordCardUI, _pinyinText, _characterText, _selectButton, _background, _topExpandButton,
                _hintPanel, _hintTitle, _hintPinyin, _hintEngWord, _hintEngSentence, _hintChiSentence,
                _starButton, _speedButton, _speedButtonLabel, _soundButton)
};
