/*
 * Runs WebSocketClient against a fake TLS server on this machine, from the upgrade through
 * messages to the close. NetTestEnv redirects the public host name to the fake's port, and each
 * test gives the server a session handler that plays the other side. Client calls return tasks,
 * which complete while the test pumps the engine. The tests also follow the connection's state: a
 * clean close ends in Closed, while a failure, a timeout or a cancelled receive ends in Aborted.
 */
#include "engine/net/WebSocketClient.h"
#include "engine/core/Application.h"
#include "tests/fakes/FakeWssServer.h"
#include "tests/fakes/NetTestEnv.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;
using fakes::CertKind;
using fakes::FakeWssServer;
using fakes::FakeWssSession;

namespace {

// Has to match the host in URL, because the redirect to the fake server is looked up by this name.
const std::string HOST = "openspeech.bytedance.com";
const std::string URL = "wss://openspeech.bytedance.com/api/v3/sauc/bigmodel_nostream";

// Lets the tests write frames as plain integers. Each value is cast to one byte, so keep them
// within 0 to 255.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<std::uint8_t> out;
    for (int b : v)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

struct WebSocketClientTest : testsupport::EngineTest {

    // Says only that the task ended, not how. Callers assert on the return value first and then
    // check for success, fault or cancellation.
    template <class T> bool Wait(const Task<T>& t) {
        return fakes::PumpUntil([&] { return t.IsCompleted(); });
    }
    // A failed ASSERT here leaves this helper but not the test that called it, so the test would
    // run on with a client that is not open.
    void Connect(WebSocketClient& ws) {
        Task<void> c = ws.ConnectAsync(URL);
        ASSERT_TRUE(Wait(c));
        ASSERT_TRUE(c.IsSucceeded()) << c.Message();
        ASSERT_EQ(ws.State(), WebSocketState::Open);
    }
};

TEST_F(WebSocketClientTest, ExchangesBinaryMessagesAfterAHandshakeWithOrderedHeaders) {
    FakeWssServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    // These are filled in by the session handler. The test reads them only after WaitIdle has
    // reported the server finished.
    std::vector<std::vector<std::uint8_t>> received;
    int closeCode = 0;
    std::string closeText;
    server.OnSession([&](FakeWssSession& s) {
        // Without the key header the upgrade is rejected, so a successful Connect already shows
        // that the header arrived.
        if (!s.Handshake().HasHeader("X-Api-Key")) return s.Reject(401, "no key");
        if (!s.Accept()) return;
        // Receive yields nothing once the client has closed, which ends the loop. Only then are
        // the close code and text there to be read.
        while (auto m = s.Receive()) {
            received.push_back(m->data);
            // Answers after the second message only, so the reply also shows that both sends
            // reached the server.
            if (received.size() == 2) s.SendBinary(Bytes({0x11, 0x90, 0x11, 0x00, 0, 0, 0, 1}));
        }
        closeCode = s.ClientCloseCode();
        closeText = s.ClientCloseText();
    });

    WebSocketClient ws;
    ws.SetRequestHeader("X-Api-Key", "key-123");
    ws.SetRequestHeader("X-Api-Resource-Id", "volc.bigasr.sauc.duration");
    ws.SetRequestHeader("X-Api-Connect-Id", "0f8fad5b-d9cb-469f-a165-70867728950e");
    Connect(ws);

    Task<void> s1 = ws.SendAsync(Bytes({0x11, 0x10, 0x11, 0x00, 0, 0, 0, 2, 0xAB, 0xCD}));
    ASSERT_TRUE(Wait(s1));
    ASSERT_TRUE(s1.IsSucceeded()) << s1.Message();
    Task<void> s2 = ws.SendAsync(Bytes({0x11, 0x22, 0x11, 0x00}));
    ASSERT_TRUE(Wait(s2));
    Task<WebSocketMessage> r = ws.ReceiveAsync();
    ASSERT_TRUE(Wait(r));
    ASSERT_TRUE(r.IsSucceeded()) << r.Message();
    EXPECT_FALSE(r.Result().isClose);
    EXPECT_TRUE(r.Result().isBinary);
    EXPECT_EQ(r.Result().data, Bytes({0x11, 0x90, 0x11, 0x00, 0, 0, 0, 1}));

    Task<void> c = ws.CloseAsync(1000, "done");
    // The state changes within the call itself, before any frame is pumped. It becomes Closed once
    // the server has answered the close.
    EXPECT_EQ(ws.State(), WebSocketState::CloseSent);
    ASSERT_TRUE(Wait(c));
    EXPECT_TRUE(c.IsSucceeded()) << c.Message();
    EXPECT_EQ(ws.State(), WebSocketState::Closed);
    ASSERT_TRUE(server.WaitIdle());

    EXPECT_EQ(received,
              (std::vector<std::vector<std::uint8_t>>{Bytes({0x11, 0x10, 0x11, 0x00, 0, 0, 0, 2, 0xAB, 0xCD}),
                                                      Bytes({0x11, 0x22, 0x11, 0x00})}));
    EXPECT_EQ(closeCode, 1000);
    EXPECT_EQ(closeText, "done");
}

TEST_F(WebSocketClientTest, HandshakeCarriesTheHostPathAndHeadersInTheGivenOrder) {
    FakeWssServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    fakes::FakeHttpRequest handshake;
    server.OnSession([&](FakeWssSession& s) {
        // Copied out because the test looks at the handshake after the session is over.
        handshake = s.Handshake();
        s.Accept();
        // Waits for the client's close, which keeps the session alive while the test connects and
        // closes.
        s.Receive();
    });
    WebSocketClient ws;
    ws.SetRequestHeader("X-Api-App-Key", "app");
    ws.SetRequestHeader("X-Api-Access-Key", "access");
    ws.SetRequestHeader("X-Api-Resource-Id", "res");
    ws.SetRequestHeader("X-Api-Connect-Id", "conn");
    Connect(ws);
    Task<void> c = ws.CloseAsync(1000, "");
    ASSERT_TRUE(Wait(c));
    ASSERT_TRUE(server.WaitIdle());
    EXPECT_EQ(handshake.target, "/api/v3/sauc/bigmodel_nostream");
    EXPECT_EQ(handshake.Header("Host"), HOST);
    EXPECT_EQ(handshake.Header("Upgrade"), "websocket");
    std::vector<std::string> ours;
    // rfind with position 0 can match only at the start, so this picks names beginning with
    // "x-api-" and skips the ones the handshake adds itself.
    for (const auto& n : handshake.HeaderNames())
        if (n.rfind("x-api-", 0) == 0) ours.push_back(n);
    EXPECT_EQ(ours, (std::vector<std::string>{"x-api-app-key", "x-api-access-key", "x-api-resource-id",
                                              "x-api-connect-id"}));
    EXPECT_EQ(handshake.Header("X-Api-Access-Key"), "access");
}

TEST_F(WebSocketClientTest, ARefusedUpgradeFailsTheConnect) {
    FakeWssServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.OnSession([](FakeWssSession& s) { s.Reject(403, "forbidden"); });
    WebSocketClient ws;
    Task<void> c = ws.ConnectAsync(URL);
    ASSERT_TRUE(Wait(c));
    // A rejected upgrade faults the task. The state then is Aborted, not None, so the client does
    // not look as if it had never tried.
    EXPECT_TRUE(c.IsFaulted());
    EXPECT_NE(c.Message().find("handshake"), std::string::npos) << c.Message();
    EXPECT_EQ(ws.State(), WebSocketState::Aborted);
}

TEST_F(WebSocketClientTest, TheServersCloseEndsReceiving) {
    FakeWssServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    // The message and the close are sent back to back, possibly before the client receives
    // anything. They must still be handed over one by one and in order.
    server.OnSession([](FakeWssSession& s) {
        s.Accept();
        s.SendBinary(Bytes({1, 2, 3}));
        s.Close(1011, "server error");
    });
    WebSocketClient ws;
    Connect(ws);
    Task<WebSocketMessage> first = ws.ReceiveAsync();
    ASSERT_TRUE(Wait(first));
    EXPECT_EQ(first.Result().data, Bytes({1, 2, 3}));
    Task<WebSocketMessage> second = ws.ReceiveAsync();
    ASSERT_TRUE(Wait(second));
    // A close from the server is a normal result with isClose set, even with an error status such
    // as 1011. Callers have to check that flag before using the data.
    ASSERT_TRUE(second.IsSucceeded()) << second.Message();
    EXPECT_TRUE(second.Result().isClose);
    EXPECT_EQ(second.Result().closeStatus, 1011);
    EXPECT_EQ(second.Result().closeText, "server error");
    EXPECT_EQ(ws.State(), WebSocketState::Closed);
    // After the close a send faults at once; no pumping is needed to see it.
    EXPECT_TRUE(ws.SendAsync(Bytes({1})).IsFaulted());
}

TEST_F(WebSocketClientTest, AMessageOverTheCapIsAFailureNotACrash) {
    FakeWssServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.OnSession([](FakeWssSession& s) {
        s.Accept();
        // The cap is inclusive: a message of exactly this size gets through, and one byte more
        // fails.
        s.SendBinary(std::vector<std::uint8_t>(WebSocketClient::MAX_MESSAGE_BYTES, 7)); // exactly the cap
        s.SendBinary(std::vector<std::uint8_t>(WebSocketClient::MAX_MESSAGE_BYTES + 1, 8));
        s.Silence();
    });
    WebSocketClient ws;
    Connect(ws);
    Task<WebSocketMessage> atCap = ws.ReceiveAsync();
    ASSERT_TRUE(Wait(atCap));
    ASSERT_TRUE(atCap.IsSucceeded()) << atCap.Message();
    EXPECT_EQ(atCap.Result().data.size(), WebSocketClient::MAX_MESSAGE_BYTES);
    Task<WebSocketMessage> over = ws.ReceiveAsync();
    ASSERT_TRUE(Wait(over));
    ASSERT_TRUE(over.IsFaulted());
    // The number is spelled out in the expected text, so a change to MAX_MESSAGE_BYTES needs a
    // change here too.
    EXPECT_NE(over.Message().find("exceeds 1048576 bytes"), std::string::npos) << over.Message();
    // An oversized message costs the whole connection, although the server has kept its side open.
    EXPECT_EQ(ws.State(), WebSocketState::Aborted);
}

TEST_F(WebSocketClientTest, CancellingAReceiveAbortsTheConnection) {
    FakeWssServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.OnSession([](FakeWssSession& s) {
        s.Accept();
        s.Silence();
    });
    WebSocketClient ws;
    Connect(ws);
    CancellationTokenSource cts;
    Task<WebSocketMessage> r = ws.ReceiveAsync(cts.Token());
    // Three frames, about 50 ms, show that the receive is really pending before it is cancelled.
    Application::StepFrames(3, 1.0f / 60);
    EXPECT_FALSE(r.IsCompleted());
    cts.Cancel();
    ASSERT_TRUE(Wait(r));
    EXPECT_TRUE(r.IsCanceled());
    // Cancelling one receive gives up the connection as well, so the client cannot go on receiving
    // afterwards.
    EXPECT_EQ(ws.State(), WebSocketState::Aborted);
}

TEST_F(WebSocketClientTest, DisposeEndsPendingOperationsCancelled) {
    FakeWssServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.OnSession([](FakeWssSession& s) {
        s.Accept();
        s.Silence();
    });
    // Declared outside the block so that the task outlives the client and can be checked after the
    // client is gone.
    Task<WebSocketMessage> r;
    {
        WebSocketClient ws;
        Connect(ws);
        r = ws.ReceiveAsync();
    } // destroyed with a receive pending
    // The pending task must still complete after its client is destroyed; otherwise a coroutine
    // awaiting it would hang.
    ASSERT_TRUE(Wait(r));
    EXPECT_TRUE(r.IsCanceled());
}

TEST_F(WebSocketClientTest, ConnectAndCloseHaveTimeLimits) {
    // The servers below never answer, so each wait lasts as long as its limit; 300 ms keeps the
    // test short. The call is static and applies to the class, not to a single client.
    WebSocketClient::SetLimitsForTests({std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
    {
        FakeWssServer server;
        fakes::NetTestEnv env({{HOST, server.Port()}});
        server.OnSession([](FakeWssSession& s) { s.Silence(); }); // never answers the upgrade
        WebSocketClient ws;
        Task<void> c = ws.ConnectAsync(URL);
        ASSERT_TRUE(Wait(c));
        EXPECT_TRUE(c.IsFaulted());
        EXPECT_NE(c.Message().find("timed out"), std::string::npos) << c.Message();
        EXPECT_EQ(ws.State(), WebSocketState::Aborted);
    }
    {
        FakeWssServer server;
        fakes::NetTestEnv env({{HOST, server.Port()}});
        server.OnSession([](FakeWssSession& s) {
            s.Accept();
            s.Silence(); // never answers the close frame
        });
        WebSocketClient ws;
        Connect(ws);
        Task<void> c = ws.CloseAsync(1000, "bye");
        ASSERT_TRUE(Wait(c));
        // Running out of time on the close is a fault, not a quiet success, and the state ends as
        // Aborted because the closing handshake was never completed.
        EXPECT_TRUE(c.IsFaulted());
        EXPECT_NE(c.Message().find("timed out"), std::string::npos) << c.Message();
        EXPECT_EQ(ws.State(), WebSocketState::Aborted);
    }
}

TEST_F(WebSocketClientTest, RefusesCertificatesThatDoNotProveTheHost) {
    // The expected texts are OpenSSL's own verification messages, so each row proves that the
    // connect failed for the intended reason and not some other.
    struct Case {
        CertKind kind;
        bool trustTestCa;
        const char* expected;
    } cases[] = {
        {CertKind::WrongHost, true, "hostname mismatch"},
        {CertKind::SelfSigned, true, "self-signed certificate"},
        {CertKind::Expired, true, "certificate has expired"},
        {CertKind::Good, false, "unable to get local issuer certificate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        FakeWssServer server(c.kind);
        fakes::NetTestEnv env({{HOST, server.Port()}}, c.trustTestCa);
        WebSocketClient ws;
        ws.SetRequestHeader("X-Api-Key", "secret-key-value");
        Task<void> t = ws.ConnectAsync(URL);
        ASSERT_TRUE(Wait(t));
        ASSERT_TRUE(t.IsFaulted());
        EXPECT_NE(t.Message().find(c.expected), std::string::npos) << t.Message();
        // The message has to name the host, so a reader can tell which connection failed, but must
        // not repeat the key set above.
        EXPECT_NE(t.Message().find(HOST), std::string::npos) << t.Message();
        EXPECT_EQ(t.Message().find("secret-key-value"), std::string::npos);
        EXPECT_EQ(server.SessionCount(), 0); // the upgrade request (with the key) was never sent
    }
}

// Connections share one TLS context per trust set (loading the system's store at every connect
// stalled a frame): a test CA trusted for one connection is not trusted for the next once it is
// taken away, and is trusted again when it comes back.
TEST_F(WebSocketClientTest, TheTrustOfEachConnectIsTheOneInForceThen) {
    // One server with one good certificate serves all the rounds, so the trust setting is the only
    // thing that changes between them.
    FakeWssServer server(CertKind::Good);
    // The order is deliberate. Going from true to false would catch trust kept from the round
    // before, false to true would catch a remembered refusal, and the final pair connects twice
    // under the same trust.
    for (bool trusted : {true, false, true, true}) {
        SCOPED_TRACE(trusted);
        fakes::NetTestEnv env({{HOST, server.Port()}}, trusted);
        WebSocketClient ws;
        Task<void> t = ws.ConnectAsync(URL);
        ASSERT_TRUE(Wait(t));
        EXPECT_EQ(t.IsSucceeded(), trusted) << t.Message();
        if (t.IsSucceeded()) {
            // Ends the session properly before the next round connects to the same server.
            Task<void> close = ws.CloseAsync(1000, "");
            ASSERT_TRUE(Wait(close));
        }
    }
}

TEST_F(WebSocketClientTest, RefusesBadUrlsHeadersAndMisuse) {
    // In turn: an unencrypted scheme, a scheme that is not WebSocket, no host, user information in
    // the address, a port above 65535, and a space in the path.
    for (const char* url : {"ws://openspeech.bytedance.com/x", "https://openspeech.bytedance.com/x", "wss://",
                            "wss://user@host/x", "wss://host:99999/x", "wss://host/a b"}) {
        WebSocketClient ws;
        Task<void> t = ws.ConnectAsync(url);
        // No pumping comes first, so the address must be judged before ConnectAsync returns.
        ASSERT_TRUE(t.IsFaulted()) << url;
        EXPECT_EQ(t.FailureKindOf(), FailureKind::Argument) << url;
    }
    WebSocketClient injected;
    // The line break would smuggle a second header into the handshake. The test looks for the
    // refusal at ConnectAsync, not at this call.
    injected.SetRequestHeader("X-Api-Key", "k\r\nX-Evil: 1");
    EXPECT_EQ(injected.ConnectAsync(URL).FailureKindOf(), FailureKind::Argument);

    WebSocketClient idle;
    // Calls made before connecting are misuse of the object, not bad arguments, so they report
    // InvalidOperation. They also leave the state at None.
    EXPECT_EQ(idle.SendAsync(Bytes({1})).FailureKindOf(), FailureKind::InvalidOperation);
    EXPECT_EQ(idle.ReceiveAsync().FailureKindOf(), FailureKind::InvalidOperation);
    EXPECT_EQ(idle.CloseAsync(1000, "").FailureKindOf(), FailureKind::InvalidOperation);
    EXPECT_EQ(idle.State(), WebSocketState::None);
}

} // namespace

namespace {

TEST_F(WebSocketClientTest, ACutConnectionFailsTheReceive) {
    FakeWssServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.OnSession([](FakeWssSession& s) {
        s.Accept();
        // Cuts the connection without a close frame. The receive must therefore fault, where a
        // proper close by the server would have given a result with isClose set.
        s.Drop();
    });
    WebSocketClient ws;
    Connect(ws);
    Task<WebSocketMessage> r = ws.ReceiveAsync();
    ASSERT_TRUE(Wait(r));
    ASSERT_TRUE(r.IsFaulted());
    EXPECT_NE(r.Message().find("WebSocket receive failed"), std::string::npos) << r.Message();
    EXPECT_EQ(ws.State(), WebSocketState::Aborted);
}

} // namespace
