// What one scene or prefab may expand to across files: prefabs nest a bounded number of files
// deep, a read makes a bounded number of objects, references resolve in one pass however many
// there are, and a problem names its place in a line of readable length. Each limit is refused
// with a tagged line that names the prefab or the place; what came before it stays.
#include "tests/engine/core/ContentReadTest.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/internal/SceneReader.h"

#include <functional>

using namespace engine;
using testsupport::Join;

namespace {

class NextPrefab : public Component {
public:
    std::shared_ptr<Prefab> _next;
    TESS_FIELDS(NextPrefab, _next)
};
TESS_COMPONENT(NextPrefab);

class Pointers : public Component {
public:
    Ref<GameObject> _one;
    std::vector<Ref<GameObject>> _many;
    TESS_FIELDS(Pointers, _one, _many)
};
TESS_COMPONENT(Pointers);

// `objects` objects each the only child of the one before; the innermost holds `children`.
std::string Chain(int objects, const std::string& children) {
    std::string text;
    for (int i = 1; i < objects; ++i)
        text += R"({"name":"N","children":[)";
    text += R"({"name":"N","children":[)" + children + "]}";
    for (int i = 1; i < objects; ++i)
        text += "]}";
    return text;
}

std::string PrefabPath(size_t i) {
    return "prefabs/P" + std::to_string(i) + ".json";
}
std::string Use(size_t i) {
    return R"({"prefab":")" + PrefabPath(i) + R"("})";
}

struct Shape {
    size_t objects = 0, depth = 0;
};
Shape ShapeOfScene() {
    Shape shape;
    std::function<void(GameObject*, size_t)> walk = [&](GameObject* go, size_t depth) {
        ++shape.objects;
        shape.depth = std::max(shape.depth, depth);
        for (GameObject* child : go->Children())
            walk(child, depth + 1);
    };
    for (GameObject* root : SceneManager::ActiveScene()->RootObjects())
        walk(root, 1);
    return shape;
}

class SceneExpansionTest : public testsupport::ContentReadTest {
protected:
    // Prefabs P0 ... P(n-1), the text of each made from its number.
    void WritePrefabs(size_t n, const std::function<std::string(size_t)>& text) {
        for (size_t i = 0; i < n; ++i)
            Write(PrefabPath(i), text(i));
    }
};

TEST_F(SceneExpansionTest, PrefabsNestedAcrossFilesStopAtTheLimitAndTheLineNamesThePrefab) {
    const size_t limit = Prefab::MAX_NESTING;
    // As deep as one file may nest objects: two JSON levels each, and one for the prefab named last.
    const int deepest = JsonUtility::MAX_DEPTH / 2 - 1;
    struct Case {
        const char* name;
        size_t files;
        std::function<std::string(size_t)> prefab;
        Shape scene;  // what loads
        bool refused; // the prefab one past the limit is left out, with a line naming it
    };
    const Case cases[] = {
        {"140 prefabs of 100 nested objects, each naming the next in its innermost object",
         140,
         [](size_t i) { return Chain(100, Use(i + 1)); },
         {100 * limit, 100 * limit},
         true},
        {"100 prefabs of one object, each naming the next",
         100,
         [](size_t i) { return Chain(1, Use(i + 1)); },
         {limit, limit},
         true},
        {"100 prefabs of one object, each naming the next in a field",
         100,
         [](size_t i) {
             return R"({"name":"N","components":[{"type":"NextPrefab","_next":")" + PrefabPath(i + 1) +
                    R"("}]})";
         },
         {1, 1},
         true},
        {"19 prefabs, each naming the next twice",
         19,
         [](size_t i) { return Chain(1, Use(i + 1) + "," + Use(i + 1)); },
         {(size_t{1} << limit) - 1, limit},
         true},
        {"as many prefabs as allowed, each as deep as a file allows",
         limit,
         [&](size_t i) { return i + 1 < limit ? Chain(deepest, Use(i + 1)) : Chain(deepest, ""); },
         {limit * deepest, limit * deepest},
         false},
    };
    const std::string refusal =
        "prefab '" + PrefabPath(limit) + "' is nested more than " + std::to_string(limit) + " prefabs deep";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        WritePrefabs(c.files, c.prefab);
        LogCapture log;
        ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"objects":[)" + Use(0) + "]}"));
        const Shape shape = ShapeOfScene();
        EXPECT_EQ(shape.objects, c.scene.objects);
        EXPECT_EQ(shape.depth, c.scene.depth);
        if (c.refused) {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Content] ")) << log.All().substr(0, 500);
            EXPECT_TRUE(log.Contains(refusal)) << log.All().substr(0, 500);
        } else {
            EXPECT_EQ(log.All(), "");
        }
        // The deepest tree the limits allow runs its frames, is copied and goes away.
        Frames(2);
        Instantiate(*SceneManager::ActiveScene()->RootObjects()[0]);
        Frames(1);
    }
}

TEST_F(SceneExpansionTest, AReadExpandsToAtMostTheObjectCapAndTheLineSaysWhere) {
    const size_t cap = SceneReader::MAX_OBJECTS;
    const std::string past = " past " + std::to_string(cap) + " objects";
    struct Case {
        const char* name;
        size_t files;
        std::function<std::string(size_t)> prefab;
        std::string scene;
        size_t objects; // loaded, up to the cap
        std::string problem;
    };
    const Case cases[] = {
        {"five prefabs, each naming the next ten times", 5,
         [](size_t i) { return Chain(1, i < 4 ? Join(10, [i](size_t) { return Use(i + 1); }) : ""); }, Use(0),
         cap, "prefab '" + PrefabPath(1) + "' would expand this" + past},
        {"a prefab of a thousand objects used eleven times, then one object more", 1,
         [](size_t) { return Chain(1, Join(999, [](size_t) { return "{}"; })); },
         Join(11, [](size_t) { return Use(0); }) + R"(,{"name":"After"})", cap,
         "prefab '" + PrefabPath(0) + "' would expand this" + past},
        {"a scene of one object more than the cap", 0, nullptr, Join(cap + 1, [](size_t) { return "{}"; }),
         cap, "one more object would take this" + past},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.files) WritePrefabs(c.files, c.prefab);
        LogCapture log;
        ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"objects":[)" + c.scene + "]}"));
        EXPECT_EQ(ShapeOfScene().objects, c.objects);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.All().substr(0, 500);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Content] ")) << log.All().substr(0, 500);
        EXPECT_TRUE(log.Contains(c.problem)) << log.All().substr(0, 500);
        EXPECT_EQ(SceneManager::ActiveScene()->FindRoot("After"), nullptr) << "nothing after the cap is read";
    }
}

// References are found through maps built once per read; they must find what a walk of the tree
// would: by id the first object in file order, by path the first root and child of each name.
TEST_F(SceneExpansionTest, ReferencesFindWhatAWalkOfTheTreeWouldFind) {
    const size_t many = 5000;
    const auto child = [](size_t i) {
        const std::string n = std::to_string(i);
        return i % 2 ? R"({"name":"C)" + n + R"("})" : R"({"name":"C)" + n + R"(","id":"c)" + n + R"("})";
    };
    const auto reference = [](size_t i) {
        return std::string(i % 2 ? "\"Many/C" : "\"#c") + std::to_string(i) + "\"";
    };
    const std::string text = R"({"objects":[
        {"name":"Root","children":[
            {"name":"Twin","id":"twin","active":false,"children":[{"name":"Leaf","id":"leaf"}]},
            {"name":"Twin","id":"twin","children":[{"name":"Leaf"},{"name":"Other"}]}]},
        {"name":"Root","children":[{"name":"Only"}]},
        {"name":"Many","children":[)" +
                             Join(many, child) + R"(]},
        {"name":"User","components":[
            {"type":"Pointers","_one":"Root/Twin/Leaf","_many":[)" +
                             Join(many, reference) + R"(]},
            {"type":"Pointers","_one":"#twin","_many":["Root//Twin/","Root/Only","#leaf","Root"]}]}]})";
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(text));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.All();
    EXPECT_TRUE(log.Contains("unresolved reference 'Root/Only'"))
        << "only the first root of a name is searched";
    const auto roots = SceneManager::ActiveScene()->RootObjects();
    ASSERT_EQ(roots.size(), 4u);
    GameObject* firstTwin = roots[0]->Children()[0];
    const auto pointers = roots[3]->GetComponents<Pointers>();
    ASSERT_EQ(pointers.size(), 2u);
    EXPECT_EQ(pointers[0]->_one.Get(), firstTwin->Children()[0]) << "the first Twin, though inactive";
    ASSERT_EQ(pointers[0]->_many.size(), many);
    for (size_t i = 0; i < many; ++i)
        ASSERT_EQ(pointers[0]->_many[i].Get(), roots[2]->Children()[i]) << i;
    EXPECT_EQ(pointers[1]->_one.Get(), firstTwin);
    ASSERT_EQ(pointers[1]->_many.size(), 4u);
    EXPECT_EQ(pointers[1]->_many[0].Get(), firstTwin) << "empty parts are skipped";
    EXPECT_EQ(pointers[1]->_many[1].Get(), nullptr);
    EXPECT_EQ(pointers[1]->_many[2].Get(), firstTwin->Children()[0]);
    EXPECT_EQ(pointers[1]->_many[3].Get(), roots[0]);
}

// Every part's place is built from its parent's. A line about a part of an object named with
// a megabyte keeps the file and the nearest parts, not the megabyte.
TEST_F(SceneExpansionTest, AProblemNamesItsPlaceInAFewHundredCharacters) {
    const std::string huge(1 << 20, 'x');
    const std::string deep = Chain(100, R"({"name":"Last","colour":1})");
    struct Case {
        const char* name;
        std::string scene;
        std::string nearest; // the end of the place
    };
    const Case cases[] = {
        {"parts of an object with a long name",
         R"({"objects":[{"name":")" + huge + R"(","children":[)" +
             Join(50, [](size_t) { return R"({"name":"Kid","colour":1})"; }) + "]}]}",
         "/Kid"},
        {"a part nested a hundred deep", R"({"objects":[)" + deep + "]}", "/N/Last"},
        {"a long name in Chinese, cut between characters",
         R"({"objects":[{"name":")" +
             [] {
                 std::string s;
                 for (int i = 0; i < 400; ++i)
                     s += "林阿姨";
                 return s;
             }() +
             R"(","colour":1}]})",
         "林阿姨"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ASSERT_TRUE(SceneManager::LoadSceneFromJson(c.scene));
        ASSERT_GT(log.Count(LogLevel::Warning), 0);
        for (const auto& line : log.Lines()) {
            EXPECT_LT(line.text.size(), 400u) << line.text.substr(0, 200);
            EXPECT_EQ(line.text.rfind("[Content] scene", 0), 0u) << line.text.substr(0, 200);
            const std::string problem = ": unknown object key 'colour'";
            ASSERT_GT(line.text.size(), problem.size());
            const std::string place = line.text.substr(0, line.text.size() - problem.size());
            EXPECT_EQ(place.substr(place.size() - c.nearest.size()), c.nearest) << line.text.substr(0, 200);
            EXPECT_EQ(Text::ToUtf32(place).find(U'\uFFFD'), std::u32string::npos) << "whole characters only";
        }
    }
}

// A file of thousands of mistakes is told in a hundred lines and one that says more followed, at
// each read: a line per mistake held the frame for seconds.
TEST_F(SceneExpansionTest, AReadListsItsFirstProblemsAndSaysMoreFollowed) {
    const size_t listed = ReadContext::MAX_LISTED_PROBLEMS;
    const std::string scene =
        R"({"objects":[)" +
        Join(3000, [](size_t i) { return R"({"name":"A)" + std::to_string(i) + R"(","colour":1})"; }) + "]}";
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        LogCapture log;
        ASSERT_TRUE(SceneManager::LoadSceneFromJson(scene));
        EXPECT_EQ(ShapeOfScene().objects, 3000u) << "every object is read";
        ASSERT_EQ(log.Count(LogLevel::Warning), static_cast<int>(listed) + 1);
        EXPECT_NE(log.Lines()[listed - 1].text.find("/A99: unknown object key 'colour'"), std::string::npos);
        EXPECT_EQ(log.Lines()[listed].text, "[Content] scene 'Scene'/A100: more than " +
                                                std::to_string(listed) +
                                                " problems; the rest are not listed");
    }
    ReadContext cx("collected", ReadContext::Mode::Collect);
    ASSERT_TRUE(SceneReader::ReadScene(scene, "S", cx));
    EXPECT_EQ(cx.Problems().size(), listed + 1);
}

} // namespace
