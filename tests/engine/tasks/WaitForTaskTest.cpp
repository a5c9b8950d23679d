// A routine waiting on a task: only through WaitForTask, which ends with the task (or at its time
// limit on the game clock) and is dropped when the routine stops first.
#include "engine/tasks/WaitForTask.h"

#include "engine/tasks/MainThread.h"
#include "engine/tasks/TaskCompletionSource.h"
#include "tests/support/EngineTest.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

using namespace engine;

namespace {

// What the compiler does with `co_await x` inside a routine: it asks the promise to transform x.
template <class A>
concept AwaitableInRoutine = requires(Routine::promise_type& p, A&& a) {
    p.await_transform(std::forward<A>(a));
};

static_assert(!AwaitableInRoutine<Task<int>>, "a task is not a routine's wait");
static_assert(!AwaitableInRoutine<Task<int>&>);
static_assert(!AwaitableInRoutine<const Task<int>&>);
static_assert(!AwaitableInRoutine<Task<void>&>);
static_assert(!AwaitableInRoutine<Task<int>::Awaiter>, "nor is the task's own awaiter");
static_assert(!AwaitableInRoutine<std::suspend_always>, "nor any other awaitable");
static_assert(AwaitableInRoutine<WaitForTask<int>>);
static_assert(AwaitableInRoutine<WaitForTask<void>&>);
static_assert(AwaitableInRoutine<NextFrame>);
static_assert(AwaitableInRoutine<WaitForSeconds>);
static_assert(AwaitableInRoutine<WaitUntil&>);
static_assert(AwaitableInRoutine<WaitFor>);
static_assert(AwaitableInRoutine<Routine>);
static_assert(AwaitableInRoutine<Routine&>);

// A result like the chat client's reply: a record with no default value.
struct Verdict {
    explicit Verdict(std::string t) : text(std::move(t)) {}
    std::string text;
};

class Host : public Component {
public:
    // Runs `onUpdate` in this component's next per-frame callback.
    std::function<void()> onUpdate;
    void Update() override {
        if (auto fn = std::exchange(onUpdate, nullptr)) fn();
    }
};

// What the routine saw when it went on.
struct Seen {
    long frame = -1;
    double at = -1; // game time
    TaskStatus status = TaskStatus::Running;
    std::optional<std::string> text;
    std::string message;
    bool afterWait = false;
};

Routine AwaitVerdict(Task<Verdict> verdict, Seen& seen) {
    Task<Verdict> ended = co_await WaitForTask(verdict);
    seen.frame = Time::frameCount();
    seen.status = ended.Status();
    if (ended.IsSucceeded()) seen.text = ended.Result().text;
    seen.message = ended.Message();
    co_await NextFrame();
    seen.afterWait = true;
}

Routine AwaitVerdictWithin(Task<Verdict> verdict, float limitSeconds, Seen& seen) {
    Task<Verdict> ended = co_await WaitForTask(verdict, limitSeconds);
    seen.frame = Time::frameCount();
    seen.at = Time::timeAsDouble();
    seen.status = ended.Status();
    if (ended.IsSucceeded()) seen.text = ended.Result().text;
    co_await NextFrame();
    seen.afterWait = true;
}

// A service-style task: waits for its source, then builds the verdict (ends in a Network phase).
Task<Verdict> Judge(Task<std::string> reply) {
    std::string text = co_await reply;
    co_return Verdict("judged " + text);
}

class WaitForTaskTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::CreateEmptyScene("S");
        host = GameObject::Create("Host")->AddComponent<Host>();
    }
    Host* host = nullptr;
};

struct Ending {
    const char* name;
    std::function<void(TaskCompletionSource<std::string>&)> end;
    TaskStatus status;
    std::optional<std::string> text;
    std::string message;
};

TEST_F(WaitForTaskTest, RoutineGoesOnInTheFrameTheTaskEndsAndReadsHowItEnded) {
    const Ending endings[] = {
        {"succeeded", [](auto& s) { s.TrySetResult("yes"); }, TaskStatus::Succeeded, "judged yes", ""},
        {"faulted", [](auto& s) { s.TrySetFailure("HTTP 500"); }, TaskStatus::Faulted, std::nullopt,
         "HTTP 500"},
        {"cancelled", [](auto& s) { s.TrySetCanceled(); }, TaskStatus::Canceled, std::nullopt,
         OperationCanceled().what()},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        TaskCompletionSource<std::string> reply;
        Task<Verdict> verdict = Judge(reply.GetTask());
        Seen seen;
        Coroutine c = host->StartCoroutine(AwaitVerdict(verdict, seen));
        // A task that takes frames keeps the routine waiting: it does not go on with no result.
        Frames(3);
        EXPECT_EQ(seen.frame, -1);
        EXPECT_TRUE(c.IsRunning());

        e.end(reply);
        const long endFrame = Time::frameCount() + 1; // the judge ends in the next Network phase
        Frames(1);
        EXPECT_EQ(seen.frame, endFrame);
        EXPECT_EQ(seen.status, e.status);
        EXPECT_EQ(seen.text, e.text);
        EXPECT_EQ(seen.message, e.message);
        EXPECT_FALSE(seen.afterWait);
        Frames(1);
        EXPECT_TRUE(seen.afterWait);
        EXPECT_FALSE(c.IsRunning());
        EXPECT_EQ(MainThread::PendingCount(), 0);
    }
}

TEST_F(WaitForTaskTest, TaskThatHasEndedIsNotWaitedFor) {
    Seen seen;
    host->StartCoroutine(AwaitVerdict(FromResult(Verdict("ready")), seen));
    EXPECT_EQ(seen.frame, 0); // went on inside StartCoroutine, before any frame
    EXPECT_EQ(seen.text, "ready");

    // An empty handle has nothing to wait for either (and no state to read).
    bool wentOn = false;
    auto awaitEmpty = [](bool& out) -> Routine {
        Task<Verdict> none = co_await WaitForTask(Task<Verdict>());
        out = !none.IsValid();
    };
    host->StartCoroutine(awaitEmpty(wentOn));
    EXPECT_TRUE(wentOn);
}

TEST_F(WaitForTaskTest, VoidTaskAndNestedRoutine) {
    TaskCompletionSource<void> done;
    std::string trace;
    auto inner = [](Task<void> t, std::string& out) -> Routine {
        co_await WaitForTask(t);
        out += t.IsSucceeded() ? "inner " : "inner-failed ";
    };
    auto outer = [&inner](Task<void> t, std::string& out) -> Routine {
        co_await inner(t, out);
        out += "outer";
    };
    host->StartCoroutine(outer(done.GetTask(), trace));
    Frames(2);
    EXPECT_EQ(trace, "");
    done.TrySetResult();
    Frames(1);
    EXPECT_EQ(trace, "inner outer");
}

TEST_F(WaitForTaskTest, ALimitEndsTheWaitOnTheGameClockWhileTheTaskRunsOn) {
    TaskCompletionSource<std::string> reply;
    Task<Verdict> verdict = Judge(reply.GetTask());
    Seen seen;
    Coroutine c = host->StartCoroutine(AwaitVerdictWithin(verdict, 1.0f, seen));
    // Frames without game time bring the limit no closer.
    Frames(30, 0.0f);
    Frames(9, 0.1f);
    EXPECT_EQ(seen.frame, -1) << "0.9 s of a 1 s limit";
    Frames(1, 0.1f);
    EXPECT_EQ(seen.frame, Time::frameCount());
    EXPECT_NEAR(seen.at, 1.0, 1e-5);
    EXPECT_EQ(seen.status, TaskStatus::Running) << "the routine reads that the task has not ended";
    EXPECT_EQ(seen.text, std::nullopt);

    // The task's later end reaches the task, not the routine, which has gone on and finished.
    reply.TrySetResult("late");
    Frames(2);
    EXPECT_TRUE(verdict.IsSucceeded());
    EXPECT_EQ(seen.status, TaskStatus::Running);
    EXPECT_TRUE(seen.afterWait);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(MainThread::PendingCount(), 0);
}

TEST_F(WaitForTaskTest, ATaskEndingWithinItsLimitEndsTheWaitInThatFrame) {
    TaskCompletionSource<std::string> reply;
    Task<Verdict> verdict = Judge(reply.GetTask());
    Seen seen;
    host->StartCoroutine(AwaitVerdictWithin(verdict, 1.0f, seen));
    Frames(5, 0.1f);
    reply.TrySetResult("yes");
    const long endFrame = Time::frameCount() + 1;
    Frames(1, 0.1f);
    EXPECT_EQ(seen.frame, endFrame);
    EXPECT_EQ(seen.status, TaskStatus::Succeeded);
    EXPECT_EQ(seen.text, "judged yes");
}

TEST_F(WaitForTaskTest, ALimitThatIsNoPositiveNumberEndsTheWaitAtOnce) {
    const float limits[] = {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float limit : limits) {
        SCOPED_TRACE(limit);
        TaskCompletionSource<std::string> reply;
        Seen running;
        host->StartCoroutine(AwaitVerdictWithin(Judge(reply.GetTask()), limit, running));
        EXPECT_EQ(running.frame, Time::frameCount()) << "went on inside StartCoroutine";
        EXPECT_EQ(running.status, TaskStatus::Running);
        reply.TrySetCanceled();
        Frames(1);

        // A task that has already ended is read, whatever the limit.
        Seen ended;
        host->StartCoroutine(AwaitVerdictWithin(FromResult(Verdict("ready")), limit, ended));
        EXPECT_EQ(ended.status, TaskStatus::Succeeded);
        EXPECT_EQ(ended.text, "ready");
    }
}

struct Stop {
    const char* name;
    // Stops the routine (or its owner) while it waits.
    std::function<void(Host*, Coroutine&)> stop;
};

TEST_F(WaitForTaskTest, RoutineStoppedFirstIsNeverResumedByTheTasksEnd) {
    const Stop stops[] = {
        {"Coroutine::Stop", [](Host*, Coroutine& c) { c.Stop(); }},
        {"StopAllCoroutines", [](Host* h, Coroutine&) { h->StopAllCoroutines(); }},
        {"component destroyed", [](Host* h, Coroutine&) { GameObject::Destroy(h); }},
        {"object destroyed", [](Host* h, Coroutine&) { GameObject::Destroy(&h->gameObject()); }},
        {"object deactivated", [](Host* h, Coroutine&) { h->gameObject().SetActive(false); }},
        {"scene unloaded", [](Host*, Coroutine&) { SceneManager::UnloadAll(); }},
    };
    for (const auto& s : stops) {
        SCOPED_TRACE(s.name);
        SceneManager::CreateEmptyScene("S");
        auto* owner = GameObject::Create("Owner")->AddComponent<Host>();
        TaskCompletionSource<std::string> reply;
        Task<Verdict> verdict = Judge(reply.GetTask());
        std::weak_ptr<detail::TaskState<Verdict>> state = verdict.StateForEngine();
        const long holders = state.use_count();
        Seen seen;
        Coroutine c = owner->StartCoroutine(AwaitVerdict(verdict, seen));
        Frames(1);
        EXPECT_GT(state.use_count(), holders); // the waiting routine holds the task

        s.stop(owner, c);
        Frames(1);
        EXPECT_FALSE(c.IsRunning());
        EXPECT_EQ(state.use_count(), holders) << "a stopped routine lets go of its task";

        reply.TrySetResult("late");
        Frames(3);
        EXPECT_TRUE(verdict.IsSucceeded());
        EXPECT_EQ(seen.frame, -1);
        EXPECT_EQ(MainThread::PendingCount(), 0);
    }
}

TEST_F(WaitForTaskTest, OwnerDestroyedInTheFrameTheTaskEndsIsNotResumed) {
    TaskCompletionSource<std::string> reply;
    Task<Verdict> verdict = Judge(reply.GetTask());
    Seen seen;
    host->StartCoroutine(AwaitVerdict(verdict, seen));
    Frames(1);
    // The judge ends in the Network phase; the owner goes in that frame's per-frame callback,
    // before the routines run.
    reply.TrySetResult("now");
    host->onUpdate = [h = host] { GameObject::Destroy(&h->gameObject()); };
    Frames(2);
    EXPECT_TRUE(verdict.IsSucceeded());
    EXPECT_EQ(seen.frame, -1);
}

} // namespace
