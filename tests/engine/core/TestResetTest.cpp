// The one list of test resets, and core's own globals coming back through the fixture base.
#include "engine/core/TestReset.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/GlobalResetCheck.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Exercises the registry of named resets and in-flight counters, then checks that the engine reset
// puts core's globals back. The first two tests register probes under names beginning with "zz.";
// these write to the static list here or read a static counter, so they stay valid when called
// after the registering test has returned. The last test pairs each global with one step that
// disturbs it and one that tells whether it is back, and leaves the resetting in between to the
// shared helper.
std::vector<std::string>& Ran() {
    static std::vector<std::string> r;
    return r;
}

class ResetProbeNote : public Asset {
public:
    std::string text;
    TESS_FIELDS(ResetProbeNote, text)
};
TESS_ASSET(ResetProbeNote);

class TestResetTest : public testsupport::EngineTest {};

// Registration sits in a static initialiser, so running this test again in the same process does
// not register the names twice.
TEST_F(TestResetTest, RunsEveryResetOnceInNameOrderAndRefusesASecondName) {
    // Registered late and in reverse on purpose: the order is the names', not the registrations'.
    static const bool registered = TestReset::Register("zz.second", [] { Ran().push_back("second"); }) &&
                                   TestReset::Register("zz.first", [] { Ran().push_back("first"); });
    ASSERT_TRUE(registered);
    {
        // A second reset of a name is our own code's mistake: an assertion in debug builds,
        // refused with a tagged line in release ones.
        Log::SetConsoleEnabled(false);
        LogCapture log;
#ifdef NDEBUG
        EXPECT_FALSE(TestReset::Register("zz.first", [] { Ran().push_back("impostor"); }));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "zz.first"));
#else
        // A death test runs its statement in a child process, so the failed registration leaves
        // this process and its registry untouched.
        EXPECT_DEATH(TestReset::Register("zz.first", [] { Ran().push_back("impostor"); }), "registered once");
#endif
    }
    std::vector<std::string> names = TestReset::Names();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Resets run earlier may have written to the list already; without clearing it, the exact
    // comparison would count those entries too.
    Ran().clear();
    TestReset::RunAll();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"first", "second"}));
    Ran().clear();
    // The argument is a name prefix: "zz.s" matches "zz.second" but not "zz.first".
    TestReset::RunAll("zz.s"); // one module's resets only
    EXPECT_EQ(Ran(), std::vector<std::string>{"second"});
}

TEST_F(TestResetTest, InFlightSumsWhatTheModulesReport) {
    static int pending = 0;
    static const bool registered = TestReset::RegisterInFlight("zz.work", [] { return pending; });
    ASSERT_TRUE(registered);
    Log::SetConsoleEnabled(false);
#ifdef NDEBUG
    EXPECT_FALSE(TestReset::RegisterInFlight("zz.work", [] { return 1; }));
#else
    EXPECT_DEATH(TestReset::RegisterInFlight("zz.work", [] { return 1; }), "registered once");
#endif
    // Other modules may report work of their own, so the test compares a difference and not a
    // total.
    const int before = TestReset::InFlight();
    pending = 2;
    EXPECT_EQ(TestReset::InFlight(), before + 2);
    // The counter stays registered after this test, so a value left at 2 would be added to later
    // sums.
    pending = 0;
}

TEST_F(TestResetTest, BaseResetsEveryGlobalOfCore) {
    testsupport::TempDir dir;
    std::ofstream(dir / "Cached.json") << R"({"name": "Cached"})";
    std::ofstream(dir / "Note.json") << R"({"type": "ResetProbeNote", "text": "hi"})";
    const std::filesystem::path shippedRoot = Content::Root();
    // These two hold the first loaded objects for the whole test. While they live, no new object
    // can have the same address, so a different pointer from a later load proves that the cache
    // was emptied.
    std::shared_ptr<Prefab> cached;
    std::shared_ptr<const ResetProbeNote> cachedNote;
    // Points the content root at the temporary folder just for the load and then puts it back, so
    // that looking at the cache does not disturb the root, which is checked separately.
    auto loadNote = [&] {
        Content::SetRoot(dir.Path());
        auto n = AssetDatabase::Load<ResetProbeNote>("Note.json");
        Content::SetRoot(shippedRoot);
        return n;
    };
    auto loadPrefab = [&] {
        Content::SetRoot(dir.Path());
        ReadContext cx("Cached.json");
        auto p = Prefab::LoadContent("Cached.json", cx);
        Content::SetRoot(shippedRoot);
        return p;
    };
    // Reads the console switch by its effect: one line is logged while stderr is captured, and the
    // result tells whether it came out.
    auto consoleWrites = [] {
        testing::internal::CaptureStderr();
        Log::Info("[Test] probe");
        return testing::internal::GetCapturedStderr().find("probe") != std::string::npos;
    };
    // The first number a fresh run draws; each look at the sequence draws one more.
    const int firstDraw = Random::Range(0, 1 << 30);
    // The draw above moved the sequence on by one, so it is started afresh before the globals are
    // disturbed.
    EngineTest::ResetEngine();
    testsupport::ExpectBaseResetsEveryGlobal(
        "core.",
        {
            {"core.content-root", [&] { Content::SetRoot(dir.Path()); },
             [&] { return Content::Root() == shippedRoot; }},
            {"core.assets", [&] { cachedNote = loadNote(); }, [&] { return loadNote() != cachedNote; }},
            {"core.prefabs", [&] { cached = loadPrefab(); }, [&] { return loadPrefab() != cached; }},
            {"core.log-console", [] { Log::SetConsoleEnabled(false); }, consoleWrites},
            {"core.random", [] { Random::SetSeed(9); },
             [&] { return Random::Range(0, 1 << 30) == firstDraw; }},
        });
}

} // namespace
