#pragma once
// The level map ("LevelSelectionScene"): four level nodes and the trophy, each finished, open or
// locked by the progress store, with the learner's nickname, the usage time and the sound and
// language buttons. A tap on an open node previews its level; the preview's start button opens
// that node's own level, and never a locked one.
#include "Data/LevelSelectionConfigSO.h"
#include "LevelSelection/LevelNode.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

class LevelSelectionManager : public engine::Component {
public:
    static constexpr engine::Color TOAST_COLOR{0, 0, 0, 1};
    static constexpr float TOAST_FONT_SIZE = 28;
    static constexpr engine::Color SOUND_ON_TINT{1, 1, 1, 1};
    static constexpr engine::Color SOUND_OFF_TINT{0.5f, 0.5f, 0.5f, 1};
    static constexpr const char* TIME_PREFIX = "<color=#CAC9C9>Time Cost:</color> ";
    static constexpr const char* NODE_NAMES[] = {"Node1", "Node2", "Node3", "Node4", "NodeTrophy"};

    // Previews the map entry of levelId. An id without an entry (a short or missing config, an id
    // of 0) logs an error, and a locked level a warning; neither opens anything.
    void OnNodeClicked(int levelId);

    // The previewed entry and the node level it belongs to; nullptr / 0 while no preview is open.
    const LevelData* SelectedLevel() const;
    int SelectedLevelId() const { return selectedLevelId_; }
    const std::vector<engine::Ref<LevelNode>>& LevelNodes() const { return _levelNodes; }

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    // The entry that describes levelId (entry id − 1), or nullptr when the config has none.
    const LevelData* EntryFor(int levelId) const;
    void RefreshTimeLabel();
    void SetUpNodes();
    void SetUpFunctionButtons();
    void RefreshSoundIcon();
    void ShowPreview(const LevelData& entry, int levelId);
    void ClosePreview();
    void OnStartClicked();
    void OnSoundClicked();
    void OnLanguageClicked();
    void ToastAbove(const std::string& text, const std::string& path);

    std::shared_ptr<const LevelSelectionConfigSO> _levelConfig;
    engine::Ref<engine::GameObject> _previewPanel;
    engine::Ref<engine::Label> _previewTitle;
    engine::Ref<engine::Label> _previewPinyin;
    engine::Ref<engine::Label> _previewDescription;
    engine::Ref<engine::Label> _previewDescriptionEn;
    engine::Ref<engine::Label> _previewLevelNumber;
    engine::Ref<engine::Button> _startButton;
    engine::Ref<engine::Label> _nameText;
    engine::Ref<engine::Label> _timeCostText;
    std::vector<engine::Ref<LevelNode>> _levelNodes;

    std::vector<LevelData> levels_;
    int selectedIndex_ = -1;
    int selectedLevelId_ = 0;
    engine::Ref<engine::Image> soundBtnImage_;

    TESS_FIELDS(LevelSelectionManager, _levelConfig, _previewPanel, _previewTitle, _previewPinyin,
                _previewDescription, _previewDescriptionEn, _previewLevelNumber, _startButton, _nameText,
                _timeCostText, _levelNodes)
};
