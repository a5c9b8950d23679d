/*
 * Fills the level map and leads from a tapped node to the chosen level. Start copies the
 * configured entries and gives each node its locked or finished state; OnNodeClicked then records
 * the choice and fills the preview, and the start button acts on that record. selectedIndex_ finds
 * the entry and selectedLevelId_ names what opens, so the two are set and cleared together.
 * Entries are found by position, not by the id they carry. Update watches for presses outside the
 * preview and drops the choice along with the panel.
 */
#include "LevelSelection/LevelSelectionManager.h"

#include "Audio/SoundManager.h"
#include "Common/FloatingText.h"
#include "Common/PointerPress.h"
#include "Core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

TESS_COMPONENT(LevelSelectionManager);

// ---- the usage-time label: a snapshot, written when the map is enabled and in its first frame ----

void LevelSelectionManager::OnEnable() {
    RefreshTimeLabel();
}

void LevelSelectionManager::RefreshTimeLabel() {
    Label* label = _timeCostText.Get();
    GameManager* gm = GameManager::Instance();
    // When the map is enabled before a game manager exists, the label keeps its text, and the call
    // in Start gets a second chance to fill it.
    if (!label || !gm) return;
    // All four levels done: the clock stops for the rest of the run, so every later map shows the
    // same time.
    if (gm->AllLevelsCompleted()) gm->StopTotalTime();
    label->SetText(std::string(TIME_PREFIX) + GameManager::FormatTimeMMSSFF(gm->TotalUsageTime()));
}

// ---- first frame ----

void LevelSelectionManager::Start() {
    if (auto* panel = _previewPanel.Get()) panel->SetActive(false);
    if (auto* start = _startButton.Get())
        start->onClick.AddListener(this, &LevelSelectionManager::OnStartClicked);

    // A missing config gives an empty list, so every EntryFor call returns null and no preview can
    // open. The pointers EntryFor hands out point into this vector and hold only while it is
    // unchanged.
    levels_ = _levelConfig ? _levelConfig->levels : std::vector<LevelData>{};

    GameManager* gm = GameManager::Instance();
    // An empty nickname leaves the label's scene text in place.
    if (auto* name = _nameText.Get(); name && gm && !gm->CurrentNickname().empty())
        name->SetText(gm->CurrentNickname());
    RefreshTimeLabel();

    SetUpNodes();
    SetUpFunctionButtons();
    // This must follow SetUpFunctionButtons, which finds the image that gets tinted.
    RefreshSoundIcon();
}

void LevelSelectionManager::SetUpNodes() {
    // Only the first reference decides: if it is set, the list is used as it stands, and empty
    // places further on are skipped in the loop below. Otherwise the nodes are looked up by name.
    if (_levelNodes.empty() || !_levelNodes.front()) {
        if (GameObject* holder = gameObject().Find("LevelNodes")) {
            _levelNodes.clear();
            for (const char* name : NODE_NAMES) {
                GameObject* child = holder->Find(name);
                // A child that is not found still takes its place as a null reference, which the
                // loop below passes over.
                _levelNodes.emplace_back(child ? child->GetComponent<LevelNode>() : nullptr);
            }
        }
    }
    if (_levelNodes.empty()) {
        Log::Error("[LevelSelection] No level nodes found!");
        return;
    }
    ProgressManager* progress = GameManager::Service(&GameManager::Progress);
    if (!progress) Log::Error("[LevelSelection] No GameManager: every level is shown locked");
    for (auto& ref : _levelNodes) {
        LevelNode* node = ref.Get();
        if (!node) continue;
        const int id = node->LevelId();
        // A missing entry is only logged here; the node is still set up and shows its state, and a
        // tap on it stops at the same check in OnNodeClicked.
        if (!EntryFor(id))
            Log::Error("[LevelSelection] No map entry for level " + std::to_string(id) + " (" +
                       std::to_string(levels_.size()) + " entries)");
        const bool unlocked = progress && progress->IsLevelUnlocked(id);
        const bool completed = progress && progress->IsLevelCompleted(id);
        node->Setup(id, unlocked, completed, this);
    }
}

// The two buttons are looked up independently, so one can be absent without affecting the other.
// Without a sound button soundBtnImage_ stays empty and RefreshSoundIcon does nothing.
void LevelSelectionManager::SetUpFunctionButtons() {
    GameObject* buttons = gameObject().Find("FuncBtns");
    if (!buttons) return;
    if (GameObject* sound = buttons->Find("SoundBtn"))
        if (auto* button = sound->GetComponent<Button>()) {
            soundBtnImage_ = button->image();
            button->onClick.AddListener(this, &LevelSelectionManager::OnSoundClicked);
        }
    if (GameObject* language = buttons->Find("LanguageBtn"))
        if (auto* button = language->GetComponent<Button>())
            button->onClick.AddListener(this, &LevelSelectionManager::OnLanguageClicked);
}

void LevelSelectionManager::RefreshSoundIcon() {
    Image* icon = soundBtnImage_.Get();
    SoundManager* sound = GameManager::Service(&GameManager::Sound);
    if (!icon || !sound) return;
    // The tint follows the sound service's own state, so no separate flag here can drift from it.
    icon->color = sound->SoundEnabled() ? SOUND_ON_TINT : SOUND_OFF_TINT;
}

// ---- preview ----

const LevelData* LevelSelectionManager::EntryFor(int levelId) const {
    // Level 1 is entry 0. With five entries, levels 1 to 5 pass, while 0 and 6 give null; without
    // the lower bound, level 0 would index before the first entry.
    if (levelId < 1 || static_cast<size_t>(levelId) > levels_.size()) return nullptr;
    return &levels_[static_cast<size_t>(levelId) - 1];
}

const LevelData* LevelSelectionManager::SelectedLevel() const {
    // An index of -1 means that nothing is chosen, and the sign is tested before the cast because
    // -1 would turn into a huge unsigned number.
    if (selectedIndex_ < 0 || static_cast<size_t>(selectedIndex_) >= levels_.size()) return nullptr;
    return &levels_[static_cast<size_t>(selectedIndex_)];
}

// The choice is recorded only after the entry, the progress service and the lock have all been
// checked, so a refused tap leaves the selection as it was.
void LevelSelectionManager::OnNodeClicked(int levelId) {
    const LevelData* entry = EntryFor(levelId);
    if (!entry) {
        Log::Error("[LevelSelection] No map entry for level " + std::to_string(levelId) + " (" +
                   std::to_string(levels_.size()) + " entries)");
        return;
    }
    ProgressManager* progress = GameManager::Service(&GameManager::Progress);
    if (!progress) {
        Log::Warning("[LevelSelection] No GameManager: level " + std::to_string(levelId) + " cannot open");
        return;
    }
    if (!progress->IsLevelUnlocked(levelId)) {
        Log::Warning("[LevelSelection] Level " + std::to_string(levelId) + " is locked");
        return;
    }
    // For level 3 this stores index 2 and id 3: the index reads the entry, the id is what the
    // start button opens.
    selectedIndex_ = levelId - 1;
    selectedLevelId_ = levelId;
    ShowPreview(*entry, levelId);
}

void LevelSelectionManager::ShowPreview(const LevelData& entry, int levelId) {
    if (auto* panel = _previewPanel.Get()) panel->SetActive(true);
    // The number of the level that the start button will open (the node's own).
    if (auto* number = _previewLevelNumber.Get()) number->SetText(std::to_string(levelId));
    if (auto* pinyin = _previewPinyin.Get()) pinyin->SetText(entry.pinyin);
    if (auto* title = _previewTitle.Get()) title->SetText(entry.name);
    if (auto* description = _previewDescription.Get()) description->SetText(entry.description);
    if (auto* english = _previewDescriptionEn.Get()) english->SetText(entry.descriptionEn);
}

// Clearing the choice makes SelectedLevel return null, so a start click arriving after the close
// does nothing.
void LevelSelectionManager::ClosePreview() {
    if (auto* panel = _previewPanel.Get()) panel->SetActive(false);
    selectedIndex_ = -1;
    selectedLevelId_ = 0;
}

// A press that begins outside the preview closes it. This runs when the press begins and a
// click completes only on release, so the start button (inside the panel) still gets its click,
// and a press on another open node closes this preview before that node opens its own.
void LevelSelectionManager::Update() {
    GameObject* panel = _previewPanel.Get();
    if (!panel || !panel->activeInHierarchy()) return;
    Vector2 position;
    if (!PointerPress::TryGetPressPosition(position)) return;
    // Any hit on the panel or something beneath it counts, not just the topmost, so an object
    // drawn over the preview does not make it close. A press that hits nothing at all closes it.
    for (const RaycastResult& hit : EventSystem::RaycastAll(position))
        if (hit.gameObject == panel || hit.gameObject->IsChildOf(panel)) return;
    ClosePreview();
}

void LevelSelectionManager::OnStartClicked() {
    if (!SelectedLevel()) return;
    GameManager* gm = GameManager::Instance();
    ProgressManager* progress = gm ? gm->Progress() : nullptr;
    const int levelId = selectedLevelId_;
    // The node's own level opens, whatever id its entry carries, and only while it is unlocked.
    if (SelectedLevel()->id != levelId)
        Log::Warning("[LevelSelection] Map entry " + std::to_string(selectedIndex_) + " carries id " +
                     std::to_string(SelectedLevel()->id) + "; opening level " + std::to_string(levelId));
    // The lock is checked again at the moment of starting, and a missing game manager or progress
    // service is refused in the same way as a locked level.
    if (!gm || !progress || !progress->IsLevelUnlocked(levelId)) {
        Log::Warning("[LevelSelection] Level " + std::to_string(levelId) + " is locked");
        return;
    }
    // The trophy's id 5 leads to the result instead of a level, so it never reaches GoToLevel.
    if (levelId == LevelNode::TROPHY_ID)
        gm->GoToResult();
    else
        gm->GoToLevel(levelId);
}

// ---- function buttons ----

void LevelSelectionManager::OnSoundClicked() {
    SoundManager* sound = GameManager::Service(&GameManager::Sound);
    if (!sound) return;
    // The toggle comes first because the icon and the toast both read the new state: turning sound
    // off gives the off tint and "Sound Off".
    sound->Toggle();
    RefreshSoundIcon();
    ToastAbove(sound->SoundEnabled() ? "Sound On" : "Sound Off", "FuncBtns/SoundBtn");
}

void LevelSelectionManager::OnLanguageClicked() {
    ToastAbove("Language feature not available", "FuncBtns/LanguageBtn");
}

// The path is looked up from this object. If nothing is found there, the toast is still requested,
// with a null anchor.
void LevelSelectionManager::ToastAbove(const std::string& text, const std::string& path) {
    GameObject* anchor = gameObject().Find(path);
    FloatingText::Show(text, anchor ? anchor->GetComponent<RectTransform>() : nullptr, TOAST_COLOR,
                       TOAST_FONT_SIZE);
}
