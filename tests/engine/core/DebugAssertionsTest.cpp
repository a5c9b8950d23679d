// Misuse of the engine by our own code (a type or a field declared twice, a reader or hook
// registered twice or too late, an object parented into itself) stops a debug build where it
// happens; a release build keeps going as it always has, refusing the misuse with a tagged line
// where one was written.
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/internal/SceneReader.h"
#include "tests/support/EngineTest.h"

#include <functional>
#include <string>

using namespace engine;

namespace {

class Probe : public Component {};
TESS_COMPONENT(Probe);

struct Twice {
    int a = 0;
    TESS_FIELDS(Twice, a, a)
};
struct Base {
    int a = 0;
    TESS_FIELDS(Base, a)
};
struct Shadowing : Base {
    int a = 0; // hides Base::a, and would take its place in scene files
    TESS_FIELDS_INHERIT(Shadowing, Base, a)
};

class DebugAssertionsTest : public testsupport::EngineTest {};

TEST_F(DebugAssertionsTest, EachMisuseStopsADebugBuildWhereItHappens) {
#ifdef NDEBUG
    GTEST_SKIP() << "debug builds only (the asan preset is one)";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void()> misuse;
        const char* why;
    };
    const Case cases[] = {
        {"a component type registered a second time", [] { RegisterComponent<Probe>("Probe"); },
         "registered once"},
        {"a field listed twice", [] { FieldsOf<Twice>(); }, "listed once"},
        {"a field of the base listed again by a derived type", [] { FieldsOf<Shadowing>(); }, "listed once"},
        {"a second reader of a scene object key",
         [] {
             SceneReader::RegisterObjectKey("probeKey", [](const Json&, GameObject&, ReadContext&) {});
             SceneReader::RegisterObjectKey("probeKey", [](const Json&, GameObject&, ReadContext&) {});
         },
         "one reader"},
        {"a first-scene hook registered once the first scene has loaded",
         [] {
             SceneManager::LoadSceneFromJson(R"({"objects": []})");
             Application::RunAfterFirstSceneLoad([] {});
         },
         "before the first scene loads"},
        {"an object parented under its own child",
         [] {
             GameObject* parent = GameObject::Create("Parent");
             GameObject* child = GameObject::Create("Child", parent);
             parent->SetParent(child);
         },
         "own descendant"},
        {"an object that nothing owns reparented",
         [] {
             GameObject loose("Loose");
             loose.SetParent(GameObject::Create("Parent"));
         },
         "scene or under a parent"},
    };
    for (const Case& c : cases)
        EXPECT_DEATH(c.misuse(), c.why) << c.what;
#endif
}

TEST_F(DebugAssertionsTest, AReleaseBuildRefusesAReparentingIntoItselfAndSaysWhy) {
#ifndef NDEBUG
    GTEST_SKIP() << "release builds only: a debug build stops at the misuse";
#else
    Log::SetConsoleEnabled(false);
    LogCapture log;
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent);
    parent->SetParent(child);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(parent->Path(), "Parent");
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "[GameObject] cannot parent 'Parent' under its own descendant"));
#endif
}

} // namespace
