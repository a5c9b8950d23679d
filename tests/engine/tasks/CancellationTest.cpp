/*
 * Checks how a cancel request travels from a source to its tokens, their callbacks and the sources
 * linked to it. The tests cancel a source directly or through CancelAfter, then read the outcome
 * from tokens and callback counters. Timed cancels advance only through Application::Step and
 * StepFrames, so they depend on simulated seconds and not on how fast the test runs. The later
 * tests cover lifetimes: tokens that outlive their source, and a source destroyed by its own
 * callback.
 */
#include "engine/core/Application.h"
#include "engine/tasks/CancellationToken.h"
#include "engine/tasks/MainThread.h"
#include "engine/tasks/TaskFailure.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

struct CancellationTest : testsupport::EngineTest {};

TEST_F(CancellationTest, CancelRunsCallbacksOnceAndLateRegistrationsAtOnce) {
    CancellationTokenSource cts;
    CancellationToken token = cts.Token();
    std::vector<int> calls;
    auto r1 = token.Register([&] { calls.push_back(1); });
    auto r2 = token.Register([&] { calls.push_back(2); });
    auto r3 = token.Register([&] { calls.push_back(3); });
    // Disposed before the cancel, so 2 is missing from the calls below.
    r2.Dispose();
    EXPECT_FALSE(token.IsCancellationRequested());
    cts.Cancel();
    // The repeated cancel must not run the callbacks again; otherwise calls would hold 1, 3, 1, 3.
    cts.Cancel();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceled);
    // On a token already cancelled the callback runs inside Register itself, so 4 is there without
    // another Cancel or a frame step.
    auto r4 = token.Register([&] { calls.push_back(4); });
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 4}));
}

TEST_F(CancellationTest, NoneTokenNeverCancels) {
    CancellationToken none;
    EXPECT_FALSE(none.CanBeCanceled());
    bool called = false;
    // A default token has no source that could cancel it, so registering is allowed but the
    // callback is not run.
    auto r = none.Register([&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(none == CancellationToken::None());
    CancellationTokenSource a, b;
    EXPECT_TRUE(a.Token() == a.Token());
    EXPECT_FALSE(a.Token() == b.Token());
}

TEST_F(CancellationTest, LinkedSourceFollowsItsParentsButNotTheOtherWay) {
    CancellationTokenSource parentA, parentB;
    auto child = CancellationTokenSource::CreateLinked(parentA.Token(), parentB.Token());
    // Shares only parentA with child, so it shows both that cancelling a child leaves its sibling
    // alone and that parentB has no effect here.
    auto other = CancellationTokenSource::CreateLinked(parentA.Token());
    child->Cancel();
    EXPECT_TRUE(child->IsCancellationRequested());
    EXPECT_FALSE(parentA.IsCancellationRequested());
    EXPECT_FALSE(other->IsCancellationRequested());

    // None is accepted as a parent and adds nothing; the link to parentB still works.
    auto second = CancellationTokenSource::CreateLinked(CancellationToken::None(), parentB.Token());
    parentB.Cancel();
    EXPECT_TRUE(second->IsCancellationRequested());
    EXPECT_FALSE(other->IsCancellationRequested());
    parentA.Cancel();
    EXPECT_TRUE(other->IsCancellationRequested());
}

TEST_F(CancellationTest, LinkedToAnAlreadyCancelledTokenStartsCancelled) {
    CancellationTokenSource parent;
    parent.Cancel();
    // The parent's cancel has already happened, so the link must look at its current state and not
    // just wait for a future callback.
    auto child = CancellationTokenSource::CreateLinked(parent.Token());
    EXPECT_TRUE(child->IsCancellationRequested());
}

TEST_F(CancellationTest, DisposeUnlinksAndKeepsTheTokensState) {
    CancellationTokenSource parent;
    auto child = CancellationTokenSource::CreateLinked(parent.Token());
    CancellationToken token = child->Token();
    // Cuts the link to the parent and fixes the token's state as not cancelled, which is why
    // neither the parent's cancel nor the child's own changes it afterwards.
    child->Dispose();
    parent.Cancel();
    EXPECT_FALSE(token.IsCancellationRequested());
    child->Cancel(); // after Dispose: nothing
    EXPECT_FALSE(token.IsCancellationRequested());
    // The token outlives its source.
    child.reset();
    EXPECT_FALSE(token.IsCancellationRequested());

    CancellationTokenSource cancelled;
    CancellationToken t2 = cancelled.Token();
    cancelled.Cancel();
    // Disposing after a cancel does not undo it: the token goes on reporting the cancel.
    cancelled.Dispose();
    EXPECT_TRUE(t2.IsCancellationRequested());
}

TEST_F(CancellationTest, CancelAfterUsesTheSteppedClock) {
    CancellationTokenSource cts;
    cts.CancelAfter(1.0);
    // 59 frames make about 0.983 s, short of the 1 s limit. Two more make about 1.017 s, which
    // avoids depending on how 60 rounded frame times add up.
    Application::StepFrames(59, 1.0f / 60.0f);
    EXPECT_FALSE(cts.IsCancellationRequested());
    Application::StepFrames(2, 1.0f / 60.0f);
    EXPECT_TRUE(cts.IsCancellationRequested());

    // A second CancelAfter replaces the first; Dispose drops the timer.
    CancellationTokenSource later;
    later.CancelAfter(0.1);
    later.CancelAfter(2.0);
    // 0.5 s is past the first limit of 0.1 s, so no cancel here proves that timer was replaced.
    // The next step brings the total to 2.1 s, past the second limit of 2 s.
    Application::Step(0.5f);
    EXPECT_FALSE(later.IsCancellationRequested());
    Application::Step(1.6f);
    EXPECT_TRUE(later.IsCancellationRequested());

    CancellationTokenSource disposed;
    CancellationToken dt = disposed.Token();
    disposed.CancelAfter(0.1);
    disposed.Dispose();
    Application::Step(0.5f);
    EXPECT_FALSE(dt.IsCancellationRequested());
    // Checks that the replaced, fired and disposed timers left no work queued on the main thread.
    EXPECT_EQ(MainThread::PendingCount(), 0);
}

TEST_F(CancellationTest, TimedCancelReachesLinkedSources) {
    CancellationTokenSource timed;
    auto child = CancellationTokenSource::CreateLinked(timed.Token());
    timed.CancelAfter(0.25);
    // 0.2 s is before the 0.25 s limit; the next step makes it 0.3 s, and the child must be
    // cancelled within that same step.
    Application::Step(0.2f);
    EXPECT_FALSE(child->IsCancellationRequested());
    Application::Step(0.1f);
    EXPECT_TRUE(child->IsCancellationRequested());
}

TEST_F(CancellationTest, ACallbackMayDestroyItsOwnSource) {
    auto cts = std::make_unique<CancellationTokenSource>();
    int calls = 0;
    auto r = cts->Token().Register([&] {
        ++calls;
        // Destroys the source while its Cancel call is still running. The second callback must run
        // all the same, so the callbacks being run cannot depend on the source object staying
        // alive.
        cts.reset();
    });
    auto r2 = cts->Token().Register([&] { ++calls; });
    cts->Cancel();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(cts, nullptr);
}

} // namespace
