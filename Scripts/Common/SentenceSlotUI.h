#pragma once
// One position of the sentence being built: empty (grey, the first one enlarged as the place the
// next word goes) or filled with one word, its characters above its pinyin. A filled slot has
// the same hint panel as a word card, and after a check its container and top-expand pictures
// show right or wrong until it is emptied. The builders drive it; it decides nothing itself.
#include "Common/WordHintPanel.h"
#include "Data/WordOption.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class SentenceSlotUI : public engine::Component {
public:
    static constexpr engine::Color EMPTY_TEXT_COLOR{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color FILLED_TEXT_COLOR{0, 0, 0, 1};
    static constexpr float ACTIVE_SCALE = 1.05f;

    // Empty, at index; isActive enlarges the background (the slot the next word goes to). The
    // slot's own button is left as it is.
    void SetupEmpty(int index, bool isActive);
    // Shows the word; onClicked (may be empty) hears the slot index when the slot is tapped.
    // The record (may be absent) gives the hint texts, the clip and the title the sound button
    // speaks (the character when there is no record). Level 1 shows the top-expand button.
    void Fill(const std::string& character, const std::string& pinyin, std::function<void(int)> onClicked,
              const WordOption* option, bool showTopExpand);
    // Empty, untappable, default pictures again; the background's scale is left to SetupEmpty.
    void Clear();
    // The check's mark on the container and top-expand pictures (each where both the image and
    // the picture are set), until the next SetupEmpty, Clear or ClearMark.
    void SetCorrect();
    void SetIncorrect();
    // The default pictures again, the word kept: the mark of a check that was called off.
    void ClearMark() { RestoreDefaultPictures(); }
    void SetUnderlineWidth(float width);

    bool IsFilled() const { return filled_; }
    const std::string& Character() const { return character_; }
    int SlotIndex() const { return slotIndex_; }
    const std::string& Title() const { return title_; }
    engine::GameObject* CharacterContainer() const { return _characterContainer.Get(); }
    engine::Label* CharacterText() const { return _characterText.Get(); }
    engine::Label* PinyinText() const { return _pinyinText.Get(); }
    engine::Image* Background() const { return _background.Get(); }
    engine::Button* SlotButton() const { return _button.Get(); }
    engine::GameObject* HintPanel() const { return _hintPanel.Get(); }
    engine::Button* TopExpandButton() const { return _topExpandButton.Get(); }
    engine::Image* TopExpandImage() const { return _topExpandButtonImage.Get(); }
    engine::Image* CharacterContainerImage() const { return _characterContainerImage.Get(); }
    engine::Button* SpeedButton() const { return _speedButton.Get(); }
    engine::Button* SoundButton() const { return _soundButton.Get(); }
    engine::Label* SpeedLabel() const { return _speedButtonLabel.Get(); }
    engine::Vector2 HintPanelHome() const { return hint_.Home(); }

    void Update() override;
    void OnDestroy() override;

private:
    void SetEmptyLook();
    void RestoreDefaultPictures();
    void OnSoundClicked();
    void OnStarClicked();
    void UpdateSpeedLabel();
    void Subscribe();
    void Unsubscribe();

    std::string character_;
    std::string title_;
    bool filled_ = false;
    int slotIndex_ = 0;
    std::function<void(int)> onClicked_;
    std::optional<WordOption> option_;
    std::shared_ptr<engine::Sprite> defaultTopExpandSprite_;
    std::shared_ptr<engine::Sprite> defaultCharacterContainerSprite_;
    WordHintPanel hint_;
    bool subscribed_ = false;

    engine::Ref<engine::Label> _characterText;
    engine::Ref<engine::Label> _pinyinText;
    engine::Ref<engine::Image> _background;
    engine::Ref<engine::RectTransform> _underlineRect;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::GameObject> _characterContainer;
    engine::Ref<engine::Image> _characterContainerImage;
    std::shared_ptr<engine::Sprite> _correctSprite;
    std::shared_ptr<engine::Sprite> _incorrectSprite;
    std::shared_ptr<engine::Sprite> _topExpandCorrectSprite;
    std::shared_ptr<engine::Sprite> _topExpandIncorrectSprite;
    engine::Ref<engine::Button> _topExpandButton;
    engine::Ref<engine::Image> _topExpandButtonImage;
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

    TESS_FIELDS(SentenceSlotUI, _characterText, _pinyinText, _background, _underlineRect, _button,
                _characterContainer, _characterContainerImage, _correctSprite, _incorrectSprite,
                _topExpandCorrectSprite, _topExpandIncorrectSprite, _topExpandButton, _topExpandButtonImage,
                _hintPanel, _hintTitle, _hintPinyin, _hintEngWord, _hintEngSentence, _hintChiSentence,
                _starButton, _speedButton, _speedButtonLabel, _soundButton)
};
