// Level 3's flow: the street, the greeting, the recorder's steps, the spoken answer's evaluation
// (a routine of the level with its own time limit), the resolution and the summary. The
// evaluation prompt is in Level3EvaluationPrompt.cpp.
#include "Level3/Level3Manager.h"

#include "Common/ChatService.h"
#include "Common/Level3NPC.h"
#include "Core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tasks/WaitForTask.h"

using namespace engine;

// Moves the level forward by callbacks, not by a per-frame update: a tap or a panel's completion
// event selects the next view, and the sentence builder reports each solved step. ShowView
// switches the scene's objects, while the dialogue handlers sit on one shared panel for a single
// phase at a time. Spoken answers leave the builder as transcripts, are judged in the Evaluate
// coroutine and return to the builder as a verdict. The counter attempt_ ties a reply to the
// answer it was asked for, so it must move on whenever that answer stops being current.
TESS_COMPONENT(Level3Manager);

namespace {
// An unset reference is skipped, so the views still switch in a scene that lacks some of these
// objects.
void SetActive(const Ref<GameObject>& go, bool active) {
    if (GameObject* g = go.Get()) g->SetActive(active);
}
} // namespace

// The separate headings match the system prompt's demand that the reference be kept apart from the
// learner's input. The quotes keep an empty transcript visible: it arrives as "" under the second
// heading. Both parameters are strings, so the compiler cannot catch a swap, and Evaluate takes
// them in the opposite order.
std::string Level3Manager::BuildUserMessage(const std::string& fullSentence, const std::string& transcript) {
    return "### 标准答案 ###\n" + fullSentence + "\n\n### 用户实际输入 ###\n\"" + transcript + "\"";
}

void Level3Manager::Start() {
    // What the level cannot run without is named once, so a broken scene shows in the log.
    const std::pair<bool, const char*> required[] = {
        {_config != nullptr, "_config"},
        {_topOrnament.Get() != nullptr, "_topOrnament"},
        {_homeButton.Get() != nullptr, "_homeButton"},
        {_streetView.Get() != nullptr, "_streetView"},
        {_streetBackground.Get() != nullptr, "_streetBackground"},
        {_npcContainer.Get() != nullptr, "_npcContainer"},
        {_recorderView.Get() != nullptr, "_recorderView"},
        {_resultTray.Get() != nullptr, "_resultTray"}};
    // A missing reference is only logged and Start goes on, which is why the code below still
    // tests each reference before using it.
    for (auto [present, name] : required)
        if (!present) Log::Error(std::string("[Level3Manager] Required reference missing: ") + name);
    for (size_t i = 0; i < _sentenceSteps.size(); ++i)
        if (!_sentenceSteps[i])
            Log::Error("[Level3Manager] Sentence step " + std::to_string(i) + " is not set: skipped");
    // Done after the loop above, so the logged numbers match the list as configured. With steps A,
    // null, C the log names step 1, and then C moves from index 2 to 1. SetupCurrentStep
    // dereferences a step without a null test and relies on this.
    std::erase(_sentenceSteps, nullptr);

    if (Button* home = _homeButton.Get()) home->onClick.AddListener(this, &Level3Manager::OnBack);
    ShowView(View::Street);
}

// ---- views ----

void Level3Manager::ShowView(View view) {
    // What belongs to a single view is switched off first, and the chosen view turns its own
    // objects back on. The street view is not in this group: it stays as it was when the recorder
    // opens.
    if (DialoguePanel* panel = _dialoguePanel.Get()) panel->Hide();
    SetActive(_dialogView, false);
    SetActive(_recorderView, false);
    SetActive(_resultTray, false);
    SetActive(_recorderBlur, false);
    switch (view) {
    case View::Recorder:
        SetupRecorder();
        break;
    case View::Dialog:
        SetActive(_streetView, true);
        SetActive(_topOrnament, true);
        SetupDialog();
        break;
    case View::Street:
        SetActive(_streetView, true);
        SetActive(_topOrnament, true);
        // Only the first showing fills the street; without the flag a later one would set the
        // people up again.
        if (!streetInitialized_) {
            SetupStreet();
            streetInitialized_ = true;
        }
        break;
    }
}

void Level3Manager::SetupStreet() {
    if (Image* background = _streetBackground.Get(); background && _config)
        background->sprite = _config->backgroundSprite;
    streetNpcs_.clear();
    GameObject* container = _npcContainer.Get();
    if (!container) return;
    for (Level3NPC* person : container->GetComponentsInChildren<Level3NPC>()) {
        // The list keeps references to the game objects, not bare component pointers, so
        // OnNPCClicked can skip a person who is gone and looks the component up afresh.
        streetNpcs_.emplace_back(&person->gameObject());
        person->Setup(_config.get(), [this](const std::string& id) { OnNPCClicked(id); });
    }
}

void Level3Manager::OnNPCClicked(const std::string& npcId) {
    // The street's people count on the street and during the greeting; from the recorder on the
    // level has moved past them, and a greeting again would restart the steps.
    if (recorderReached_ || exit_.IsLeaving()) return;
    Level3NPC* clicked = nullptr;
    // The loop runs on after a match because it also closes the other people's bubbles. If two
    // people share an id, the later one in the list counts.
    for (auto& go : streetNpcs_) {
        Level3NPC* person = go ? go->GetComponent<Level3NPC>() : nullptr;
        if (!person) continue;
        person->HideBubble();
        if (person->NpcId() == npcId) clicked = person;
    }
    if (!clicked) return;
    if (clicked->IsKeyNpc())
        ShowView(View::Dialog);
    else
        clicked->ShowBubble();
}

// ---- dialogues ----

void Level3Manager::DetachDialogue() {
    // Takes off the handlers of both phases, so a caller need not know which one is running. The
    // reset to None matters as much: SetupDialog attaches its handlers only when the phase is not
    // Greeting.
    DialoguePanel* panel = _dialoguePanel.Get();
    if (panel) {
        panel->OnChoice.Remove(this, &Level3Manager::HandleGreetingChoice);
        panel->OnComplete.Remove(this, &Level3Manager::HandleGreetingComplete);
        panel->OnChoice.Remove(this, &Level3Manager::HandleResolutionChoice);
        panel->OnComplete.Remove(this, &Level3Manager::HandleResolutionComplete);
    }
    dialoguePhase_ = DialoguePhase::None;
}

void Level3Manager::SetupDialog() {
    DialoguePanel* panel = _dialoguePanel.Get();
    // A level without greeting lines goes straight to the recorder, and this is not logged as an
    // error. The nested ShowView call is harmless to the outer one, which does nothing more after
    // SetupDialog returns.
    if (!_dialogue || _dialogue->greetingLines.empty()) {
        ShowView(View::Recorder);
        return;
    }
    if (!panel) {
        Log::Error("[Level3Manager] The greeting has lines but there is no dialogue panel");
        ShowView(View::Recorder);
        return;
    }
    // The key person can be tapped again while the greeting runs. The handlers are then already
    // attached, and a second set could advance the dialogue twice for one choice, so only the
    // lines start over.
    if (dialoguePhase_ != DialoguePhase::Greeting) {
        DetachDialogue();
        panel->OnChoice.Add(this, &Level3Manager::HandleGreetingChoice);
        panel->OnComplete.Add(this, &Level3Manager::HandleGreetingComplete);
        dialoguePhase_ = DialoguePhase::Greeting;
    }
    panel->StartDialogue(_dialogue->greetingLines);
}

void Level3Manager::HandleGreetingChoice(DialogueChoice, int) {
    if (DialoguePanel* panel = _dialoguePanel.Get()) panel->Advance();
}

void Level3Manager::HandleGreetingComplete() {
    DetachDialogue();
    if (DialoguePanel* panel = _dialoguePanel.Get()) panel->Hide();
    ShowView(View::Recorder);
}

void Level3Manager::ShowResolutionDialog() {
    DialoguePanel* panel = _dialoguePanel.Get();
    // Without success lines the summary follows directly. A missing panel leads there too, but is
    // logged only when there were lines to show.
    if (!_dialogue || _dialogue->successLines.empty() || !panel) {
        if (_dialogue && !_dialogue->successLines.empty())
            Log::Error("[Level3Manager] The resolution has lines but there is no dialogue panel");
        ShowSummary();
        return;
    }
    // The greeting uses the same panel. Were its handlers still attached, the end of the
    // resolution would also run HandleGreetingComplete and open the recorder again.
    DetachDialogue();
    panel->OnChoice.Add(this, &Level3Manager::HandleResolutionChoice);
    panel->OnComplete.Add(this, &Level3Manager::HandleResolutionComplete);
    dialoguePhase_ = DialoguePhase::Resolution;
    panel->StartDialogue(_dialogue->successLines);
}

void Level3Manager::HandleResolutionChoice(DialogueChoice, int) {
    if (DialoguePanel* panel = _dialoguePanel.Get()) panel->Advance();
}

void Level3Manager::HandleResolutionComplete() {
    DetachDialogue();
    if (DialoguePanel* panel = _dialoguePanel.Get()) panel->Hide();
    ShowSummary();
}

// ---- the recorder and its steps ----

void Level3Manager::SetupRecorder() {
    recorderReached_ = true;
    SetActive(_recorderView, true);
    SetActive(_recorderBlur, true);
    SetActive(_topOrnament, true);
    SetActive(_resultTray, false);
    currentStepIndex_ = 0;
    SetupCurrentStep();
}

void Level3Manager::SetupCurrentStep() {
    ++attempt_; // a verdict still on its way belongs to an earlier step (or an earlier run of it)
    Level3SentenceBuilder* builder = _sentenceBuilder.Get();
    if (!builder || _sentenceSteps.empty() || currentStepIndex_ >= static_cast<int>(_sentenceSteps.size()))
        return;
    const Level3SentenceStepSO& step = *_sentenceSteps[static_cast<size_t>(currentStepIndex_)];
    builder->Setup(step.title, step.illustration, step.sentenceTemplate, step.CorrectAnswers(),
                   step.AllOptions(), step.feedbackText, step.speaker);
    // With this callback set, the builder does not compare the transcript itself but hands it over
    // with the complete reference sentence. The verdict goes back through ShowVoiceFeedback, and a
    // passed one reaches OnStepCorrect once it is confirmed.
    builder->OnVoiceTranscript.Set([this](std::string transcript, std::string fullSentence) {
        EvaluateWithDeepSeek(transcript, fullSentence);
    });
    builder->OnCorrect.Set(this, &Level3Manager::OnStepCorrect);
}

void Level3Manager::OnStepCorrect() {
    // Runs inside the builder's OnCorrect call and sets up that same builder before returning to
    // it. With three steps the index goes 0, 1, 2; the third right answer makes it 3 and the
    // recorder closes.
    ++currentStepIndex_;
    if (currentStepIndex_ < static_cast<int>(_sentenceSteps.size())) {
        SetupCurrentStep();
        return;
    }
    // SetupCurrentStep, which otherwise moves the counter on, is not reached after the last step,
    // so a verdict still awaited is made stale here.
    ++attempt_;
    SetActive(_recorderView, false);
    SetActive(_recorderBlur, false);
    if (DialoguePanel* panel = _dialoguePanel.Get()) panel->Hide();
    ShowResolutionDialog();
}

// ---- the spoken answer's verdict ----

void Level3Manager::ShowVerdict(const std::string& message, bool passed) {
    if (Level3SentenceBuilder* builder = _sentenceBuilder.Get()) builder->ShowVoiceFeedback(message, passed);
}

void Level3Manager::EvaluateWithDeepSeek(const std::string& transcript, const std::string& fullSentence) {
    // Runs at once up to its wait for the reply: a missing client is shown within this call.
    StartCoroutine(Evaluate(transcript, fullSentence));
}

// A routine of this component: it ends with the scene, so a reply after the scene is gone
// touches nothing. The chat client's own limit is long (for long chat replies); the learner
// watching "Evaluating..." gets the level's own, on the game clock.
Routine Level3Manager::Evaluate(std::string transcript, std::string fullSentence) {
    ChatService* chat = GameManager::Service(&GameManager::DeepSeek);
    if (!chat) {
        Log::Error("[Level3Manager] DeepSeekChatManager not available");
        ShowVerdict(NO_CLIENT_MESSAGE, false);
        co_return;
    }
    Log::Info("[Level3Manager] DeepSeek evaluating transcript=\"" + transcript + "\"");
    // If one answer takes number 4 and another is sent before its reply, the counter stands at 5
    // when the first one wakes, and 4 against 5 drops it.
    const int attempt = ++attempt_;
    Task<DeepSeekResponse> reply =
        chat->ChatAsync(BuildUserMessage(fullSentence, transcript), DS_SYSTEM_PROMPT);
    WaitForTask replyOrLimit(reply, EVALUATION_LIMIT_SECONDS);
    // The wait ends with the task's completion or with the limit, and the checks below tell these
    // apart. Staleness comes first, so an outdated answer shows no message at all; Result is read
    // only after completion and success are established.
    co_await replyOrLimit;

    if (attempt != attempt_) {
        Log::Warning("[Level3Manager] A verdict came for an answer that is no longer current: dropped");
        co_return;
    }
    if (!reply.IsCompleted()) {
        Log::Error("[Level3Manager] DeepSeek evaluation error: no reply within " +
                   std::to_string(static_cast<int>(EVALUATION_LIMIT_SECONDS)) + " s");
        ++attempt_; // its late reply is dropped
        ShowVerdict(NETWORK_MESSAGE, false);
        co_return;
    }
    if (!reply.IsSucceeded()) {
        Log::Error("[Level3Manager] DeepSeek evaluation error: " +
                   (reply.IsCanceled() ? std::string("the request was cancelled") : reply.Message()));
        ShowVerdict(NETWORK_MESSAGE, false);
        co_return;
    }
    const DeepSeekResponse& response = reply.Result();
    // A reply without choices becomes empty text, which skips the parsing and leaves the verdict
    // unset, so it ends in NO_VERDICT_MESSAGE.
    std::string text = response.choices.empty() ? std::string() : response.choices.front().message.content;
    text = ChatService::CleanContent(text);
    std::optional<DeepSeekEvalResult> verdict;
    if (!text.empty()) {
        try {
            verdict = JsonUtility::FromJson<DeepSeekEvalResult>(text);
        } catch (const JsonError& e) {
            Log::Error(std::string("[Level3Manager] DeepSeek evaluation error: ") + e.what());
            ShowVerdict(NETWORK_MESSAGE, false);
            co_return;
        }
    }
    // Feedback is required even for a pass: "passed": true with an empty "feedback" counts as no
    // verdict, and the step is not solved.
    if (!verdict || verdict->feedback.empty()) {
        Log::Error("[Level3Manager] Failed to parse DeepSeek response");
        ShowVerdict(NO_VERDICT_MESSAGE, false);
        co_return;
    }
    // The transcript stands above the feedback, so the learner can tell a wrong sentence from a
    // misheard one.
    ShowVerdict("你朗读的句子：\n" + transcript + "\n\n" + verdict->feedback, verdict->passed);
}

// ---- the end ----

void Level3Manager::ShowSummary() {
    SummaryPanelView* summary = _summaryPanel.Get();
    // Without a panel or its configuration the level completes at once, through the same function
    // that go-next calls.
    if (!summary || !_summaryConfig) {
        OnSummaryGoNext();
        return;
    }
    summary->Setup(*_summaryConfig);
    summary->OnGoNext.Set(this, &Level3Manager::OnSummaryGoNext);
    summary->gameObject().SetActive(true);
}

void Level3Manager::OnSummaryGoNext() {
    // A second press while the scene is being left must not complete the level again.
    if (exit_.IsLeaving()) return;
    if (SummaryPanelView* summary = _summaryPanel.Get()) summary->gameObject().SetActive(false);
    exit_.CompleteAndGoToLevel(LEVEL_ID, LEVEL_ID + 1);
}

void Level3Manager::OnBack() {
    exit_.BackToMap();
}
