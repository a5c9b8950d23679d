#pragma once
// Fixture for level 1 as shipped: a learner ("小明") on the map opens level 1 through the fade,
// with the loopback speech fake, a seeded shuffle and a stepped clock; helpers to tap the cards,
// slots and buttons of the builder, to play a step, and to run the level on a changed copy of the
// game's content (a scene or asset rewritten for one test).
#include "Common/FeedbackPanel.h"
#include "Common/HighlightGuide.h"
#include "Core/GameManager.h"
#include "Level1/Level1Manager.h"
#include "Level1/OwlJumpAnimation.h"
#include "Level1/SentenceBuilder.h"

#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "tests/support/LevelPlay.h"
#include "tests/support/SceneJson.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SpeechSceneTest.h"
#include "tests/support/WidgetStateReset.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace level1test {

inline constexpr const char* BUILDER = "Canvas/SentenceBuilder";
inline constexpr const char* GUIDE = "GuideCanvas/HighlightGuide";

// The right sentence of each shipped step, and step 1 with one wrong word.
inline const std::vector<std::vector<std::string>> RIGHT = {
    {"她", "穿", "红色", "的", "裙子"}, {"她", "穿", "蓝色", "的", "衬衫"}, {"她", "的", "头发", "很", "长"}};

class Level1SceneTest : public testsupport::BuilderPlay<testsupport::SpeechSceneTest, SentenceBuilder> {
protected:
    void SetUp() override {
        SpeechSceneTest::SetUp();
        testsupport::ResetWidgetState();
        engine::Random::SetSeed(11);
        engine::Tweens::SetRandomSeed(11);
        engine::PlayerPrefs::SetString(GameManager::LAST_NICKNAME_KEY, "小明");
    }
    void TearDown() override {
        SpeechSceneTest::TearDown();
        testsupport::ResetWidgetState();
    }

    // The map, then level 1 through its node and the preview's start button; returns once the
    // level's scene is the active one (its first frame not yet run).
    void EnterLevel() {
        if (ActiveSceneName() != "LevelSelectionScene") {
            ASSERT_TRUE(engine::SceneManager::LoadSceneNow("LevelSelectionScene"));
            Frames(1);
        }
        TapOn("Canvas/Map/LevelNodes/Node1");
        TapOn("Canvas/Map/PreviewPanel/StartButton");
        ASSERT_TRUE(StepUntilScene("Level1Scene"));
        builder = Get<SentenceBuilder>(BUILDER);
        manager = Get<Level1Manager>("Level1Manager");
        ASSERT_NE(builder, nullptr);
        ASSERT_NE(manager, nullptr);
    }

    // The Level1Manager component's fields in the copied level scene, for changing them.
    static engine::Json& ManagerFields(engine::Json& scene) {
        return testsupport::ComponentAt(scene, "Level1Manager", "Level1Manager");
    }

    engine::GameObject* GuideObject() const { return Find(GUIDE); }
    bool GuideUp() const {
        auto* guide = Get<HighlightGuide>(GUIDE);
        return guide && guide->gameObject().activeInHierarchy() && guide->IsValid();
    }
    // The first card's hint button image: the spot the guide highlights.
    engine::GameObject* FirstHintImage() const {
        return Find(std::string(BUILDER) + "/WordBankContainer/WordCard/TopExpandButton/Image");
    }
    // Taps the highlighted hint button, waits out the guide's fade (it takes every press until
    // then) and closes the hint panel the tap opened.
    void DismissGuide() {
        engine::GameObject* hint = FirstHintImage();
        ASSERT_NE(hint, nullptr);
        Tap(CentreOf(*hint));
        Wait(HighlightGuide::DISMISS_FADE + 0.05f);
        Tap(CentreOf(*hint));
    }
    // Steps the clock by seconds in STEP frames.
    static void Wait(float seconds) { Frames(static_cast<int>(seconds / STEP + 0.5f), STEP); }
    // The builder's verdict panel.
    FeedbackPanel* Feedback() const { return Get<FeedbackPanel>(std::string(BUILDER) + "/FeedbackPanel"); }
    // Steps STEP frames until the verdict shows, at most `frames` of them; whether it shows.
    bool AwaitFeedback(int frames = 400) {
        for (int i = 0; i < frames && !Feedback()->IsActive(); ++i)
            Frames(1, STEP);
        return Feedback()->IsActive();
    }
    // Fills the current step right, checks and waits for "Next".
    void PlayRight(const std::vector<std::string>& words) {
        Fill(words);
        TapVerify();
        for (int i = 0; i < 400 && VerifyText() != SentenceBuilder::NEXT_TEXT; ++i)
            Frames(1, STEP);
        ASSERT_EQ(VerifyText(), SentenceBuilder::NEXT_TEXT);
    }

    Level1Manager* manager = nullptr;
};

} // namespace level1test
