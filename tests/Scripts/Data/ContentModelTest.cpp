// The content model: derived option lists of the sentence steps, defaults of assets and records
// loaded through the registry, pictures and clips as references to files.
#include "tests/support/GameCoreFixture.h"

#include "Data/DressUpConfigSO.h"
#include "Data/Level1ConfigSO.h"
#include "Data/Level1StepSO.h"
#include "Data/Level3ConfigSO.h"
#include "Data/Level3SentenceStepSO.h"
#include "Data/Level4ConfigSO.h"
#include "Data/LevelSummarySO.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <fstream>
#include <vector>

using namespace engine;

namespace {

// A word tagged by its title, so a test sees which entry of a repeated character was kept.
WordOption W(const char* character, const char* tag) {
    // Only the character and the title matter to these tests; the second constructor argument is
    // left empty.
    WordOption w(character, "");
    w.title = tag;
    return w;
}
using Tagged = std::vector<std::pair<std::string, std::string>>; // (character, title)
// Reduces each word to a comparable pair, so one equality check covers the order, the text and
// which of two equal characters survived.
Tagged Tags(const std::vector<WordOption>& words) {
    Tagged out;
    for (auto& w : words)
        out.emplace_back(w.character, w.title);
    return out;
}

// Level 1 joins the two lists without merging: 红色 as both answer and distractor gives two entries,
// c1 in its place among the answers and d1 after them.
TEST(ContentModelStepOptionsTest, Level1KeepsEveryEntryCorrectFirst) {
    struct Case {
        const char* name;
        std::vector<WordOption> correct, distractors;
        Tagged all;
    };
    const std::vector<Case> cases = {
        {"correct then distractors, in order",
         {W("她", "c1"), W("穿", "c2"), W("红色", "c3")},
         {W("蓝色", "d1"), W("头发", "d2")},
         {{"她", "c1"}, {"穿", "c2"}, {"红色", "c3"}, {"蓝色", "d1"}, {"头发", "d2"}}},
        {"a word in both lists is there twice",
         {W("红色", "c1"), W("的", "c2")},
         {W("红色", "d1")},
         {{"红色", "c1"}, {"的", "c2"}, {"红色", "d1"}}},
        {"no distractors", {W("长", "c1"), W("长", "c2")}, {}, {{"长", "c1"}, {"长", "c2"}}},
        {"nothing", {}, {}, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Level1StepSO step;
        step.correctSequence = c.correct;
        step.distractors = c.distractors;
        auto all = step.AllOptions();
        EXPECT_EQ(Tags(all), c.all);
        // Counted from the inputs rather than the expected table, so a row that wrongly left out a
        // repeat would fail here.
        EXPECT_EQ(all.size(), c.correct.size() + c.distractors.size());
        // Built from the correct list alone, in order and with repeats: for 长, 长 the step must
        // return both.
        std::vector<std::string> characters;
        for (auto& w : c.correct)
            characters.push_back(w.character);
        EXPECT_EQ(step.CorrectCharacters(), characters);
    }
}

// Unlike level 1, equal characters are merged. Answers 蓝色 c1, 红色 c2 with distractors 红色 d1, 黑色 d2
// give three cards: c1, c2, d2. The d1 entry is dropped because c2 comes first.
TEST(ContentModelStepOptionsTest, Level3GivesOneCardPerCharacterFirstEntryWinning) {
    struct Case {
        const char* name;
        std::vector<WordOption> correct, distractors;
        std::vector<std::string> answers;
        Tagged all;
    };
    const std::vector<Case> cases = {
        {"distractor equal to an answer keeps the answer's entry",
         {W("蓝色", "c1"), W("红色", "c2")},
         {W("红色", "d1"), W("黑色", "d2")},
         {"蓝色", "红色"},
         {{"蓝色", "c1"}, {"红色", "c2"}, {"黑色", "d2"}}},
        {"two blanks with one answer: one card, the answer twice",
         {W("长", "c1"), W("长", "c2")},
         {W("短", "d1")},
         {"长", "长"},
         {{"长", "c1"}, {"短", "d1"}}},
        {"repeats among distractors",
         {W("黑", "c1")},
         {W("白", "d1"), W("白", "d2")},
         {"黑"},
         {{"黑", "c1"}, {"白", "d1"}}},
        {"no distractors", {W("蓝色", "c1"), W("蓝色", "c2")}, {}, {"蓝色", "蓝色"}, {{"蓝色", "c1"}}},
        {"exact text only: 红 and 红色 differ",
         {W("红色", "c1")},
         {W("红", "d1")},
         {"红色"},
         {{"红色", "c1"}, {"红", "d1"}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Level3SentenceStepSO step;
        step.correctAnswers = c.correct;
        step.distractors = c.distractors;
        // The answers are not merged as the cards are: two blanks that both take 长 need two
        // entries here, though there is one card for them.
        EXPECT_EQ(step.CorrectAnswers(), c.answers);
        EXPECT_EQ(Tags(step.AllOptions()), c.all);
    }
}

TEST(ContentModelStepOptionsTest, EachReadIsANewList) {
    Level3SentenceStepSO step;
    step.correctAnswers = {W("长", "c1")};
    auto first = step.AllOptions();
    // Both a longer list and an edited entry are tried, since a returned reference or shared
    // entries would let either change show in the next read or in the step itself.
    first.push_back(W("短", "x"));
    first[0].character = "changed";
    EXPECT_EQ(Tags(step.AllOptions()), (Tagged{{"长", "c1"}}));
    EXPECT_EQ(step.correctAnswers[0].character, "长");
}

// Gives each test content files of its own and empty picture and clip caches. The caches are
// static, so what one test loads would otherwise still be there for the next.
class ContentModelAssetTest : public gamecoretest::GameCoreTest {
protected:
    void SetUp() override {
        GameCoreTest::SetUp();
        Sprite::ClearCache();
        AudioClip::ClearCache();
    }
    void TearDown() override {
        // The reverse of SetUp: this class's caches go first, while the base fixture is still up.
        Sprite::ClearCache();
        AudioClip::ClearCache();
        GameCoreTest::TearDown();
    }
    // The path is relative to the content folder, and missing parent folders are created.
    void Write(const std::string& path, const std::string& bytes) {
        auto file = dir.Path() / "content" / path;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps the WAV bytes unchanged on platforms that translate newlines. The
        // temporary stream closes at the end of the statement, so the file is complete before a
        // load reads it.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // A 16-bit mono PCM WAV of `frames` silent frames.
    static std::string Wav(uint32_t rate, uint32_t frames) {
        std::string b;
        auto u32 = [&](uint32_t v) {
            // Lowest byte first, the byte order RIFF files use whatever the machine's own is.
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        };
        auto u16 = [&](uint16_t v) {
            b.push_back(static_cast<char>(v & 0xff));
            b.push_back(static_cast<char>(v >> 8));
        };
        b += "RIFF";
        // The RIFF size leaves out its own 8 bytes: 36 bytes of remaining header plus 2 per frame.
        // With 8000 frames that is 16036, in a file of 16044 bytes.
        u32(36 + frames * 2);
        b += "WAVEfmt ";
        // The format block is 16 bytes long: PCM, one channel, frame rate, bytes per second, bytes
        // per frame, bits per sample.
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        b += "data";
        u32(frames * 2);
        b.append(frames * 2, '\0');
        return b;
    }
};

TEST_F(ContentModelAssetTest, UnauthoredFieldsCarryTheirDefaults) {
    // The colour and the option name only their keys, so the defaults of nested records are tested
    // as well as those of the asset.
    Write("assets/d.json", R"({"type": "DressUpConfigSO", "colorOptions": [{"key": "red"}],
        "tabs": [{"categories": [{"options": [{"key": "long"}]}]}]})");
    Write("assets/l3.json", R"({"type": "Level3ConfigSO"})");
    Write("assets/l4.json", R"({"type": "Level4ConfigSO"})");
    Write("assets/s.json", R"({"type": "LevelSummarySO"})");
    // One collecting context serves all four loads, so the single check at the end covers every
    // one of them.
    ReadContext cx("test", ReadContext::Mode::Collect);

    auto dress = AssetDatabase::Load<DressUpConfigSO>("assets/d.json", cx);
    ASSERT_NE(dress, nullptr);
    EXPECT_EQ(dress->correctHair, "long");
    EXPECT_EQ(dress->correctHairColor, "black");
    EXPECT_EQ(dress->correctUpper, "shirt");
    EXPECT_EQ(dress->correctUpperColor, "blue");
    EXPECT_EQ(dress->correctLower, "short-skirt");
    EXPECT_EQ(dress->correctLowerColor, "red");
    EXPECT_EQ(dress->correctText, "恭喜成功核对！完美的搭配！");
    EXPECT_EQ(dress->wrongText, "衣物搭配不对哦，按照提示再想想！");
    ASSERT_EQ(dress->colorOptions.size(), 1u);
    EXPECT_EQ(dress->colorOptions[0].color, Color(1, 1, 1, 1)) << "opaque white";
    const auto& option = dress->tabs.at(0).categories.at(0).options.at(0);
    EXPECT_EQ(option.scale, 1.0f);
    EXPECT_EQ(option.posX, 0.0f);
    EXPECT_EQ(option.sprite, nullptr);

    auto street = AssetDatabase::Load<Level3ConfigSO>("assets/l3.json", cx);
    ASSERT_NE(street, nullptr);
    EXPECT_EQ(street->grandpaDescription, "她今天穿蓝色的衬衫和红色的短裙。对了，她的头发又长又黑。");
    EXPECT_EQ(street->evaluatingText, "老师正在评估中...");
    EXPECT_EQ(street->recordingHintText, "点击录音按钮，描述林阿姨的样子");

    auto town = AssetDatabase::Load<Level4ConfigSO>("assets/l4.json", cx);
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->bannerText, "第四关：找到林阿姨");
    EXPECT_EQ(town->bannerTextEn, "Level4: Find Aunt Lin");
    EXPECT_EQ(town->floatingPanelPinyin, "Lín āyí bú zài yīyuàn, qù guǎngchǎng kànkan ba!");
    EXPECT_EQ(town->titleTextEn, "Find Aunt Lin");

    auto summary = AssetDatabase::Load<LevelSummarySO>("assets/s.json", cx);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->sideSpeakerTextEn, "Congratulations! You've learned these words and sentences!");
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(cx.Problems().empty()) << cx.Problems().front();
}

TEST_F(ContentModelAssetTest, PicturesClipsAndStepsAreReferencesToFiles) {
    // These bytes are no PNG, so the load passes only if it keeps a reference without decoding the
    // picture.
    Write("sprites/girl.png", "not decoded at load");
    // 8000 frames at 16000 per second last 0.5 s, the length expected below.
    Write("sounds/hong.wav", Wav(16000, 8000));
    Write("assets/step.json",
          R"({"type": "Level1StepSO", "title": "她穿红色的裙子", "illustration": "sprites/girl.png",
        "correctSequence": [{"character": "红色", "pinyin": "hóng sè", "audio": "sounds/hong.wav"}]})");
    // The same step is listed twice to show that both entries lead to one object.
    Write("assets/level1.json",
          R"({"type": "Level1ConfigSO", "steps": ["assets/step.json", "assets/step.json"]})");
    ReadContext cx("test", ReadContext::Mode::Collect);
    auto config = AssetDatabase::Load<Level1ConfigSO>("assets/level1.json", cx);
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(config->steps.size(), 2u);
    EXPECT_EQ(config->steps[0], config->steps[1]) << "one shared instance per file";
    const auto& step = *config->steps[0];
    ASSERT_NE(step.illustration, nullptr);
    EXPECT_EQ(step.illustration->ContentPath(), "sprites/girl.png");
    ASSERT_NE(step.correctSequence.at(0).audio, nullptr);
    EXPECT_FLOAT_EQ(step.correctSequence[0].audio->length(), 0.5f);
    EXPECT_TRUE(cx.Problems().empty()) << cx.Problems().front();
}

// Each bad asset must report a problem that names the offending path or field, so an author can
// find it.
TEST_F(ContentModelAssetTest, BadReferencesAndUnknownFieldsAreReported) {
    struct Case {
        const char* name;
        std::string json;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"missing picture", R"({"type": "Level1StepSO", "illustration": "sprites/none.png"})",
         "sprites/none.png"},
        {"missing clip", R"({"type": "Level1StepSO", "correctSequence": [{"audio": "sounds/none.wav"}]})",
         "sounds/none.wav"},
        {"missing step", R"({"type": "Level1ConfigSO", "steps": ["assets/none.json"]})", "assets/none.json"},
        {"unknown field", R"({"type": "Level3SentenceStepSO", "sentenceTemplat": "___"})", "sentenceTemplat"},
        {"unknown record field", R"({"type": "LevelSummarySO", "wordCards": [{"txt": "红色"}]})", "txt"},
    };
    // Every case gets its own file, case0 to case4, so none can meet an asset loaded for an
    // earlier one.
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "assets/case" + std::to_string(n++) + ".json";
        Write(path, c.json);
        // A fresh context per case keeps earlier problems out of this case's list.
        ReadContext cx("test", ReadContext::Mode::Collect);
        // The rows hold different asset types, so the type is looked up at run time from the
        // JSON's own "type" field.
        nlohmann::json j = nlohmann::json::parse(c.json);
        auto* type = TypeRegistry::FindAsset(j["type"].get<std::string>());
        ASSERT_NE(type, nullptr);
        AssetDatabase::LoadAny(path, type->type, cx);
        // Must stop the test here, because front() on an empty list is undefined.
        ASSERT_FALSE(cx.Problems().empty());
        // Only the first problem is looked at, so the expected one has to be reported before any
        // other.
        EXPECT_NE(cx.Problems().front().find(c.problem), std::string::npos) << cx.Problems().front();
    }
}

} // namespace
