#pragma once
// Plays a dialogue as a chat log: each line becomes a DialogueLineView appended to the scroll
// view's content, which then scrolls to the bottom. A plain line is spoken and the next follows
// when its speech ends; a line with choices waits for the learner's pick, speaks it with the
// line's voice and reports it through OnChoice, and the owner calls Advance to go on.
//
// No wait lasts for ever. A spoken line or choice ends its wait at the first of: the facade's
// finish event; its failure signal, or the facade no longer speaking without a finish (a request
// cancelled, a clip that cannot load); or SPEECH_GUARD_SECONDS after the speak call. After a
// failure or the guard a line goes on after `_autoAdvanceDelay` and a choice is reported at once.
// A wait ends once: a finish event that comes late changes nothing.
//
// Answers are read with the line they answer: when a line offers answers and the chat's viewport
// is too short for them and the line before them, `_panel` grows (about its pivot, inside its
// parent) until both fit, and the log scrolls to its foot. It keeps that size for the rest of the
// dialogue, so later lines don't make it jump, and StartDialogue gives it back its own size. The
// viewport is expected to grow with the panel (stretched inside it, as in every scene). What the
// parent cannot hold scrolls: the answers stay in view at the foot.
//
// A line whose template is missing or lacks a DialogueLineView, and a choice line whose view has
// no answer-button template, is logged, its object destroyed, and the next line shown.
#include "Common/DialogueLineView.h"
#include "Data/DialogueLine.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Prefab.h"
#include "engine/ui/RectTransform.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TtsRouter;

class DialoguePanel : public engine::Component {
public:
    static constexpr float SPEECH_GUARD_SECONDS = 20;

    // A choice was picked and, where possible, spoken; `step` is the index of its line.
    engine::Event<DialogueChoice, int> OnChoice;
    // The dialogue has ended; raised from inside StartDialogue for an empty one, so subscribe first.
    engine::Event<> OnComplete;

    void Awake() override;
    void OnDestroy() override;

    // Starts a dialogue, or restarts the panel with a new one: the old views and waits go.
    void StartDialogue(const std::vector<DialogueLine>& lines);
    // The next line, or OnComplete when none is left (again at every further call).
    void Advance();
    void Show();
    void Hide();
    // Ends the panel's waits, forgets a pending pick, stops speech it started and raises nothing;
    // the views stay as they are.
    void Stop();

    bool IsActive() const;
    int Step() const { return step_; }
    int TotalLines() const { return static_cast<int>(lines_.size()); }
    bool WaitingForSpeech() const { return waitingForTts_; }
    DialogueLineView* CurrentLineView() const { return currentLineView_.Get(); }

private:
    void ShowLine();
    void SkipLine(engine::GameObject* made, const std::string& why);
    void HandleChoiceSelected(DialogueChoice choice);
    void SpeakAndWait(const std::string& text, const std::string& voice);
    void EndWait(bool failed);
    void AdvanceLater();
    void OnTtsFinished();
    void OnTtsFailed(std::string why);
    void Subscribe(TtsRouter* tts);
    void Unsubscribe();
    void ForgetView();
    void ScrollToBottom();
    void MakeRoomForAnswers(const DialogueLineView& answers);
    void RestorePanelSize();
    engine::Routine GuardSpeech(int serial);
    engine::Routine AdvanceAfter(float seconds, int serial);

    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::RectTransform> _chatContent;
    std::shared_ptr<engine::Prefab> _dialogueLinePrefab;
    std::shared_ptr<engine::Prefab> _dialogueLineForOptPrefab;
    float _autoAdvanceDelay = 1.5f;

    std::vector<DialogueLine> lines_;
    int step_ = 0;
    engine::Ref<DialogueLineView> currentLineView_;
    bool waitingForTts_ = false;
    bool speaking_ = false; // the speech awaited is ours, so Stop may end it
    std::optional<DialogueChoice> pendingChoice_;
    int waitSerial_ = 0; // every wait, and every reset, takes a new number; old waits see theirs gone
    engine::Ref<TtsRouter> subscribedTo_;
    std::optional<engine::Vector2> panelSizeBeforeGrowing_; // the sizeDelta StartDialogue gives back

    TESS_FIELDS(DialoguePanel, _panel, _chatContent, _dialogueLinePrefab, _dialogueLineForOptPrefab,
                _autoAdvanceDelay)
};
