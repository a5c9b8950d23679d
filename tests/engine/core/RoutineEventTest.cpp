// Routines, delayed calls and multicast events.
#include "tests/support/EngineTest.h"

#include "engine/core/Event.h"

using namespace engine;

namespace {

// Steps routines, delayed calls and events by hand and compares logs or counters with the exact
// frame on which each thing should happen. The fixture opens an empty scene with one host
// component for each test, because routines and delayed calls are started through a component and
// end with it. Time moves only through Frames, whose second argument, where given, is the length
// of a frame in seconds. The event and slot tests need no frames, since Invoke runs the handlers
// before it returns.
class Host : public Component {};

class RoutineEventTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::CreateEmptyScene("S");
        host = GameObject::Create("Host")->AddComponent<Host>();
    }
    Host* host = nullptr;
    std::vector<std::string> log;
};

Routine Child(std::vector<std::string>& log) {
    log.push_back("child start");
    co_await NextFrame();
    log.push_back("child end");
}

Routine Parent(std::vector<std::string>& log) {
    log.push_back("parent start");
    co_await Child(log);
    log.push_back("parent after child");
    co_await WaitForSeconds(0.5f);
    log.push_back("parent after wait");
}

TEST_F(RoutineEventTest, RunsEagerlyThenResumesFrameByFrameAndNests) {
    host->StartCoroutine(Parent(log));
    // Both lines are there before any frame has passed: starting the parent runs it at once, and
    // awaiting the child runs the child at once up to its first wait.
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    // This frame ends the child's wait, and the parent goes on within the same frame. The parent's
    // 0.5 s wait begins here, so this frame's 0.1 s does not count towards it.
    Frames(1, 0.1f);
    EXPECT_EQ(log.back(), "parent after child");
    Frames(4, 0.1f); // 0.4 s of the 0.5 s wait
    EXPECT_EQ(log.back(), "parent after child");
    Frames(1, 0.1f);
    EXPECT_EQ(log.back(), "parent after wait");
}

// Has no end of its own, so the count tells how often it ran: once at the start, then once for
// each frame it is resumed. After three frames that is 1 + 3 = 4.
Routine Forever(int& ticks) {
    while (true) {
        ++ticks;
        co_await NextFrame();
    }
}

TEST_F(RoutineEventTest, StopsWhenItsComponentIsDestroyedOrItsObjectDeactivated) {
    int ticks = 0;
    host->StartCoroutine(Forever(ticks));
    Frames(3);
    EXPECT_EQ(ticks, 4);
    GameObject::Destroy(host);
    Frames(3);
    EXPECT_EQ(ticks, 4);

    auto* other = GameObject::Create("Other")->AddComponent<Host>();
    int more = 0;
    other->StartCoroutine(Forever(more));
    // Only the eager first step has run by now, so the count stays at 1 from here on.
    other->gameObject().SetActive(false);
    Frames(2);
    EXPECT_EQ(more, 1);
    other->gameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(more, 1); // a stopped routine does not come back with its object
}

Routine DestroysOwnObject(Component* self, int& after) {
    co_await NextFrame();
    GameObject::Destroy(&self->gameObject());
    ++after; // the rest of this step still runs; nothing after the next wait does
    co_await NextFrame();
    ++after;
}

TEST_F(RoutineEventTest, RoutineMayDestroyItsOwnObject) {
    int after = 0;
    host->StartCoroutine(DestroysOwnObject(host, after));
    Frames(3);
    // The first frame resumes the routine, which destroys its object and still counts to 1 before
    // waiting again. The next two frames find nothing to resume.
    EXPECT_EQ(after, 1);
}

TEST_F(RoutineEventTest, WaitUntilAndStop) {
    bool go = false;
    int ticks = 0;
    // The flag and counter are parameters rather than captures because a coroutine keeps its
    // parameters in its own frame, while captures live in the lambda object and would dangle if
    // that went first.
    auto waiting = [](bool& flag, int& n) -> Routine {
        co_await WaitUntil([&flag] { return flag; });
        ++n;
    };
    auto c = host->StartCoroutine(waiting(go, ticks));
    Frames(2);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(c.IsRunning());
    // Setting the flag resumes nothing by itself; the condition is looked at again during the next
    // frame.
    go = true;
    Frames(1);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(c.IsRunning());

    int forever = 0;
    auto f = host->StartCoroutine(Forever(forever));
    f.Stop();
    Frames(2);
    // Stopping keeps what the eager first step did, hence 1 and not 0.
    EXPECT_EQ(forever, 1);
}

TEST_F(RoutineEventTest, DelayedCallsFireOnTheGameClockAndCancel) {
    int fired = 0, cancelled = 0, orphan = 0;
    host->CallLater(0.3f, [&] { ++fired; });
    auto c = host->CallLater(0.1f, [&] { ++cancelled; });
    c.Cancel();
    auto* temp = GameObject::Create("Temp")->AddComponent<Host>();
    temp->CallLater(0.1f, [&] { ++orphan; });
    // The pending call goes with its component: 0.3 s pass below, well beyond its 0.1 s, and it
    // still does not fire.
    GameObject::Destroy(temp);
    Frames(2, 0.1f);
    EXPECT_EQ(fired, 0);
    Frames(1, 0.1f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(orphan, 0);
}

// ---- events ----

struct Listener : Component {
    std::vector<int> got;
    void OnValue(int v) { got.push_back(v); }
};

TEST_F(RoutineEventTest, EventsSkipDestroyedTargetsAndSurviveSelfRemoval) {
    Event<int> ev;
    auto* a = GameObject::Create("A")->AddComponent<Listener>();
    auto* b = GameObject::Create("B")->AddComponent<Listener>();
    ev.Add(a, &Listener::OnValue);
    ev.Add(b, &Listener::OnValue);
    ev.Invoke(1);
    GameObject::Destroy(&a->gameObject());
    // No frame runs between the destruction and this raise, so the event must skip the target at
    // once rather than at the end of a frame.
    ev.Invoke(2);
    EXPECT_EQ(a->got, std::vector<int>{1});
    EXPECT_EQ(b->got, (std::vector<int>{1, 2}));

    // A handler that removes itself, and one that removes a later handler, during a raise.
    std::vector<std::string> order;
    Event<> e;
    // Declared ahead and captured by reference because Add returns an id only after the handler
    // has been made; the handlers read the ids when they run.
    HandlerId self = 0, later = 0;
    self = e.Add([&] {
        order.push_back("self");
        e.Remove(self);
    });
    e.Add([&] {
        order.push_back("remover");
        e.Remove(later);
    });
    later = e.Add([&] { order.push_back("later"); });
    e.Invoke();
    e.Invoke();
    // The first raise runs over its snapshot, "later" included; the second sees both removals.
    EXPECT_EQ(order, (std::vector<std::string>{"self", "remover", "later", "remover"}));

    // Member handlers are removed by (object, method), the last registration first.
    ev.Add(b, &Listener::OnValue);
    // The listener is registered twice at this point and one Remove takes away one registration,
    // so 3 arrives once. The second Remove below leaves none, and 4 does not arrive.
    ev.Remove(b, &Listener::OnValue);
    ev.Invoke(3);
    EXPECT_EQ(b->got, (std::vector<int>{1, 2, 3}));
    ev.Remove(b, &Listener::OnValue);
    ev.Invoke(4);
    EXPECT_EQ(b->got, (std::vector<int>{1, 2, 3}));
}

TEST_F(RoutineEventTest, SlotSetReplacesAndAddGoesBeside) {
    Slot<> slot;
    std::string got;
    slot.Set([&] { got += "a"; });
    slot.Set([&] { got += "b"; });
    slot.Add([&] { got += "c"; });
    slot.Invoke();
    EXPECT_EQ(got, "bc");
    // Setting null drops the added handler as well as the set one, which leaves the slot empty and
    // false.
    slot.Set(nullptr);
    EXPECT_FALSE(slot);
}

} // namespace
