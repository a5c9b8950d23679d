// Scene files, references, prefabs, Instantiate and scene loads.
#include "tests/engine/core/Recorder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/internal/SceneReader.h"

#include <fstream>

using namespace engine;
using coretest::Journal;
using coretest::Recorder;

namespace {

// Both defaults can be told apart from given values, so a list element that names only one of the
// fields shows whether the other was left alone.
struct Point {
    int x = 0;
    float weight = 1.5f;
    TESS_FIELDS(Point, x, weight)
};

// Has one field for each kind of value the scene tests need: a reference to an object, a reference
// to a component, a list of records, a text and a colour.
class Linker : public Component {
public:
    Ref<GameObject> _target;
    Ref<Linker> _peer;
    std::vector<Point> _points;
    std::string _secret;
    Color _tint;
    TESS_FIELDS(Linker, _target, _peer, _points, _secret, _tint)
};
TESS_COMPONENT(Linker);

// Moves its object into the persistent scene as soon as it wakes, so the object outlives the next
// scene load.
class Survivor : public Component {
public:
    void Awake() override { gameObject().DontDestroyOnLoad(); }
};
TESS_COMPONENT(Survivor);

class Loader : public Component {
public:
    std::vector<std::string> steps;
    // The name is taken by value so that the coroutine keeps its own copy. The caller passes a
    // temporary string, which is gone once the routine has reached its first wait.
    Routine Load(std::string name) {
        auto op = SceneManager::LoadSceneAsync(name);
        steps.push_back("requested");
        // The request alone loads nothing, so the first check finds the operation unfinished and
        // the routine logs "waiting" before it gives up its turn.
        while (!op->isDone()) {
            steps.push_back("waiting");
            co_await NextFrame();
        }
        steps.push_back("done in " + SceneManager::ActiveScene()->name());
    }
};
TESS_COMPONENT(Loader);

class SceneContentTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
    }
    // Each test has its own content root. The two folders must exist before Write is used, because
    // opening an output stream creates a file but no missing directory.
    void StartRun() override {
        Content::SetRoot(dir.Path());
        std::filesystem::create_directories(dir.Path() / "scenes");
        std::filesystem::create_directories(dir.Path() / "prefabs");
    }
    // The path is relative to the content root. The temporary stream is closed at the end of the
    // statement, so the file is complete before the next line of a test loads it.
    void Write(const std::string& path, const std::string& text) { std::ofstream(dir.Path() / path) << text; }
    testsupport::TempDir dir;
};

TEST_F(SceneContentTest, ReadsFieldsAndResolvesReferencesByPathAndId) {
    // Scene files, unlike JSON records, may take a text from the environment. The value is read
    // during the load, so the variable has to be set first.
    setenv("TESS_TEST_SECRET", "s3cret", 1);
    // L1 names "#two" before L2 appears in the file, so references can be resolved only after all
    // the objects have been read. A plain path starts at a root's name, while # looks up an id.
    // For a component reference such as _peer, the id names the object and the component is then
    // found on it.
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"objects": [
        {"name": "Root", "children": [{"name": "Leaf", "id": "leaf"}]},
        {"name": "L1", "components": [{"type": "Linker", "_target": "Root/Leaf", "_peer": "#two",
                                        "_points": [{"x": 3}, {"weight": 2}], "_secret": {"env": "TESS_TEST_SECRET"},
                                        "_tint": [1, 0, 0, 0.5]}]},
        {"name": "L2", "id": "two", "components": [{"type": "Linker", "_target": "#leaf"}]}]})"));
    auto* scene = SceneManager::ActiveScene();
    auto* l1 = scene->FindRoot("L1")->GetComponent<Linker>();
    auto* l2 = scene->FindRoot("L2")->GetComponent<Linker>();
    GameObject* leaf = scene->FindRoot("Root")->Find("Leaf");
    EXPECT_EQ(l1->_target.Get(), leaf);
    EXPECT_EQ(l2->_target.Get(), leaf);
    EXPECT_EQ(l1->_peer.Get(), l2);
    ASSERT_EQ(l1->_points.size(), 2u);
    EXPECT_EQ(l1->_points[0].x, 3);
    EXPECT_EQ(l1->_points[0].weight, 1.5f); // default kept
    EXPECT_EQ(l1->_points[1].weight, 2.0f);
    EXPECT_EQ(l1->_secret, "s3cret");
    EXPECT_EQ(l1->_tint, Color(1, 0, 0, 0.5f));
    unsetenv("TESS_TEST_SECRET");
}

TEST_F(SceneContentTest, ReportsEveryProblemOfAScene) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // The row with an empty problem is the valid one: A refers to itself and does carry a Linker.
    // The row after it points at B, which exists but has no Linker, so the object is found and the
    // component is not.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "unknown component type 'Nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "_typo": 1}]}]})",
         "unknown field '_typo'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "_target": "Missing/Path"}]}]})",
         "unresolved reference 'Missing/Path'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "_peer": "A"}]}, {"name": "B"}]})",
         ""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "_peer": "B"}]}, {"name": "B"}]})",
         "lacks the component"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "unknown object key 'colour'"},
        {R"({"objects": [{"name": "A", "prefab": "prefabs/none.json"}]})", "missing prefab file"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "_points": [{"x": "three"}]}]}]})",
         "expected a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "_points": [{"x": 1.5}]}]}]})",
         "expected a whole number"},
    };
    for (auto& c : cases) {
        // The context holds the problems of a read, so each row gets a new one. In this mode a bad
        // field or reference still leaves a scene to return, and what went wrong is found in the
        // context.
        ReadContext cx("test", ReadContext::Mode::Collect);
        auto data = SceneReader::ReadScene(c.json, "T", cx);
        ASSERT_TRUE(data) << c.json;
        if (std::string(c.problem).empty()) {
            EXPECT_FALSE(cx.HasProblems()) << c.json;
            continue;
        }
        // Exactly one problem is expected, so a single mistake must not cause follow-up reports.
        // The assert also guards the index on the next line.
        ASSERT_EQ(cx.Problems().size(), 1u) << c.json;
        EXPECT_NE(cx.Problems()[0].find(c.problem), std::string::npos) << cx.Problems()[0];
    }
    // Text that is not JSON at all leaves nothing to build from, so here no scene comes back.
    ReadContext cx("test", ReadContext::Mode::Collect);
    EXPECT_FALSE(SceneReader::ReadScene("{not json", "T", cx));
}

TEST_F(SceneContentTest, InstantiateRemapsReferencesInsideTheTemplate) {
    SceneManager::CreateEmptyScene("S");
    auto* outside = GameObject::Create("Outside");
    auto* tmpl = GameObject::Create("Card");
    auto* icon = GameObject::Create("Icon", tmpl);
    auto* a = tmpl->AddComponent<Linker>();
    auto* b = icon->AddComponent<Linker>();
    a->_target = icon;
    a->_peer = b;
    b->_target = outside; // points out of the template: kept as it is
    b->_peer = a;
    a->_points = {{7, 2}};
    icon->SetActive(false);

    // References to objects inside the template are turned to their copies, in both directions
    // between parent and child. Outside is not part of the template, so the copied child still
    // points at the same object, although the copy is also placed under it.
    GameObject* copy = Instantiate(*tmpl, outside);
    ASSERT_NE(copy, tmpl);
    EXPECT_EQ(copy->parent(), outside);
    auto* ca = copy->GetComponent<Linker>();
    // The lookup also finds inactive children, which this one has to be, since the copy takes over
    // the active flag of the original.
    GameObject* cicon = copy->Find("Icon");
    ASSERT_NE(cicon, nullptr);
    EXPECT_FALSE(cicon->activeSelf());
    auto* cb = cicon->GetComponent<Linker>();
    EXPECT_EQ(ca->_target.Get(), cicon);
    EXPECT_EQ(ca->_peer.Get(), cb);
    EXPECT_EQ(cb->_target.Get(), outside);
    EXPECT_EQ(cb->_peer.Get(), ca);
    EXPECT_EQ(ca->_points[0].x, 7);
}

TEST_F(SceneContentTest, PrefabInstancesInSceneFilesAreIndependentCopies) {
    // The path in _target starts at the prefab's own root name. It still resolves in the instance
    // that the scene renames to One, so the scene's name must not get in the way of the prefab's
    // inner references.
    Write("prefabs/Pair.json",
          R"({"name": "Pair", "components": [{"type": "Linker", "_target": "Pair/Inner"}],
                                   "children": [{"name": "Inner", "components": [{"type": "Recorder"}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(
        R"({"objects": [{"prefab": "prefabs/Pair.json", "name": "One"}, {"prefab": "prefabs/Pair.json"}]})"));
    auto roots = SceneManager::ActiveScene()->RootObjects();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "One");
    EXPECT_EQ(roots[1]->name(), "Pair");
    // Each instance must point at its own Inner. If both shared one target, at least one of these
    // two checks would fail.
    EXPECT_EQ(roots[0]->GetComponent<Linker>()->_target.Get(), roots[0]->Find("Inner"));
    EXPECT_EQ(roots[1]->GetComponent<Linker>()->_target.Get(), roots[1]->Find("Inner"));
    EXPECT_EQ(Journal().size(), 4u); // two Recorders woke and were enabled; the prefab itself did not
}

TEST_F(SceneContentTest, AsyncLoadIsDoneAfterAFrameAndKeepsSurvivors) {
    Write("scenes/First.json", R"({"name": "First", "objects": [
        {"name": "Keeper", "components": [{"type": "Survivor"}, {"type": "Loader"}]},
        {"name": "Local", "components": [{"type": "Recorder"}]}]})");
    Write("scenes/Second.json",
          R"({"name": "Second", "objects": [{"name": "Fresh", "components": [{"type": "Recorder"}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
    // Lets the Start callbacks happen now, so that the journal, cleared below, later shows only
    // what the load itself brings about.
    Frames(1);
    // Keeper left the scene First in its Awake, and its Loader went with it, so it has to be
    // looked up in the persistent scene.
    auto* loader = SceneManager::PersistentScene()->FindRoot("Keeper")->GetComponent<Loader>();
    // Held as a Ref because it must turn empty when the load destroys the object; a raw pointer
    // could not show that.
    Ref<GameObject> local = SceneManager::ActiveScene()->FindRoot("Local");
    Journal().clear();
    loader->StartCoroutine(loader->Load("Second"));
    EXPECT_EQ(loader->steps, (std::vector<std::string>{"requested", "waiting"}));
    EXPECT_EQ(SceneManager::ActiveScene()->name(), "First");
    Frames(1); // the load happens at the end of this frame
    EXPECT_FALSE(local);
    EXPECT_EQ(SceneManager::ActiveScene()->name(), "Second");
    // Local still gets its Update in the frame of the load. The old scene is then torn down
    // completely, OnDestroy included, before the new one wakes. Fresh.Start is absent because it
    // waits for the next frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Local.Update", "Local.OnDisable", "Local.OnDestroy",
                                                   "Fresh.Awake", "Fresh.OnEnable"}));
    // Gives the routine its first turn after the load, in which it finds the operation done and
    // leaves its loop.
    Frames(1);
    EXPECT_EQ(loader->steps.back(), "done in Second");
    EXPECT_TRUE(SceneManager::PersistentScene()->FindRoot("Keeper"));

    // A scene that does not exist fails the operation and keeps the current scene.
    auto op = SceneManager::LoadSceneAsync("NoSuchScene");
    Frames(1);
    // A failed operation counts as done too, so a routine that loops on isDone, as Load does,
    // comes to an end.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(SceneManager::ActiveScene()->name(), "Second");
    // The file scenes/Second.json does exist, so it is the form of the name that is refused here,
    // not a missing file.
    EXPECT_FALSE(SceneManager::LoadSceneNow("../scenes/Second")); // names are plain names, never paths
}

TEST_F(SceneContentTest, FirstSceneHookRunsOnceAfterCreationBeforeFirstFrame) {
    // The hook stays registered for the process: it may only touch statics.
    static int runs = 0;
    static bool sawAwake = false;
    // A static keeps its value if the test is run again in the same process, so the count has to
    // start over.
    runs = 0;
    Application::RunAfterFirstSceneLoad([] {
        ++runs;
        // SetUp has cleared the journal, so an entry at this point comes from the Recorder of the
        // scene being loaded and proves that its Awake came first.
        sawAwake = !Journal().empty();
    });
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(
        R"({"objects": [{"name": "R", "components": [{"type": "Recorder"}]}]})"));
    // The second load must not run the hook again. It also removes R, which adds the OnDisable and
    // OnDestroy expected below.
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"objects": []})"));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(sawAwake);
    // No frame runs between the two loads, so R gets neither Start nor Update, and its OnDestroy
    // comes within the second load itself.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"R.Awake", "R.OnEnable", "R.OnDisable", "R.OnDestroy"}));
}

} // namespace
