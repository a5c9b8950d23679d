/*
 * Builds scene JSON as text from raw string pieces and reads back what the loaded map shows.
 * MapScene joins the map component, the labels, the preview panel and the optional nodes and
 * buttons; the component settings refer to objects by path, so renaming or moving an object means
 * changing its path too. Tests write the map asset and load the scene before they call ToastTexts
 * or MarksOf. Some tests press fixed screen points, so the positions here are part of what they
 * rely on.
 */
#pragma once
// A small map scene of the tests' own (plain rectangles, its own map asset) and helpers to read
// what the map shows: node marks and the toasts in flight.
#include "Common/FloatingText.h"
#include "LevelSelection/LevelNode.h"

#include "tests/support/GameSceneTest.h"

#include <string>
#include <vector>

namespace maptest {

// Five entries whose ids are their places plus one, as the game's own map asset has them.
inline const char* FULL_CONFIG = R"({"type": "LevelSelectionConfigSO", "levels": [
    {"id": 1, "name": "第一关", "pinyin": "dì yī guān", "description": "一", "descriptionEn": "One"},
    {"id": 2, "name": "第二关", "pinyin": "dì èr guān", "description": "二", "descriptionEn": "Two"},
    {"id": 3, "name": "第三关", "pinyin": "dì sān guān", "description": "三", "descriptionEn": "Three"},
    {"id": 4, "name": "第四关", "pinyin": "dì sì guān", "description": "四", "descriptionEn": "Four"},
    {"id": 5, "name": "奖杯", "pinyin": "jiǎng bēi", "description": "复习", "descriptionEn": "Review"}]})";

// Makes one node with its three marks; x and y are offsets from the centre of the map. The name
// also goes into the mark paths, so the result belongs under LevelNodes. With levelId 0 the name
// decides the level.
inline std::string Node(const std::string& name, int levelId, int x, int y) {
    const std::string at = "Canvas/Map/LevelNodes/" + name;
    return R"({"name": ")" + name + R"(", "rect": {"pos": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(], "size": [100, 100]},
        "components": [{"type": "Image"}, {"type": "LevelNode", "_levelId": )" +
           std::to_string(levelId) + R"(, "_completeObj": ")" + at + R"(/Done", "_arrowObj": ")" + at +
           R"(/Arrow", "_numberObj": ")" + at + R"(/Number"}],
        "children": [{"name": "Done", "rect": {"size": [40, 40]}, "components": [{"type": "Image"}]},
                     {"name": "Arrow", "rect": {"pos": [0, 70], "size": [30, 30]}, "components": [{"type": "Image"}]},
                     {"name": "Number", "rect": {"size": [60, 60]}, "components": [{"type": "Label"}]}]})";
}

// Tests fill this both by position, as in {"assets/short.json"}, and by designated initialisers,
// so config has to stay first and the other two in this order.
struct MapOptions {
    std::string config = "assets/map.json"; // empty: no config at all
    bool nodes = true;
    bool funcButtons = true;
};

// Nodes at screen (240, 260) (440, 460) (640, 260) (840, 460) (1040, 260); the preview panel
// across the top (screen y 560 to 700) with its start button on its right.
inline std::string MapScene(const MapOptions& o = {}) {
    const std::string p = "Canvas/Map/Preview";
    // Without a config the whole _levelConfig key is left out, not written as an empty path. The
    // commas still fit because _previewPanel always follows.
    std::string manager = R"({"type": "LevelSelectionManager", )" +
                          (o.config.empty() ? std::string() : R"("_levelConfig": ")" + o.config + R"(", )") +
                          R"("_previewPanel": ")" + p + R"(", "_previewTitle": ")" + p + R"(/Title",
        "_previewPinyin": ")" +
                          p + R"(/Pinyin", "_previewDescription": ")" + p + R"(/Description",
        "_previewDescriptionEn": ")" +
                          p + R"(/DescriptionEn", "_previewLevelNumber": ")" + p + R"(/Number",
        "_startButton": ")" +
                          p +
                          R"(/Start", "_nameText": "Canvas/Map/Name", "_timeCostText": "Canvas/Map/Time"})";
    // Name and Time are in every variant, so each later piece can start with a comma. "Authored"
    // shows whether the map has written the label.
    std::string children = R"({"name": "Name", "rect": {"pos": [-500, 320], "size": [200, 40]},
            "components": [{"type": "Label", "text": "Authored"}]},
        {"name": "Time", "rect": {"pos": [0, 320], "size": [400, 40]}, "components": [{"type": "Label"}]})";
    if (o.nodes)
        children += R"(, {"name": "LevelNodes", "rect": {"stretch": true}, "children": [)" +
                    Node("Node1", 0, -400, -100) + ", " + Node("Node2", 0, -200, 100) + ", " +
                    Node("Node3", 0, 0, -100) + ", " + Node("Node4", 0, 200, 100) + ", " +
                    Node("NodeTrophy", 0, 400, -100) + "]}";
    if (o.funcButtons)
        children += R"(, {"name": "FuncBtns", "rect": {"pos": [550, 320], "size": [160, 60]}, "children": [
            {"name": "SoundBtn", "rect": {"pos": [-40, 0], "size": [60, 60]}, "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "LanguageBtn", "rect": {"pos": [40, 0], "size": [60, 60]}, "components": [{"type": "Image"}, {"type": "Button"}]}]})";
    // The centre is at y 360 + 270 = 630, so the panel spans 560 to 700, and Start lands at (640 +
    // 320, 630) = (960, 630). The upper nodes end at 460 + 50 = 510, clear of the panel.
    children += R"(, {"name": "Preview", "rect": {"pos": [0, 270], "size": [800, 140]},
        "components": [{"type": "Image"}],
        "children": [{"name": "Title", "rect": {"pos": [-200, 30], "size": [300, 40]}, "components": [{"type": "Label"}]},
                     {"name": "Pinyin", "rect": {"pos": [-200, -10], "size": [300, 30]}, "components": [{"type": "Label"}]},
                     {"name": "Description", "rect": {"pos": [100, 30], "size": [200, 40]}, "components": [{"type": "Label"}]},
                     {"name": "DescriptionEn", "rect": {"pos": [100, -10], "size": [200, 30]}, "components": [{"type": "Label"}]},
                     {"name": "Number", "rect": {"pos": [-360, 0], "size": [50, 50]}, "components": [{"type": "Label"}]},
                     {"name": "Start", "rect": {"pos": [320, 0], "size": [120, 80]},
                      "components": [{"type": "Image"}, {"type": "Button"}]}]})";
    // GameManager must come directly before Canvas, with both spelled just so: one test cuts the
    // text between these two names to get a map without a manager.
    return R"({"name": "LevelSelectionScene", "objects": [
        {"name": "GameManager", "components": [{"type": "GameManager"}, {"type": "SceneLoader", "fadeDuration": 0.05}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Map", "rect": {"stretch": true}, "components": [)" +
           manager + R"(], "children": [)" + children + "]}]}]}";
}

// A scene with one bare object, enough for tests that only check which scene became active.
inline std::string PlainScene(const std::string& name) {
    return R"({"name": ")" + name + R"(", "objects": [{"name": "Page"}]})";
}

// The texts of the toasts in flight.
inline std::vector<std::string> ToastTexts() {
    std::vector<std::string> out;
    // With no toast service the list is empty, which the test without a game manager relies on.
    // Items that are no longer playing are left out.
    if (FloatingText* service = FloatingText::Instance())
        for (auto* item : service->GetComponentsInChildren<FloatingTextItem>(true))
            if (item->IsPlaying()) out.push_back(item->TextElement()->text);
    return out;
}

// Which of a node's marks show: finished, arrow, number.
struct Marks {
    // The test tables fill these by position, so {false, true, true} means arrow and number.
    bool done, arrow, number;
    bool operator==(const Marks&) const = default;
};
// GoogleTest finds this through the namespace of Marks, so it must stay in maptest; failures then
// print the flags by name.
inline void PrintTo(const Marks& m, std::ostream* os) {
    *os << "{done " << m.done << ", arrow " << m.arrow << ", number " << m.number << "}";
}
// All three children must exist under the node; the defaults are the names that Node gives them.
inline Marks MarksOf(const engine::GameObject& node, const std::string& done = "Done",
                     const std::string& arrow = "Arrow", const std::string& number = "Number") {
    return {node.Find(done)->activeSelf(), node.Find(arrow)->activeSelf(), node.Find(number)->activeSelf()};
}

} // namespace maptest
