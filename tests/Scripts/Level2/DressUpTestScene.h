#pragma once
// The shipped dress-up panel (the one in "Level2Scene", with its card templates and the level's
// content) in a scene of its own, with or without the map's game manager and speech client.
#include "Audio/TtsRouter.h"
#include "Core/GameManager.h"
#include "Level2/DressOptionCard.h"
#include "Level2/DressUpController.h"

#include "engine/core/Json.h"
#include "tests/support/SpeechSceneTest.h"

#include <string>
#include <vector>

namespace dressuptest {

using namespace engine;

inline constexpr const char* PANEL = "Canvas/DressUp/Panel/";

class DressUpSceneTest : public testsupport::SpeechSceneTest {
protected:
    // `fields` are merged into the DressUpController component.
    DressUpController* LoadDressUp(bool withManager = true, const Json& fields = Json::object()) {
        EXPECT_TRUE(LoadShippedPart("Level2Scene", "DressUp", withManager, fields));
        auto* controller = Get<DressUpController>("Canvas/DressUp");
        EXPECT_NE(controller, nullptr);
        return controller;
    }
    static GameObject* Part(const std::string& path) { return Find(PANEL + path); }
    static Image* Layer(const std::string& name) { return Part("Figure/" + name)->GetComponent<Image>(); }
    // The style cards and colour cards on show, in order.
    static std::vector<DressOptionCard*> StyleCards() {
        return Part("Options")->GetComponentsInChildren<DressOptionCard>();
    }
    static std::vector<ColorOptionCard*> ColorCards(size_t category) {
        GameObject* panels = Part("Options");
        std::vector<GameObject*> shown;
        for (GameObject* c : panels->Children())
            if (c->activeSelf()) shown.push_back(c);
        return shown.at(category)->GetComponentsInChildren<ColorOptionCard>();
    }
    static DressOptionCard* StyleCard(const std::string& category, const std::string& style) {
        for (auto* card : StyleCards())
            if (card->CategoryKey() == category && card->StyleKey() == style) return card;
        return nullptr;
    }
    static std::string FrameOf(const DressOptionCard* card) {
        auto* image = card->gameObject().GetComponent<Image>();
        if (!image || !image->sprite) return "";
        std::string path = image->sprite->ContentPath();
        return path.substr(path.rfind('/') + 1);
    }
    // Taps as the learner does: on a tab, a style card, a colour card (by category row and key),
    // each after a frame has drawn the cards where they are laid out.
    void TapTab(int index) {
        Frames(1, STEP);
        Tap(CentreOf(*Part(index == 0 ? "TabHair" : "TabClothes")));
    }
    void PickStyle(const std::string& category, const std::string& style) {
        Frames(1, STEP);
        DressOptionCard* card = StyleCard(category, style);
        ASSERT_NE(card, nullptr) << category << "/" << style;
        Tap(CentreOf(card->gameObject()));
    }
    void PickColor(size_t row, const std::string& colour) {
        Frames(1, STEP);
        for (auto* card : ColorCards(row))
            if (card->ColorKey() == colour) return Tap(CentreOf(card->gameObject()));
        ADD_FAILURE() << "no colour card " << colour;
    }
    // Dresses her: hair in tab 0, the clothes in tab 1 (rows: upper, lower).
    void Dress(const std::string& hair, const std::string& hairColour, const std::string& upper,
               const std::string& upperColour, const std::string& lower, const std::string& lowerColour) {
        TapTab(0);
        PickStyle("hair", hair);
        PickColor(0, hairColour);
        TapTab(1);
        PickStyle("upper", upper);
        PickColor(0, upperColour);
        PickStyle("lower", lower);
        PickColor(1, lowerColour);
    }
    static bool CheckEnabled() { return Part("CheckButton")->GetComponent<Button>()->interactable; }
    static Color CheckLabelColor() { return Part("CheckButton/Label")->GetComponent<Label>()->color; }
    static float FigureX() {
        auto c = RectTransform::Of(*Part("Figure"))->WorldCorners();
        return (c[0].x + c[2].x) / 2;
    }
};

} // namespace dressuptest
