// The vocabulary review as shipped: the grid of 18 cards, the detail of an entry with its
// reading chips, separators and numbered usage panels, the sound buttons (speech with the default
// voice through the loopback speech service, or a reading's own clip at pitch 1), closing by a
// click beside the card, a detail authored without some of its parts (one warning per Show), and
// the way back to the map.
#include "Audio/TtsRouter.h"
#include "Audio/VolcengineTtsManager.h"
#include "Common/LocalAudioPlayer.h"
#include "Core/GameManager.h"
#include "Result/VocabCard.h"
#include "Result/VocabCardDetail.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Json.h"
#include "engine/ui/Label.h"
#include "tests/fakes/FakeHttpsServer.h"
#include "tests/fakes/NetTestEnv.h"
#include "tests/support/GameSceneTest.h"
#include "tests/support/SceneJson.h"
#include "tests/support/ScreenTestSupport.h"

#include <fstream>
#include <iterator>

using namespace engine;

namespace {

const std::string TTS_HOST = "openspeech.bytedance.com";

class VocabReviewSceneTest : public testsupport::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        setenv("TESSARYN_TTS_API_KEY", "vk-review-test", 1);
        net_ = std::make_unique<fakes::NetTestEnv>(
            std::vector<std::pair<std::string, int>>{{TTS_HOST, server_.Port()}});
        server_.RespondWith(500, "busy"); // what is asked is what counts here, not the audio
    }
    void TearDown() override {
        net_.reset();
        unsetenv("TESSARYN_TTS_API_KEY");
        GameSceneTest::TearDown();
    }

    // The map (with its game manager), then the review through the manager, as the trophy does.
    void OpenReview() {
        ASSERT_TRUE(SceneManager::LoadSceneNow("LevelSelectionScene"));
        Frames(2);
        ASSERT_NE(GameManager::Instance(), nullptr);
        GameManager::Instance()->GoToResult();
        ASSERT_TRUE(StepUntilScene("ResultScene"));
        Frames(40); // the fade in
    }
    GameObject* Grid() { return Find("Canvas/Scroll/Grid"); }
    GameObject* Detail() { return Find("Canvas/Detail"); }
    GameObject* Card(const std::string& word) {
        GameObject* grid = Grid();
        for (size_t i = 0; grid && i < grid->ChildCount(); ++i)
            if (auto* card = grid->GetChild(i)->GetComponent<VocabCard>(); card && card->Entry().word == word)
                return grid->GetChild(i);
        return nullptr;
    }
    static std::string TextOf(GameObject* go) {
        auto* label = go ? go->GetComponent<Label>() : nullptr;
        return label ? label->text : "<none>";
    }
    static float WidthOf(GameObject* go) { return go->GetComponent<RectTransform>()->Size().x; }
    // The texts the speech service was asked for, in order, with their voices.
    std::vector<std::pair<std::string, std::string>> Spoken() {
        fakes::PumpUntil([&] { return server_.RequestCount() >= expected_; }, std::chrono::seconds(5));
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& r : server_.Requests()) {
            auto body = Json::parse(r.body);
            out.emplace_back(body["req_params"]["text"].get<std::string>(),
                             body["req_params"]["speaker"].get<std::string>());
        }
        return out;
    }
    void TapButton(GameObject* go) {
        ASSERT_NE(go, nullptr);
        Tap(CentreOf(*go));
    }

    fakes::FakeHttpsServer server_;
    std::unique_ptr<fakes::NetTestEnv> net_;
    int expected_ = 0;
};

TEST_F(VocabReviewSceneTest, TheGridShowsEveryEntryInOrderWithItsFirstReading) {
    OpenReview();
    GameObject* grid = Grid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->ChildCount(), 18u);
    const std::pair<const char*, const char*> expected[] = {
        {"她", "tā"},        {"穿", "chuān"},        {"的", "de"},       {"红色", "hóng sè"},
        {"蓝色", "lán sè"},  {"黑色", "hēi sè"},     {"黑", "hēi"},      {"衬衫", "chèn shān"},
        {"裙子", "qún zi"},  {"短裙", "duǎn qún"},   {"头发", "tóu fa"}, {"长", "cháng"},
        {"短", "duǎn"},      {"又", "yòu"},          {"和", "hé"},       {"找", "zhǎo"},
        {"医院", "yī yuàn"}, {"广场", "guǎng chǎng"}};
    for (size_t i = 0; i < 18; ++i) {
        GameObject* card = grid->GetChild(i);
        EXPECT_EQ(TextOf(card->Find("Word")), expected[i].first) << i;
        EXPECT_EQ(TextOf(card->Find("Pinyin")), expected[i].second) << i;
    }
    EXPECT_FALSE(Detail()->activeSelf());
    screentest::Screenshot("review_grid");
}

TEST_F(VocabReviewSceneTest, TheCardsSitCentredInTheirView) {
    OpenReview();
    auto view = RectTransform::Of(*Find("Canvas/Scroll"))->WorldCorners();
    float left = view[2].x, right = view[0].x;
    for (GameObject* card : Grid()->Children()) {
        auto c = RectTransform::Of(*card)->WorldCorners();
        left = std::min(left, c[0].x);
        right = std::max(right, c[2].x);
    }
    EXPECT_NEAR(left - view[0].x, view[2].x - right, 0.5f) << "left and right margins";
    EXPECT_GE(left - view[0].x, 20) << "at least the grid's padding";
}

TEST_F(VocabReviewSceneTest, ADetailShowsReadingsSeparatorsAndNumberedUses) {
    OpenReview();
    LogCapture log;
    TapButton(Card("长"));
    ASSERT_TRUE(Detail()->activeSelf());
    Frames(1); // the frame ends: nothing of an earlier detail is left
    EXPECT_EQ(TextOf(Find("Canvas/Detail/Card/Header")), "长");

    GameObject* pinyin = Find("Canvas/Detail/Card/Pinyin");
    ASSERT_EQ(pinyin->ChildCount(), 3u);
    EXPECT_EQ(TextOf(pinyin->GetChild(0)->Find("PinyinText")), "cháng");
    EXPECT_EQ(pinyin->GetChild(1)->name(), "Slash");
    EXPECT_EQ(TextOf(pinyin->GetChild(2)->Find("PinyinText")), "zhǎng");
    auto* slash = pinyin->GetChild(1)->GetComponent<Label>();
    EXPECT_EQ(slash->text, "/");
    EXPECT_EQ(slash->fontSize, 36);
    EXPECT_EQ(slash->alignment, TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(WidthOf(pinyin->GetChild(1)), 30);
    // A chip is its speak button + its text's preferred width + the scene's padding (22).
    for (size_t i : {0u, 2u}) {
        GameObject* chip = pinyin->GetChild(i);
        auto* text = chip->Find("PinyinText")->GetComponent<Label>();
        EXPECT_FLOAT_EQ(WidthOf(chip->Find("PinyinText")), text->preferredWidth()) << i;
        EXPECT_FLOAT_EQ(WidthOf(chip), WidthOf(chip->Find("PinyinSpeakBtn")) + text->preferredWidth() + 22)
            << i;
    }

    GameObject* uses = Find("Canvas/Detail/Card/POS Entries");
    ASSERT_EQ(uses->ChildCount(), 2u);
    const char* numbers[] = {"1.", "2."};
    for (size_t i = 0; i < 2; ++i) {
        GameObject* panel = uses->GetChild(i);
        EXPECT_EQ(TextOf(panel->Find("Head/NumberText")), numbers[i]);
        EXPECT_EQ(TextOf(panel->Find("Head/WordText")), "长");
        auto* word = panel->Find("Head/WordText")->GetComponent<Label>();
        EXPECT_FLOAT_EQ(WidthOf(panel->Find("Head/WordText")), word->preferredWidth());
        auto* reading = panel->Find("Head/PinyinText")->GetComponent<Label>();
        EXPECT_FLOAT_EQ(WidthOf(panel->Find("Head/PinyinText")), reading->preferredWidth());
        EXPECT_NE(TextOf(panel->Find("SentenceExamText")), "");
        EXPECT_NE(TextOf(panel->Find("SentenceExamEng")), "");
    }
    EXPECT_EQ(TextOf(uses->GetChild(0)->Find("Head/PinyinText")), "cháng");
    EXPECT_EQ(TextOf(uses->GetChild(1)->Find("Head/PinyinText")), "zhǎng");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "nothing of the detail is missing: " << log.All();
    screentest::Screenshot("review_detail_chang");

    // A second entry leaves nothing of the first.
    Tap({20, 20}); // beside the card: closes
    EXPECT_FALSE(Detail()->activeSelf());
    TapButton(Card("她"));
    Frames(1);
    EXPECT_EQ(TextOf(Find("Canvas/Detail/Card/Header")), "她");
    EXPECT_EQ(pinyin->ChildCount(), 1u);
    EXPECT_EQ(uses->ChildCount(), 1u);
    EXPECT_EQ(TextOf(uses->GetChild(0)->Find("Head/NumberText")), "1.");
}

TEST_F(VocabReviewSceneTest, ADetailAuthoredWithoutSomePartsShowsTheRestAndSaysSoOncePerShow) {
    // Chips without a sound button, and no template for the usage panels.
    UseContentCopy();
    Json chip = ReadCopy("prefabs/result/PinyinChip.json");
    Json& parts = chip["children"];
    for (auto it = parts.begin(); it != parts.end(); ++it)
        if ((*it)["name"] == "PinyinSpeakBtn") {
            parts.erase(it);
            break;
        }
    WriteCopy("prefabs/result/PinyinChip.json", chip);
    Json scene = ReadCopy("scenes/ResultScene.json");
    testsupport::ComponentAt(scene, "Canvas/Detail", "VocabCardDetail").erase("_posPanelPrefab");
    WriteCopy("scenes/ResultScene.json", scene);
    ASSERT_TRUE(SceneManager::LoadSceneNow("ResultScene"));
    Frames(2);
    LogCapture log;

    // Two readings and two uses: each missing part is named once, in one line for the Show.
    TapButton(Card("长"));
    Frames(1);
    GameObject* pinyin = Find("Canvas/Detail/Card/Pinyin");
    ASSERT_EQ(pinyin->ChildCount(), 3u) << "the readings still show";
    EXPECT_EQ(TextOf(pinyin->GetChild(2)->Find("PinyinText")), "zhǎng");
    EXPECT_EQ(Find("Canvas/Detail/Card/POS Entries")->ChildCount(), 0u);
    auto warnings = [&] {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            if (line.level == LogLevel::Warning) lines.push_back(line.text);
        return lines;
    };
    const std::string missing = ": a chip's \"PinyinSpeakBtn\", the uses (no panel template)";
    EXPECT_EQ(warnings(), std::vector<std::string>{"[VocabCardDetail] Left out of \"长\"" + missing});

    // Every Show says it again, for the entry it shows.
    Tap({20, 20});
    TapButton(Card("她"));
    Frames(1);
    TapButton(Find("Canvas/Detail/Card/Pinyin")->GetChild(0)); // a chip without its button: no more lines
    EXPECT_EQ(warnings(), (std::vector<std::string>{"[VocabCardDetail] Left out of \"长\"" + missing,
                                                    "[VocabCardDetail] Left out of \"她\"" + missing}));
}

TEST_F(VocabReviewSceneTest, SoundButtonsSpeakWithTheDefaultVoiceAndClipsPlayAtPitchOne) {
    OpenReview();
    TapButton(Card("长"));
    Frames(1);
    GameObject* pinyin = Find("Canvas/Detail/Card/Pinyin");
    TapButton(pinyin->GetChild(2)->Find("PinyinSpeakBtn"));
    expected_ = 1;
    GameObject* use = Find("Canvas/Detail/Card/POS Entries")->GetChild(0);
    TapButton(use->Find("SentenceSpeakBtn"));
    expected_ = 2;
    auto spoken = Spoken();
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken[0].first, "zhǎng");
    EXPECT_EQ(spoken[1].first, "她的头发很长。");
    // A blank speaker: the client's configured default voice.
    for (auto& [text, voice] : spoken)
        EXPECT_EQ(voice, VolcengineTtsManager::DEFAULT_SPEAKER) << text;
    EXPECT_TRUE(Detail()->activeSelf()) << "a press on the card keeps it open";

    // A reading with a clip of its own plays it, at pitch 1, and asks for no speech.
    VocabEntry withClip;
    withClip.word = "长";
    withClip.pinyins.push_back(
        {"cháng", AudioClip::Create("cháng", std::vector<float>(16000, 0.2f), 1, 16000)});
    Detail()->GetComponent<VocabCardDetail>()->Show(withClip);
    Frames(1);
    auto* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    gm->Tts()->SetSpeed(2); // the speech speed never reaches a reading's clip
    TapButton(pinyin->GetChild(0)->Find("PinyinSpeakBtn"));
    ASSERT_NE(LocalAudioPlayer::Source(), nullptr);
    EXPECT_TRUE(LocalAudioPlayer::Source()->isPlaying());
    EXPECT_FLOAT_EQ(LocalAudioPlayer::Source()->pitch, 1);
    Frames(5);
    EXPECT_EQ(server_.RequestCount(), 2);
}

TEST_F(VocabReviewSceneTest, WithoutAGameManagerNothingIsSpokenAndNothingFails) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("ResultScene"));
    Frames(2);
    ASSERT_EQ(GameManager::Instance(), nullptr);
    TapButton(Card("长"));
    Frames(1);
    TapButton(Find("Canvas/Detail/Card/Pinyin")->GetChild(0)->Find("PinyinSpeakBtn"));
    TapButton(Find("Canvas/Detail/Card/POS Entries")->GetChild(0)->Find("SentenceSpeakBtn"));
    TapButton(Find("Canvas/Top Bar/BackButton"));
    Frames(30);
    EXPECT_EQ(ActiveSceneName(), "ResultScene");
    EXPECT_EQ(server_.RequestCount(), 0);
}

TEST_F(VocabReviewSceneTest, TheBackButtonOpensTheMapOnce) {
    OpenReview();
    GameObject* back = Find("Canvas/Top Bar/BackButton");
    TapButton(back);
    TapButton(back); // during the fade out
    ASSERT_TRUE(StepUntilScene("LevelSelectionScene"));
    Scene* map = SceneManager::ActiveScene();
    Frames(90); // a second load would replace the map by now
    EXPECT_EQ(SceneManager::ActiveScene(), map);
}

} // namespace
