/*
 * Runs the level from set-up to exit. Start connects the buttons and the sentence builder, filters
 * the config's steps into steps_ and shows the first one. From then on the builder drives
 * progress: its OnNext event moves currentStep_ forward until the list runs out, and then the
 * summary panel or the scene exit takes over. The filtering must come before the first SetupStep,
 * and the guide is started last because it points at a card that the builder lays out during
 * SetupStep. Leaving the scene goes through the shared exit_, which the progress handlers ask
 * before they act.
 */
#include "Level1/Level1Manager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <set>

using namespace engine;

TESS_COMPONENT(Level1Manager);

namespace {
// Looks one level down only, so a node of the same name deeper in the tree is not picked up. A
// null parent gives null, which lets ShowBeginnerGuide pass on a card it did not find without a
// check of its own.
GameObject* DirectChild(const GameObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (GameObject* child : parent->Children())
        if (child->IsAlive() && child->name() == name) return child;
    return nullptr;
}
} // namespace

// ---- first frame ----

void Level1Manager::Start() {
    if (Button* back = _backButton.Get())
        back->onClick.AddListener(this, &Level1Manager::OnBack);
    else
        Log::Error("[Level1Manager] No back button: the learner can leave only by finishing the level");

    if (SentenceBuilder* builder = _sentenceBuilder.Get()) {
        builder->OnCorrect.Set(this, &Level1Manager::OnSentenceCorrect);
        builder->OnNext.Set(this, &Level1Manager::OnNextStep);
        // Beside what is there already: the builder's other observers keep theirs.
        builder->OnVerifyResult.Add(this, &Level1Manager::OnFirstInteraction);
    } else {
        Log::Warning("[Level1Manager] No sentence builder: the steps show no sentence and no guide");
    }
    for (size_t j = 0; j < _stepParents.size(); ++j)
        if (!_stepParents[j])
            Log::Error("[Level1Manager] Step indicator node " + std::to_string(j) + " is not set");

    if (!_config) Log::Error("[Level1Manager] No level config: the level has no steps");
    CollectSteps();
    // steps_ can be empty in three ways: no config, a config without steps, or every step refused.
    // Only the last one stops here; in the other two SetupStep(0) finds index 0 past the end and
    // goes to OnLevelComplete.
    const bool allRefused = _config && !_config->steps.empty() && steps_.empty();
    if (allRefused)
        Log::Error("[Level1Manager] Every step of the level config was refused: nothing to play");
    else
        SetupStep(0);
    StartCoroutine(ShowBeginnerGuide());
}

std::string Level1Manager::RejectReason(const Level1StepSO* step) {
    if (!step) return "the step asset is missing";
    if (step->correctSequence.empty()) return "it has no correct words";
    // Words are compared by character alone, so two entries that differ only in pinyin or audio
    // still clash. For the sequence A, B, A the third insert fails and the reason names A.
    std::set<std::string> seen;
    for (const WordOption& word : step->correctSequence)
        if (!seen.insert(word.character).second)
            return "the word '" + word.character + "' comes twice, and a word is placed only once";
    return "";
}

void Level1Manager::CollectSteps() {
    steps_.clear();
    if (!_config) return;
    for (size_t i = 0; i < _config->steps.size(); ++i) {
        const auto& step = _config->steps[i];
        std::string reason = RejectReason(step.get());
        if (reason.empty()) {
            // The list closes up over refused steps, so its indices are not those of the config.
            // If the second of four steps is refused, the config's third is played as index 1 and
            // lights indicator node 1, while the error below counts by config position and says
            // "Step 2".
            steps_.push_back(step);
            continue;
        }
        std::string title = step ? " '" + step->title + "'" : "";
        Log::Error("[Level1Manager] Step " + std::to_string(i + 1) + title + " is skipped: " + reason);
    }
}

// ---- steps ----

void Level1Manager::SetupStep(int index) {
    if (index >= static_cast<int>(steps_.size())) {
        OnLevelComplete();
        return;
    }
    currentStep_ = index;
    ShowStepIndicator(index);
    if (SentenceBuilder* builder = _sentenceBuilder.Get()) {
        const Level1StepSO& step = *steps_[static_cast<size_t>(index)];
        builder->Setup(step.title, step.illustration, step.correctSequence, step.AllOptions(),
                       step.feedbackText);
    }
}

// Node j stands for step j: the current one shows "Current", every other one "SubSequence".
void Level1Manager::ShowStepIndicator(int index) {
    for (size_t j = 0; j < _stepParents.size(); ++j) {
        GameObject* node = _stepParents[j].Get();
        if (!node) continue;
        const bool current = static_cast<int>(j) == index;
        if (GameObject* other = DirectChild(node, NODE_OTHER)) other->SetActive(!current);
        if (GameObject* now = DirectChild(node, NODE_CURRENT)) now->SetActive(current);
    }
}

void Level1Manager::OnNextStep() {
    // A press on next that arrives after back must not set up another step or open the summary
    // while the level is on its way out.
    if (exit_.IsLeaving()) return;
    if (currentStep_ + 1 < static_cast<int>(steps_.size()))
        SetupStep(currentStep_ + 1);
    else
        OnLevelComplete();
}

void Level1Manager::OnFirstInteraction(bool, std::vector<std::string>, std::vector<std::string>) {
    // Takes itself off after the first check, whatever the verdict, so later checks no longer
    // reach it.
    if (SentenceBuilder* builder = _sentenceBuilder.Get())
        builder->OnVerifyResult.Remove(this, &Level1Manager::OnFirstInteraction);
}

// ---- the end and the way out ----

void Level1Manager::OnLevelComplete() {
    if (exit_.IsLeaving()) return;
    if (_summaryPanel && _summaryConfig) {
        SummaryPanelView* panel = _summaryPanel.Get();
        // The panel is filled and its go-next handler set before it is made active, so it appears
        // complete. exit_ is not used yet: the level is reported complete only when go-next is
        // pressed, and until then OnBack can still leave for the map.
        panel->Setup(*_summaryConfig);
        panel->OnGoNext.Set(this, &Level1Manager::OnSummaryGoNext);
        panel->gameObject().SetActive(true);
        return;
    }
    if (exit_.CompleteAndBackToMap(LEVEL_ID) == SceneExit::Outcome::NoGameManager)
        Log::Warning("[Level1Manager] Level finished without a summary or a GameManager: staying here");
}

void Level1Manager::OnSummaryGoNext() {
    if (exit_.CompleteAndGoToLevel(LEVEL_ID, NEXT_LEVEL_ID) == SceneExit::Outcome::NoGameManager)
        Log::Error("[Level1Manager] GameManager.Instance is null!");
}

void Level1Manager::OnBack() {
    if (exit_.BackToMap() == SceneExit::Outcome::NoGameManager)
        Log::Warning("[Level1Manager] No GameManager: the back button cannot open the map");
}

// ---- the beginner guide ----

HighlightGuide* Level1Manager::FindGuide() {
    if (auto* guide = GameObject::FindObjectOfType<HighlightGuide>()) return guide;
    // A guide authored inactive: found through its canvas, and set up by its first use.
    if (GameObject* canvas = GameObject::FindByName(GUIDE_CANVAS))
        return canvas->GetComponentInChildren<HighlightGuide>(true);
    return nullptr;
}

Routine Level1Manager::ShowBeginnerGuide() {
    co_await NextFrame();
    HighlightGuide* guide = FindGuide();
    if (!guide) co_return;
    SentenceBuilder* builder = _sentenceBuilder.Get();
    if (!builder) co_return;
    GameObject* bank = DirectChild(&builder->gameObject(), WORD_BANK);
    if (!bank) co_return;
    GameObject* firstCard = nullptr;
    // Cards that are destroyed but still listed under the bank, and hidden ones, are passed over.
    // With no card left firstCard stays null, and the lookup of the hint button then ends the
    // routine.
    for (GameObject* card : bank->Children())
        if (card->IsAlive() && card->activeSelf()) {
            firstCard = card;
            break;
        }
    GameObject* hintButton = DirectChild(firstCard, HINT_BUTTON);
    if (!hintButton) co_return;
    // The hole goes around the button's image where there is one, otherwise around the whole
    // button. The guide's text is aligned to the button in both cases.
    GameObject* target = DirectChild(hintButton, HINT_IMAGE);
    if (!target) target = hintButton;
    auto* targetRt = RectTransform::Of(*target);
    auto* hintRt = RectTransform::Of(*hintButton);
    Button* button = hintButton->GetComponent<Button>();
    // Measured after this frame's changes are laid out: a card put away since the last layout
    // moves its neighbours, and the hole must lie where the hint button will be drawn.
    Canvas::ForceUpdateCanvases();
    guide->SetTarget(targetRt, GUIDE_PADDING, GUIDE_PADDING);
    // A guide without a hole would take every press, the back button's too; one over a hint
    // button that cannot be pressed could never be dismissed.
    if (!guide->HasHole() || !button) {
        Log::Warning(
            std::string("[Level1Manager] Beginner guide skipped: ") +
            (!button ? "the hint button has no button" : "the guide has no hole over the hint button"));
        co_return;
    }
    guide->AlignTextBelowTarget(hintRt, GUIDE_TEXT_GAP);
    guide->SetDismissCallback([] {});
    guide->Show(GUIDE_FADE);
    // Stored only once the guide is showing, so Guide() stays null after a skipped one.
    guide_ = guide;
    button->onClick.AddListener(this, &Level1Manager::OnGuideExpandClicked);
}

void Level1Manager::OnGuideExpandClicked() {
    HighlightGuide* guide = guide_.Get();
    // The listener stays on the button, but guide_ is empty after the first press, so later
    // presses end here.
    if (!guide) return;
    guide->Dismiss();
    guide_.Reset();
}
