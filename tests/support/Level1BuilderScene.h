#pragma once
// A sentence-builder scene of the tests' own, on the game's slot, card and owl templates: the
// builder over a 1280 x 720 canvas (slots in a row above the word bank), its check, redo, speak
// and speed buttons and a feedback panel, with or without the owl; and a fixture that starts
// every test as a new run of the game.
#include "Common/SentenceSlotUI.h"
#include "Common/WordCardUI.h"
#include "Level1/OwlJumpAnimation.h"
#include "Level1/SentenceBuilder.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tests/support/GameSceneTest.h"
#include "tests/support/LevelPlay.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetStateReset.h"

#include <string>
#include <vector>

namespace level1test {

struct BuilderOptions {
    bool owl = false;
    std::string owlFields;     // extra fields of the owl, e.g. "\"_jumpFrames\": [...]"
    bool feedback = true;      // a feedback panel
    bool gameManager = true;   // a game manager (no speech client: Speak logs what it would say)
    bool speechClient = false; // the cloud speech client on the game manager (no credentials)
    float canvasScale = 1;
    bool builderLayout = false; // a vertical layout group on the builder's own object
    bool templates = true;      // the slot and card templates
};

inline std::string BuilderScene(const BuilderOptions& o = {}) {
    const std::string b = "Canvas/Builder";
    std::string builder =
        R"({"type": "SentenceBuilder", "_questionTitle": ")" + b + R"(/Title",
        "_illustrationImage": ")" +
        b + R"(/Illustration", "_slotsContainer": ")" + b + R"(/Slots",
        "_wordBankContainer": ")" +
        b + R"(/WordBankContainer", "_verifyButton": ")" + b + R"(/Verify",
        "_verifyButtonImage": ")" +
        b + R"(/Verify", "_verifyButtonText": ")" + b + R"(/Verify/Label",
        "_verifySprite": "sprites/ui/button_green.png", "_nextSprite": "sprites/ui/button_blue.png",
        "_redoButton": ")" +
        b + R"(/Redo", "_sentenceSpeakPanel": ")" + b + R"(/SpeakPanel",
        "_speedButton": ")" +
        b + R"(/SpeakPanel/Speed", "_speedButtonLabel": ")" + b + R"(/SpeakPanel/Speed/Label",
        "_speakButton": ")" +
        b + R"(/SpeakPanel/Speak")" +
        (o.feedback ? R"(, "_feedbackPanel": ")" + b + R"(/Feedback")" : std::string()) +
        (o.templates
             ? R"(, "_slotPrefab": "prefabs/SentenceSlot.json", "_wordCardPrefab": "prefabs/WordCard.json")"
             : "") +
        "}";
    std::string components = builder;
    if (o.builderLayout) components += R"(, {"type": "VerticalLayoutGroup", "spacing": 10})";
    if (o.owl)
        components += R"(, {"type": "OwlJumpAnimation", "_owlPrefab": "prefabs/Owl.json")" +
                      (o.owlFields.empty() ? std::string() : ", " + o.owlFields) + "}";
    std::string manager;
    if (o.gameManager)
        manager = std::string(R"({"name": "GameManager", "components": [)") +
                  (o.speechClient ? R"({"type": "VolcengineTtsManager"}, )" : "") +
                  R"({"type": "GameManager"}]},)";
    return R"({"name": "BuilderScene", "objects": [)" + manager + R"(
        {"name": "Canvas", "components": [{"type": "Canvas", "scaleFactor": )" +
           std::to_string(o.canvasScale) + R"(}], "children": [
          {"name": "Builder", "rect": {"stretch": true}, "components": [)" +
           components + R"(], "children": [
            {"name": "Title", "rect": {"pos": [0, 300], "size": [900, 50]},
             "components": [{"type": "Label", "fontSize": 32, "alignment": "MiddleCenter", "color": [0.16, 0.32, 0.5, 1]}]},
            {"name": "Illustration", "rect": {"pos": [-500, 60], "size": [200, 300]}, "components": [{"type": "Image"}]},
            {"name": "Slots", "rect": {"pos": [60, 40], "size": [900, 170]},
             "components": [{"type": "HorizontalLayoutGroup", "spacing": 24, "childAlignment": "MiddleCenter"}],
             "children": [{"name": "Placeholder", "rect": {"size": [120, 130]}, "components": [{"type": "Image"}]}]},
            {"name": "WordBankContainer", "rect": {"pos": [60, -190], "size": [1100, 170]},
             "components": [{"type": "HorizontalLayoutGroup", "spacing": 20, "childAlignment": "MiddleCenter"}]},
            {"name": "Verify", "rect": {"pos": [500, -310], "size": [200, 70]},
             "components": [{"type": "Image"}, {"type": "Button"}],
             "children": [{"name": "Label", "rect": {"stretch": true},
                           "components": [{"type": "Label", "fontSize": 28, "alignment": "MiddleCenter", "raycastTarget": false}]}]},
            {"name": "Redo", "rect": {"pos": [300, -310], "size": [72, 72]},
             "components": [{"type": "Image", "sprite": "sprites/level1/redo.png"}, {"type": "Button"}]},
            {"name": "SpeakPanel", "rect": {"pos": [-200, -310], "size": [200, 80]}, "children": [
              {"name": "Speak", "rect": {"pos": [-40, 0], "size": [72, 72]},
               "components": [{"type": "Image", "sprite": "sprites/level1/speak.png"}, {"type": "Button"}]},
              {"name": "Speed", "rect": {"pos": [50, 0], "size": [56, 56]},
               "components": [{"type": "Image", "sprite": "sprites/level1/speed.png"}, {"type": "Button"}],
               "children": [{"name": "Label", "rect": {"stretch": true},
                             "components": [{"type": "Label", "fontSize": 20, "alignment": "MiddleCenter", "raycastTarget": false}]}]}]},
            {"name": "Feedback", "rect": {"size": [600, 300]},
             "components": [{"type": "Image"},
                            {"type": "FeedbackPanel", "_panel": ")" +
           b + R"(/Feedback",
                             "_feedbackText": ")" +
           b + R"(/Feedback/Text", "_confirmButton": ")" + b + R"(/Feedback/Ok",
                             "_choiceIndicator": ")" +
           b + R"(/Feedback/Tick"}],
             "children": [
                {"name": "Text", "rect": {"pos": [0, 60], "size": [500, 80]}, "components": [{"type": "Label", "fontSize": 28}]},
                {"name": "Ok", "rect": {"pos": [0, -80], "size": [200, 70]}, "components": [{"type": "Image"}, {"type": "Button"}]},
                {"name": "Tick", "rect": {"pos": [150, -80], "size": [50, 50]}, "components": [{"type": "Image"}]}]}]}]}]})";
}

inline WordOption Word(const std::string& character, const std::string& pinyin, const std::string& title = "",
                       const std::string& engWord = "", const std::string& engSentence = "",
                       const std::string& chiSentence = "") {
    WordOption w(character, pinyin);
    w.title = title;
    w.engWord = engWord;
    w.engSentence = engSentence;
    w.chiSentence = chiSentence;
    return w;
}

// 她 / 穿 / 红色的裙子 with two distractors.
inline std::vector<WordOption> CorrectWords() {
    return {Word("她", "tā", "她", "she", "She is my aunt.", "她是我的阿姨。"),
            Word("穿", "chuān", "穿", "to wear", "She wears a skirt.", "她穿裙子。"),
            Word("红色", "hóng sè", "红色", "red", "The skirt is red.", "裙子是红色的。")};
}
inline std::vector<WordOption> Distractors() {
    return {Word("蓝色", "lán sè", "蓝色", "blue", "The shirt is blue.", "衬衫是蓝色的。"),
            Word("黑色", "hēi sè", "黑色", "black", "Her hair is black.", "她的头发是黑色的。")};
}
inline std::vector<WordOption> AllWords() {
    auto all = CorrectWords();
    for (auto& w : Distractors())
        all.push_back(w);
    return all;
}

// A second of silence, for records that come with a recorded clip.
inline std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    return engine::AudioClip::Create(name, std::vector<float>(8000, 0.0f), 1, 8000);
}

class BuilderTest : public testsupport::BuilderPlay<testsupport::GameSceneTest, SentenceBuilder> {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        testsupport::ResetWidgetState();
        engine::Random::SetSeed(7);
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        testsupport::ResetWidgetState();
    }

    // Loads the scene, runs its first frame and sets up one step.
    SentenceBuilder* Load(const BuilderOptions& o = {}, std::vector<WordOption> correct = CorrectWords(),
                          std::vector<WordOption> all = AllWords(),
                          const std::string& feedback = "她穿红色的裙子。") {
        EXPECT_TRUE(engine::SceneManager::LoadSceneFromJson(BuilderScene(o)));
        Frames(1);
        builder = Get<SentenceBuilder>("Canvas/Builder");
        if (builder) builder->Setup("她穿什么？", nullptr, correct, all, feedback);
        Frames(1); // the layout places the new slots and cards
        return builder;
    }
    void TapFeedbackOk() { TapOn("Canvas/Builder/Feedback/Ok"); }
    // What the speech facade was asked to say, in order ("" for a blank text), read from its
    // log: the scene's game manager has no speech client, so every Speak names its text.
    static std::vector<std::string> Spoken(const engine::LogCapture& log) {
        static const std::string unavailable = "[TtsRouter] Volcengine TTS unavailable for: \"";
        std::vector<std::string> out;
        for (const auto& line : log.Lines()) {
            if (line.text.starts_with(unavailable))
                out.push_back(
                    line.text.substr(unavailable.size(), line.text.size() - unavailable.size() - 1));
            else if (line.text.starts_with("[TtsRouter] Speak called with empty text"))
                out.emplace_back();
        }
        return out;
    }
};

} // namespace level1test
