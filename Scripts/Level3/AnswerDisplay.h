#pragma once
// Level 3's answer display: the speak button's display puts the learner's words aside, fades the
// answers into the blanks when the sentence's audio starts and out when it ends, then gives the
// words back to their own blanks; the view-answer display fades them in, holds them and fades
// them out without speech. At most one display runs. Each fade on a blank's texts is killed when
// the blank is filled or emptied, so a word put back is never left invisible by a fade still
// running. The wait for the sentence's start and end goes on at the facade's events, which the
// builder forwards from its one subscription, and at the latest after SPEECH_GUARD_SECONDS.
//
// The builder holds one and lends it the step's blanks and answers; what the display does to the
// line and the cards goes through the callbacks, so the builder's own rules (fill colour, the
// Check button) stay in one place.
#include "Common/SentenceSlotUI.h"

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Tween.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class AnswerDisplay {
public:
    static constexpr float FADE_SECONDS = 0.3f;
    static constexpr float FADE_STAGGER_SECONDS = 0.15f;
    static constexpr float VIEW_HOLD_SECONDS = 0.8f;
    // The longest wait for a speech event: a cancelled request or a clip that cannot load raises
    // none, and the facade reports only refusals and failures.
    static constexpr float SPEECH_GUARD_SECONDS = 20;

    struct Callbacks {
        std::function<std::vector<std::string>*()> words;           // the learner's, null without a step
        std::function<void(size_t, const std::string&)> showAnswer; // in a blank, not tappable
        std::function<void(size_t)> takeBack;                       // a blank's word back to its card
        std::function<void()> greyCards;                            // every card unusable
        std::function<void()> emptyLine;                            // every blank empty, every card free
        std::function<void(size_t, const std::string&)> placeWord;  // a word back in its blank
        std::function<void()> onEnded;                              // the words are back
    };

    // owner runs the routines; slots and answers are the builder's own, read at each use. Before
    // Bind no display starts or ends.
    void Bind(engine::Component& owner, const std::vector<engine::Ref<SentenceSlotUI>>& slots,
              const std::vector<std::string>& answers, Callbacks callbacks);

    // The speak display of sentence by speaker; the builder calls it with a step that has
    // answers, after subscribing to the facade. A second call while one runs keeps the words the
    // first put aside.
    void Speak(const std::string& sentence, const std::string& speaker);
    // The view-answer display; it replaces a speak display, whose speech then drives nothing.
    void ViewAnswers();
    // The facade's events, forwarded: each acts only on a display that waits for it.
    void OnSpeechStarted();
    void OnSpeechFinished();
    bool IsWaitingForSpeech() const { return speakWait_ != SpeakWait::None; }
    // Speech events from now on act on nothing (the display itself runs on).
    void DropSpeechWait();

    // Ends any display: the blanks are emptied, the cards freed, and the words the speak display
    // put aside go back to their own blanks.
    void End();
    // Ends any display without giving the words back (a redo or a new step empties everything).
    void Abandon();
    // A new line: every fade stops and the blanks are forgotten.
    void ForgetLine();
    // A blank filled or emptied: its fades stop.
    void KillFades(size_t index);

    bool IsRunning() const { return active_; }

private:
    enum class SpeakWait { None, Start, Finish };

    void PutWordsAside();
    void TakeBackPlacedWords();
    void Run(engine::Routine routine);
    void StopRoutine();
    engine::Routine GuardSpeakWait(int serial);
    engine::Routine FadeIn();
    engine::Routine FadeOut();
    engine::Routine ViewSequence();
    void FadeSlotTexts(size_t index, float from, float to);
    SentenceSlotUI* Slot(size_t index) const;

    engine::Component* owner_ = nullptr;
    const std::vector<engine::Ref<SentenceSlotUI>>* slots_ = nullptr;
    const std::vector<std::string>* answers_ = nullptr;
    Callbacks callbacks_;

    std::vector<std::vector<engine::Tween>> fades_;
    SpeakWait speakWait_ = SpeakWait::None;
    // Tells a guard that its wait has been replaced.
    int speakSerial_ = 0;
    bool active_ = false;
    engine::Coroutine routine_;
    std::optional<std::vector<std::string>> wordsAside_;
};
