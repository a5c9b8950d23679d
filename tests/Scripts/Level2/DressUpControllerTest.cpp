// The dress-up task on the shipped panel, cards and content, tapped as a learner would: a fresh
// start, picks by tab, the figure's layers and tints, the figure as drawn with every hair style
// and garment, the check button's state, the check and its marks, the shake, reset, completion,
// the clue's word list, voice and speed.
#include "tests/Scripts/Level2/DressUpTestScene.h"

#include "Audio/VolcengineTtsManager.h"

#include "engine/ui/Screen.h"
#include "tests/support/Screenshot.h"

using namespace engine;
using namespace dressuptest;

namespace {

constexpr Color GREY{0.5f, 0.5f, 0.5f, 1};
constexpr Color EMPTY{1, 1, 1, 0};
constexpr Color RED{0.85f, 0.25f, 0.25f, 1};
constexpr Color BLACK{0.12f, 0.12f, 0.12f, 1};

class DressUpControllerTest : public dressuptest::DressUpSceneTest {};

TEST_F(DressUpControllerTest, AFreshStartShowsTheClosedClueAnEmptyFigureAndTheHairTab) {
    DressUpController* dressUp = LoadDressUp();
    EXPECT_FALSE(Part("")->activeSelf()) << "hidden until the dialogue ends";
    const Color labelColour = CheckLabelColor();
    dressUp->StartDressUp();
    EXPECT_TRUE(Find("Canvas/DressUp/Panel")->activeSelf());
    EXPECT_EQ(Part("Clue/ViewDetailBtn/ClueText")->GetComponent<Label>()->text, "View Details");
    EXPECT_FALSE(Part("DetailPopup/DetailInfoContainer")->activeSelf());
    EXPECT_FALSE(Part("DetailPopup/CollapseBtn")->activeSelf());
    EXPECT_EQ(Layer("Base")->sprite->ContentPath(), "sprites/level2/aunt_lin_base.png");
    for (const char* layer : {"Hair", "Upper", "Lower"}) {
        EXPECT_EQ(Layer(layer)->sprite, nullptr) << layer;
        EXPECT_EQ(Layer(layer)->color, EMPTY) << layer;
    }
    EXPECT_FALSE(CheckEnabled());
    EXPECT_EQ(CheckLabelColor(), GREY);
    EXPECT_EQ(dressUp->CurrentTabIndex(), 0);
    EXPECT_EQ(Part("TabHair")->GetComponent<Image>()->sprite->ContentPath(),
              "sprites/level2/tab_selected.png");
    EXPECT_EQ(Part("TabClothes")->GetComponent<Image>()->sprite->ContentPath(),
              "sprites/level2/tab_normal.png");
    EXPECT_EQ(Part("TabHair/Name")->GetComponent<Label>()->text, "头发");
    EXPECT_EQ(Part("TabClothes/Pinyin")->GetComponent<Label>()->text, "yī fu");
    EXPECT_EQ(Part("PreviewHanzi")->GetComponent<Label>()->text, "林阿姨");
    ASSERT_EQ(StyleCards().size(), 2u);
    EXPECT_EQ(ColorCards(0).size(), 4u);
    for (auto* card : StyleCards())
        EXPECT_EQ(FrameOf(card), "frame_normal.png");

    // Dressed fully: the check is enabled and its label gets back the colour it had.
    Dress("long", "black", "shirt", "blue", "short-skirt", "red");
    EXPECT_TRUE(CheckEnabled());
    EXPECT_EQ(CheckLabelColor(), labelColour);
}

TEST_F(DressUpControllerTest, PicksDressTheFigureAndTheCheckWaitsForEveryStyleAndColour) {
    DressUpController* dressUp = LoadDressUp();
    dressUp->StartDressUp();
    // A style without a colour: the picture, untinted.
    PickStyle("hair", "long");
    EXPECT_EQ(Layer("Hair")->sprite->ContentPath(), "sprites/level2/hair_long.png") << "the full-size layer";
    EXPECT_EQ(Layer("Hair")->color, Color::White());
    EXPECT_EQ(FrameOf(StyleCard("hair", "long")), "frame_selected.png");
    EXPECT_EQ(FrameOf(StyleCard("hair", "short")), "frame_normal.png");
    EXPECT_FALSE(CheckEnabled());
    PickColor(0, "red");
    EXPECT_EQ(Layer("Hair")->color, RED);
    // Only the chosen colour's card carries the tick.
    for (auto* card : ColorCards(0))
        EXPECT_EQ(card->gameObject().Find("Tick")->activeSelf(), card->ColorKey() == "red")
            << card->ColorKey();
    PickStyle("hair", "short");
    EXPECT_EQ(Layer("Hair")->sprite->ContentPath(), "sprites/level2/hair_short.png");
    EXPECT_EQ(Layer("Hair")->color, RED) << "the colour belongs to the category";
    PickColor(0, "black");

    // The clothes tab: the hair pick stays; the check waits for every layer's style and colour.
    TapTab(1);
    EXPECT_EQ(dressUp->CurrentTabIndex(), 1);
    EXPECT_EQ(StyleCards().size(), 4u);
    EXPECT_EQ(Layer("Hair")->sprite->ContentPath(), "sprites/level2/hair_short.png");
    PickStyle("upper", "t-shirt");
    PickColor(0, "yellow");
    PickStyle("lower", "trousers");
    EXPECT_FALSE(CheckEnabled());
    EXPECT_EQ(CheckLabelColor(), GREY);
    EXPECT_EQ(Layer("Lower")->color, Color::White());
    PickColor(1, "blue");
    EXPECT_TRUE(CheckEnabled());
    TapTab(0);
    EXPECT_EQ(FrameOf(StyleCard("hair", "short")), "frame_selected.png") << "picks survive a tab switch";
}

// The layers are drawn on a 256 x 384 figure; the shoulders are at its row 176. Below them, down to
// the waist, long hair must show on both sides over any top, and the top must still show.
TEST_F(DressUpControllerTest, EveryHairStyleReadsAsItselfWithEveryGarment) {
    constexpr float FIGURE_WIDTH = 256;
    constexpr float BELOW_SHOULDERS = 190, WAIST = 250;
    // A lock of hair: at least 12 of the figure's pixels wide over 40 of its rows.
    constexpr float LOCK = 12 * 40;
    struct Outfit {
        const char* upper; // "" for none
        const char* lower;
    };
    const Outfit outfits[] = {{"", ""},
                              {"shirt", "short-skirt"},
                              {"shirt", "trousers"},
                              {"t-shirt", "short-skirt"},
                              {"t-shirt", "trousers"}};
    DressUpController* dressUp = LoadDressUp();
    dressUp->StartDressUp();
    const auto corners = RectTransform::Of(*Part("Figure"))->WorldCorners();
    const float scale = (corners[2].x - corners[0].x) / FIGURE_WIDTH;
    // Screen points of the figure's own pixels (x from its left, y from its top).
    auto at = [&](float x, float y) { return Vector2{corners[0].x + x * scale, corners[2].y - y * scale}; };
    std::map<std::string, int> topShownWithShortHair;
    for (const char* hair : {"short", "long"})
        for (const Outfit& outfit : outfits) {
            const std::string name = std::string("level2_dressup_") + hair + "_" +
                                     (*outfit.upper ? outfit.upper : "bare") + "_" +
                                     (*outfit.lower ? outfit.lower : "bare");
            SCOPED_TRACE(name);
            Tap(CentreOf(*Part("ResetButton")));
            TapTab(0);
            PickStyle("hair", hair);
            PickColor(0, "black");
            if (*outfit.upper) {
                TapTab(1);
                PickStyle("upper", outfit.upper);
                PickColor(0, "blue");
                PickStyle("lower", outfit.lower);
                PickColor(1, "red");
            }
            const testsupport::Picture picture = testsupport::Screenshot(name, STEP);
            const Vector2 crown = at(128, 66);
            const auto hairColour = picture.At(static_cast<int>(crown.x), static_cast<int>(crown.y));
            ASSERT_LT(hairColour.r, 60) << "the crown is black hair";
            const Color drawnHair{hairColour.r / 255.0f, hairColour.g / 255.0f, hairColour.b / 255.0f};
            auto isHair = [&](testsupport::Picture::Rgba p) { return testsupport::Near(p, drawnHair, 10); };
            auto isTop = [](testsupport::Picture::Rgba p) { return p.b > 150 && p.r < 110; };
            // Figure rows grow downwards, screen rows upwards: the band's corners swap.
            const Vector2 leftMin = at(40, WAIST), leftMax = at(128, BELOW_SHOULDERS);
            const Vector2 rightMin = at(128, WAIST), rightMax = at(216, BELOW_SHOULDERS);
            const int left = picture.Count(leftMin, leftMax, isHair);
            const int right = picture.Count(rightMin, rightMax, isHair);
            if (std::string(hair) == "long") {
                EXPECT_GE(left, LOCK * scale * scale) << "long hair falls below the left shoulder";
                EXPECT_GE(right, LOCK * scale * scale) << "long hair falls below the right shoulder";
            } else {
                EXPECT_EQ(left + right, 0) << "short hair ends above the shoulders";
            }
            if (!*outfit.upper) continue;
            const int top = picture.Count(leftMin, rightMax, isTop);
            if (std::string(hair) == "short")
                topShownWithShortHair[outfit.upper] = top;
            else
                EXPECT_GE(top, topShownWithShortHair[outfit.upper] / 2) << "most of the top stays in view";
        }
}

TEST_F(DressUpControllerTest, AWrongCheckMarksTheChosenStylesAndShakesTheDrawnFigure) {
    DressUpController* dressUp = LoadDressUp();
    dressUp->StartDressUp();
    // Right hair style in the wrong colour, the rest right.
    Dress("long", "red", "shirt", "blue", "short-skirt", "red");
    const float home = FigureX();
    Tap(CentreOf(*Part("CheckButton")));
    EXPECT_FALSE(dressUp->IsComplete());
    EXPECT_TRUE(CheckEnabled()) << "the learner may change picks and check again";
    EXPECT_EQ(FrameOf(StyleCard("upper", "shirt")), "frame_right.png");
    EXPECT_EQ(FrameOf(StyleCard("lower", "short-skirt")), "frame_right.png");
    EXPECT_EQ(FrameOf(StyleCard("upper", "t-shirt")), "frame_normal.png") << "only chosen styles are marked";
    EXPECT_EQ((dressUp->CardResults()),
              (std::map<std::string, bool>{
                  {"hair|long", false}, {"upper|shirt", true}, {"lower|short-skirt", true}}));
    // The figure shakes where it is drawn, at most 6 to either side, and is back at 0.4 s.
    float widest = 0;
    int frames = 0;
    while (dressUp->IsShaking() && frames < 100) {
        widest = std::max(widest, std::fabs(FigureX() - home));
        Frames(1, STEP);
        ++frames;
    }
    EXPECT_GT(widest, 5.0f);
    EXPECT_LE(widest, 6.0f + 1e-3f);
    EXPECT_NEAR(frames * STEP, 0.4f, 2 * STEP);
    EXPECT_FLOAT_EQ(FigureX(), home);

    // A second wrong check 0.2 s into a shake starts again and still ends at home.
    Tap(CentreOf(*Part("CheckButton")));
    Frames(static_cast<int>(0.2f / STEP), STEP);
    ASSERT_TRUE(dressUp->IsShaking());
    Tap(CentreOf(*Part("CheckButton")));
    Frames(static_cast<int>(0.4f / STEP) + 2, STEP);
    EXPECT_FALSE(dressUp->IsShaking());
    EXPECT_FLOAT_EQ(FigureX(), home);

    // Tab 0 shows the hair card's wrong mark.
    TapTab(0);
    EXPECT_EQ(FrameOf(StyleCard("hair", "long")), "frame_wrong.png");
}

TEST_F(DressUpControllerTest, MarksStayThroughColourPicksAndTabsAndGoWithStylePicksAndReset) {
    struct Row {
        const char* name;
        std::function<void()> act;
        bool marksStay;
    };
    const Row rows[] = {
        {"a colour pick", [this] { PickColor(1, "blue"); }, true},
        {"a tab switch there and back",
         [this] {
             TapTab(0);
             TapTab(1);
         },
         true},
        {"a style pick", [this] { PickStyle("upper", "t-shirt"); }, false},
        {"the same style again", [this] { PickStyle("upper", "shirt"); }, false},
        {"reset", [] { Tap(CentreOf(*Part("ResetButton"))); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reset();
        DressUpController* dressUp = LoadDressUp();
        dressUp->StartDressUp();
        Dress("long", "black", "shirt", "blue", "trousers", "red");
        Tap(CentreOf(*Part("CheckButton")));
        ASSERT_EQ(FrameOf(StyleCard("lower", "trousers")), "frame_wrong.png");
        row.act();
        EXPECT_EQ(!dressUp->CardResults().empty(), row.marksStay);
        DressOptionCard* trousers = StyleCard("lower", "trousers");
        ASSERT_NE(trousers, nullptr);
        EXPECT_EQ(FrameOf(trousers) == "frame_wrong.png", row.marksStay) << FrameOf(trousers);
    }
    // After reset: nothing chosen, empty layers, the check disabled again.
    for (const char* layer : {"Hair", "Upper", "Lower"})
        EXPECT_EQ(Layer(layer)->color, EMPTY) << layer;
    EXPECT_FALSE(CheckEnabled());
    EXPECT_EQ(CheckLabelColor(), GREY);
}

TEST_F(DressUpControllerTest, ARightCheckCompletesAndThenCheckAndResetDoNothing) {
    DressUpController* dressUp = LoadDressUp();
    const Color labelColour = CheckLabelColor();
    dressUp->StartDressUp();
    Dress("long", "black", "shirt", "blue", "short-skirt", "red");
    const float home = FigureX();
    Tap(CentreOf(*Part("CheckButton")));
    EXPECT_TRUE(dressUp->IsComplete());
    EXPECT_FALSE(CheckEnabled());
    EXPECT_EQ(CheckLabelColor(), labelColour) << "not greyed";
    EXPECT_FALSE(dressUp->IsShaking());
    Frames(30, STEP);
    EXPECT_FLOAT_EQ(FigureX(), home);
    // Check and reset are over; picks still change the figure, a style pick still clears the marks.
    dressUp->OnReset();
    EXPECT_EQ(Layer("Lower")->color, RED);
    dressUp->OnVerify();
    EXPECT_TRUE(dressUp->IsComplete());
    PickColor(1, "black");
    EXPECT_EQ(Layer("Lower")->color, BLACK);
    EXPECT_FALSE(CheckEnabled()) << "stays off once complete";
    EXPECT_EQ(FrameOf(StyleCard("lower", "short-skirt")), "frame_right.png");
    PickStyle("lower", "trousers");
    EXPECT_TRUE(dressUp->CardResults().empty());
    EXPECT_TRUE(dressUp->IsComplete());
    // A new start opens a fresh task.
    dressUp->StartDressUp();
    EXPECT_FALSE(dressUp->IsComplete());
    EXPECT_EQ(Layer("Lower")->color, EMPTY);
}

TEST_F(DressUpControllerTest, TheClueOpensAsAWordListInsideTheScreenAndIsSpokenAtItsSpeed) {
    DressUpController* dressUp = LoadDressUp();
    dressUp->StartDressUp();
    // Placed half off the right edge, the list comes back inside the screen when it opens.
    RectTransform::Of(*Part("DetailPopup"))->anchoredPosition.x = 600;
    Tap(CentreOf(*Part("Clue/ViewDetailBtn")));
    EXPECT_TRUE(dressUp->DetailInfoVisible());
    EXPECT_FALSE(Part("Clue/ViewDetailBtn")->activeSelf());
    EXPECT_TRUE(Part("DetailPopup/CollapseBtn")->activeSelf());
    GameObject* list = Part("DetailPopup/DetailInfoContainer");
    ASSERT_TRUE(list->activeSelf());
    std::vector<std::string> rows;
    for (GameObject* row : list->Children())
        if (row->activeSelf())
            rows.push_back(row->Find("DetailInfoPinyinText")->GetComponent<Label>()->text + " " +
                           row->Find("DetailInfoCText")->GetComponent<Label>()->text);
    EXPECT_EQ(rows,
              (std::vector<std::string>{"yòu cháng yòu hēi de tóu fa 又长又黑的头发",
                                        "lán sè de chèn shān 蓝色的衬衫", "hóng sè de duǎn qún 红色的短裙"}));
    auto corners = RectTransform::Of(*Part("DetailPopup"))->WorldCorners();
    EXPECT_NEAR(corners[2].x, static_cast<float>(Screen::width()), 0.5f);
    Frames(1, STEP);
    Tap(CentreOf(*Part("DetailPopup/CollapseBtn")));
    EXPECT_FALSE(list->activeSelf());
    EXPECT_TRUE(Part("Clue/ViewDetailBtn")->activeSelf());

    // The speed label is the template's until the first press; each press sends the rate.
    Label* speedLabel = Part("Clue/SpeedBtn/Label")->GetComponent<Label>();
    EXPECT_EQ(speedLabel->text, "x1");
    struct Row {
        const char* label;
        int rate;
    };
    for (Row r : {Row{"x2", 20}, {"x.5", -10}, {"x1", 0}}) {
        Tap(CentreOf(*Part("Clue/SpeedBtn")));
        EXPECT_EQ(speedLabel->text, r.label);
        EXPECT_EQ(GameManager::Instance()->Tts()->VolcTts()->SpeechRate(), r.rate);
    }
    Tap(CentreOf(*Part("Clue/SpeakBtn")));
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 1; }));
    EXPECT_NE(server.Requests()[0].body.find("又长又黑的头发蓝色的衬衫红色的短裙"), std::string::npos)
        << server.Requests()[0].body;
}

TEST_F(DressUpControllerTest, MisconfiguredScenesAreLogged) {
    // A layer missing for an answer category, a tab button past the last tab, a frame without
    // its tab pictures, and the required references.
    Json layers = Json::parse(R"([{"categoryKey": "hair", "image": "Canvas/DressUp/Panel/Figure/Hair"},
                                  {"categoryKey": "lower", "image": "Canvas/DressUp/Panel/Figure/Lower"}])");
    Json tabs = Json::parse(R"([{"tabKey": "hair", "button": "Canvas/DressUp/Panel/TabHair"},
                                {"tabKey": "clothes", "button": "Canvas/DressUp/Panel/TabClothes"},
                                {"tabKey": "shoes", "button": "Canvas/DressUp/Panel/ResetButton"}])");
    DressUpController* dressUp =
        LoadDressUp(false, {{"_layerImages", layers}, {"_tabButtons", tabs}, {"_feedbackText", ""}});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[DressUp] No figure layer for the answer category \"upper\""))
        << log.All();
    EXPECT_FALSE(log.Contains("category \"hair\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[DressUp] _feedbackText is not set"));
    dressUp->StartDressUp();
    TapTab(1);
    dressUp->SwitchTab(2); // the third button's tab does not exist: nothing changes
    EXPECT_EQ(dressUp->CurrentTabIndex(), 1);
    EXPECT_EQ(StyleCards().size(), 4u);
    // Two layers: hair and lower decide alone.
    TapTab(0);
    PickStyle("hair", "long");
    PickColor(0, "black");
    TapTab(1);
    PickStyle("lower", "short-skirt");
    PickColor(1, "red");
    EXPECT_TRUE(CheckEnabled());
    Tap(CentreOf(*Part("CheckButton")));
    EXPECT_TRUE(dressUp->IsComplete());
}

} // namespace
