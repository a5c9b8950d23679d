#pragma once
// Level 3's sentence builder on the game's own recorder view (prefabs/level3/RecorderView.json)
// over a 1280 x 720 canvas, with a game manager that may carry the speech client and the
// recogniser; the view can be loaded without its feedback panel. The fixture starts each test as
// a new run, with speech, recognition and the microphone on their fakes (see VoiceSceneTest).
#include "Level3/Level3SentenceBuilder.h"

#include "engine/core/Random.h"
#include "tests/support/LevelPlay.h"
#include "tests/support/Screenshot.h"
#include "tests/support/VoiceSceneTest.h"
#include "tests/support/WidgetStateReset.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace level3test {

struct SceneOptions {
    bool gameManager = true;
    bool speechClient = true; // reads the key from the environment (absent: every Speak refused)
    bool recognizer = true;   // a VolcengineAsrManager on a child of the game manager
    bool feedback = true;     // the view's feedback panel
    // In place of the view's text settings (its shipped "_charWidth" … "_fontSize"), when set.
    std::string textSettings;
};

inline constexpr const char* SHIPPED_TEXT_SETTINGS =
    R"("_charWidth": 40, "_slotWidthPerChar": 50, "_slotMinWidth": 80, "_fontSize": 34,)";

inline std::string ReadContentFile(const std::string& path) {
    std::ifstream in(std::string(TESS_CONTENT_DIR) + "/" + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
}

inline std::string BuilderSceneJson(const SceneOptions& o = {}) {
    // Inline, so that a variant can leave settings out; its paths then start at the scene root.
    std::string view = ReadContentFile("prefabs/level3/RecorderView.json");
    for (size_t at = view.find("\"RecorderView/"); at != std::string::npos;
         at = view.find("\"RecorderView/", at + 8))
        view.insert(at + 1, "Canvas/");
    if (!o.feedback) ReplaceOnce(view, R"("_feedbackPanel": "Canvas/RecorderView/Builder/Feedback",)", "");
    if (!o.textSettings.empty()) ReplaceOnce(view, SHIPPED_TEXT_SETTINGS, o.textSettings + ",");
    std::string manager;
    if (o.gameManager) {
        std::string components = R"({"type": "GameManager"})";
        if (o.speechClient)
            components += R"(, {"type": "VolcengineTtsManager", "_apiKey": {"env": "TESSARYN_TTS_API_KEY"}})";
        std::string children;
        if (o.recognizer)
            children =
                R"(, "children": [{"name": "Recognizer", "components": [{"type": "VolcengineAsrManager",
                "_appKey": {"env": "TESSARYN_ASR_APP_KEY"}, "_accessKey": {"env": "TESSARYN_ASR_ACCESS_KEY"}}]}])";
        manager = R"({"name": "GameManager", "components": [)" + components + "]" + children + "},";
    }
    return R"({"name": "Level3BuilderScene", "objects": [)" + manager +
           R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + view + "]}]}";
}

inline WordOption Word(const std::string& character, const std::string& pinyin) {
    WordOption w(character, pinyin);
    w.title = character;
    return w;
}

// A small step: 她穿___的衬衫和___的短裙。 with one distractor.
struct Step {
    std::string title = "她穿什么？";
    std::string sentenceTemplate = "她穿___的衬衫和___的短裙。";
    std::vector<std::string> answers = {"蓝色", "红色"};
    std::vector<WordOption> options = {Word("蓝色", "lán sè"), Word("红色", "hóng sè"),
                                       Word("黄色", "huáng sè")};
    std::optional<std::string> feedback = std::string("想一想她穿什么。");
    std::string speaker = "";
};

class BuilderTest : public testsupport::BuilderPlay<testsupport::VoiceSceneTest, Level3SentenceBuilder> {
protected:
    static constexpr const char* B = "Canvas/RecorderView/Builder";

    void SetUp() override {
        VoiceSceneTest::SetUp();
        testsupport::ResetWidgetState();
        Level3SentenceBuilder::ResetSharedSpeedForTests();
        engine::Random::SetSeed(11);
    }
    void TearDown() override {
        VoiceSceneTest::TearDown();
        testsupport::ResetWidgetState();
        Level3SentenceBuilder::ResetSharedSpeedForTests();
    }

    // Loads the view, runs its first frame, optionally switches to Sentence mode and sets up
    // the step.
    Level3SentenceBuilder* Load(const SceneOptions& o = {}, const Step& step = {}, bool sentenceMode = true) {
        EXPECT_TRUE(engine::SceneManager::LoadSceneFromJson(BuilderSceneJson(o)));
        Frames(1, STEP);
        builder = Get<Level3SentenceBuilder>(B);
        if (!builder) return nullptr;
        if (sentenceMode) builder->OnModeSwitch();
        SetUpStep(step);
        return builder;
    }
    void SetUpStep(const Step& step) {
        builder->Setup(step.title, nullptr, step.sentenceTemplate, step.answers, step.options, step.feedback,
                       step.speaker);
        Frames(1, STEP); // the layout places the new line and cards
    }

    static std::string P(const std::string& child) { return std::string(B) + "/" + child; }
    void TapOk() {
        TapOn(P("Feedback/Ok"));
        Frames(40, STEP); // the panel's acknowledgement, then OnConfirm
    }
    bool Shown(const std::string& child) const {
        engine::GameObject* go = Find(P(child));
        return go && go->activeInHierarchy();
    }
    engine::Label* LabelAt(const std::string& child) const { return Get<engine::Label>(P(child)); }
    std::string FeedbackText() const { return LabelAt("Feedback/Text")->text; }
    engine::Color FeedbackColor() const { return LabelAt("Feedback/Text")->color; }
    // The drawn characters of the blanks ("" for an empty one).
    std::vector<std::string> SlotTexts() const {
        std::vector<std::string> out;
        for (SentenceSlotUI* s : builder->Slots())
            out.push_back(s->IsFilled() ? s->Character() : "");
        return out;
    }
    std::vector<bool> CardsUsed() const {
        std::vector<bool> out;
        for (const std::string& c : {"蓝色", "红色", "黄色"})
            out.push_back(CardFor(c) && CardFor(c)->IsUsed());
        return out;
    }
};

} // namespace level3test
