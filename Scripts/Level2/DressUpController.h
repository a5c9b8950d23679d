#pragma once
// Level 2's dress-up task. A written clue describes 林阿姨; the learner opens it as a list of
// words with pinyin (and can have it spoken), then picks a style and a colour for every clothing
// layer of her figure from the cards of two tabs. The check compares the picks with the answer
// keys, marks the chosen style cards right or wrong, and either completes the task or shakes the
// figure. Every pick rebuilds the cards of the tab on show from their templates.
#include "Common/HorizontalShake.h"
#include "Common/SpeedCycle.h"
#include "Data/DressUpConfigSO.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One picture layer of the figure and the category whose pick it shows.
struct LayerImageEntry {
    std::string categoryKey;
    engine::Ref<engine::Image> image;
    TESS_FIELDS(LayerImageEntry, categoryKey, image)
};

// A tab button: its texts come from the tab whose key it names, the tab it opens is the one at
// its own position.
struct TabButtonEntry {
    std::string tabKey;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Label> pinyinText;
    engine::Ref<engine::Label> labelText;
    TESS_FIELDS(TabButtonEntry, tabKey, button, pinyinText, labelText)
};

class DressUpController : public engine::Component {
public:
    static constexpr float SHAKE_AMPLITUDE = 6;
    static constexpr engine::Color LABEL_GREY{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color EMPTY_LAYER{1, 1, 1, 0};
    static constexpr const char* ANSWER_CATEGORIES[] = {"hair", "upper", "lower"};

    void Awake() override;

    // A fresh task: no picks, no marks, empty layers, check disabled, tab 0, word list closed.
    void StartDressUp();
    bool IsComplete() const { return isComplete_; }

    // What the cards and buttons call; public so the level can be driven as a learner would.
    void SwitchTab(int tabIndex);
    void OnStyleSelected(const std::string& categoryKey, const std::string& styleKey);
    void OnColorSelected(const std::string& categoryKey, const std::string& colorKey);
    void OnVerify();
    void OnReset();
    void ToggleDetailInfo();
    void CollapseDetailInfo();
    void SpeakClue();
    void CycleClueSpeed();

    int CurrentTabIndex() const { return currentTabIndex_; }
    bool DetailInfoVisible() const { return detailInfoVisible_; }
    float ClueSpeed() const { return clueSpeed_.Speed(); }
    bool IsShaking() const { return shake_.IsRunning(); }
    // The marks of the last check: (category|style) to whether it was right.
    const std::map<std::string, bool>& CardResults() const { return cardResults_; }

private:
    static std::string ResultKey(const std::string& category, const std::string& style) {
        return category + "|" + style;
    }
    void CheckReferences() const;
    void RebuildDetailInfo();
    // What a tab switch shows, step by step.
    void ShowTabButtons();
    void RebuildOptionPanels(engine::GameObject& panels, const DressUpTab& tab);
    void BuildCategoryPanel(engine::GameObject& panels, const DressUpCategory& category);
    void BuildStyleRow(engine::GameObject& container, const DressUpCategory& category);
    void BuildColorRow(engine::GameObject& container, const std::string& categoryKey);
    void UpdatePreview();
    void ClearLayers();
    void UpdateVerifyButton();
    void SetVerifyLabelGrey(bool grey);
    const DressUpOption* FindOption(const std::string& categoryKey, const std::string& styleKey) const;
    engine::Color TintFor(const std::string& colorKey) const;
    static std::string Chosen(const std::map<std::string, std::string>& picks, const std::string& key);

    std::shared_ptr<const DressUpConfigSO> _dressUp;
    engine::Ref<engine::GameObject> _dressUpPanel;
    engine::Ref<engine::Label> _previewPinyin;
    engine::Ref<engine::Label> _previewHanzi;
    engine::Ref<engine::Button> _viewDetailBtn;
    engine::Ref<engine::Label> _clueText;
    engine::Ref<engine::Label> _cluePinyin;
    engine::Ref<engine::Button> _clueSpeakBtn;
    engine::Ref<engine::Button> _clueSpeedBtn;
    engine::Ref<engine::GameObject> _detailInfoContainer;
    engine::Ref<engine::GameObject> _detailInfoTemplate;
    engine::Ref<engine::Button> _collapseBtn;
    engine::Ref<engine::GameObject> _collapseButtonImage;
    engine::Ref<engine::Image> _auntLinBase;
    std::vector<LayerImageEntry> _layerImages;
    std::vector<TabButtonEntry> _tabButtons;
    std::shared_ptr<engine::Sprite> _tabNormalSprite;
    std::shared_ptr<engine::Sprite> _tabSelectedSprite;
    engine::Ref<engine::GameObject> _optionsPanelContainer;
    std::shared_ptr<engine::Prefab> _categoryPanelPrefab;
    std::shared_ptr<engine::Prefab> _dressOptionPrefab;
    std::shared_ptr<engine::Prefab> _colorOptionPrefab;
    engine::Ref<engine::Button> _verifyBtn;
    engine::Ref<engine::Button> _resetBtn;
    engine::Ref<engine::Label> _feedbackText;

    // Layer category → its image, in category order; these are what the check judges.
    std::map<std::string, engine::Ref<engine::Image>> layerImageDict_;
    std::map<std::string, std::string> selectedStyles_;
    std::map<std::string, std::string> selectedColors_;
    std::map<std::string, bool> cardResults_;
    int currentTabIndex_ = 0;
    bool detailInfoVisible_ = false;
    SpeedCycle clueSpeed_;
    bool isComplete_ = false;
    std::optional<engine::Color> verifyLabelOriginalColor_;
    HorizontalShake shake_;

    TESS_FIELDS(DressUpController, _dressUp, _dressUpPanel, _previewPinyin, _previewHanzi, _viewDetailBtn,
                _clueText, _cluePinyin, _clueSpeakBtn, _clueSpeedBtn, _detailInfoContainer,
                _detailInfoTemplate, _collapseBtn, _collapseButtonImage, _auntLinBase, _layerImages,
                _tabButtons, _tabNormalSprite, _tabSelectedSprite, _optionsPanelContainer,
                _categoryPanelPrefab, _dressOptionPrefab, _colorOptionPrefab, _verifyBtn, _resetBtn,
                _feedbackText)
};
