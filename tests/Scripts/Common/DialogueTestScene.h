#pragma once
// A shipped dialogue panel (level 2's unless a test asks for another level's, with its line and
// answer templates) in a scene of its own, with or without the map's game manager and its speech client, and
// short dialogues written by the tests.
#include "Audio/TtsRouter.h"
#include "Common/DialoguePanel.h"
#include "Core/GameManager.h"

#include "engine/core/Application.h"
#include "engine/core/Json.h"
#include "engine/ui/ScrollRect.h"
#include "tests/support/SpeechSceneTest.h"

#include <string>
#include <vector>

namespace dialoguetest {

using namespace engine;

inline DialogueLine Plain(const std::string& text, const std::string& pinyin = "",
                          const std::string& voice = "") {
    DialogueLine line;
    line.speakerName = "小文";
    line.dialogueText = text;
    line.dialogueTextEn = "(" + text + ")";
    line.pinyin = pinyin.empty() ? "pin " + text : pinyin;
    line.speaker = voice;
    return line;
}
inline DialogueChoice Answer(const std::string& text, const std::string& en, const std::string& pinyin) {
    DialogueChoice c;
    c.choiceText = text;
    c.choiceTextEn = en;
    c.choicePinyin = pinyin;
    return c;
}
inline DialogueLine Choices(std::vector<DialogueChoice> choices, const std::string& voice = "") {
    DialogueLine line = Plain("我想说……", "wǒ xiǎng shuō", voice);
    line.speakerName = "我";
    line.flipSpeaker = true;
    line.choices = std::move(choices);
    return line;
}

class DialogueSceneTest : public testsupport::SpeechSceneTest {
protected:
    static constexpr const char* CONTENT = "Canvas/Dialogue/Panel/Chat/Content";

    // The shipped panel of `scene`; `panelFields` are merged into its DialoguePanel component.
    DialoguePanel* LoadPanel(bool withManager = true, const Json& panelFields = Json::object(),
                             const std::string& scene = "Level2Scene") {
        EXPECT_TRUE(LoadShippedPart(scene, "Dialogue", withManager, panelFields));
        Find("Canvas/Dialogue")->SetActive(true); // level 4 keeps it hidden until a person is tapped
        auto* panel = Get<DialoguePanel>("Canvas/Dialogue");
        EXPECT_NE(panel, nullptr);
        panel->OnChoice.Add([this](DialogueChoice c, int step) {
            picks.push_back(c.choiceText);
            pickSteps.push_back(step);
            pickTimes.push_back(Time::timeAsDouble());
        });
        panel->OnComplete.Add([this] { ++completes; });
        if (TtsRouter* tts = Router()) {
            tts->OnAudioStarted.Add([this] { audioStarts.push_back(Time::timeAsDouble()); });
            tts->OnSpeechFailed.Add([this](std::string) { failures.push_back(Time::timeAsDouble()); });
        }
        return panel;
    }
    static TtsRouter* Router() {
        GameManager* gm = GameManager::Instance();
        return gm ? gm->Tts() : nullptr;
    }
    // The line views in the chat log, in order (views being destroyed left out).
    static std::vector<DialogueLineView*> Views() {
        std::vector<DialogueLineView*> views;
        if (GameObject* content = Find(CONTENT))
            for (GameObject* child : content->Children())
                if (child->IsAlive() && child->activeSelf())
                    if (auto* view = child->GetComponent<DialogueLineView>()) views.push_back(view);
        return views;
    }
    static std::string TextOf(DialogueLineView* view, const std::string& path) {
        GameObject* go = view->gameObject().Find(path);
        auto* label = go ? go->GetComponent<Label>() : nullptr;
        return label ? label->text : "<none>";
    }
    static bool Shown(DialogueLineView* view, const std::string& path) {
        GameObject* go = view->gameObject().Find(path);
        return go && go->activeInHierarchy();
    }
    // Steps until the chat log holds n views; the game time of that frame, or -1 after
    // `gameLimit` seconds of game time.
    double StepUntilViews(size_t n, double gameLimit = 30) {
        const double start = Time::timeAsDouble();
        bool ok = PumpUntil([&] { return Views().size() >= n || Time::timeAsDouble() - start > gameLimit; });
        return ok && Views().size() >= n ? Time::timeAsDouble() : -1;
    }
    // Steps without real time in between: only the game clock moves.
    static void Seconds(double s) { Frames(static_cast<int>(s / STEP + 0.5), STEP); }

    std::vector<std::string> picks;
    std::vector<int> pickSteps;
    std::vector<double> pickTimes, audioStarts, failures;
    int completes = 0;
};

} // namespace dialoguetest
