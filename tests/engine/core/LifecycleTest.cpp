// The order of lifecycle callbacks, destruction from inside callbacks, Ref liveness.
#include "tests/engine/core/Recorder.h"
#include "tests/support/EngineTest.h"

#include "engine/core/TypeRegistry.h"

using namespace engine;
using coretest::Journal;
using coretest::Recorder;

TESS_COMPONENT(Recorder);

namespace {

// A singleton in the style of the game manager: a second one removes its own object in Awake.
class Singleton : public Component {
public:
    static inline Ref<Singleton> instance;
    void Awake() override {
        if (instance) {
            GameObject::Destroy(&gameObject());
            return;
        }
        instance = this;
        gameObject().DontDestroyOnLoad();
        Journal().push_back(name() + ".Awake");
    }
    void OnEnable() override { Journal().push_back(name() + ".OnEnable"); }
    void Start() override { Journal().push_back(name() + ".Start"); }
    void Update() override { Journal().push_back(name() + ".Update"); }
};
TESS_COMPONENT(Singleton);

// Adds a Recorder to its own object from Update of the first frame.
class Adder : public Component {
public:
    bool added = false;
    void Update() override {
        if (added) return;
        added = true;
        auto* r = gameObject().AddComponent<Recorder>();
        r->label = "added";
        Journal().push_back("after AddComponent");
    }
};
TESS_COMPONENT(Adder);

class LifecycleTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
        Singleton::instance.Reset();
    }
    static std::vector<std::string> Take() {
        auto j = Journal();
        Journal().clear();
        return j;
    }
};

const char* TWO_OBJECT_SCENE = R"({"name": "Two", "objects": [
    {"name": "A", "components": [{"type": "Recorder"}],
     "children": [{"name": "A1", "components": [{"type": "Recorder"}]},
                  {"name": "Hidden", "active": false, "components": [{"type": "Recorder"}]}]},
    {"name": "B", "components": [{"type": "Recorder", "enabled": false}, {"type": "Recorder", "label": "B2"}]}]})";

TEST_F(LifecycleTest, LoadedSceneRunsEveryCreationCallbackBeforeAnyStart) {
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(TWO_OBJECT_SCENE));
    auto created = Take();
    // B's disabled component wakes but is not enabled; the inactive child gets nothing yet.
    EXPECT_EQ(created, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable",
                                                 "B.Awake", "B2.Awake", "B2.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Start", "A1.Start", "B2.Start", "A.Update", "A1.Update",
                                                "B2.Update"}));
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Update", "A1.Update", "B2.Update"}));

    // An inactive object's component is created when the object is first activated.
    SceneManager::ActiveScene()->FindRoot("A")->Find("Hidden")->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Hidden.Awake", "Hidden.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Hidden.Start", "A.Update", "A1.Update", "Hidden.Update",
                                                "B2.Update"}));
}

TEST_F(LifecycleTest, RuntimeComponentIsCreatedAtOnceAndStartsBeforeItsFirstUpdate) {
    SceneManager::CreateEmptyScene("S");
    GameObject::Create("Host")->AddComponent<Adder>();
    Frames(1);
    // Awake and OnEnable run inside AddComponent, before the caller could even set the label.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Host.Awake", "Host.OnEnable", "after AddComponent"}));
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"added.Start", "added.Update"}));
}

TEST_F(LifecycleTest, DeactivationAndDestructionCallbacks) {
    SceneManager::CreateEmptyScene("S");
    auto* parent = GameObject::Create("P");
    parent->AddComponent<Recorder>();
    GameObject::Create("C", parent)->AddComponent<Recorder>();
    Frames(1);
    Take();
    parent->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"P.OnDisable", "C.OnDisable"}));
    Frames(1);
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"P.OnEnable", "C.OnEnable"}));

    Ref<GameObject> parentRef = parent;
    Ref<Recorder> childRecorder = parent->Find("C")->GetComponent<Recorder>();
    GameObject::Destroy(parent);
    // Deactivated and empty at once, freed (OnDestroy) at the end of the frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"P.OnDisable", "C.OnDisable"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRecorder);
    EXPECT_EQ(childRecorder.Get(), nullptr);
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"P.OnDestroy", "C.OnDestroy"}));
    EXPECT_TRUE(SceneManager::ActiveScene()->RootObjects().empty());
}

TEST_F(LifecycleTest, DuplicateSingletonDestroysItsOwnObjectAndGetsNoFurtherCallbacks) {
    const char* scene =
        R"({"name": "Map", "objects": [{"name": "Manager", "components": [{"type": "Singleton"}]}]})";
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(scene));
    Singleton* first = Singleton::instance.Get();
    ASSERT_NE(first, nullptr);
    Frames(1);
    Take();

    // Returning to the scene loads its copy of the manager, which removes itself.
    ASSERT_TRUE(SceneManager::LoadSceneFromJson(scene));
    EXPECT_TRUE(Take().empty());
    Frames(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Manager.Update", "Manager.Update"}));
    EXPECT_EQ(Singleton::instance.Get(), first);
    EXPECT_TRUE(SceneManager::ActiveScene()->RootObjects().empty());
    EXPECT_EQ(SceneManager::PersistentScene()->RootObjects().size(), 1u);
}

TEST_F(LifecycleTest, ComponentDestroyedInUpdateIsSkippedAndFreedAtFrameEnd) {
    SceneManager::CreateEmptyScene("S");
    auto* go = GameObject::Create("G");
    auto* a = go->AddComponent<Recorder>();
    auto* b = go->AddComponent<Recorder>();
    a->label = "a";
    b->label = "b";
    Frames(1);
    Take();
    GameObject::Destroy(b);
    EXPECT_EQ(go->GetComponent<Recorder>(), a);
    EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.OnDisable", "a.Update", "b.OnDestroy"}));
    EXPECT_EQ(go->Components().size(), 1u);
}

TEST_F(LifecycleTest, ComponentAddedAndDestroyedBeforeItsStartIsFreedSafely) {
    SceneManager::CreateEmptyScene("S");
    auto* go = GameObject::Create("G");
    auto* r = go->AddComponent<Recorder>();
    GameObject::Destroy(r);
    Frames(2); // its pending Start must not touch freed memory (the sanitizer build checks)
    EXPECT_EQ(Take(), (std::vector<std::string>{"G.Awake", "G.OnEnable", "G.OnDisable", "G.OnDestroy"}));
}

} // namespace
