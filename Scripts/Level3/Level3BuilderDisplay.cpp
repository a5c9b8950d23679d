// Level 3's sentence builder showing the answers, the builder's side: the answer display's part
// (AnswerDisplay) fades the answers in and out and sets the learner's words aside; the builder
// starts the two displays, forwards the speech facade's events to it, and lends it the line:
// answers shown in the fill colour, words taken back and placed by the builder's own rules, and
// the Check button's state once the words are back.
#include "Level3/Level3SentenceBuilder.h"

using namespace engine;

void Level3SentenceBuilder::BindAnswerDisplay() {
    display_.Bind(*this, slots_, correctAnswers_,
                  {[this] { return Selection(); },
                   [this](size_t k, const std::string& answer) { FillSlot(k, answer, false); },
                   [this](size_t k) { OnSlotClicked(static_cast<int>(k)); },
                   [this] { SetAllCardsUsed(true); }, [this] { EmptyAllSlots(); },
                   [this](size_t k, const std::string& word) { PlaceWord(k, word); },
                   [this] {
                       // The display's end drops the wait for "Next" with its own.
                       DropSpeechWaits();
                       UpdateVerifyButton();
                   }});
}

void Level3SentenceBuilder::OnSpeakSentence() {
    if (correctAnswers_.empty() || !selectedWords_) return;
    // The display's speech events come through the builder's one subscription.
    SubscribeFacade();
    display_.Speak(BuildFullSentence(), speaker_);
}

void Level3SentenceBuilder::OnViewAnswer() {
    display_.ViewAnswers();
}

void Level3SentenceBuilder::ClearSlotsAndRestoreCards() {
    display_.End();
}
