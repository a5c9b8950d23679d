/*
 * Runs level 2 as a chain of handovers: Start plays the dialogue if there is one, the dialogue's
 * completion event opens the dress-up, and a coroutine polls the dress-up each frame until it is
 * complete. Both ways into the dress-up, with and without a dialogue, meet in StartDressUp, whose
 * flag lets it take effect only once. Leaving goes through exit_, which the coroutine asks again
 * after its pause, so a back press wins over the summary.
 */
#include "Level2/Level2Manager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

TESS_COMPONENT(Level2Manager);

void Level2Manager::Start() {
    CheckReferences();
    // Wired before the dialogue is looked at, so the early return below still leaves the learner a
    // way out.
    if (Button* back = _backBtn.Get()) back->onClick.AddListener(this, [this] { OnBack(); });
    if (GameObject* unused = _dialogueChoiceBtnPrefab.Get()) unused->SetActive(false);

    DialoguePanel* panel = _dialoguePanel.Get();
    if (panel) panel->gameObject().SetActive(true);
    // A level without its dialogue still teaches: it goes straight to the dress-up.
    if (!panel || !_dialogue || _dialogue->lines.empty()) {
        Log::Warning("[Level2] No dialogue to play; starting the dress-up");
        if (panel) panel->Hide();
        StartDressUp();
        return;
    }
    // Both handlers are added before StartDialogue, so an event raised inside that call already
    // finds them.
    panel->OnChoice.Add(this, &Level2Manager::OnDialogueChoice);
    panel->OnComplete.Add(this, &Level2Manager::OnDialogueComplete);
    panel->StartDialogue(_dialogue->lines);
}

void Level2Manager::CheckReferences() const {
    const std::pair<const char*, bool> required[] = {
        {"_dialoguePanel", bool(_dialoguePanel)},
        {"_dressUpController", bool(_dressUpController)},
        {"_backBtn", bool(_backBtn)},
    };
    // A missing reference is only logged; the level runs on, and later uses test the reference
    // again.
    for (const auto& [name, set] : required)
        if (!set) Log::Error(std::string("[Level2] ") + name + " is not set");
    if (!_summaryPanel || !_summaryConfig)
        Log::Warning("[Level2] No summary panel or summary content: the level ends on the map");
}

void Level2Manager::OnDialogueChoice(DialogueChoice, int) {
    // Every answer leads to the next line.
    if (DialoguePanel* panel = _dialoguePanel.Get()) panel->Advance();
}

void Level2Manager::OnDialogueComplete() {
    if (DialoguePanel* panel = _dialoguePanel.Get()) {
        panel->OnChoice.Remove(this, &Level2Manager::OnDialogueChoice);
        panel->OnComplete.Remove(this, &Level2Manager::OnDialogueComplete);
        panel->Hide();
    }
    StartDressUp();
}

void Level2Manager::StartDressUp() {
    if (dressUpStarted_) return;
    DressUpController* dressUp = _dressUpController.Get();
    if (!dressUp) return; // logged at the start
    // Set only once the controller is found, and before the coroutine starts, so a second call
    // cannot start a second wait.
    dressUpStarted_ = true;
    dressUp->StartDressUp();
    StartCoroutine(WaitForDressUp());
}

Routine Level2Manager::WaitForDressUp() {
    for (;;) {
        // Fetched anew each frame: a pointer kept across co_await could outlive the component.
        DressUpController* dressUp = _dressUpController.Get();
        if (!dressUp) co_return;
        if (dressUp->IsComplete()) break;
        co_await NextFrame();
    }
    const float pause = SUMMARY_DELAY;
    co_await WaitForSeconds(pause);
    if (exit_.IsLeaving()) co_return; // back was pressed during the pause
    SummaryPanelView* summary = _summaryPanel.Get();
    if (summary && _summaryConfig) {
        summary->Setup(*_summaryConfig);
        summary->OnGoNext.Set(this, &Level2Manager::OnGoNext);
        summary->gameObject().SetActive(true);
        co_return;
    }
    // Without a summary there is no go-next button, so the level is completed here.
    exit_.CompleteAndBackToMap(LEVEL_ID);
}

void Level2Manager::OnGoNext() {
    exit_.CompleteAndGoToLevel(LEVEL_ID, NEXT_LEVEL_ID);
}

void Level2Manager::OnBack() {
    exit_.BackToMap();
}
