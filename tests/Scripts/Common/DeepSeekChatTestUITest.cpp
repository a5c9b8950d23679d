// The chat test screen in its own scene file, against a loopback fake of the LLM service over
// real TLS: sending, the reply in the history, token counts, presets, failures, cancel, the
// screen's own limit on a reply that never comes and the cuts of the history and the log.
#include "Common/DeepSeekChatTestUI.h"
#include "Common/DeepSeekChatManager.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "tests/engine/ui/UiTest.h"
#include "tests/fakes/FakeHttpsServer.h"
#include "tests/fakes/Gate.h"
#include "tests/fakes/NetTestEnv.h"
#include "tests/support/EditorFields.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using namespace screentest;
using fakes::FakeHttpExchange;

const std::string KEY = "sk-screen-5d41402abc4b2a76b9719d91";
const std::string HOST = "api.deepseek.com";
const std::string SEND = "Canvas/SendButton", CANCEL = "Canvas/CancelButton";
const std::string STATUS = "Canvas/StatusText", HISTORY = "Canvas/HistoryView/Content",
                  LOG = "Canvas/LogView/Content";

// Turns any text into a JSON string with its quotes and escapes, so Reply can take content with
// quotes, tags and line breaks as it is.
std::string Quoted(const std::string& s) {
    return JsonUtility::Dump(engine::Json(s));
}
// The counts 31 and 9 come back in the screen's log line about the finished request, so that text
// and these numbers must change together.
std::string Reply(const std::string& content) {
    return R"({"id":"c1","object":"chat.completion","created":1735689600,"model":"deepseek-chat",)"
           R"("choices":[{"index":0,"message":{"role":"assistant","content":)" +
           Quoted(content) +
           R"(},"finish_reason":"stop"}],"usage":{"prompt_tokens":31,"completion_tokens":9,"total_tokens":40}})";
}
// One history entry as the screen writes it. Content with tags must be passed through
// EscapeRichText first. The two line breaks at the end make each entry three pieces when the
// history is split at line breaks: role, content and an empty one.
std::string Entry(const std::string& role, const std::string& content) {
    return "<color=#4AC0FF><b>[" + role + "]</b></color>\n<color=#E0E0E0>" + content + "</color>\n\n";
}

// Runs the chat screen and its client from the scene file against one fake server that lives as
// long as the fixture. Tests steer the reply through the fields below, then press the buttons and
// compare what the labels, the history and the log hold.
class DeepSeekChatTestUITest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The key must be in the environment, and HOST must lead to the fake, before the scene is
        // loaded.
        setenv("TESSARYN_LLM_API_KEY", KEY.c_str(), 1);
        env = std::make_unique<fakes::NetTestEnv>(
            std::vector<std::pair<std::string, int>>{{HOST, server.Port()}});
        // Reads the reply fields anew for each request. A test therefore sets them before it sends
        // and can change them between exchanges.
        server.Handle([this](FakeHttpExchange& ex) {
            if (holdReplies) ex.WaitFor(release);
            ex.Respond(replyStatus, replyBody, {{"Content-Type", "application/json"}});
        });
        ASSERT_TRUE(SceneManager::LoadSceneNow("ChatTestScene"));
        screen = Get<DeepSeekChatTestUI>("Canvas");
        client = Get<DeepSeekChatManager>("ChatServices");
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(client, nullptr);
        Frames(1);
    }
    void TearDown() override {
        // Comes first so that a handler still waiting for the release can finish before the server
        // is destroyed.
        release.Open();
        EXPECT_EQ(log.All().find(KEY), std::string::npos) << "the key reached a log line";
        // When loading the scene failed there is no screen; the condition then compares equal
        // values and adds no second failure.
        EXPECT_EQ(screen ? screen->HistoryText().find(KEY) : std::string::npos, std::string::npos);
        env.reset();
        unsetenv("TESSARYN_LLM_API_KEY");
        UiTest::TearDown();
    }
    void Type(const std::string& system, const std::string& user) {
        Get<InputField>("Canvas/SystemPromptInput")->SetText(system);
        Get<InputField>("Canvas/UserInput")->SetText(user);
    }
    // Sends through the button and steps frames until the screen is idle again.
    void SendAndWait() {
        Press(SEND);
        // The send button is the sign of an idle screen: it is disabled while a request runs and
        // enabled again when it ends, whether with a reply or an error.
        ASSERT_TRUE(fakes::PumpUntil([] { return Interactable(SEND); }));
    }
    std::vector<std::string> Log() const { return LogLines(screen->LogText()); }

    fakes::Gate release; // outlives the server, whose threads wait on it
    bool holdReplies = false;
    int replyStatus = 200;
    std::string replyBody = Reply("你好！我是你的中文助手。");
    // Declared after the gate and the reply fields, so it is destroyed before them. Its handler
    // uses them through the fixture.
    fakes::FakeHttpsServer server;
    std::unique_ptr<fakes::NetTestEnv> env;
    LogCapture log;
    DeepSeekChatTestUI* screen = nullptr;
    DeepSeekChatManager* client = nullptr;
};

TEST_F(DeepSeekChatTestUITest, StartsReadyWithTheKeyFromTheEnvironment) {
    EXPECT_EQ(testsupport::FieldValue(*client, "_apiKey"), KEY);
    EXPECT_EQ(LabelText(STATUS), "就绪");
    EXPECT_TRUE(Interactable(SEND));
    EXPECT_FALSE(Interactable(CANCEL));
    EXPECT_EQ(Log(), std::vector<std::string>{"DeepSeek Chat 测试已就绪"});
    EXPECT_EQ(LabelText(LOG), screen->LogText());
    EXPECT_EQ(LabelText(HISTORY), "");
}

TEST_F(DeepSeekChatTestUITest, SendsAndShowsTheCleanedReplyAndTheTokenCounts) {
    holdReplies = true;
    // The system text is blank by Unicode rules and so counts as none, while the user text loses
    // its outer spaces before it is shown or sent.
    Type(" \u3000 ", "  你好，请介绍一下你自己  ");
    Press(SEND);
    EXPECT_FALSE(Interactable(SEND));
    EXPECT_TRUE(Interactable(CANCEL));
    // The buttons change with the press itself, but the status text is written by the per-frame
    // code while the client is busy, so it needs one more frame.
    Frames(1);
    EXPECT_EQ(LabelText(STATUS), "请求中...");
    EXPECT_EQ(screen->HistoryText(), Entry("You", "你好，请介绍一下你自己"));
    ASSERT_TRUE(fakes::PumpUntil([this] { return server.RequestCount() == 1; }));
    release.Open();
    ASSERT_TRUE(fakes::PumpUntil([] { return Interactable(SEND); }));

    EXPECT_EQ(server.Requests()[0].body,
              R"({"model":"deepseek-chat","messages":[{"role":"user","content":"你好，请介绍一下你自己"}],)"
              R"("temperature":0.3,"max_tokens":2048})")
        << "a blank system prompt sends no system message";
    EXPECT_EQ(screen->HistoryText(),
              Entry("You", "你好，请介绍一下你自己") + Entry("DeepSeek", "你好！我是你的中文助手。"));
    EXPECT_EQ(LabelText(HISTORY), screen->HistoryText());
    EXPECT_EQ(Log(), (std::vector<std::string>{"DeepSeek Chat 测试已就绪", "发送中... systemPrompt=无",
                                               "完成, tokens: prompt=31, completion=9"}));
    EXPECT_EQ(LabelText(STATUS), "完成");
    EXPECT_FALSE(Interactable(CANCEL));
    // More frames after the end check that the per-frame status code leaves the final text alone
    // once the client is idle.
    Frames(2);
    EXPECT_EQ(LabelText(STATUS), "完成");
}

TEST_F(DeepSeekChatTestUITest, RepliesAsTheHistoryShowsThem) {
    struct Case {
        const char* name;
        std::string content;
        std::string shown;
    };
    const Case cases[] = {
        {"fenced block: only its inner text", "好的：\n```json\n{\"passed\": true}\n```\n以上。",
         "{\"passed\": true}"},
        {"empty content: an empty content line", "", ""},
        {"multi-line content stays as it is", "第一行\n第二行", "第一行\n第二行"},
        {"tags in the reply are shown, never applied", "</color></b><b>粗体</b><color=#FF0000>红色</color>",
         "</color></b><b>粗体</b><color=#FF0000>红色</color>"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        replyBody = Reply(c.content);
        // The screen is kept for all the cases and its history grows. Cutting off the earlier
        // length leaves just what this exchange added. That works because these few entries stay
        // far below the size at which the history is cut.
        const std::string before = screen->HistoryText();
        Type("", "问题");
        SendAndWait();
        const std::string added = screen->HistoryText().substr(before.size());
        EXPECT_EQ(added,
                  Entry("You", "问题") + Entry("DeepSeek", DeepSeekChatTestUI::EscapeRichText(c.shown)));
        // What the label makes of it: the role in bold, the content in light grey as written.
        auto runs = ParseRichText(added, Color::White(), false);
        // Collects all the text drawn in the content colour. Since the user's entry uses that
        // colour too, the expected text is the question followed by the reply. If a tag in the
        // reply were applied, its characters would be gone from here or carry another colour.
        std::string greyText;
        for (auto& run : runs) {
            if (run.bold) EXPECT_TRUE(run.text == "[You]" || run.text == "[DeepSeek]") << run.text;
            Color grey;
            ParseHtmlColor("#E0E0E0", grey);
            if (run.color == grey) greyText += run.text;
        }
        EXPECT_EQ(greyText, "问题" + c.shown);
    }
}

TEST_F(DeepSeekChatTestUITest, PresetsFillTheSystemPromptAndEmptyTheUserInput) {
    const std::string& eval = DeepSeekChatTestUI::EVAL_SYSTEM_PROMPT;
    // Counted in UTF-16 units, not bytes, and the same 533 appears in the log line after sending.
    // The checks on single lines below guard the wording and the line breaks.
    EXPECT_EQ(Text::Utf16Length(eval), 533u);
    auto lines = Text::Split(eval, '\n');
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "你是一个专业的对外汉语（CFL）口语老师和评估专家。请评估用户描述的角色外貌是否满足口"
                        "语交际通关判定。");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[4], "1. "
                        "头发是黑色且长的（满足关键字如：\"长发\"、\"黑发\"、\"又黑又长的头发\"、\"长长的黑发"
                        "\"、\"黑头发\"）");
    EXPECT_EQ(lines[13], "  \"passed\": true/false,");
    EXPECT_EQ(lines[15], "  \"confidence\": 0-100");
    EXPECT_EQ(lines[17], "确保输出内容仅仅是纯 JSON，不含任何 extra 字符或 markdown code blocks。");

    auto* system = Get<InputField>("Canvas/SystemPromptInput");
    auto* user = Get<InputField>("Canvas/UserInput");
    // Text is put in first so that the emptying by the preset can be seen. The same is done again
    // before the second preset.
    user->SetText("旧的消息");
    Press("Canvas/PresetChatButton");
    EXPECT_EQ(system->text(), "你是一个友好的中文学习助手，请用简单易懂的中文回答问题。");
    EXPECT_EQ(user->text(), "");
    user->SetText("旧的消息");
    Press("Canvas/PresetEvalButton");
    EXPECT_EQ(system->text(), eval);
    EXPECT_EQ(user->text(), "");
    EXPECT_EQ(Log(), (std::vector<std::string>{"DeepSeek Chat 测试已就绪", "已加载「通用聊天」预设",
                                               "已加载「口语评估」预设"}));

    // The system prompt loaded by the preset stays in its field, so just the user text has to be
    // filled in before sending.
    user->SetText("她有长长的黑发，穿着蓝色衬衫和红色短裙。");
    SendAndWait();
    EXPECT_EQ(Log()[3], "发送中... systemPrompt=533chars");
    auto body = JsonUtility::Parse(server.Requests()[0].body);
    EXPECT_EQ(body["messages"][0]["role"], "system");
    EXPECT_EQ(body["messages"][0]["content"], eval);

    // The doubled backslash leaves the two characters \n inside the fenced JSON, where they are an
    // escape and not a line break. The feedback also holds tags, so the picture taken below shows
    // how such a reply looks in the history.
    replyBody = Reply(
        "```json\n{\"passed\": true, \"feedback\": \"<b>Great!</b>\\n很好！\", \"confidence\": 92}\n```");
    Get<InputField>("Canvas/UserInput")->SetText("林阿姨的头发又黑又长，穿蓝色衬衫和红色短裙。");
    SendAndWait();
    Screenshot("ChatTestScene.exchange");
}

// Blank user text ends with a log line: no history entry, no change of status or buttons and no
// request. The extra frames give a wrongly started request time to show itself.
TEST_F(DeepSeekChatTestUITest, AnEmptyUserTextOnlyLogs) {
    Type("系统", " \n\t ");
    Press(SEND);
    Frames(3);
    EXPECT_EQ(Log(), (std::vector<std::string>{"DeepSeek Chat 测试已就绪", "请输入要发送的消息"}));
    EXPECT_EQ(screen->HistoryText(), "");
    EXPECT_EQ(LabelText(STATUS), "就绪");
    EXPECT_TRUE(Interactable(SEND));
    EXPECT_FALSE(Interactable(CANCEL));
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(DeepSeekChatTestUITest, FailuresShowAsErrorEntries) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string key;
        std::string message;
    };
    const Case cases[] = {
        {"HTTP error", 500, R"({"error":"<b>overloaded</b>"})", KEY,
         R"(DeepSeek API error (500): {"error":"<b>overloaded</b>"})"},
        {"no choices", 200, R"({"id":"x","choices":[]})", KEY,
         R"(DeepSeek 返回了空的 choices。原始响应: {"id":"x","choices":[]})"},
        {"missing key", 200, Reply("不会发送"), "", "DeepSeek API Key 未配置：请在 Inspector 中设置 _apiKey"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        replyStatus = c.status;
        replyBody = c.body;
        // Set for each case and not just for the last one, so a case does not depend on the key
        // used before it. With an empty key the client refuses the call, and the prepared 200
        // reply is not used.
        testsupport::SetField(*client, "_apiKey", c.key);
        const std::string before = screen->HistoryText();
        Type("", "你好");
        SendAndWait();
        // The history holds the message escaped because its label applies tags. The log comparison
        // below expects the same message unescaped.
        EXPECT_EQ(screen->HistoryText().substr(before.size()),
                  Entry("You", "你好") + Entry("Error", DeepSeekChatTestUI::EscapeRichText(c.message)));
        EXPECT_EQ(Log().back(), "错误: " + c.message);
        EXPECT_EQ(LabelText(STATUS), "错误");
        EXPECT_FALSE(Interactable(CANCEL));
        // Were the body's own tags applied, the last bold run of the HTTP error case would be the
        // word overloaded and not the role.
        EXPECT_EQ(BoldRuns(screen->HistoryText()).back(), "[Error]") << "the server's tags are not applied";
    }
}

// Cancel in the screen marks the request but does not end it. The status says cancelled for a
// moment, then the per-frame code shows the client as busy again. When the reply is released it is
// dropped, and the cancellation appears as an error entry.
TEST_F(DeepSeekChatTestUITest, CancelShowsCancelledThenBusyUntilTheRequestEndsAsAnError) {
    holdReplies = true;
    Type("", "很长的问题");
    Press(SEND);
    ASSERT_TRUE(fakes::PumpUntil([this] { return server.RequestCount() == 1; }));
    EXPECT_EQ(LabelText(STATUS), "请求中...");
    Press(CANCEL); // the press is handled after this frame's per-frame callbacks
    EXPECT_EQ(LabelText(STATUS), "已取消");
    EXPECT_EQ(Log().back(), "已取消");
    EXPECT_FALSE(Interactable(SEND)) << "the buttons stay busy until the request ends";
    EXPECT_TRUE(Interactable(CANCEL));
    Frames(1);
    EXPECT_EQ(LabelText(STATUS), "请求中...") << "the client is still busy";
    release.Open();
    ASSERT_TRUE(fakes::PumpUntil([] { return Interactable(SEND); }));
    EXPECT_EQ(screen->HistoryText(),
              Entry("You", "很长的问题") + Entry("Error", "The operation was canceled."));
    EXPECT_EQ(Log().back(), "错误: The operation was canceled.");
    EXPECT_EQ(LabelText(STATUS), "错误");
    EXPECT_FALSE(Interactable(CANCEL));
}

TEST_F(DeepSeekChatTestUITest, AReplyThatNeverComesEndsAtTheClientsLimitAndFreesTheScreen) {
    holdReplies = true;
    Type("", "没有回答的问题");
    Press(SEND);
    const float sent = Time::time();
    ASSERT_TRUE(fakes::PumpUntil([this] { return server.RequestCount() == 1; }));
    // The game clock runs on while the server holds the reply: the client's own limit (on the
    // game clock too) ends the request, well before the screen's wait would give up.
    const float limit = std::chrono::duration<float>(DeepSeekChatManager::TOTAL_LIMIT).count();
    // If the screen's own limit were the shorter one, the screen would give up first and the error
    // entry expected below would not be the client's.
    static_assert(DeepSeekChatTestUI::REPLY_LIMIT_SECONDS > DeepSeekChatManager::TOTAL_LIMIT.count());
    while (Time::time() < sent + limit - 1)
        Frames(1, 0.5f);
    EXPECT_FALSE(Interactable(SEND)) << "a second before the limit the screen still waits";
    // The upper bound on the time ends the loop even if the button stays disabled, so a broken
    // limit fails the check below instead of stepping for ever.
    while (!Interactable(SEND) && Time::time() < sent + limit + 1)
        Frames(1, 0.5f);
    ASSERT_TRUE(Interactable(SEND)) << "the screen waits no longer than the client's limit";
    // The clock moves in steps of half a second, so the end can be noticed up to one step late;
    // 0.6 leaves a little room beyond that.
    EXPECT_NEAR(Time::time(), sent + limit, 0.6);
    EXPECT_FALSE(Interactable(CANCEL));
    const std::string history = Entry("You", "没有回答的问题") + Entry("Error", "DeepSeek API error (0): ");
    EXPECT_EQ(screen->HistoryText(), history);
    EXPECT_EQ(LabelText(STATUS), "错误");

    // The reply that comes after all is nobody's: the history stays as it was.
    release.Open();
    ASSERT_TRUE(fakes::PumpUntil([this] { return !client->IsBusy(); }));
    Frames(2);
    EXPECT_EQ(screen->HistoryText(), history);
    EXPECT_TRUE(Interactable(SEND));
}

// Since the history ends in a line break, n entries split into 3n + 1 pieces: 66 entries give 199
// and the 67th makes 202. That entry is the question of the last exchange, so the answer to it is
// the one entry added after the cut.
TEST_F(DeepSeekChatTestUITest, TheHistoryKeepsItsLast100PiecesAndTheLogItsLast30) {
    // Each exchange adds two entries of three pieces. 34 exchanges make 204 lines: the cut came
    // with the entry that passed 200 pieces, and the rest followed it.
    for (int i = 0; i < 34; ++i) {
        replyBody = Reply("回答" + std::to_string(i));
        Type("", "问题" + std::to_string(i));
        SendAndWait();
    }
    auto pieces = Text::Split(screen->HistoryText(), '\n');
    // The 67th entry made 202 pieces, shown whole, then cut to 100 (+1 line break); one more
    // entry adds 3.
    EXPECT_EQ(pieces.size(), 104u);
    // The last entry ends in two line breaks and so leaves two empty pieces at the end, which puts
    // its role fourth from the back and its content third.
    EXPECT_EQ(pieces.end()[-4], "<color=#4AC0FF><b>[DeepSeek]</b></color>");
    EXPECT_EQ(pieces.end()[-3], "<color=#E0E0E0>回答33</color>");
    EXPECT_EQ(LabelText(HISTORY), screen->HistoryText());

    // The log: 1 + 2 × 34 = 69 lines, cut at the 50th (to 29 lines and an empty one), then 19
    // more.
    auto lines = Log();
    // The cut leaves 30 lines at the 50th message, and the 69 - 50 = 19 messages after it bring
    // the count to 49, one short of another cut.
    ASSERT_EQ(lines.size(), 29u + 1 + 19);
    EXPECT_EQ(lines[29], "");
    EXPECT_EQ(lines.back(), "完成, tokens: prompt=31, completion=9");
}

// The label is given the text before the cut is made, so for one message the label and LogText
// differ: 50 lines are on the screen while 30 are kept. The shortened text shows with the next
// message.
TEST_F(DeepSeekChatTestUITest, TheLogShowsItsFiftiethLineWholeAndTheCutWithTheNext) {
    Type("", "");
    // With blank text each press adds exactly one log line and sends nothing. The 49 presses and
    // the ready line make 50.
    for (int i = 2; i <= 50; ++i)
        Press(SEND); // the ready line is the first
    auto shown = LogLines(LabelText(LOG));
    ASSERT_EQ(shown.size(), 50u) << "the 50th message is shown with all 50 lines";
    auto kept = LogLines(screen->LogText());
    ASSERT_EQ(kept.size(), 30u);
    EXPECT_EQ(kept.back(), "") << "29 lines and one empty line";
    Get<InputField>("Canvas/UserInput")->SetText("x");
    testsupport::SetField(*client, "_apiKey", ""); // fails at once, without the network
    SendAndWait();
    shown = LogLines(LabelText(LOG));
    // The 30 kept lines plus two from this send, the sending line and the error about the missing
    // key. Index 28 is the last message kept, 29 the empty line from the cut and 30 the first new
    // one.
    ASSERT_EQ(shown.size(), 32u);
    EXPECT_EQ(shown[28], "请输入要发送的消息");
    EXPECT_EQ(shown[29], "");
    EXPECT_EQ(shown[30], "发送中... systemPrompt=无");
}

} // namespace
