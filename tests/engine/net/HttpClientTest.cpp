/*
 * Sends real HTTPS requests through HttpClient to a fake server on this machine and checks what
 * comes back. NetTestEnv maps the public host name to the fake's port, so URL, Host header and
 * certificate check keep the real name while the traffic stays local. Each test scripts the
 * server's handler, starts a request and pumps the engine until the task completes. Transport and
 * status failures arrive as a completed response with a result code, while malformed headers fault
 * the task itself.
 */
#include "engine/net/HttpClient.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "tests/fakes/FakeHttpsServer.h"
#include "tests/fakes/NetTestEnv.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;
using fakes::CertKind;
using fakes::FakeHttpExchange;
using fakes::FakeHttpsServer;

namespace {

// NetTestEnv redirects by this name, so it must stay the same as the host in URL; otherwise
// requests would not reach the fake server.
const std::string HOST = "api.deepseek.com";
const std::string URL = "https://api.deepseek.com/v1/chat/completions";
// Long and distinctive, so that a search through error texts and logs can show whether the
// credential leaked.
const std::string SECRET = "sk-test-0123456789abcdef";

struct HttpClientTest : testsupport::EngineTest {

    // Authorization is the second header, and the malformed header test overwrites it as
    // headers[1]. Keep the order when adding headers here.
    HttpRequest Post(std::string body = "{}") {
        HttpRequest r;
        r.url = URL;
        r.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + SECRET}};
        r.body = std::move(body);
        return r;
    }
    // Drives the engine until the task ends. A task that did not succeed records a failure and
    // yields a default response, so the caller's checks still run without asking for a result that
    // is not there.
    HttpResponse Run(Task<HttpResponse> t) {
        EXPECT_TRUE(fakes::PumpUntil([&] { return t.IsCompleted(); }));
        EXPECT_TRUE(t.IsSucceeded()) << t.Message();
        return t.IsSucceeded() ? t.Result() : HttpResponse{};
    }
};

TEST_F(HttpClientTest, PostsTheBodyAndHeadersInOrderAndBuffersTheReply) {
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.Handle([](FakeHttpExchange& ex) {
        ex.Respond(200, "{\"ok\":true}", {{"Content-Type", "application/json"}});
    });
    // The escaped bytes are two Chinese characters in UTF-8, three bytes each. They show that the
    // body travels byte for byte, with no re-encoding.
    const std::string body = "{\"model\":\"deepseek-chat\",\"text\":\"\xe4\xbd\xa0\xe5\xa5\xbd\"}";
    HttpRequest req = Post(body);
    req.headers.push_back({"X-Api-Request-Id", "abc"});
    HttpResponse r = Run(HttpClient::SendAsync(req));
    EXPECT_EQ(r.result, HttpResult::Success);
    EXPECT_EQ(r.responseCode, 200);
    EXPECT_EQ(r.body, "{\"ok\":true}");

    ASSERT_EQ(server.RequestCount(), 1);
    const auto got = server.Requests()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/v1/chat/completions");
    EXPECT_EQ(got.body, body);
    EXPECT_EQ(got.Header("Host"), HOST);
    EXPECT_EQ(got.Header("Authorization"), "Bearer " + SECRET);
    // curl can add "Expect: 100-continue" to a POST on its own and then hold the body back until
    // the server answers.
    EXPECT_FALSE(got.HasHeader("Expect"));
    // Our headers keep their relative order.
    std::vector<std::string> ours;
    // Header names are compared in lower case here, and those the client adds itself, such as
    // Host, are left out of the order check.
    for (const auto& n : got.HeaderNames())
        if (n == "content-type" || n == "authorization" || n == "x-api-request-id") ours.push_back(n);
    EXPECT_EQ(ours, (std::vector<std::string>{"content-type", "authorization", "x-api-request-id"}));
}

TEST_F(HttpClientTest, StreamedServerSentEventsArriveAsOneBody) {
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.Handle([](FakeHttpExchange& ex) {
        ex.StartStream(200, {{"Content-Type", "text/event-stream"}});
        ex.SendEvent("{\"code\":0,\"data\":\"AAA=\"}");
        ex.Sleep(std::chrono::milliseconds(20));
        ex.SendEvent("{\"code\":20000000}");
        ex.EndStream();
    });
    HttpResponse r = Run(HttpClient::SendAsync(Post()));
    EXPECT_EQ(r.result, HttpResult::Success);
    // The events come back with their "data: " prefix and blank line intact. The client joins the
    // stream but does not parse it, so splitting the events is the caller's work.
    EXPECT_EQ(r.body, "data: {\"code\":0,\"data\":\"AAA=\"}\n\ndata: {\"code\":20000000}\n\n");
}

// The result tells how far the exchange got. A full reply with an error or redirect status is
// ProtocolError, no reply at all is ConnectionError with code 0, and a reply cut off in its body
// is TransferError with the status and the bytes received so far.
TEST_F(HttpClientTest, ReportsErrorStatusesRedirectsAndBrokenReplies) {
    struct Case {
        const char* name;
        std::function<void(FakeHttpExchange&)> script;
        HttpResult result;
        std::int64_t code;
        std::string body;
    } cases[] = {
        {"error status keeps its body",
         [](FakeHttpExchange& ex) { ex.Respond(401, "{\"error\":\"bad key\"}"); }, HttpResult::ProtocolError,
         401, "{\"error\":\"bad key\"}"},
        {"server error", [](FakeHttpExchange& ex) { ex.Respond(503, ""); }, HttpResult::ProtocolError, 503,
         ""},
        {"redirect is not followed",
         [](FakeHttpExchange& ex) {
             ex.Respond(302, "", {{"Location", "https://api.deepseek.com/elsewhere"}});
         },
         HttpResult::ProtocolError, 302, ""},
        {"dropped before a reply", [](FakeHttpExchange& ex) { ex.Drop(); }, HttpResult::ConnectionError, 0,
         ""},
        {"dropped mid-body",
         [](FakeHttpExchange& ex) {
             // The status goes out before the connection is cut, which is why this row expects
             // code 200 together with a failure.
             ex.StartStream(200);
             ex.Write("partial");
             ex.Drop();
         },
         HttpResult::TransferError, 200, "partial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpsServer server;
        fakes::NetTestEnv env({{HOST, server.Port()}});
        server.Handle(c.script);
        HttpResponse r = Run(HttpClient::SendAsync(Post()));
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.responseCode, c.code);
        EXPECT_EQ(r.body, c.body);
        EXPECT_FALSE(r.Succeeded());
        // One request per case shows that the client neither retried after a failure nor went on
        // to the redirect's target.
        EXPECT_EQ(server.RequestCount(), 1);
    }
}

TEST_F(HttpClientTest, RepliesOverTheCapFail) {
    // One byte over the cap, the smallest body that has to be refused.
    const std::string big(static_cast<std::size_t>(HttpClient::MAX_BODY_BYTES) + 1, 'x');
    // With a content length the size is announced before the body. In a chunked reply the client
    // learns it only by counting what arrives, so both ways need a check.
    for (bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "content-length");
        FakeHttpsServer server;
        fakes::NetTestEnv env({{HOST, server.Port()}});
        server.Handle([&](FakeHttpExchange& ex) {
            if (!chunked) return ex.Respond(200, big);
            ex.StartStream(200);
            // Sends pieces of 64 KiB; substr shortens the last one to what is left.
            for (std::size_t i = 0; i < big.size(); i += 65536)
                ex.Write(big.substr(i, 65536));
            ex.EndStream();
        });
        HttpResponse r = Run(HttpClient::SendAsync(Post()));
        EXPECT_EQ(r.result, HttpResult::TransferError);
        // Unlike a reply dropped midway, one over the cap hands back none of the bytes already
        // read.
        EXPECT_TRUE(r.body.empty());
        EXPECT_NE(r.error.find("exceeds"), std::string::npos) << r.error;
    }
    // Exactly at the cap is fine.
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.RespondWith(200, std::string(static_cast<std::size_t>(HttpClient::MAX_BODY_BYTES), 'y'));
    HttpResponse r = Run(HttpClient::SendAsync(Post()));
    EXPECT_EQ(r.result, HttpResult::Success);
    EXPECT_EQ(r.body.size(), static_cast<std::size_t>(HttpClient::MAX_BODY_BYTES));
}

TEST_F(HttpClientTest, RefusesCertificatesThatDoNotProveTheHost) {
    struct Case {
        CertKind kind;
        bool trustTestCa;
        const char* expected; // a fragment of curl's explanation
    } cases[] = {
        {CertKind::WrongHost, true, "subject name"},
        {CertKind::SelfSigned, true, "self-signed"},
        {CertKind::Expired, true, "expired"},
        {CertKind::Good, false, "certificate"}, // our test CA is not trusted by default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        FakeHttpsServer server(c.kind);
        // The last row has a good certificate but withholds the test CA, so it is the missing
        // trust alone that makes the connection fail.
        fakes::NetTestEnv env({{HOST, server.Port()}}, c.trustTestCa);
        LogCapture log;
        HttpResponse r = Run(HttpClient::SendAsync(Post()));
        EXPECT_EQ(r.result, HttpResult::ConnectionError);
        EXPECT_EQ(r.responseCode, 0);
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
        // The request carries the bearer key, so neither the error text nor the log may contain
        // it. The warning checked below names only the URL.
        EXPECT_EQ(r.error.find(SECRET), std::string::npos);
        EXPECT_EQ(log.All().find(SECRET), std::string::npos);
        EXPECT_TRUE(
            log.Contains(LogLevel::Warning, "[Http] https://api.deepseek.com/v1/chat/completions failed"));
        EXPECT_EQ(server.RequestCount(), 0); // nothing was sent over the refused connection
    }
}

TEST_F(HttpClientTest, AHungServerEndsAtTheTotalLimitAndARefusedPortAtOnce) {
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.Handle([](FakeHttpExchange& ex) { ex.Silence(); });
    HttpRequest shortLimit = Post();
    // The server accepts the request and stays silent, so only a limit can end it. The shorter
    // value, 300 ms, keeps the test quick.
    shortLimit.limits = {std::chrono::milliseconds(2000), std::chrono::milliseconds(300)};
    HttpResponse r = Run(HttpClient::SendAsync(shortLimit));
    EXPECT_EQ(r.result, HttpResult::ConnectionError);
    EXPECT_EQ(r.responseCode, 0);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;

    // The redirect still points at the stopped server's port, so the next request meets a port
    // where nobody listens.
    server.Stop();
    HttpResponse refused = Run(HttpClient::SendAsync(Post()));
    EXPECT_EQ(refused.result, HttpResult::ConnectionError);
    EXPECT_EQ(refused.responseCode, 0);
    EXPECT_EQ(HttpClient::ActiveTransfers(), 0);
}

// Requests in flight together each end at their own total limit; a limit of zero is not "no
// limit" but the shortest one.
TEST_F(HttpClientTest, EachRequestEndsAtItsOwnTotalLimit) {
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.Handle([](FakeHttpExchange& ex) { ex.Silence(); });
    // SendAsync is called without waiting, so the three requests below overlap and their limits
    // run side by side.
    auto withTotal = [this](int ms) {
        HttpRequest r = Post();
        r.limits.total = std::chrono::milliseconds(ms);
        return HttpClient::SendAsync(std::move(r));
    };
    Task<HttpResponse> zero = withTotal(0), brief = withTotal(300), longer = withTotal(2500);
    // Waits for the two short ones only. The 2500 ms request must still be open then, which shows
    // that one request's timeout does not end its neighbours.
    ASSERT_TRUE(fakes::PumpUntil([&] { return zero.IsCompleted() && brief.IsCompleted(); }));
    EXPECT_FALSE(longer.IsCompleted());
    for (Task<HttpResponse>* t : {&zero, &brief}) {
        EXPECT_EQ(t->Result().result, HttpResult::ConnectionError);
        EXPECT_NE(t->Result().error.find("timed out"), std::string::npos) << t->Result().error;
    }
    HttpResponse r = Run(longer);
    EXPECT_EQ(r.result, HttpResult::ConnectionError);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    EXPECT_EQ(HttpClient::ActiveTransfers(), 0);
}

TEST_F(HttpClientTest, CancellingTheTokenAbortsTheTransfer) {
    fakes::Gate release; // outlives the server, whose thread waits on it
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.Handle([&](FakeHttpExchange& ex) {
        ex.WaitFor(release);
        ex.Respond(200, "late");
    });
    CancellationTokenSource cts;
    Task<HttpResponse> t = HttpClient::SendAsync(Post(), cts.Token());
    // Cancelling before the server has the request would test a transfer that had barely begun.
    // This wait makes sure it is truly in flight.
    ASSERT_TRUE(fakes::PumpUntil([&] { return server.RequestCount() == 1; }));
    cts.Cancel();
    // The transfer is gone as soon as Cancel returns, before any frame has run. The state of the
    // task is looked at after the step that follows.
    EXPECT_EQ(HttpClient::ActiveTransfers(), 0);
    Application::Step(1.0f / 60);
    EXPECT_TRUE(t.IsCanceled());
    // The handler's thread is still waiting on the gate, and opening it lets that thread finish.
    release.Open();
}

TEST_F(HttpClientTest, RefusesPlainHttpAndMalformedHeaders) {
    HttpRequest plain = Post();
    // Plain HTTP is turned down through the response: the task succeeds and its result is
    // ConnectionError. The malformed headers below fault the task instead.
    plain.url = "http://127.0.0.1:9/v1/chat/completions";
    HttpResponse r = Run(HttpClient::SendAsync(plain));
    EXPECT_EQ(r.result, HttpResult::ConnectionError);

    // A line break in a value would let it start a header of its own. CR with LF, a lone LF and a
    // lone CR are each refused.
    for (const char* value : {"Bearer x\r\nX-Injected: 1", "Bearer x\ny", "a\rb"}) {
        HttpRequest bad = Post();
        bad.headers[1].value = value;
        Task<HttpResponse> t = HttpClient::SendAsync(bad);
        // Checked without pumping: the arguments are judged before SendAsync returns, so the task
        // is already faulted.
        ASSERT_TRUE(t.IsFaulted());
        EXPECT_EQ(t.FailureKindOf(), FailureKind::Argument);
        EXPECT_EQ(t.Message().find("Bearer"), std::string::npos); // the value is not echoed
    }
}

} // namespace
