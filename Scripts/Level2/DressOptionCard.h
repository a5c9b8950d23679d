#pragma once
// The two small cards of the dress-up task. A style card shows one style of a clothing category
// (picture, name, pinyin) in a frame that says whether it is chosen and, after a check, whether it
// was right; a colour card shows one colour and a tick when it is the category's chosen colour.
// Either card speaks its option when picked (its recorded clip at pitch 1, else the facade) and
// then reports the pick. The controller makes fresh cards at every rebuild and never reuses one.
#include "Data/DressUpConfigSO.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

#include <functional>
#include <memory>
#include <string>

// Plays the option's clip at pitch 1, or speaks its name with the default voice.
void SpeakDressOption(const std::shared_ptr<engine::AudioClip>& audio, const std::string& chineseName);

class DressOptionCard : public engine::Component {
public:
    using Callback = std::function<void(const std::string& categoryKey, const std::string& styleKey)>;

    void Setup(const DressUpOption& option, bool isSelected, const std::string& categoryKey,
               Callback onSelected);
    // Shows the right or wrong frame and keeps it for the card's lifetime.
    void SetResultSprite(bool correct);

    const std::string& CategoryKey() const { return categoryKey_; }
    const std::string& StyleKey() const { return styleKey_; }
    bool IsSelected() const { return isSelected_; }
    bool ResultLocked() const { return resultLocked_; }

private:
    void UpdateFrame();
    void Speak() const;

    engine::Ref<engine::Image> _previewImage;
    std::shared_ptr<engine::Sprite> _normalSprite;
    std::shared_ptr<engine::Sprite> _selectedSprite;
    std::shared_ptr<engine::Sprite> _correctSprite;
    std::shared_ptr<engine::Sprite> _wrongSprite;
    engine::Ref<engine::Label> _nameText;
    engine::Ref<engine::Label> _pinyinText;
    engine::Ref<engine::Button> _selectBtn;
    engine::Ref<engine::Button> _speakBtn;

    std::string categoryKey_;
    std::string styleKey_;
    std::string chineseName_;
    bool isSelected_ = false;
    bool resultLocked_ = false;
    std::shared_ptr<engine::AudioClip> audio_;
    Callback onSelected_;

    TESS_FIELDS(DressOptionCard, _previewImage, _normalSprite, _selectedSprite, _correctSprite, _wrongSprite,
                _nameText, _pinyinText, _selectBtn, _speakBtn)
};

class ColorOptionCard : public engine::Component {
public:
    using Callback = std::function<void(const std::string& colorKey)>;

    void Setup(const ColorOption& option, bool isSelected, Callback onSelected);
    const std::string& ColorKey() const { return option_.key; }

private:
    void Speak() const;

    engine::Ref<engine::Image> _colorSwatch;
    engine::Ref<engine::Label> _nameText;
    engine::Ref<engine::Label> _pinyinText;
    engine::Ref<engine::Button> _selectBtn;
    engine::Ref<engine::Button> _speakBtn;
    engine::Ref<engine::GameObject> _selectedIndicator;

    ColorOption option_;
    std::shared_ptr<engine::AudioClip> audio_;
    Callback onSelected_;

    TESS_FIELDS(ColorOptionCard, _colorSwatch, _nameText, _pinyinText, _selectBtn, _speakBtn,
                _selectedIndicator)
};
