/*
 * Steps through lines_ by step_ and gives a shown line one way to go on: a pick, the end of its
 * speech, or a delay. ShowLine builds the view and chooses between them, and EndWait closes a
 * speech wait by handing over to OnChoice or Advance. waitSerial_ ties the parts together: a
 * coroutine keeps the number it was started with and does nothing once the number has moved on.
 * Calls can nest, since a refused speech or a skipped line reaches the next step before the outer
 * call returns, so state is settled before an event is raised.
 */
#include "Common/DialoguePanel.h"

#include "Audio/TtsRouter.h"
#include "Common/ChatFit.h"
#include "Core/GameManager.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

using namespace engine;

TESS_COMPONENT(DialoguePanel);

// ---- speech events ----

void DialoguePanel::Awake() {
    Subscribe(GameManager::Service(&GameManager::Tts));
}

void DialoguePanel::OnDestroy() {
    Unsubscribe();
}

// SpeakAndWait calls this before speaking, so a router that has replaced the one found in Awake is
// picked up here. A null router leaves the present subscription as it is, and the same router is
// not added a second time.
void DialoguePanel::Subscribe(TtsRouter* tts) {
    if (!tts || subscribedTo_ == tts) return;
    Unsubscribe();
    tts->OnPlaybackFinished.Add(this, &DialoguePanel::OnTtsFinished);
    tts->OnSpeechFailed.Add(this, &DialoguePanel::OnTtsFailed);
    subscribedTo_ = tts;
}

void DialoguePanel::Unsubscribe() {
    if (TtsRouter* tts = subscribedTo_.Get()) {
        tts->OnPlaybackFinished.Remove(this, &DialoguePanel::OnTtsFinished);
        tts->OnSpeechFailed.Remove(this, &DialoguePanel::OnTtsFailed);
    }
    subscribedTo_.Reset();
}

void DialoguePanel::OnTtsFinished() {
    // The event carries no request number, so this flag alone decides whether it counts: speech
    // that ends while the panel is not waiting must not move the dialogue.
    if (!waitingForTts_) return;
    EndWait(false);
}

void DialoguePanel::OnTtsFailed(std::string why) {
    if (!waitingForTts_) return;
    Log::Warning("[DialoguePanel] Speech failed (" + why + "); going on");
    EndWait(true);
}

// ---- the dialogue ----

void DialoguePanel::StartDialogue(const std::vector<DialogueLine>& lines) {
    // The old wait is dropped by hand, not through EndWait, which would report the old pick or
    // advance the old dialogue.
    StopAllCoroutines();
    ++waitSerial_;
    waitingForTts_ = false;
    speaking_ = false;
    pendingChoice_.reset();
    // The handler comes off the old view before the loop below destroys its object.
    ForgetView();
    lines_ = lines;
    step_ = 0;
    RestorePanelSize();
    if (RectTransform* content = _chatContent.Get())
        for (GameObject* child : content->gameObject().Children())
            GameObject::Destroy(child);
    if (GameObject* panel = _panel.Get()) panel->SetActive(true);
    if (lines_.empty()) {
        OnComplete();
        return;
    }
    ShowLine();
}

void DialoguePanel::Advance() {
    // step_ keeps rising past the end: with two lines it goes 0, 1, 2 and completes, and a further
    // call makes it 3. Code that indexes lines_ outside ShowLine has to check the range first.
    ++step_;
    if (step_ < static_cast<int>(lines_.size()))
        ShowLine();
    else
        OnComplete();
}

void DialoguePanel::ShowLine() {
    const DialogueLine& line = lines_[static_cast<size_t>(step_)];
    const bool offersChoices = !line.choices.empty();
    Prefab* prefab = (offersChoices ? _dialogueLineForOptPrefab : _dialogueLinePrefab).get();
    RectTransform* content = _chatContent.Get();
    if (!content) return SkipLine(nullptr, "there is no chat content to show it in");
    if (!prefab) return SkipLine(nullptr, "its line template is not set");

    GameObject* made = Instantiate(*prefab, &content->gameObject());
    made->SetActive(true);
    auto* view = made->GetComponent<DialogueLineView>();
    if (!view) {
        Log::Error("[DialoguePanel] DialogueLine prefab missing DialogueLineView component");
        return SkipLine(made, "its template has no line view");
    }
    if (offersChoices && !view->CanOfferChoices())
        return SkipLine(made, "its template has no choices container or answer-button template");
    // Set only after the checks above, so a skipped object never becomes the current view.
    currentLineView_ = view;
    view->Setup(line);
    if (offersChoices) MakeRoomForAnswers(*view);
    ScrollToBottom();

    if (offersChoices) {
        view->OnChoiceSelected.Add(this, &DialoguePanel::HandleChoiceSelected);
        return; // the line's own text is not spoken: the learner answers it
    }
    if (GameManager::Service(&GameManager::Tts))
        SpeakAndWait(line.dialogueText, line.speaker);
    else
        AdvanceLater();
}

// Goes straight to the next line without a delay, nested inside the ShowLine that failed. With no
// chat content, a dialogue of three lines logs three errors and raises OnComplete before
// StartDialogue returns.
void DialoguePanel::SkipLine(GameObject* made, const std::string& why) {
    Log::Error("[DialoguePanel] Line " + std::to_string(step_) + " skipped: " + why);
    if (made) GameObject::Destroy(made);
    Advance();
}

void DialoguePanel::ScrollToBottom() {
    RectTransform* content = _chatContent.Get();
    if (!content) return;
    // The new line has to be laid out first; otherwise the scroll position would be set against
    // the content's old height.
    Canvas::ForceUpdateCanvases();
    if (auto* scroll = content->GetComponentInParent<ScrollRect>()) scroll->SetVerticalNormalizedPosition(0);
}

// Does nothing without a panel or a scroll viewport. ShowLine calls it after Setup, so the answers
// are measured with their real content, and before ScrollToBottom, so the scroll uses the final
// panel size.
void DialoguePanel::MakeRoomForAnswers(const DialogueLineView& answers) {
    RectTransform* content = _chatContent.Get();
    GameObject* panelObject = _panel.Get();
    RectTransform* panel = panelObject ? RectTransform::Of(*panelObject) : nullptr;
    auto* scroll = content ? content->GetComponentInParent<ScrollRect>() : nullptr;
    RectTransform* viewport = scroll ? scroll->ViewRect() : nullptr;
    if (!panel || !viewport) return;
    // The line answered is the one shown before the answers; a dialogue may open with them.
    const GameObject* answered = &answers.gameObject();
    // Children are in log order, so the last active line view before the answers wins. If there is
    // none, the answers stand for themselves.
    for (GameObject* child : content->gameObject().Children()) {
        if (child == &answers.gameObject()) break;
        if (child->activeSelf() && child->GetComponent<DialogueLineView>()) answered = child;
    }
    // Above it, the gap the log leaves above its first line.
    const auto* log = content->GetComponent<LayoutGroup>();
    const float gap = log ? log->padding.top : 0;

    Canvas::ForceUpdateCanvases();
    const float missing = ChatFit::MissingHeight(*viewport, *content, *answered, gap);
    if (missing <= 0.5f) return;
    const float viewScale = viewport->lossyScale().y, panelScale = panel->lossyScale().y;
    // Converts the missing height from viewport units to panel units through their world scales:
    // 40 missing at viewport scale 1 and panel scale 2 needs a growth of 20.
    const float wanted = panelScale > 0 ? missing * viewScale / panelScale : missing;
    const float grow = std::min(wanted, ChatFit::RoomToGrow(*panel));
    if (grow <= 0.5f) return;
    // Kept at the first growth only. A second choice line may grow the panel again, and saving
    // then would make the enlarged size the one to restore.
    if (!panelSizeBeforeGrowing_) panelSizeBeforeGrowing_ = panel->sizeDelta;
    panel->SetSizeWithCurrentAnchors(Axis::Vertical, panel->Size().y + grow);
}

void DialoguePanel::RestorePanelSize() {
    GameObject* panelObject = _panel.Get();
    if (RectTransform* panel = panelObject ? RectTransform::Of(*panelObject) : nullptr;
        panel && panelSizeBeforeGrowing_)
        panel->sizeDelta = *panelSizeBeforeGrowing_;
    panelSizeBeforeGrowing_.reset();
}

// The handler is removed first, so one view yields one pick even if another answer is pressed
// while the first is being spoken. Without a router, or with blank text, the choice is reported at
// once.
void DialoguePanel::HandleChoiceSelected(DialogueChoice choice) {
    if (DialogueLineView* view = currentLineView_.Get())
        view->OnChoiceSelected.Remove(this, &DialoguePanel::HandleChoiceSelected);
    if (!GameManager::Service(&GameManager::Tts) || Text::IsBlank(choice.choiceText)) {
        OnChoice(choice, step_);
        return;
    }
    const bool inRange = step_ >= 0 && step_ < static_cast<int>(lines_.size());
    const std::string voice = inRange ? lines_[static_cast<size_t>(step_)].speaker : "";
    // Must be set before the call below: a refused speech runs EndWait inside it, and EndWait
    // reads this to tell a choice from a plain line.
    pendingChoice_ = choice;
    SpeakAndWait(choice.choiceText, voice);
}

// ---- bounded waits ----

void DialoguePanel::SpeakAndWait(const std::string& text, const std::string& voice) {
    TtsRouter* tts = GameManager::Service(&GameManager::Tts);
    Subscribe(tts);
    waitingForTts_ = true;
    speaking_ = true;
    const int serial = ++waitSerial_;
    tts->Speak(text, voice); // a refusal is raised before Speak returns, and ends this wait at once
    // Both tests are needed. Say this wait is 5 and Speak refuses a choice: EndWait moves to 6,
    // and an OnChoice handler that calls Advance may start the next line's speech as 7.
    // waitingForTts_ is true again, but for wait 7, which has its own guard.
    if (waitingForTts_ && serial == waitSerial_) StartCoroutine(GuardSpeech(serial));
}

Routine DialoguePanel::GuardSpeech(int serial) {
    const float started = Time::time();
    for (;;) {
        // Yields before the first check, so the router is not asked whether it is speaking in the
        // same step as the Speak call.
        co_await NextFrame();
        if (!waitingForTts_ || serial != waitSerial_) co_return;
        TtsRouter* tts = GameManager::Service(&GameManager::Tts);
        if (!tts || !tts->IsSpeaking()) {
            Log::Warning("[DialoguePanel] Speech ended without a finish event; going on");
            EndWait(true);
            co_return;
        }
        if (Time::time() - started >= SPEECH_GUARD_SECONDS) {
            Log::Warning("[DialoguePanel] No speech finish within " +
                         std::to_string(static_cast<int>(SPEECH_GUARD_SECONDS)) + " s; going on");
            EndWait(true);
            co_return;
        }
    }
}

// Clears the wait and takes a new number first, because both ways out may start another wait at
// once. A pending choice is reported whether or not its speech failed; `failed` only makes a plain
// line pause before the next.
void DialoguePanel::EndWait(bool failed) {
    waitingForTts_ = false;
    speaking_ = false;
    ++waitSerial_;
    if (pendingChoice_) {
        // Copied out and cleared before the event, so a handler that advances or restarts the
        // dialogue does not find the old pick still pending.
        DialogueChoice choice = *pendingChoice_;
        pendingChoice_.reset();
        OnChoice(choice, step_);
        return;
    }
    if (failed)
        AdvanceLater();
    else
        Advance();
}

void DialoguePanel::AdvanceLater() {
    // Taking a new number here also cancels an earlier delay that has not run out yet.
    StartCoroutine(AdvanceAfter(_autoAdvanceDelay, ++waitSerial_));
}

Routine DialoguePanel::AdvanceAfter(float seconds, int serial) {
    co_await WaitForSeconds(seconds);
    if (serial == waitSerial_) Advance();
}

void DialoguePanel::Stop() {
    StopAllCoroutines();
    ++waitSerial_;
    // Tested before the flags are cleared, so the router is stopped only while this panel awaits
    // its own speech.
    if (waitingForTts_ && speaking_)
        if (TtsRouter* tts = GameManager::Service(&GameManager::Tts)) tts->Stop();
    waitingForTts_ = false;
    speaking_ = false;
    pendingChoice_.reset();
    ForgetView();
}

void DialoguePanel::ForgetView() {
    if (DialogueLineView* view = currentLineView_.Get())
        view->OnChoiceSelected.Remove(this, &DialoguePanel::HandleChoiceSelected);
    currentLineView_.Reset();
}

// ---- the panel ----

void DialoguePanel::Show() {
    if (GameObject* panel = _panel.Get()) panel->SetActive(true);
}

void DialoguePanel::Hide() {
    if (GameObject* panel = _panel.Get()) panel->SetActive(false);
}

bool DialoguePanel::IsActive() const {
    GameObject* panel = _panel.Get();
    return panel && panel->activeSelf();
}
