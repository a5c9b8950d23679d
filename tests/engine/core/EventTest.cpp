// Raising an event whose raiser must go on whatever its handlers do.
#include "tests/support/EngineTest.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"

#include <stdexcept>

using namespace engine;

namespace {

// Registers four handlers on one event, two that throw, one tied to a destroyed component and one
// plain, then raises it in both ways. The logged raise must reach the last handler; the plain one
// must stop at the first throw.
class Owner : public Component {};

class EventTest : public testsupport::EngineTest {};

TEST_F(EventTest, InvokeLoggedRunsEveryLiveHandlerAndLogsEachThrow) {
    SceneManager::CreateEmptyScene("S");
    auto* gone = GameObject::Create("Gone")->AddComponent<Owner>();
    Event<int> ev;
    std::vector<std::string> calls;
    ev.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        throw std::runtime_error("first broke");
    });
    // No frame passes between the destroy and the raise, so the owner must already count as gone
    // within the same frame.
    ev.Add(gone, [&](int) { calls.push_back("destroyed owner"); });
    ev.Add([&](int) {
        calls.push_back("second");
        // An int has no what() to quote, which leads to the "unknown type" text in the log.
        throw 42;
    });
    ev.Add([&](int v) { calls.push_back("last " + std::to_string(v)); });
    GameObject::Destroy(&gone->gameObject());

    LogCapture log;
    EXPECT_NO_THROW(ev.InvokeLogged("[Service]", "OnDone", 7));
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "second", "last 7"}));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "[Service] OnDone handler threw: first broke");
    EXPECT_EQ(log.Lines()[1].text, "[Service] OnDone handler threw: an exception of unknown type");

    // A plain raise still hands the first throw back to the raiser and stops there.
    calls.clear();
    // A handler that threw earlier stays registered, so the first one runs again here.
    EXPECT_THROW(ev.Invoke(8), std::runtime_error);
    EXPECT_EQ(calls, std::vector<std::string>{"first 8"});
}

} // namespace
