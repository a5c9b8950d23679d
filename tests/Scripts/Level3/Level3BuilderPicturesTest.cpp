// Pictures of level 3's recorder view with the shipped step, in both modes and with the feedback
// panel, written to build/screenshots; the shipped line fits the canvas at its shipped settings.
#include "tests/Scripts/Level3/BuilderScene.h"

#include "Data/Level3SentenceStepSO.h"

#include "engine/core/Assets.h"

using namespace engine;
using namespace level3test;

namespace {

class Level3BuilderPicturesTest : public BuilderTest {};

TEST_F(Level3BuilderPicturesTest, TheShippedStepInBothModesAndTheFeedbackPanel) {
    auto asset = AssetDatabase::Load<Level3SentenceStepSO>("assets/level3/Level3SentenceStep1.json");
    ASSERT_NE(asset, nullptr);
    SetCredentials(false); // no speech: the pictures need none
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(BuilderSceneJson()));
    Frames(1, STEP);
    builder = Get<Level3SentenceBuilder>(B);
    ASSERT_NE(builder, nullptr);
    builder->OnModeSwitch();
    builder->Setup(asset->title, asset->illustration, asset->sentenceTemplate, asset->CorrectAnswers(),
                   asset->AllOptions(), asset->feedbackText, asset->speaker);
    Frames(1, STEP);
    // The line is inside the canvas, and so is every card.
    auto corners = RectTransform::Of(*builder->SlotsContainer())->WorldCorners();
    EXPECT_GE(corners[0].x, 0);
    EXPECT_LE(corners[2].x, 1280);
    EXPECT_FLOAT_EQ(corners[2].x - corners[0].x, 1136);
    for (WordCardUI* card : builder->Cards()) {
        auto c = RectTransform::Of(card->gameObject())->WorldCorners();
        EXPECT_GE(c[0].x, 0) << card->Character();
        EXPECT_LE(c[2].x, 1280) << card->Character();
    }
    for (const char* w : {"蓝色", "黄色", "长"})
        builder->OnWordSelected(w);
    testsupport::Screenshot("level3_builder_sentence.png", STEP);
    builder->OnWordSelected("黑");
    Frames(1, STEP);
    TapVerify();
    Frames(40, STEP); // the shake has ended
    testsupport::Screenshot("level3_builder_wrong_check.png", STEP);
    TapOk();
    testsupport::Screenshot("level3_builder_wrong_slots.png", STEP);

    builder->OnModeSwitch();
    builder->OnVoiceInputClick();
    ASSERT_TRUE(builder->IsRecording());
    testsupport::Screenshot("level3_builder_voice_recording.png", STEP);
    builder->OnVoiceInputClick();
    builder->ShowVoiceFeedback(
        "很好！你说出了她的衣服和头发。\nGreat, you described her clothes and her hair.", true);
    testsupport::Screenshot("level3_builder_voice_verdict.png", STEP);
    host.WaitRecognitionIdle();
}

} // namespace
