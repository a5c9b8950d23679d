// Between tests the fixture base lets a request already sent run to its end (its coroutine
// with it), rather than leaving the task's frame suspended for the rest of the program.
#include "engine/net/HttpClient.h"
#include "tests/fakes/FakeHttpsServer.h"
#include "tests/fakes/NetTestEnv.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace engine;

namespace {

class NetResetTest : public testsupport::EngineTest {};

// A caller's coroutine around the request, as a service has one.
Task<int> Status(bool& ended) {
    HttpRequest r;
    r.url = "https://api.deepseek.com/v1/chat/completions";
    auto send = HttpClient::SendAsync(r);
    HttpResponse response = co_await send;
    ended = true;
    co_return response.responseCode;
}

TEST_F(NetResetTest, BaseWaitsForARequestInFlightToEnd) {
    fakes::FakeHttpsServer server;
    fakes::NetTestEnv env({{"api.deepseek.com", server.Port()}});
    server.Handle([](fakes::FakeHttpExchange& ex) {
        ex.Sleep(std::chrono::milliseconds(150)); // longer than the base's few frames take
        ex.Respond(200, "{}");
    });
    bool ended = false;
    Task<int> status = Status(ended);
    EXPECT_EQ(TestReset::InFlight(), 1);
    ResetEngine();
    EXPECT_TRUE(ended);
    ASSERT_TRUE(status.IsSucceeded()) << status.Message();
    EXPECT_EQ(status.Result(), 200);
    EXPECT_EQ(TestReset::InFlight(), 0);
}

// A fixture whose fake server never answers: once the fixture and its server are gone, the
// request has failed and its coroutine ended.
struct SilentServerFixture : testsupport::EngineTest {
    void TestBody() override {}
    fakes::FakeHttpsServer server;
    fakes::NetTestEnv env{{{"api.deepseek.com", server.Port()}}};
};

TEST(NetResetAfterFixtureTest, RequestToASilentServerEndsWithTheFixture) {
    bool ended = false;
    Task<int> status;
    {
        SilentServerFixture fixture;
        fixture.server.Handle([](fakes::FakeHttpExchange& ex) { ex.Silence(); });
        status = Status(ended);
        EXPECT_EQ(TestReset::InFlight(), 1);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(status.IsCompleted());
    EXPECT_EQ(TestReset::InFlight(), 0);
}

} // namespace
