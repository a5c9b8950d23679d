/*
 * Switches one scene between a fork road and a square and carries the player from a tapped person
 * to the level's end. Start wires the buttons, fills the texts and shows the fork road; ShowView
 * is the one place that decides which objects are visible, and it rebuilds the people on entry to
 * the square. A tap comes back as an id, is looked up in npcDataMap_ and starts that person's
 * lines; the dialogue's end then asks activeNpc_ whether the summary may open. dialogueAttached_
 * records whether the panel's events are bound, so handlers go on and come off in pairs.
 */
#include "Level4/Level4Manager.h"

#include "Audio/TtsRouter.h"
#include "Common/Level3NPC.h"
#include "Core/GameManager.h"
#include "Core/ProgressManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

TESS_COMPONENT(Level4Manager);

namespace {
void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
// Switching the label's parent takes whatever sits beside the text along with it; a null label
// gives null, which SetActive ignores.
GameObject* ParentOf(Label* label) {
    return label ? label->gameObject().parent() : nullptr;
}
// A missing child and a missing component both give null, so callers need a single check.
template <class T> T* ChildComponent(Button& button, const char* name) {
    GameObject* child = button.gameObject().Find(name);
    return child ? child->GetComponent<T>() : nullptr;
}
// Each child is optional, and an entry without an icon leaves the sprite the button already has.
void ApplyEntry(Button* button, const MapSelectionBtnData& entry) {
    if (!button) return;
    if (auto* l = ChildComponent<Label>(*button, "Pinyin")) l->SetText(entry.pinyin);
    if (auto* l = ChildComponent<Label>(*button, "Char")) l->SetText(entry.chinese);
    if (auto* l = ChildComponent<Label>(*button, "Eng")) l->SetText(entry.english);
    if (auto* icon = ChildComponent<Image>(*button, "Icon"); icon && entry.icon) icon->sprite = entry.icon;
}
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}
} // namespace

void Level4Manager::Start() {
    if (auto* b = _homeButton.Get()) b->onClick.AddListener(this, &Level4Manager::OnHome);
    if (auto* b = _squareBackBtn.Get()) b->onClick.AddListener(this, &Level4Manager::OnSquareBack);
    if (auto* b = _hospitalBtn.Get()) b->onClick.AddListener(this, &Level4Manager::OnHospital);
    if (auto* b = _squareBtn.Get()) b->onClick.AddListener(this, &Level4Manager::OnSquare);
    if (!_config)
        Log::Error("[Level4Manager] _config is not set: the fork road keeps the scene's texts and the square "
                   "has no people");
    // The banner's language is picked here, once, while the square's second title is picked again
    // on each entry.
    ApplyContent();
    SetActive(_streetViewContainer.Get(), false);
    ShowView(View::ForkRoad);
}

// Without a progress service the answer is false, so the banner uses bannerText and the second
// title stays empty.
bool Level4Manager::IsBilingual() const {
    ProgressManager* progress = GameManager::Service(&GameManager::Progress);
    return progress && progress->IsBilingual();
}

void Level4Manager::ApplyContent() {
    if (!_config) return;
    if (auto* banner = _bannerText.Get())
        banner->SetText(IsBilingual() ? _config->bannerTextEn : _config->bannerText);
    // The entries go by position, 0 for the hospital and 1 for the square; with fewer than two,
    // both buttons keep their scene texts.
    if (_config->selectionBtns.size() >= 2) {
        ApplyEntry(_hospitalBtn.Get(), _config->selectionBtns[0]);
        ApplyEntry(_squareBtn.Get(), _config->selectionBtns[1]);
    }
}

// Everything is switched off first and then only the chosen view's objects come on, so a warning
// or summary left open closes whichever way the player goes.
void Level4Manager::ShowView(View view) {
    SetActive(_forkRoadView.Get(), false);
    SetActive(_streetViewContainer.Get(), false);
    SetActive(_topOrnament.Get(), false);
    SetActive(_forkRoadWarning.Get(), false);
    if (auto* summary = _summaryPanel.Get()) summary->gameObject().SetActive(false);
    if (view == View::Square) {
        SetActive(_streetViewContainer.Get(), true);
        SetActive(_topOrnament.Get(), true);
        SetActive(ParentOf(_bannerText.Get()), false);
        SetUpSquare();
    } else {
        SetActive(_forkRoadView.Get(), true);
        SetActive(ParentOf(_bannerText.Get()), true);
    }
}

void Level4Manager::SetUpSquare() {
    // Dropped before the config check, so nothing from an earlier visit stays behind even when
    // there is no config.
    activeNpc_.reset();
    npcDataMap_.clear();
    if (!_config) return;
    if (auto* icon = _bookIcon.Get()) icon->sprite = _config->bookIcon;
    if (auto* title = _titleLabel.Get()) title->SetText(_config->titleText);
    if (auto* title = _bilingualTitleLabel.Get()) title->SetText(IsBilingual() ? _config->titleTextEn : "");
    // When two entries share an id, the later one replaces the earlier.
    for (const Level4NPCData& npc : _config->npcs)
        npcDataMap_[npc.npcId] = npc;

    GameObject* container = _npcContainer.Get();
    if (!container) return;
    for (Level3NPC* person : container->GetComponentsInChildren<Level3NPC>()) {
        // A person without an id or a matching entry keeps this default picture but still gets the
        // click callback; the tap then ends in the warning in OnNpcClicked.
        Level3NPC::Picture picture;
        if (!person->NpcId().empty())
            if (auto it = npcDataMap_.find(person->NpcId()); it != npcDataMap_.end())
                picture = it->second.npcSprite;
        person->Setup(_config->ellipsisBubble, _config->bubbleClickSprite, picture,
                      [this](const std::string& id) { OnNpcClicked(id); });
        person->ShowBubbleClick();
    }
}

// ---- the fork road ----

void Level4Manager::OnHospital() {
    if (GameObject* warning = _forkRoadWarning.Get()) {
        warning->SetActive(true);
        if (_config) {
            if (auto* text = _forkRoadWarningText.Get()) text->SetText(_config->floatingPanelText);
            if (auto* pinyin = _forkRoadWarningPinyin.Get()) pinyin->SetText(_config->floatingPanelPinyin);
        }
    } else {
        Log::Warning("[Level4Manager] No hospital warning in the scene");
    }
    // Each press keeps its own timer, never cancelled: the warning goes with the earliest one.
    StartCoroutine(HideWarningLater());
}

// With presses at 0 s and 2 s, the first timer hides the warning at 2.5 s, half a second after the
// second press. A timer that runs out after the move to the square finds the warning already off.
Routine Level4Manager::HideWarningLater() {
    co_await WaitForSeconds(WARNING_SECONDS);
    SetActive(_forkRoadWarning.Get(), false);
}

void Level4Manager::OnSquare() {
    SetActive(_forkRoadWarning.Get(), false);
    ShowView(View::Square);
}

// The way back ends what runs on the square: the dialogue stops with its speech, its end is no
// longer ours to handle, and no summary can come up over the fork road.
void Level4Manager::OnSquareBack() {
    // The handlers come off before Stop, so a completion raised while stopping could not reach
    // OnDialogueComplete and open the summary.
    DetachDialogue();
    if (DialoguePanel* panel = _dialoguePanel.Get()) {
        panel->Stop();
        panel->Hide();
    }
    activeNpc_.reset();
    ShowView(View::ForkRoad);
}

void Level4Manager::OnHome() {
    // If the exit does not go through, the handlers stay bound and a running dialogue can still
    // advance and finish.
    if (exit_.BackToMap() == SceneExit::Outcome::Left) DetachDialogue();
}

// ---- the people ----

void Level4Manager::OnNpcClicked(const std::string& npcId) {
    // The summary covers the square: its people are done.
    SummaryPanelView* summary = _summaryPanel.Get();
    if (exit_.IsLeaving() || (summary && summary->gameObject().activeInHierarchy())) return;
    auto it = npcDataMap_.find(npcId);
    if (npcId.empty() || it == npcDataMap_.end()) {
        Log::Warning("[Level4Manager] OnNPCClicked: no data for npcId='" + npcId + "'");
        return;
    }
    // This is a copy, so it does not depend on the map, which SetUpSquare clears. The lines
    // reference below points into the copy and holds until activeNpc_ is next assigned or reset.
    activeNpc_ = it->second;
    DialoguePanel* panel = _dialoguePanel.Get();
    const auto& lines = activeNpc_->dialogueLines;
    if (!panel || lines.empty()) {
        Log::Warning(std::string("[Level4Manager] OnNPCClicked: dialoguePanel=") +
                     TrueFalse(panel != nullptr) +
                     ", dialogueLines=True, linesLength=" + std::to_string(lines.size()));
        return;
    }
    panel->gameObject().SetActive(true);
    // A second person can be tapped while the handlers are still bound; adding them again could
    // make one choice advance the dialogue twice.
    if (!dialogueAttached_) {
        panel->OnChoice.Add(this, &Level4Manager::OnDialogueChoice);
        panel->OnComplete.Add(this, &Level4Manager::OnDialogueComplete);
        dialogueAttached_ = true;
    }
    panel->StartDialogue(lines);
}

// Both arguments are ignored: whatever the choice, the dialogue moves on.
void Level4Manager::OnDialogueChoice(DialogueChoice, int) {
    if (DialoguePanel* panel = _dialoguePanel.Get()) panel->Advance();
}

// Calling this with nothing bound is harmless, and the flag is cleared even when the panel is
// gone.
void Level4Manager::DetachDialogue() {
    if (DialoguePanel* panel = _dialoguePanel.Get(); panel && dialogueAttached_) {
        panel->OnChoice.Remove(this, &Level4Manager::OnDialogueChoice);
        panel->OnComplete.Remove(this, &Level4Manager::OnDialogueComplete);
    }
    dialogueAttached_ = false;
}

// The next tap binds the handlers again. After a person who is not the right one, only the panel
// closes and the square stays up for another try.
void Level4Manager::OnDialogueComplete() {
    DetachDialogue();
    if (DialoguePanel* panel = _dialoguePanel.Get()) panel->Hide();
    if (activeNpc_ && activeNpc_->isCorrect) ShowSummary();
}

// ---- the summary ----

void Level4Manager::ShowSummary() {
    SummaryPanelView* summary = _summaryPanel.Get();
    if (!summary || !_summaryConfig) {
        Log::Warning("[Level4Manager] ShowSummary: _summaryPanel or _summaryConfig is null!");
        return;
    }
    // The texts are filled in before the panel is shown, and Set replaces the previous handler, so
    // opening the summary again does not stack a second one.
    summary->Setup(*_summaryConfig);
    summary->OnGoNext.Set(this, &Level4Manager::OnGoNext);
    summary->gameObject().SetActive(true);
}

void Level4Manager::OnGoNext() {
    exit_.CompleteAndGoToResult(LEVEL_ID);
}
