// Sentence slots: the empty, filled and marked looks, the hint texts from the placed record, and
// the sound button (the record's clip, else its title, else the character).
#include "tests/support/Level1BuilderScene.h"

#include "Common/LocalAudioPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace level1test;

namespace {

// Reads slots through the shared builder scene: Load() fills in the inherited builder, and the
// tests work on its slot 0. The picture-swap test is the exception and writes its own scene,
// because it needs a slot with most of its mark pictures unset.
class SentenceSlotUITest : public BuilderTest {
protected:
    // Filled by position, both in LookOf and in the step table, so a field moved here must move in
    // both places. Two neighbouring bools swapped by mistake would still compile.
    struct Look {
        bool filled;
        std::string character, pinyin;
        Color textColor;
        float backgroundScale;
        bool container, topExpand, tappable;
        std::string containerPicture, topExpandPicture;
    };
    // Takes a snapshot of what a learner would see. Apart from the two pictures, the parts are
    // dereferenced without a check, so the slot passed in must have its labels, background,
    // container, tab and button wired.
    static Look LookOf(SentenceSlotUI& s) {
        // An image that is missing or has no sprite reads as an empty path, so it shows up as a
        // failed comparison and not as a crash.
        auto picture = [](Image* img) {
            return img && img->sprite ? img->sprite->ContentPath() : std::string();
        };
        return {s.IsFilled(),
                s.Character(),
                s.PinyinText()->text,
                s.CharacterText()->color,
                s.Background()->rectTransform()->localScale.x,
                s.CharacterContainer()->activeSelf(),
                s.TopExpandButton()->gameObject().activeSelf(),
                s.SlotButton()->interactable,
                picture(s.CharacterContainerImage()),
                picture(s.TopExpandImage())};
    }
};

TEST_F(SentenceSlotUITest, EmptyFilledMarkedAndClearedLooks) {
    ASSERT_NE(Load(), nullptr);
    SentenceSlotUI* slot = builder->Slots().at(0);
    const WordOption record = Word("红色", "hóng sè", "红色");
    // Starts at -1 because 0 is a real slot index; a callback that never ran can then be told from
    // one that reported slot 0.
    int clicked = -1;
    const Color grey{0.5f, 0.5f, 0.5f, 1}, black{0, 0, 0, 1};
    // The unmarked pictures. The steps after a mark expect these again, which shows that the mark
    // was undone.
    const std::string box = "sprites/level1/container.png", tab = "sprites/level1/top_expand.png";
    struct Step {
        const char* name;
        std::function<void()> act;
        Look look;
    };
    // The steps share one slot and each starts from the state the step before left, so their order
    // matters. Clear, for example, follows SetIncorrect and therefore has to bring back the plain
    // pictures as well as empty the slot. The background scale of 1.05 belongs to an empty slot
    // set up as active; filling or clearing it brings the scale back to 1.
    const Step steps[] = {
        {"SetupEmpty active",
         [&] { slot->SetupEmpty(0, true); },
         {false, "", "", grey, 1.05f, false, false, false, box, tab}},
        {"Fill",
         [&] {
             // The last argument decides whether the tab above the slot is shown: true here, false
             // in the later step that expects topExpand to be off.
             slot->Fill(
                 "红色", "hóng sè", [&](int i) { clicked = i; }, &record, true);
         },
         {true, "红色", "hóng sè", black, 1, true, true, true, box, tab}},
        {"SetCorrect",
         [&] { slot->SetCorrect(); },
         {true, "红色", "hóng sè", black, 1, true, true, true, "sprites/level1/container_right.png",
          "sprites/level1/top_expand_right.png"}},
        {"SetIncorrect",
         [&] { slot->SetIncorrect(); },
         {true, "红色", "hóng sè", black, 1, true, true, true, "sprites/level1/container_wrong.png",
          "sprites/level1/top_expand_wrong.png"}},
        {"Clear", [&] { slot->Clear(); }, {false, "", "", grey, 1, false, false, false, box, tab}},
        {"SetupEmpty inactive",
         [&] { slot->SetupEmpty(2, false); },
         {false, "", "", grey, 1, false, false, false, box, tab}},
        {"Fill without top-expand",
         [&] { slot->Fill("她", "tā", nullptr, nullptr, false); },
         {true, "她", "tā", black, 1, true, false, true, box, tab}},
        {"SetupEmpty after marks",
         [&] {
             // Marks the slot in the same step so that SetupEmpty alone must remove the wrong
             // pictures. The row still expects a tappable slot: the Fill before it turned the
             // button on, and no Clear has turned it off since.
             slot->SetIncorrect();
             slot->SetupEmpty(0, true);
         },
         {false, "", "", grey, 1.05f, false, false, true, box, tab}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        Look l = LookOf(*slot);
        EXPECT_EQ(l.filled, s.look.filled);
        EXPECT_EQ(l.character, s.look.character);
        EXPECT_EQ(l.pinyin, s.look.pinyin);
        EXPECT_EQ(l.textColor, s.look.textColor);
        EXPECT_FLOAT_EQ(l.backgroundScale, s.look.backgroundScale);
        EXPECT_EQ(l.container, s.look.container);
        EXPECT_EQ(l.topExpand, s.look.topExpand);
        EXPECT_EQ(l.tappable, s.look.tappable);
        EXPECT_EQ(l.containerPicture, s.look.containerPicture);
        EXPECT_EQ(l.topExpandPicture, s.look.topExpandPicture);
        // The hint panel opens by a tap on the tab, so filling, marking or emptying the slot must
        // leave it closed.
        EXPECT_FALSE(slot->HintPanel()->activeSelf());
    }
    // The slot was last filled at index 2 without a callback; refilled at 0 it reports 0.
    slot->SetupEmpty(0, true);
    slot->Fill(
        "红色", "hóng sè", [&](int i) { clicked = i; }, &record, true);
    TapSlot(0);
    // No step above taps the slot, so clicked is still -1 before this tap. A slot that kept the
    // index of the earlier SetupEmpty(2, false) would report 2.
    EXPECT_EQ(clicked, 0);
}

TEST_F(SentenceSlotUITest, AMarkSwapsOnlyThePicturesThatAreSet) {
    // Of the mark pictures only the tab's correct one is set. The box has neither mark picture and
    // the tab has no wrong one, so each kind of mark meets an unset picture.
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Slot", "objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Slot", "rect": {"size": [120, 130]},
           "components": [{"type": "SentenceSlotUI", "_characterText": "Canvas/Slot/Text", "_pinyinText": "Canvas/Slot/Pinyin",
                           "_background": "Canvas/Slot", "_characterContainerImage": "Canvas/Slot/Box",
                           "_topExpandButtonImage": "Canvas/Slot/Tab",
                           "_topExpandCorrectSprite": "sprites/level1/top_expand_right.png"},
                          {"type": "Image"}],
           "children": [{"name": "Text", "components": [{"type": "Label"}]}, {"name": "Pinyin", "components": [{"type": "Label"}]},
                        {"name": "Box", "components": [{"type": "Image", "sprite": "sprites/level1/container.png"}]},
                        {"name": "Tab", "components": [{"type": "Image", "sprite": "sprites/level1/top_expand.png"}]}]}]}]})"));
    Frames(1);
    auto* slot = Get<SentenceSlotUI>("Canvas/Slot");
    slot->SetupEmpty(0, true);
    slot->Fill("红色", "hóng sè", nullptr, nullptr, true);
    slot->SetCorrect();
    EXPECT_EQ(Get<Image>("Canvas/Slot/Box")->sprite->ContentPath(), "sprites/level1/container.png");
    EXPECT_EQ(Get<Image>("Canvas/Slot/Tab")->sprite->ContentPath(), "sprites/level1/top_expand_right.png");
    slot->SetIncorrect(); // no wrong pictures: both stay
    EXPECT_EQ(Get<Image>("Canvas/Slot/Tab")->sprite->ContentPath(), "sprites/level1/top_expand_right.png");
    slot->Clear();
    // The scene names the plain tab picture only on the image itself, so the slot has to remember
    // it from before the mark in order to put it back.
    EXPECT_EQ(Get<Image>("Canvas/Slot/Tab")->sprite->ContentPath(), "sprites/level1/top_expand.png");
}

TEST_F(SentenceSlotUITest, HintTextsComeFromThePlacedRecordAndTheSoundButtonSpeaksItsTitle) {
    struct Case {
        const char* name;
        bool record;
        std::string title;
        bool clip;
        // The order must match texts[] below, since the two are paired by index.
        std::vector<std::string> hint; // title, pinyin, English word, English and Chinese sentences
        std::vector<std::string> spoken;
    };
    // An empty title is treated in two ways: the hint panel shows it as it is, blank, while the
    // sound button falls back to the character. Without a record the five hint texts are blank and
    // the character is still spoken. With a clip the spoken list is empty, because the clip
    // replaces speech.
    const Case cases[] = {
        {"full record",
         true,
         "红色的",
         false,
         {"红色的", "hóng sè", "red", "The skirt is red.", "裙子是红色的。"},
         {"红色的"}},
        {"record without title",
         true,
         "",
         false,
         {"", "hóng sè", "red", "The skirt is red.", "裙子是红色的。"},
         {"红色"}},
        {"no record", false, "", false, {"", "", "", "", ""}, {"红色"}},
        {"record with a clip",
         true,
         "红色的",
         true,
         {"红色的", "hóng sè", "red", "The skirt is red.", "裙子是红色的。"},
         {}},
    };
    const char* texts[] = {"Title", "Pinyin", "EngWord", "EngSentence", "ChiSentence"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case gives a slot whose hint panel has not been opened by the
        // taps of the case before.
        ASSERT_NE(Load(), nullptr);
        SentenceSlotUI* slot = builder->Slots().at(0);
        WordOption record = Word("红色", "hóng sè", c.title, "red", "The skirt is red.", "裙子是红色的。");
        if (c.clip) record.audio = Clip("hong_se");
        slot->Fill("红色", "hóng sè", nullptr, c.record ? &record : nullptr, true);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(slot->HintPanel()->Find(texts[i])->GetComponent<Label>()->text,
                      c.hint[static_cast<size_t>(i)])
                << texts[i];
        // Capturing starts after Fill, so the list holds only what the taps caused to be spoken.
        LogCapture log;
        // The tab has to be tapped first: it opens the hint panel, and the sound button is tapped
        // only once that panel is known to be open.
        Tap(CentreOf(slot->TopExpandButton()->gameObject()));
        ASSERT_TRUE(slot->HintPanel()->activeSelf());
        Tap(CentreOf(slot->SoundButton()->gameObject()));
        EXPECT_EQ(Spoken(log), c.spoken);
        if (c.clip) {
            // Checked only for the clip case; the other cases speak through the log and make no
            // claim about a clip source.
            ASSERT_NE(LocalAudioPlayer::Source(), nullptr);
            EXPECT_EQ(LocalAudioPlayer::Source()->clip, record.audio);
        }
        EXPECT_TRUE(slot->IsFilled()) << "the sound button does not take the word back";
    }
}

} // namespace
