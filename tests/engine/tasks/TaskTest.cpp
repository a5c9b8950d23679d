/*
 * Checks how coroutine tasks start, wait, resume and end. A task runs inside the call that creates
 * it until its first unfinished wait; after that it goes on only when Application::Step runs a
 * frame. The tests hold a task at a chosen point with a TaskCompletionSource or a Delay, end that
 * wait, step the clock, and then compare the status, the result and the recorded trace. Failures
 * and cancellations thrown in a task's body are followed to its status and to whoever awaits it.
 */
#include "engine/tasks/Task.h"
#include "engine/core/Application.h"
#include "engine/tasks/Delay.h"
#include "engine/tasks/TaskCompletionSource.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// The base's frames before and after each test run what is left, so nothing leaks into the next.
struct TaskTest : testsupport::EngineTest {};

// Records a mark on each side of the wait, so the trace shows which part has run. The trace is
// held by reference and must outlive the task.
Task<int> AddAfter(Task<int> first, int extra, std::vector<std::string>& trace) {
    trace.push_back("before wait");
    int v = co_await first;
    trace.push_back("after wait");
    co_return v + extra;
}

TEST_F(TaskTest, RunsEagerlyUntilFirstWaitAndResumesOnlyInTheFrameLoop) {
    std::vector<std::string> trace;
    TaskCompletionSource<int> source;
    Task<int> t = AddAfter(source.GetTask(), 1, trace);
    trace.push_back("returned");
    // "before wait" comes ahead of "returned" because the body ran inside the call up to co_await,
    // and only then did the caller get its task.
    EXPECT_EQ(trace, (std::vector<std::string>{"before wait", "returned"}));
    EXPECT_FALSE(t.IsCompleted());

    source.TrySetResult(41);
    // Completing the source does not resume the awaiter inside the caller's stack...
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_FALSE(t.IsCompleted());
    // ...the frame's Network phase does.
    Application::Step(FRAME);
    EXPECT_EQ(trace.back(), "after wait");
    ASSERT_TRUE(t.IsSucceeded());
    EXPECT_EQ(t.Result(), 42);
}

TEST_F(TaskTest, AwaitingAnEndedTaskContinuesWithoutSuspending) {
    std::vector<std::string> trace;
    // The awaited task has already ended, so both marks are recorded and the result 1 + 2 = 3 is
    // ready before any frame is stepped.
    Task<int> t = AddAfter(FromResult(1), 2, trace);
    EXPECT_EQ(trace, (std::vector<std::string>{"before wait", "after wait"}));
    ASSERT_TRUE(t.IsSucceeded());
    EXPECT_EQ(t.Result(), 3);
}

TEST_F(TaskTest, ChainsOfWaitsAllResumeInOneFrame) {
    std::vector<std::string> trace;
    TaskCompletionSource<int> source;
    Task<int> inner = AddAfter(source.GetTask(), 1, trace);
    Task<int> outer = AddAfter(inner, 10, trace);
    source.TrySetResult(0);
    // A single step must resume both: inner ends with 0 + 1 = 1, and outer, which can only go on
    // after that, ends with 1 + 10 = 11 in the same frame.
    Application::Step(FRAME);
    ASSERT_TRUE(outer.IsSucceeded());
    EXPECT_EQ(outer.Result(), 11);
}

// Waits first and then ends in the way `which` selects, so the caller decides through `wait`
// whether the throw happens inside the call or after a resumption.
Task<void> Throws(int which, Task<void> wait) {
    co_await wait;
    switch (which) {
    case 0:
        throw ArgumentError("userMessage", "must not be blank");
    case 1:
        throw InvalidOperationError("not configured");
    case 2:
        throw TaskFailure("plain failure");
    case 3:
        throw std::runtime_error("a library's error");
    case 4:
        throw OperationCanceled();
    default:
        co_return;
    }
}

TEST_F(TaskTest, EndsFaultedWithKindAndMessageOrCancelled) {
    struct Case {
        int which;
        TaskStatus status;
        FailureKind kind;
        std::string message;
        std::string param;
    } cases[] = {
        {0, TaskStatus::Faulted, FailureKind::Argument, "must not be blank", "userMessage"},
        {1, TaskStatus::Faulted, FailureKind::InvalidOperation, "not configured", ""},
        {2, TaskStatus::Faulted, FailureKind::Plain, "plain failure", ""},
        {3, TaskStatus::Faulted, FailureKind::Plain, "a library's error", ""},
        {4, TaskStatus::Canceled, FailureKind::Plain, "The operation was canceled.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        // Both before the first wait (eager part) and after a resumption.
        for (bool wait : {false, true}) {
            TaskCompletionSource<void> gate;
            // With the gate already open, the exception is thrown while Throws is still being
            // called. It must end up in the returned task and not escape to this loop.
            if (!wait) gate.TrySetResult();
            Task<void> t = Throws(c.which, gate.GetTask());
            if (wait) {
                EXPECT_FALSE(t.IsCompleted());
                gate.TrySetResult();
                Application::Step(FRAME);
            }
            ASSERT_TRUE(t.IsCompleted());
            EXPECT_EQ(t.Status(), c.status);
            EXPECT_EQ(t.Message(), c.message);
            // Kind and parameter name are compared for faulted tasks only, so those two columns of
            // the cancelled row are not used.
            if (c.status == TaskStatus::Faulted) {
                EXPECT_EQ(t.FailureKindOf(), c.kind);
                EXPECT_EQ(t.ParamName(), c.param);
                // Reading the result throws TaskFailure for case 3 as well, although its body
                // threw a std::runtime_error: other exceptions reach the reader as a Plain failure
                // with their message kept.
                EXPECT_THROW(t.Result(), TaskFailure);
            } else {
                EXPECT_THROW(t.Result(), OperationCanceled);
            }
        }
    }
}

// Turns the way a task ended into text, which shows what co_await throws into an awaiting
// coroutine: one exception type for a cancel, another for a failure that still carries its message
// and kind.
Task<std::string> Observe(Task<void> inner) {
    try {
        co_await inner;
        co_return "succeeded";
    } catch (const OperationCanceled&) {
        co_return "cancelled";
    } catch (const TaskFailure& f) {
        co_return std::string("failed: ") + f.what() +
            (f.Kind() == FailureKind::InvalidOperation ? " (invalid op)" : "");
    }
}

TEST_F(TaskTest, AwaitersTellCancellationFromFailure) {
    TaskCompletionSource<void> cancelled, failed, ok;
    Task<std::string> a = Observe(cancelled.GetTask());
    Task<std::string> b = Observe(failed.GetTask());
    Task<std::string> c = Observe(ok.GetTask());
    cancelled.TrySetCanceled();
    failed.TrySetFailure(InvalidOperationError("no key"));
    ok.TrySetResult();
    // The first ending wins; later ones are refused.
    EXPECT_FALSE(cancelled.TrySetResult());
    EXPECT_FALSE(failed.TrySetCanceled());
    // One frame resumes all three observers. Their results come from the first endings, so the
    // refused second attempts above changed nothing.
    Application::Step(FRAME);
    EXPECT_EQ(a.Result(), "cancelled");
    EXPECT_EQ(b.Result(), "failed: no key (invalid op)");
    EXPECT_EQ(c.Result(), "succeeded");
}

TEST_F(TaskTest, OnCompletedRunsInTheFrameLoopEvenForEndedTasks) {
    int calls = 0;
    Task<int> done = FromResult(5);
    // Even for a task that has already ended the callback is put off to the next frame, so it does
    // not run inside the OnCompleted call.
    done.OnCompleted([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Application::Step(FRAME);
    EXPECT_EQ(calls, 1);
}

// Counts in the caller's variable, so progress can be read while the task is still waiting. A
// cancelled delay makes co_await throw, which skips the increment and ends this task as cancelled.
Task<int> CountDelays(int ms, int times, CancellationToken token, int& done) {
    for (int i = 0; i < times; ++i) {
        Task<void> d = Delay(ms, token);
        co_await d;
        ++done;
    }
    co_return done;
}

TEST_F(TaskTest, DelayFollowsTheSteppedClock) {
    int done = 0;
    Task<int> t = CountDelays(100, 2, {}, done);
    Application::Step(0.05f);
    EXPECT_EQ(done, 0);
    Application::Step(0.06f); // 0.11 s: the first delay is due
    EXPECT_EQ(done, 1);
    // The second delay is created only when the first resumes the loop, at 0.11 s, so it is due at
    // about 0.21 s. This step reaches 0.16 s, which is too early; the next reaches 0.22 s.
    Application::Step(0.05f);
    EXPECT_EQ(done, 1);
    Application::Step(0.06f);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(t.Result(), 2);
    // A delay of zero has ended as soon as it is returned and needs no frame.
    EXPECT_TRUE(Delay(0).IsSucceeded());
}

TEST_F(TaskTest, DelayEndsCancelledWhenItsTokenIsCancelled) {
    CancellationTokenSource cts;
    int done = 0;
    Task<int> t = CountDelays(1000, 1, cts.Token(), done);
    Application::Step(0.5f);
    cts.Cancel();
    // The cancel is seen by the waiting coroutine only when a frame resumes it, so the task's
    // status is read after this step.
    Application::Step(FRAME);
    EXPECT_TRUE(t.IsCanceled());
    // Takes the clock to about 1.52 s, past the 1 s at which the delay would have been due.
    Application::Step(1.0f); // the dropped timer never fires
    EXPECT_EQ(done, 0);
    EXPECT_EQ(MainThread::PendingCount(), 0);
    // A token cancelled beforehand: the delay never starts.
    EXPECT_TRUE(Delay(10, cts.Token()).IsCanceled());
}

} // namespace
