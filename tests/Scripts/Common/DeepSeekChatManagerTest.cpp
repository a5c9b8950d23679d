// The chat client against a loopback fake of the LLM service over real TLS.
#include "Scripts/Common/DeepSeekChatManager.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "tests/fakes/FakeHttpsServer.h"
#include "tests/fakes/Gate.h"
#include "tests/fakes/NetTestEnv.h"
#include "tests/support/EditorFields.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace engine;
using fakes::FakeHttpExchange;
using fakes::FakeHttpsServer;

namespace {

// TearDown searches the whole log for this exact text, so it has to be a string that would not
// turn up in a log line by chance.
const std::string KEY = "sk-live-7f3a9c2e5b1d4a8f";
const std::string HOST = "api.deepseek.com";
const std::string KEY_MISSING = "DeepSeek API Key 未配置：请在 Inspector 中设置 _apiKey";
// The raw body is appended to this prefix, so a reply with an empty body gives the prefix alone as
// its message.
const std::string EMPTY_CHOICES = "DeepSeek 返回了空的 choices。原始响应: ";

// Builds a complete reply. The content is pasted into a JSON string as it stands, so callers must
// pass quotes and line breaks already escaped. The created value is pasted without quotes and
// becomes a JSON number.
std::string Reply(const std::string& content, const std::string& created = "1735689600") {
    return R"({"id":"chatcmpl-1","object":"chat.completion","created":)" + created +
           R"(,"model":"deepseek-chat","choices":[{"index":0,"message":{"role":"assistant","content":")" +
           content +
           R"("},"finish_reason":"stop"}],"usage":{"prompt_tokens":12,"completion_tokens":7,"total_tokens":19}})";
}

// Loads a one-object scene with the chat component and gives each test a pointer to it. Tests
// bring their own fake server and a NetTestEnv that leads HOST to that server's port, so the
// server has to be built first.
class DeepSeekChatManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set before the scene is loaded, because the scene data names this variable as the source
        // of _apiKey.
        setenv("TESSARYN_LLM_API_KEY", KEY.c_str(), 1);
        ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"name": "Chat", "objects": [
            {"name": "GameManager", "components": [
                {"type": "DeepSeekChatManager", "_apiKey": {"env": "TESSARYN_LLM_API_KEY"}}]}]})"));
        chat = SceneManager::ActiveScene()->FindRoot("GameManager")->GetComponent<DeepSeekChatManager>();
        ASSERT_NE(chat, nullptr);
    }
    void TearDown() override {
        // Secrets never reach a log line, whatever the test did.
        EXPECT_EQ(log.All().find(KEY), std::string::npos) << log.All();
        unsetenv("TESSARYN_LLM_API_KEY");
        EngineTest::TearDown();
    }
    // Steps frames until the task has ended in any way, be it success, fault or cancellation. A
    // failed ASSERT here returns from this helper and not from the test, so callers still check
    // the outcome themselves.
    template <class T> void Wait(const Task<T>& t) {
        ASSERT_TRUE(fakes::PumpUntil([&] { return t.IsCompleted(); }));
    }
    void ExpectNoKey(const std::string& text) { EXPECT_EQ(text.find(KEY), std::string::npos) << text; }

    // A member, so it already captures while SetUp loads the scene and still does when TearDown
    // searches it.
    LogCapture log;
    // Owned by the scene's GameObject, not by the fixture. A test that destroys the object must
    // not use the pointer afterwards.
    DeepSeekChatManager* chat = nullptr;
};

TEST_F(DeepSeekChatManagerTest, SceneDataGivesTheKeyFromTheEnvironmentAndTheDefaults) {
    EXPECT_EQ(testsupport::FieldValue(*chat, "_apiKey"), KEY);
    EXPECT_EQ(testsupport::FieldValue(*chat, "_apiUrl"), "https://api.deepseek.com/v1/chat/completions");
    EXPECT_EQ(testsupport::FieldValue(*chat, "_model"), "deepseek-chat");
    // Read back as a float because the field holds one: 0.3f and the double 0.3 are different
    // numbers.
    EXPECT_FLOAT_EQ(testsupport::FieldValue(*chat, "_temperature").get<float>(), 0.3f);
    EXPECT_EQ(testsupport::FieldValue(*chat, "_maxTokens"), 2048);
    EXPECT_FALSE(chat->IsBusy());
    EXPECT_FALSE(chat->LastError().has_value());
}

TEST_F(DeepSeekChatManagerTest, SendsTheExactBodyAndHeadersAndReadsTheReply) {
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.RespondWith(200, Reply("你好！"), {{"Content-Type", "application/json"}});

    Task<DeepSeekResponse> t = chat->ChatAsync("请评价：我是学生", "You are a \"strict\" teacher.\n");
    // Busy is expected as soon as ChatAsync returns, before a single frame has been stepped.
    EXPECT_TRUE(chat->IsBusy());
    Wait(t);
    ASSERT_TRUE(t.IsSucceeded()) << t.Message();
    EXPECT_FALSE(chat->IsBusy());
    EXPECT_FALSE(chat->LastError().has_value());

    ASSERT_EQ(server.RequestCount(), 1);
    const auto req = server.Requests()[0];
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.target, "/v1/chat/completions");
    // Compared as text, which fixes the order of the members, the system message before the user's
    // and the escaping of quotes and line breaks. It also fixes how the float is written: 0.3f
    // simply widened to a double would print as 0.30000001192092896.
    EXPECT_EQ(
        req.body,
        R"({"model":"deepseek-chat","messages":[{"role":"system","content":"You are a \"strict\" teacher.\n"},)"
        R"({"role":"user","content":"请评价：我是学生"}],"temperature":0.3,"max_tokens":2048})");
    // Keeping just these two names ignores what the HTTP layer adds on its own, yet a duplicate or
    // a changed order would still show in the list.
    std::vector<std::string> ours;
    for (const auto& n : req.HeaderNames())
        if (n == "content-type" || n == "authorization") ours.push_back(n);
    EXPECT_EQ(ours, (std::vector<std::string>{"content-type", "authorization"}));
    EXPECT_EQ(req.Header("Content-Type"), "application/json");
    EXPECT_EQ(req.Header("Authorization"), "Bearer " + KEY);

    const DeepSeekResponse& r = t.Result();
    EXPECT_EQ(r.id, "chatcmpl-1");
    EXPECT_EQ(r.object, "chat.completion");
    EXPECT_EQ(r.created, 1735689600);
    EXPECT_EQ(r.model, "deepseek-chat");
    ASSERT_EQ(r.choices.size(), 1u);
    EXPECT_EQ(r.choices[0].message.role, "assistant");
    EXPECT_EQ(r.choices[0].message.content, "你好！");
    EXPECT_EQ(r.choices[0].finish_reason, "stop");
    EXPECT_EQ(r.usage.prompt_tokens, 12);
    EXPECT_EQ(r.usage.completion_tokens, 7);
    EXPECT_EQ(r.usage.total_tokens, 19);
}

TEST_F(DeepSeekChatManagerTest, UsesTheEditorSetModelTemperatureAndTokenLimitAndAnUntrimmedKey) {
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.RespondWith(200, Reply("ok"));
    testsupport::SetField(*chat, "_model", "deepseek-reasoner");
    testsupport::SetField(*chat, "_temperature", 0.7f);
    testsupport::SetField(*chat, "_maxTokens", 100);
    // One space on each side of the key. The leading one joins the space after Bearer, which is
    // why the expected header below has two.
    testsupport::SetField(*chat, "_apiKey", " " + KEY + " ");
    Task<DeepSeekResponse> t = chat->ChatAsync("hi");
    Wait(t);
    ASSERT_TRUE(t.IsSucceeded()) << t.Message();
    const auto req = server.Requests()[0];
    EXPECT_EQ(
        req.body,
        R"({"model":"deepseek-reasoner","messages":[{"role":"user","content":"hi"}],"temperature":0.7,"max_tokens":100})");
    // The key goes out as configured; the server's parser trims the header value's outer spaces.
    EXPECT_EQ(req.Header("Authorization"), "Bearer  " + KEY);
}

TEST_F(DeepSeekChatManagerTest, ABlankSystemPromptSendsOnlyTheUserMessage) {
    // The last prompt is an ideographic space and a no-break space, so blank has to be judged by
    // Unicode white space and not just ASCII. BuildMessages is static and can be checked without
    // sending anything.
    for (const std::string prompt : {"", " ", "\t\r\n", "\u3000\u00a0"}) {
        const auto messages = DeepSeekChatManager::BuildMessages(prompt, " 你好 ");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].role, "user");
        EXPECT_EQ(messages[0].content, " 你好 "); // not trimmed
    }
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.RespondWith(200, Reply("ok"));
    Task<DeepSeekResponse> t = chat->ChatAsync("你好", "   ");
    Wait(t);
    ASSERT_TRUE(t.IsSucceeded()) << t.Message();
    EXPECT_EQ(
        server.Requests()[0].body,
        R"({"model":"deepseek-chat","messages":[{"role":"user","content":"你好"}],"temperature":0.3,"max_tokens":2048})");
}

// 2147483648 is one more than a signed 32-bit integer holds. 4102444800 would still fit an
// unsigned one, whose largest value is 4294967295, and 10000000000 fits neither, so the field has
// to be 64 bits wide.
TEST_F(DeepSeekChatManagerTest, ReadsCreatedPastThirtyTwoBits) {
    for (const std::string created : {"4102444800", "10000000000", "2147483648"}) {
        FakeHttpsServer server;
        fakes::NetTestEnv env({{HOST, server.Port()}});
        server.RespondWith(200, Reply("ok", created));
        Task<DeepSeekResponse> t = chat->ChatAsync("hi");
        Wait(t);
        ASSERT_TRUE(t.IsSucceeded()) << t.Message();
        EXPECT_EQ(t.Result().created, std::stoll(created));
        EXPECT_EQ(t.Result().choices[0].message.content, "ok");
    }
}

// A refused call returns a task that has already faulted, sends nothing and leaves both the busy
// flag and the last error as they were. Bad arguments are told apart from a missing key by the
// failure kind, and for arguments the parameter's name is given too.
TEST_F(DeepSeekChatManagerTest, RefusedCallsFailAtOnceAndTouchNothing) {
    // A failure beforehand, so "untouched" can be seen.
    {
        FakeHttpsServer server;
        fakes::NetTestEnv env({{HOST, server.Port()}});
        server.RespondWith(500, "boom");
        Task<DeepSeekResponse> t = chat->ChatAsync("hi");
        Wait(t);
        ASSERT_EQ(chat->LastError(), "DeepSeek API error (500): boom");
    }
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    struct Case {
        const char* name;
        std::string key;
        // Held as a function so that the call runs inside the loop, after the case's key has been
        // put into the field. Started in the table, all the calls would see the key from the
        // scene.
        std::function<Task<DeepSeekResponse>()> call;
        FailureKind kind;
        std::string param;
        std::string message;
    } cases[] = {
        {"empty user message", KEY, [&] { return chat->ChatAsync(""); }, FailureKind::Argument, "userMessage",
         "userMessage 不能为空"},
        {"blank user message", KEY, [&] { return chat->ChatAsync(" \n\u3000", "system"); },
         FailureKind::Argument, "userMessage", "userMessage 不能为空"},
        {"empty message list", KEY, [&] { return chat->ChatWithMessagesAsync({}); }, FailureKind::Argument,
         "messages", "messages 不能为空"},
        {"empty key", "", [&] { return chat->ChatAsync("hi"); }, FailureKind::InvalidOperation, "",
         KEY_MISSING},
        {"blank key", " \t", [&] { return chat->ChatAsync("hi"); }, FailureKind::InvalidOperation, "",
         KEY_MISSING},
        {"blank key, message list", "",
         [&] {
             return chat->ChatWithMessagesAsync({{"user", "hi"}});
         },
         FailureKind::InvalidOperation, "", KEY_MISSING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SetField(*chat, "_apiKey", c.key);
        Task<DeepSeekResponse> t = c.call();
        ASSERT_TRUE(t.IsFaulted()); // at once, before any frame
        EXPECT_EQ(t.FailureKindOf(), c.kind);
        EXPECT_EQ(t.ParamName(), c.param);
        EXPECT_EQ(t.Message(), c.message);
        EXPECT_FALSE(chat->IsBusy());
        // Still the text of the earlier 500 reply: a refused call neither clears it nor writes its
        // own message over it.
        EXPECT_EQ(chat->LastError(), "DeepSeek API error (500): boom");
    }
    // Gives a request that was started by mistake some frames in which to reach the server.
    // Without them the count could be zero just because nothing had been sent yet.
    Application::StepFrames(5, 1.0f / 60);
    EXPECT_EQ(server.RequestCount(), 0);
}

// The task's message and LastError must carry the same text. Status 0 stands for an exchange that
// brought no HTTP reply, such as a cut connection. A 200 reply without choices counts as a failure
// too, and its message quotes the body.
TEST_F(DeepSeekChatManagerTest, EveryExchangeFailureSetsLastErrorAndFaultsTheTask) {
    struct Case {
        const char* name;
        std::function<void(FakeHttpExchange&)> script;
        std::string lastError; // also the failure's message
    } cases[] = {
        {"error status with a body",
         [](FakeHttpExchange& ex) { ex.Respond(401, R"({"error":{"message":"bad key"}})"); },
         R"(DeepSeek API error (401): {"error":{"message":"bad key"}})"},
        {"error status without a body", [](FakeHttpExchange& ex) { ex.Respond(503, ""); },
         "DeepSeek API error (503): "},
        {"connection cut before a reply", [](FakeHttpExchange& ex) { ex.Drop(); },
         "DeepSeek API error (0): "},
        {"empty body", [](FakeHttpExchange& ex) { ex.Respond(200, ""); }, EMPTY_CHOICES},
        {"empty choices", [](FakeHttpExchange& ex) { ex.Respond(200, R"({"id":"x","choices":[]})"); },
         EMPTY_CHOICES + R"({"id":"x","choices":[]})"},
        {"no choices", [](FakeHttpExchange& ex) { ex.Respond(200, R"({"id":"x"})"); },
         EMPTY_CHOICES + R"({"id":"x"})"},
    };
    // One component runs through all the cases, so each failure has to replace the text of the one
    // before, and the busy flag has to be free again for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpsServer server;
        fakes::NetTestEnv env({{HOST, server.Port()}});
        server.Handle(c.script);
        Task<DeepSeekResponse> t = chat->ChatAsync("hi");
        Wait(t);
        ASSERT_TRUE(t.IsFaulted());
        EXPECT_EQ(t.FailureKindOf(), FailureKind::Plain);
        EXPECT_EQ(t.Message(), c.lastError);
        EXPECT_EQ(chat->LastError(), c.lastError);
        EXPECT_FALSE(chat->IsBusy());
    }
    // No server at all: the port refuses.
    int port = 0;
    {
        // Created just to learn a port number. Once the server is destroyed at the end of the
        // block, nothing listens there and the connection is refused.
        FakeHttpsServer gone;
        port = gone.Port();
    }
    fakes::NetTestEnv env({{HOST, port}});
    Task<DeepSeekResponse> t = chat->ChatAsync("hi");
    Wait(t);
    EXPECT_EQ(chat->LastError(), "DeepSeek API error (0): ");
    EXPECT_EQ(t.Message(), "DeepSeek API error (0): ");
}

// Three ways to miss a JSON object: no JSON at all, valid JSON of another type and an object that
// breaks off. An empty body is not among them; it is reported as empty choices in the test above.
TEST_F(DeepSeekChatManagerTest, ABodyThatIsNotAJsonObjectFaultsWithTheMappersError) {
    for (const std::string body : {"<html>gateway</html>", "[1,2]", "{\"choices\":[{\"message\":"}) {
        SCOPED_TRACE(body);
        FakeHttpsServer server;
        fakes::NetTestEnv env({{HOST, server.Port()}});
        server.RespondWith(200, body);
        Task<DeepSeekResponse> t = chat->ChatAsync("hi");
        Wait(t);
        ASSERT_TRUE(t.IsFaulted());
        EXPECT_FALSE(t.Message().empty());
        // The client's own messages for a bad status and for empty choices both begin with this
        // name, so its absence shows that the mapper's text was passed on without a prefix.
        EXPECT_EQ(t.Message().find("DeepSeek"), std::string::npos) << t.Message();
        EXPECT_EQ(chat->LastError(), t.Message());
        EXPECT_FALSE(chat->IsBusy());
    }
}

TEST_F(DeepSeekChatManagerTest, AReplyNestedTooDeepFaultsWithTheMappersErrorAndTheNextRequestWorks) {
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    // 200 KB: a value 100,000 deep before the choices.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    server.RespondWith(200, R"({"id":"chatcmpl-1","extra":)" + deep + Reply("你好").substr(1));

    Task<DeepSeekResponse> t = chat->ChatAsync("hi");
    Wait(t);
    ASSERT_TRUE(t.IsFaulted());
    EXPECT_NE(t.Message().find("nested deeper than"), std::string::npos) << t.Message();
    EXPECT_EQ(chat->LastError(), t.Message());
    EXPECT_FALSE(chat->IsBusy());

    // The same component and server go on after the failure, which shows that the refused reply
    // left nothing behind that would disturb the next exchange.
    server.RespondWith(200, Reply("再见"));
    Task<DeepSeekResponse> next = chat->ChatAsync("hi");
    Wait(next);
    ASSERT_TRUE(next.IsSucceeded()) << next.Message();
    EXPECT_EQ(next.Result().choices.at(0).message.content, "再见");
}

// The chat client's requests have a total limit of three minutes of game time, not the HTTP
// client's usual one: a reply that comes after two minutes still arrives, one that never comes is
// cut at three, on the stepped clock.
TEST_F(DeepSeekChatManagerTest, ASlowReplyArrivesWithinTheChatLimitAndAHungServerIsCutAtIt) {
    // Declared before the server, so it is destroyed after it. The handler running for the server
    // refers to this gate while it waits.
    fakes::Gate slowReply;
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    server.Handle([&slowReply](FakeHttpExchange& ex) {
        ex.WaitFor(slowReply);
        ex.Respond(200, Reply("慢慢来"));
    });
    Task<DeepSeekResponse> slow = chat->ChatAsync("hi");
    // Waits for the request to arrive before the clock is read, so the two minutes are counted
    // from a moment when the server is already holding the reply.
    ASSERT_TRUE(fakes::PumpUntil([&] { return server.RequestCount() == 1; }));
    const double sent = Time::timeAsDouble();
    // About 240 steps of half a second. Just the game clock moves by two minutes; the test does
    // not sleep for that time.
    while (Time::timeAsDouble() < sent + 120)
        Application::Step(0.5f);
    EXPECT_FALSE(slow.IsCompleted()) << "two minutes: longer than the usual limit, within the chat's";
    EXPECT_TRUE(chat->IsBusy());
    slowReply.Open();
    Wait(slow);
    ASSERT_TRUE(slow.IsSucceeded()) << slow.Message();
    EXPECT_EQ(slow.Result().choices.at(0).message.content, "慢慢来");

    // Takes the place of the gated handler for the requests that follow.
    server.Handle([](FakeHttpExchange& ex) { ex.Silence(); });
    Task<DeepSeekResponse> hung = chat->ChatAsync("hi");
    ASSERT_TRUE(fakes::PumpUntil([&] { return server.RequestCount() == 2; }));
    const double asked = Time::timeAsDouble();
    // Stops at 179.5 seconds, one step short of the 180 second limit, and the loop further down
    // goes on to 180.5. The cut therefore has to fall within the steps between the two.
    while (Time::timeAsDouble() < asked + 179.5)
        Application::Step(0.5f);
    EXPECT_FALSE(hung.IsCompleted()) << "still waiting just before three minutes";
    while (Time::timeAsDouble() < asked + 180.5)
        Application::Step(0.5f);
    ASSERT_TRUE(hung.IsFaulted()) << "cut at three minutes";
    EXPECT_EQ(hung.Message(), "DeepSeek API error (0): ");
    EXPECT_EQ(chat->LastError(), "DeepSeek API error (0): ");
    EXPECT_FALSE(chat->IsBusy());

    // Cancelled before the limit, a hung request ends cancelled at it: the limit frees it, and
    // Cancel still decides how it ends.
    Task<DeepSeekResponse> dropped = chat->ChatAsync("hi");
    // Cancelling does not end the exchange with the silent server. The task stays open until the
    // limit ends the exchange, and then finishes as cancelled instead of faulted. The loop below
    // stops early once that has happened.
    chat->Cancel();
    const double cancelled = Time::timeAsDouble();
    while (Time::timeAsDouble() < cancelled + 180.5 && !dropped.IsCompleted())
        Application::Step(0.5f);
    EXPECT_TRUE(dropped.IsCanceled());
    // The hung request before this one left an error here, so an empty value also shows that the
    // old text has been cleared since.
    EXPECT_FALSE(chat->LastError().has_value()) << "a cancellation is no error";
    EXPECT_FALSE(chat->IsBusy());
}

// Each certificate is refused during the TLS handshake. That comes before any HTTP data, so the
// Authorization header is not sent and the server counts no request.
TEST_F(DeepSeekChatManagerTest, RefusedCertificatesFailWithoutLeakingTheKey) {
    for (auto kind : {fakes::CertKind::WrongHost, fakes::CertKind::SelfSigned, fakes::CertKind::Expired}) {
        FakeHttpsServer server(kind);
        fakes::NetTestEnv env({{HOST, server.Port()}});
        Task<DeepSeekResponse> t = chat->ChatAsync("hi");
        Wait(t);
        ASSERT_TRUE(t.IsFaulted());
        EXPECT_EQ(chat->LastError(), "DeepSeek API error (0): ");
        EXPECT_EQ(server.RequestCount(), 0);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "certificate"));
}

TEST_F(DeepSeekChatManagerTest, AServerEchoingTheKeyDoesNotPutItInTheErrorText) {
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    // The client sends the key after the word Bearer and this handler returns the whole header in
    // its body. Just the key's own characters may be replaced, so the expected text keeps Bearer
    // and shows three asterisks behind it.
    server.Handle([](FakeHttpExchange& ex) {
        ex.Respond(401, "invalid key: " + ex.Request().Header("Authorization"));
    });
    Task<DeepSeekResponse> t = chat->ChatAsync("hi");
    Wait(t);
    ASSERT_TRUE(t.IsFaulted());
    EXPECT_EQ(t.Message(), "DeepSeek API error (401): invalid key: Bearer ***");
    EXPECT_EQ(chat->LastError(), t.Message());
    // A second request, because ChatSimpleAsync writes the failure to the log instead of handing
    // it to the caller. The masked text has to be what reaches the log as well.
    Task<std::optional<std::string>> simple = chat->ChatSimpleAsync("hi");
    Wait(simple);
    EXPECT_FALSE(simple.Result().has_value());
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "[DeepSeekChat] ChatSimpleAsync failed: DeepSeek API error (401): invalid key: Bearer ***"));
}

// The scene data's {"env": NAME} form is for our own content; a reply that uses it must not pull
// the key (or anything else) out of this process's environment into text that is shown.
TEST_F(DeepSeekChatManagerTest, AReplyNamingAnEnvironmentVariableGetsNothingFromTheEnvironment) {
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    // An object stands where the mapper expects a string, once for id and once for the message
    // content. The reply is still accepted, and the content is read as empty instead of being
    // looked up.
    server.RespondWith(200, R"({"id":{"env":"TESSARYN_LLM_API_KEY"},"choices":[{"index":0,)"
                            R"("message":{"role":"assistant","content":{"env":"TESSARYN_LLM_API_KEY"}}}]})");
    Task<DeepSeekResponse> t = chat->ChatAsync("hi");
    Wait(t);
    ASSERT_TRUE(t.IsSucceeded()) << t.Message();
    ExpectNoKey(t.Result().id);
    ASSERT_EQ(t.Result().choices.size(), 1u);
    EXPECT_EQ(t.Result().choices[0].message.content, "");
    Task<std::optional<std::string>> simple = chat->ChatSimpleAsync("hi");
    Wait(simple);
    ExpectNoKey(simple.Result().value_or(""));
}

TEST_F(DeepSeekChatManagerTest, ChatSimpleCleansTheReplyAndNeverFails) {
    FakeHttpsServer server;
    fakes::NetTestEnv env({{HOST, server.Port()}});
    // In this raw string the backslashes belong to the JSON. Decoded, the content is a fenced
    // block with real line breaks, and cleaning leaves {"passed":true}.
    server.RespondWith(200, Reply(R"(```json\n{\"passed\":true}\n```)"));
    Task<std::optional<std::string>> ok = chat->ChatSimpleAsync("hi", "judge");
    Wait(ok);
    ASSERT_TRUE(ok.IsSucceeded());
    EXPECT_EQ(ok.Result(), "{\"passed\":true}");

    // ChatAsync would return a faulted task for blank text. Here the task succeeds at once with no
    // value, and the reason goes to the error log, so callers have to check for a value rather
    // than for a fault.
    Task<std::optional<std::string>> blank = chat->ChatSimpleAsync("  ");
    ASSERT_TRUE(blank.IsSucceeded());
    EXPECT_FALSE(blank.Result().has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[DeepSeekChat] ChatSimpleAsync failed: userMessage 不能为空"));
}

// Overlapping requests A and B; the fake holds each reply until the test releases it.
struct DeepSeekChatManagerOverlapTest : DeepSeekChatManagerTest {
    fakes::Gate releaseA, releaseB; // outlive the server, whose threads wait on them
    FakeHttpsServer server;
    // Declared after the server and so destroyed before it. Base TearDown still runs with the
    // redirection in place.
    std::unique_ptr<fakes::NetTestEnv> env;
    void SetUp() override {
        DeepSeekChatManagerTest::SetUp();
        env = std::make_unique<fakes::NetTestEnv>(
            std::vector<std::pair<std::string, int>>{{HOST, server.Port()}});
        server.Handle([this](FakeHttpExchange& ex) {
            // The quotes belong to the search text, so it matches a message that is exactly A. Any
            // other body is treated as B, which means these tests must send just those two.
            const bool isA = ex.Request().body.find("\"content\":\"A\"") != std::string::npos;
            ex.WaitFor(isA ? releaseA : releaseB);
            ex.Respond(200, Reply(isA ? "reply A" : "reply B"));
        });
    }
    // Opens both gates first, even when a test stopped half way. A handler still waiting on a
    // closed gate could otherwise hold up the server's destruction.
    void TearDown() override {
        releaseA.Open();
        releaseB.Open();
        DeepSeekChatManagerTest::TearDown();
    }
    // Counts requests that have arrived, not replies that were sent. Waiting after each start
    // makes sure that A has reached the server before B is started.
    void WaitForRequests(int n) {
        ASSERT_TRUE(fakes::PumpUntil([&] { return server.RequestCount() == n; }));
    }
};

// The busy flag belongs to the request started last. When A ends while B runs, A still delivers
// its reply but must leave the flag alone; B's end clears it.
TEST_F(DeepSeekChatManagerOverlapTest, OnlyTheNewestRequestsEndClearsBusy) {
    Task<DeepSeekResponse> a = chat->ChatAsync("A");
    WaitForRequests(1);
    Task<DeepSeekResponse> b = chat->ChatAsync("B");
    WaitForRequests(2);
    releaseA.Open();
    Wait(a);
    ASSERT_TRUE(a.IsSucceeded()) << a.Message();
    EXPECT_EQ(a.Result().choices[0].message.content, "reply A");
    EXPECT_TRUE(chat->IsBusy()); // B still runs
    releaseB.Open();
    Wait(b);
    ASSERT_TRUE(b.IsSucceeded());
    EXPECT_EQ(b.Result().choices[0].message.content, "reply B");
    EXPECT_FALSE(chat->IsBusy());
}

// Cancel takes the source of the newest request, B, and leaves A running. With no current source
// left, the first request to end clears the busy flag, here A, although B is still held by the
// server. B's reply then arrives and is discarded.
TEST_F(DeepSeekChatManagerOverlapTest, CancelAfterBothStartedCancelsOnlyTheNewest) {
    Task<DeepSeekResponse> a = chat->ChatAsync("A");
    WaitForRequests(1);
    Task<DeepSeekResponse> b = chat->ChatAsync("B");
    WaitForRequests(2);
    chat->Cancel();
    EXPECT_TRUE(chat->IsBusy());
    EXPECT_FALSE(b.IsCompleted()); // the exchange is not interrupted
    releaseA.Open();
    Wait(a);
    ASSERT_TRUE(a.IsSucceeded()) << a.Message();
    EXPECT_FALSE(chat->IsBusy()); // after Cancel any end clears it
    releaseB.Open();
    Wait(b);
    EXPECT_TRUE(b.IsCanceled());
    EXPECT_FALSE(chat->IsBusy());
    EXPECT_FALSE(chat->LastError().has_value());
}

TEST_F(DeepSeekChatManagerOverlapTest, CancelBetweenTheStartsCancelsTheFirstAndBKeepsBusy) {
    Task<DeepSeekResponse> a = chat->ChatAsync("A");
    WaitForRequests(1);
    // A is the newest request at this point, so it is the one cancelled. B starts afterwards with
    // a source of its own, which A's end must not release.
    chat->Cancel();
    Task<DeepSeekResponse> b = chat->ChatAsync("B");
    WaitForRequests(2);
    releaseA.Open();
    Wait(a);
    EXPECT_TRUE(a.IsCanceled());
    EXPECT_TRUE(chat->IsBusy()); // B holds the source
    releaseB.Open();
    Wait(b);
    ASSERT_TRUE(b.IsSucceeded()) << b.Message();
    EXPECT_FALSE(chat->IsBusy());
}

// The caller's token follows the same rule as Cancel: it does not break off the exchange, so the
// task stays open and the client busy until the reply is in. The reply is then dropped, and no
// error is recorded.
TEST_F(DeepSeekChatManagerOverlapTest, TheCallersTokenCancelsOnceTheExchangeCompletes) {
    CancellationTokenSource caller;
    Task<DeepSeekResponse> a = chat->ChatAsync("A", "", caller.Token());
    WaitForRequests(1);
    caller.Cancel();
    Application::StepFrames(3, 1.0f / 60);
    EXPECT_FALSE(a.IsCompleted());
    EXPECT_TRUE(chat->IsBusy());
    releaseA.Open();
    Wait(a);
    EXPECT_TRUE(a.IsCanceled());
    EXPECT_FALSE(chat->IsBusy());
    EXPECT_FALSE(chat->LastError().has_value());
}

TEST_F(DeepSeekChatManagerOverlapTest, ARequestOutlivingItsComponentEndsCancelled) {
    Task<DeepSeekResponse> a = chat->ChatAsync("A");
    WaitForRequests(1);
    // Destruction takes effect with the frames stepped below, while the server still holds the
    // reply. The task is held by the test and not by the component, so it can be awaited after the
    // component is gone.
    GameObject::Destroy(&chat->gameObject());
    Application::StepFrames(2, 1.0f / 60); // the component is freed
    // Would point at freed memory from here on.
    chat = nullptr;
    releaseA.Open();
    Wait(a);
    EXPECT_TRUE(a.IsCanceled());
}

} // namespace
