// The two speed states of level 1: the builders' own (the speak panel's button) and the one that
// cards and slots share. Every press sets the speech rate; each label shows its own state; the
// recorded clips of cards and slots play at the shared state's speed, whatever the rate.
#include "tests/support/Level1BuilderScene.h"

#include "Audio/VolcengineTtsManager.h"
#include "Common/LocalAudioPlayer.h"

#include "engine/audio/AudioSource.h"

using namespace engine;
using namespace level1test;

namespace {

class SpeedButtonsTest : public BuilderTest {};

TEST_F(SpeedButtonsTest, EachPressSetsTheRateAndEachLabelShowsItsOwnState) {
    BuilderOptions o;
    o.speechClient = true;
    std::vector<WordOption> all = AllWords();
    for (auto& w : all)
        w.audio = Clip(w.character);
    ASSERT_NE(Load(o, CorrectWords(), all), nullptr);
    auto* client = Get<VolcengineTtsManager>("GameManager");
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->SpeechRate(), -8) << "the configured rate until the first press";
    TapCard("她");
    SentenceSlotUI* slot = builder->Slots().at(0);
    WordCardUI* card = CardFor("红色");
    WordCardUI* other = CardFor("黑色");
    Label* builderLabel = Get<Label>("Canvas/Builder/SpeakPanel/Speed/Label");
    EXPECT_EQ(builderLabel->text, "x1");
    EXPECT_EQ(card->SpeedLabel()->text, "x1");
    EXPECT_EQ(slot->SpeedLabel()->text, "x1");

    enum class Button { Card, Slot, Builder };
    struct Press {
        Button button;
        const char* builderLabel;
        const char* sharedLabel; // every card's and the filled slot's
        int rate;
        float pitch; // of the card's and the slot's clips afterwards
    };
    const Press presses[] = {
        {Button::Card, "x1", "x2", 20, 2},        {Button::Slot, "x1", "x.5", -10, 0.5f},
        {Button::Builder, "x2", "x.5", 20, 0.5f}, {Button::Builder, "x.5", "x.5", -10, 0.5f},
        {Button::Card, "x.5", "x1", 0, 1},        {Button::Builder, "x1", "x1", 0, 1},
        {Button::Slot, "x1", "x2", 20, 2},
    };
    // Opens the panel that holds target (a tap on its toggle, when closed), then taps target.
    auto openAndTap = [&](engine::Button* toggle, engine::Button* target) {
        if (!target->gameObject().activeInHierarchy()) {
            Tap({1200, 700}); // an empty spot: closes whichever panel is open
            Tap(CentreOf(toggle->gameObject()));
        }
        ASSERT_TRUE(target->gameObject().activeInHierarchy());
        Tap(CentreOf(target->gameObject()));
    };
    int n = 0;
    for (const Press& p : presses) {
        SCOPED_TRACE(++n);
        switch (p.button) {
        case Button::Card:
            openAndTap(card->TopExpandButton(), card->SpeedButton());
            break;
        case Button::Slot:
            openAndTap(slot->TopExpandButton(), slot->SpeedButton());
            break;
        case Button::Builder:
            builder->OnToggleSpeed();
            break;
        }
        EXPECT_EQ(client->SpeechRate(), p.rate);
        EXPECT_EQ(builderLabel->text, p.builderLabel);
        EXPECT_EQ(card->SpeedLabel()->text, p.sharedLabel);
        EXPECT_EQ(other->SpeedLabel()->text, p.sharedLabel) << "every card follows";
        EXPECT_EQ(slot->SpeedLabel()->text, p.sharedLabel);
        // Both sound buttons play the word's clip at the shared speed.
        openAndTap(card->TopExpandButton(), card->SoundButton());
        ASSERT_NE(LocalAudioPlayer::Source(), nullptr);
        EXPECT_FLOAT_EQ(LocalAudioPlayer::Source()->pitch, p.pitch);
        openAndTap(slot->TopExpandButton(), slot->SoundButton());
        EXPECT_FLOAT_EQ(LocalAudioPlayer::Source()->pitch, p.pitch);
        EXPECT_EQ(LocalAudioPlayer::Source()->clip->name(), "她");
        EXPECT_EQ(builder->SelectedWords()[0], "她");
    }
    // A card made after the presses shows the shared state at once.
    builder->Setup("再来", nullptr, CorrectWords(), all, "");
    EXPECT_EQ(builder->Cards().at(0)->SpeedLabel()->text, "x2");
}

TEST_F(SpeedButtonsTest, WithoutAGameManagerTheStatesStillMoveAndTheLabelsFollow) {
    BuilderOptions o;
    o.gameManager = false;
    ASSERT_NE(Load(o), nullptr);
    WordCardUI::ToggleSharedSpeed();
    builder->OnToggleSpeed();
    builder->OnToggleSpeed();
    EXPECT_EQ(builder->Cards().at(0)->SpeedLabel()->text, "x2");
    EXPECT_EQ(Get<Label>("Canvas/Builder/SpeakPanel/Speed/Label")->text, "x.5");
    EXPECT_FLOAT_EQ(WordCardUI::SharedSpeed(), 2);
    EXPECT_FLOAT_EQ(SentenceBuilder::SharedSpeed(), 0.5f);
}

} // namespace
