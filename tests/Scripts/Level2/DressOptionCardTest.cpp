// The dress-up cards on their shipped templates: a pick speaks first (the option's clip at pitch
// 1 whatever speed was set, else its name through the facade) and then reports; the speak button
// only speaks; the style card's frames and its locked result mark; the colour card's tick.
#include "Level2/DressOptionCard.h"
#include "Common/LocalAudioPlayer.h"

#include "engine/audio/AudioSource.h"
#include "tests/Scripts/Level2/DressUpTestScene.h"

#include <filesystem>

using namespace engine;

namespace {

// Places dress-up and colour cards under a canvas, taps them and checks the sound, the report to
// the callback and the pictures. Speech without a clip goes through the game manager's facade to
// the base fixture's test server, whose request count and bodies show what was asked for; clips
// are checked on the local player. Make() puts a card prefab into the scene that SetUp loaded, and
// Style() and Colour() supply the options with or without a clip. A card must be set up before it
// is tapped.
class DressOptionCardTest : public testsupport::SpeechSceneTest {
protected:
    void SetUp() override {
        SpeechSceneTest::SetUp();
        // The game manager and its speech component have to be in the scene, because Speaking()
        // and Silence() use them without a null check. The canvas is the parent that Make() looks
        // up.
        ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Cards", "objects": [
            {"name": "GameManager", "components": [{"type": "GameManager"},
                {"type": "VolcengineTtsManager", "_apiKey": {"env": "TESSARYN_TTS_API_KEY"}}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}]}]})"));
        Frames(1, STEP);
    }
    GameObject* Make(const std::string& prefab) {
        ReadContext cx("test");
        auto p = Prefab::LoadContent(prefab, cx);
        EXPECT_NE(p, nullptr) << prefab;
        GameObject* go = Instantiate(*p, Find("Canvas"));
        // One frame passes before the card is handed out, so that the new object has been through
        // an update before a test sets it up or taps it.
        Frames(1, STEP);
        return go;
    }
    static DressUpOption Style(bool withClip) {
        DressUpOption o;
        o.key = "long";
        o.chineseName = "长发";
        o.pinyin = "cháng fà";
        // The 16000 samples at a rate of 16000 last one second, long enough for the clip to be
        // still playing when the report is checked.
        if (withClip) o.audio = AudioClip::Create("long", std::vector<float>(16000, 0.2f), 1, 16000);
        return o;
    }
    static ColorOption Colour(bool withClip) {
        ColorOption o;
        o.key = "red";
        o.chineseName = "红色";
        o.pinyin = "hóng sè";
        o.color = {0.85f, 0.25f, 0.25f, 1};
        if (withClip) o.audio = AudioClip::Create("red", std::vector<float>(16000, 0.2f), 1, 16000);
        return o;
    }
    // The clip player or the speech facade is busy with something.
    static bool Speaking() {
        // Either route counts, since a card with a clip uses the player and one without uses the
        // facade. The player's source may still be null when no clip has been played.
        AudioSource* clips = LocalAudioPlayer::Source();
        return (clips && clips->isPlaying()) || GameManager::Instance()->Tts()->IsSpeaking();
    }
    static void Silence() {
        if (AudioSource* clips = LocalAudioPlayer::Source()) clips->Stop();
        GameManager::Instance()->Tts()->Stop();
    }
    // The frame is the Image on the card's root object, not the one named Picture; a root without
    // a sprite gives an empty string.
    static std::string Frame(GameObject* card) {
        auto* image = card->GetComponent<Image>();
        return image->sprite ? image->sprite->ContentPath() : "";
    }
};

TEST_F(DressOptionCardTest, APickSpeaksTheOptionThenReportsIt) {
    struct Row {
        const char* name;
        bool style, clip;
    };
    for (Row row : {Row{"style card with a clip", true, true},
                    {"style card without", true, false},
                    {"colour card with a clip", false, true},
                    {"colour card without", false, false}}) {
        SCOPED_TRACE(row.name);
        // The server counts on through all four rows, so each row compares with its own starting
        // number instead of with zero.
        const int requestsBefore = server.RequestCount();
        // Clips have to ignore this speed: the check below expects pitch 1, not 2.
        GameManager::Instance()->Tts()->SetSpeed(2); // what a speed button left behind
        std::vector<std::string> reports;
        // The option lives only inside its branch, so the clip and the name are copied out for the
        // checks after the tap. For the same reason the card must hold on to what it needs from
        // the option by itself.
        std::shared_ptr<AudioClip> clip;
        GameObject* go = nullptr;
        std::string name;
        if (row.style) {
            go = Make("prefabs/level2/DressOptionCard.json");
            DressUpOption option = Style(row.clip);
            clip = option.audio;
            name = option.chineseName;
            // The check for sound sits inside the callback because only there can the order be
            // seen: at the moment of the report the speech must already be running, and the report
            // must not wait for its end.
            go->GetComponent<DressOptionCard>()->Setup(
                option, false, "hair", [&](const std::string& c, const std::string& s) {
                    EXPECT_TRUE(Speaking()) << "spoken before the report";
                    reports.push_back(c + "|" + s);
                });
        } else {
            go = Make("prefabs/level2/ColorOptionCard.json");
            ColorOption option = Colour(row.clip);
            clip = option.audio;
            name = option.chineseName;
            go->GetComponent<ColorOptionCard>()->Setup(option, false, [&](const std::string& k) {
                EXPECT_TRUE(Speaking()) << "spoken before the report";
                reports.push_back(k);
            });
        }
        Frames(1, STEP);
        // The speak button only speaks.
        if (GameObject* speak = go->Find("SpeakBtn")) {
            Tap(GameSceneTest::CentreOf(*speak));
            EXPECT_TRUE(reports.empty());
        }
        // Stops what the speak button started. Otherwise Speaking() could be true in the callback
        // because of that earlier sound, and the pick would seem to have spoken.
        Silence();
        Tap(GameSceneTest::CentreOf(*go));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], row.style ? "hair|long" : "red");
        if (row.clip) {
            AudioSource* source = LocalAudioPlayer::Source();
            ASSERT_NE(source, nullptr);
            EXPECT_EQ(source->clip, clip);
            EXPECT_EQ(source->pitch, 1) << "clips keep their own pitch";
            // The condition is never met, so this simply pumps for the full 100 ms and gives a
            // stray request time to reach the server before the count is compared.
            PumpUntil([] { return false; }, std::chrono::milliseconds(100));
            EXPECT_EQ(server.RequestCount(), requestsBefore) << "a clip is not also spoken";
        } else {
            // Requests arrive asynchronously, hence the wait. From a starting count of 0 a style
            // card has to reach 2, one for the speak button and one for the pick, while a colour
            // card has to reach 1.
            const int expected = requestsBefore + (row.style ? 2 : 1); // style cards: speak button too
            ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() >= expected; }));
            EXPECT_NE(server.Requests().back().body.find(name), std::string::npos);
        }
        // The old card goes before the next row makes its own, so that two cards never share the
        // canvas and a tap cannot land on the wrong one.
        GameObject::Destroy(go);
        Frames(1, STEP);
    }
}

TEST_F(DressOptionCardTest, FramesFollowTheSelectionUntilAResultLocksThem) {
    GameObject* go = Make("prefabs/level2/DressOptionCard.json");
    auto* card = go->GetComponent<DressOptionCard>();
    // Read before Setup, since afterwards there would be no telling whether the picture is the
    // template's own.
    const std::string templatePicture =
        go->Find("Picture")->GetComponent<Image>()->sprite
            ? go->Find("Picture")->GetComponent<Image>()->sprite->ContentPath()
            : "";
    card->Setup(Style(false), true, "hair", nullptr);
    EXPECT_EQ(Frame(go), "sprites/level2/frame_selected.png");
    EXPECT_EQ(card->CategoryKey(), "hair");
    EXPECT_EQ(card->StyleKey(), "long");
    EXPECT_EQ(go->Find("Name")->GetComponent<Label>()->text, "长发");
    EXPECT_EQ(go->Find("Pinyin")->GetComponent<Label>()->text, "cháng fà");
    // No sprite in the option: the template's picture stays.
    auto* picture = go->Find("Picture")->GetComponent<Image>();
    EXPECT_EQ(picture->sprite ? picture->sprite->ContentPath() : "", templatePicture);
    card->SetResultSprite(false);
    EXPECT_EQ(Frame(go), "sprites/level2/frame_wrong.png");
    // Without the lock, setting the card up as not selected would take the frame away from the
    // wrong mark.
    card->Setup(Style(false), false, "hair", nullptr);
    EXPECT_EQ(Frame(go), "sprites/level2/frame_wrong.png") << "the mark stays for the card's lifetime";
    // The lock holds against Setup only: a new result still replaces the old one, here wrong by
    // right.
    card->SetResultSprite(true);
    EXPECT_EQ(Frame(go), "sprites/level2/frame_right.png");

    // The colour card: the swatch and the tick of the chosen colour.
    GameObject* colour = Make("prefabs/level2/ColorOptionCard.json");
    // The same card is set up twice, first chosen and then not, so the second pass also shows that
    // the tick is taken away again. The swatch keeps the option's colour either way.
    for (bool selected : {true, false}) {
        colour->GetComponent<ColorOptionCard>()->Setup(Colour(false), selected, nullptr);
        EXPECT_EQ(colour->Find("Tick")->activeSelf(), selected);
        EXPECT_EQ(colour->Find("Swatch")->GetComponent<Image>()->color, (Color{0.85f, 0.25f, 0.25f, 1}));
    }
}

TEST_F(DressOptionCardTest, AFramePictureThatIsNotSetLeavesTheFrameAsItIs) {
    UseOwnContent();
    // The test has its own content folder for the prefab below, and the link lets that prefab's
    // sprite paths still find the shipped pictures. The content folder must exist before the link
    // can be made in it.
    std::filesystem::create_directory_symlink(std::filesystem::path(TESS_CONTENT_DIR) / "sprites",
                                              dir.Path() / "content" / "sprites");
    // Only the wrong frame is set. The chosen and right frames are left out, which is what the
    // first two checks rely on.
    WriteContent("prefabs/Card.json", R"({"name": "Card", "rect": {"size": [100, 100]},
        "components": [{"type": "Image", "sprite": "sprites/level2/frame_normal.png"}, {"type": "Button"},
                       {"type": "DressOptionCard", "_selectBtn": "Card",
                        "_wrongSprite": "sprites/level2/frame_wrong.png"}]})");
    GameObject* go = Make("prefabs/Card.json");
    auto* card = go->GetComponent<DressOptionCard>();
    card->Setup(Style(false), true, "hair", nullptr);
    EXPECT_EQ(Frame(go), "sprites/level2/frame_normal.png") << "no chosen frame: unchanged";
    card->SetResultSprite(true);
    EXPECT_EQ(Frame(go), "sprites/level2/frame_normal.png") << "no right frame: unchanged";
    // A result that had no picture to show does not block a later one: the wrong frame is set, so
    // now the picture changes.
    card->SetResultSprite(false);
    EXPECT_EQ(Frame(go), "sprites/level2/frame_wrong.png");
}

} // namespace
