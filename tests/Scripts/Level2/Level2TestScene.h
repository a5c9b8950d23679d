#pragma once
// Level 2 as shipped, reached from the map as a learner reaches it (log in, level 1 done, node 2,
// start), with the speech fake behind the map's speech client; helpers to read the chat log and
// to dress the figure by taps.
#include "Common/DialoguePanel.h"
#include "Common/SummaryPanelView.h"
#include "Level2/Level2Manager.h"

#include "engine/settings/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "tests/Scripts/Level2/DressUpTestScene.h"
#include "tests/support/LevelPlay.h"
#include "tests/support/Screenshot.h"

#include <set>

namespace level2test {

using namespace engine;

class Level2SceneTest : public dressuptest::DressUpSceneTest {
protected:
    static constexpr const char* CONTENT = "Canvas/Dialogue/Panel/Chat/Content";
    static constexpr const char* NICKNAME = "Mei";

    // From the log-in scene to level 2's first frame, with level 1 done.
    void OpenLevel2FromTheMap() {
        ASSERT_TRUE(SceneManager::LoadSceneNow("LogInScene"));
        Frames(1);
        TapOn("Canvas/Card/NicknameInput");
        Input::QueueText(NICKNAME);
        Frames(1);
        TapOn("Canvas/Card/LogInButton");
        Frames(1);
        ASSERT_EQ(ActiveSceneName(), "LevelSelectionScene");
        GameManager::Instance()->Progress()->CompleteLevel(1); // as level 1's summary does
        GameManager::Instance()->BackToMap();
        ASSERT_TRUE(StepUntilScene("LevelSelectionScene", 60));
        Frames(30);
        TapOn("Canvas/Map/LevelNodes/Node2");
        TapOn("Canvas/Map/PreviewPanel/StartButton");
        ASSERT_TRUE(StepUntilScene("Level2Scene"));
        TtsRouter* tts = GameManager::Instance()->Tts();
        tts->OnAudioStarted.Add([this] { audioStarts.push_back(Time::timeAsDouble()); });
        tts->OnSpeechFailed.Add([this](std::string) { failures.push_back(Time::timeAsDouble()); });
        panel = Get<DialoguePanel>("Canvas/Dialogue");
        ASSERT_NE(panel, nullptr);
        Frames(1, STEP); // the level's first frame starts the dialogue
        panel->OnChoice.Add([this](DialogueChoice c, int) {
            picks.push_back(c.choiceText);
            pickTimes.push_back(Time::timeAsDouble());
        });
    }
    static std::vector<DialogueLineView*> Views() {
        std::vector<DialogueLineView*> views;
        if (GameObject* content = Find(CONTENT))
            for (GameObject* child : content->Children())
                if (child->activeSelf())
                    if (auto* view = child->GetComponent<DialogueLineView>()) views.push_back(view);
        return views;
    }
    static std::string TextOf(DialogueLineView* view, const std::string& path) {
        GameObject* go = view->gameObject().Find(path);
        return go ? go->GetComponent<Label>()->text : "<none>";
    }
    // Game-clock steps (no real time) until pred holds; the time then, or -1 after `limit`.
    static double StepsUntil(const std::function<bool()>& pred, double limit) {
        const double start = Time::timeAsDouble();
        while (!pred()) {
            if (Time::timeAsDouble() - start > limit) return -1;
            Frames(1, STEP);
        }
        return Time::timeAsDouble();
    }
    static std::string StoredProgress() {
        return PlayerPrefs::GetString(std::string("user_") + NICKNAME + "/tessaryn_progress", "");
    }
    static bool LevelFlag(int id, const char* flag) {
        return testsupport::StoredLevelFlag(NICKNAME, id, flag);
    }
    static void Screenshot(const std::string& name) { testsupport::Screenshot(name, STEP); }
    // Steps frames and counts the distinct scenes named `name` that became active.
    static int LoadsOf(const std::string& name, int frames) {
        std::set<const void*> seen;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (ActiveSceneName() == name) seen.insert(Find("Canvas"));
        }
        return static_cast<int>(seen.size());
    }

    DialoguePanel* panel = nullptr;
    std::vector<double> audioStarts, failures, pickTimes;
    std::vector<std::string> picks;
};

} // namespace level2test
