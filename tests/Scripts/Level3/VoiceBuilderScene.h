#pragma once
// Level 3's sentence builder loaded in Voice mode (see BuilderScene.h), with what its microphone
// tests read: the owner's calls and the transcripts it was handed, the microphone button's look,
// the record text, and whether the mode switch and the speak button are locked.
#include "tests/Scripts/Level3/BuilderScene.h"

#include "Audio/VolcengineAsrManager.h"

#include <string>
#include <utility>
#include <vector>

namespace level3test {

inline const std::string SENTENCE = "她穿蓝色的衬衫和红色的短裙。";
inline const engine::Color GREY_MIC{0.7f, 0.7f, 0.7f, 1};

class VoiceBuilderTest : public BuilderTest {
protected:
    Level3SentenceBuilder* LoadVoice(const SceneOptions& o = {}) {
        Level3SentenceBuilder* b = Load(o, Step{}, /*sentenceMode=*/false);
        if (b) {
            b->OnNext.Set([this] { calls.push_back("next"); });
            b->OnCorrect.Set([this] { calls.push_back("correct"); });
            b->OnIncorrect.Set([this] { calls.push_back("incorrect"); });
            modeLabelColour = LabelAt("ModeSwitch/Label")->color;
        }
        return b;
    }
    void OwnerJudges() {
        builder->OnVoiceTranscript.Set([this](std::string transcript, std::string sentence) {
            heard.emplace_back(transcript, sentence);
        });
    }
    VolcengineAsrManager* Asr() const { return Get<VolcengineAsrManager>("GameManager/Recognizer"); }
    void TapMic() { TapOn(P("Mic")); }
    // First tap, a quarter of a second of the tone, second tap.
    void Record() {
        TapMic();
        ASSERT_TRUE(RecordFor(4000));
        TapMic();
    }
    bool MicEnabled() const { return Get<engine::Button>(P("Mic"))->interactable; }
    engine::Color MicColour() const { return Get<engine::Image>(P("Mic"))->color; }
    std::string RecordText() const { return Shown("RecordText") ? LabelAt("RecordText")->text : "(hidden)"; }
    bool ModeSwitchEnabled() const { return Get<engine::Button>(P("ModeSwitch"))->interactable; }
    bool SpeakEnabled() const { return Get<engine::Button>(P("SpeakPanel/Speak"))->interactable; }
    void ExpectIdle() {
        EXPECT_TRUE(MicEnabled());
        EXPECT_EQ(MicColour(), (engine::Color{1, 1, 1, 1}));
        EXPECT_EQ(RecordText(), "(hidden)");
    }
    void ExpectUnlocked() {
        EXPECT_TRUE(ModeSwitchEnabled());
        EXPECT_EQ(LabelAt("ModeSwitch/Label")->color, modeLabelColour);
        EXPECT_TRUE(SpeakEnabled());
    }

    std::vector<std::pair<std::string, std::string>> heard;
    std::vector<std::string> calls;
    engine::Color modeLabelColour;
};

} // namespace level3test
