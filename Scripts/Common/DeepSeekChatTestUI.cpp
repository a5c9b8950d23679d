/*
 * Runs a chat request from the screen's input fields and writes its course into a history, a log
 * and a status label. Start hooks up the buttons, OnSend starts the Send routine, and Send waits
 * on the client's task while Update repaints the status from the client's busy flag. SetBusy swaps
 * the send and cancel buttons around a request, which keeps the send button from starting a second
 * one. The UI elements and the client are optional, so each access tests the reference first.
 */
#include "Common/DeepSeekChatTestUI.h"

#include "engine/core/Routine.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tasks/WaitForTask.h"

#include <optional>

using namespace engine;

TESS_COMPONENT(DeepSeekChatTestUI);

// 18 lines, 533 UTF-16 units, no line feed after the last line.
const std::string DeepSeekChatTestUI::EVAL_SYSTEM_PROMPT =
    R"(你是一个专业的对外汉语（CFL）口语老师和评估专家。请评估用户描述的角色外貌是否满足口语交际通关判定。

### 标准外貌特征参考 (Standard Profile) ###
林阿姨的外貌特征三大核心要素为：
1. 头发是黑色且长的（满足关键字如："长发"、"黑发"、"又黑又长的头发"、"长长的黑发"、"黑头发"）
2. 衬衫是蓝色的（满足关键字如："蓝色衬衫"、"蓝衬衣"、"蓝衣"、"穿蓝色"、"蓝色的衬衫"）
3. 裙子是红色的裙子（满足关键字如："红色短裙"、"红短裙"、"红裙子"、"赤裙"、"红色的裙子"）

[过关判定规则]
只要用户实际口语输入的信息或句子传达出了上述这三个主要准确的特征需求（蓝色衬衫、红色短裙、又黑又长的头发），完成了核心外貌描述的口语交际任务就算通过（passed 判定为 true）！

请务必返回一个合法的 JSON 对象，内容包含以下三个字段：
{
  "passed": true/false,
  "feedback": "双语评语，第一行英文，换行后中文",
  "confidence": 0-100
}
确保输出内容仅仅是纯 JSON，不含任何 extra 字符或 markdown code blocks。)";

namespace {
// An unset field reads as empty text, so OnSend needs no separate test for a missing input
// element.
std::string TextOf(const Ref<InputField>& field) {
    return field ? field->text() : std::string();
}
} // namespace

void DeepSeekChatTestUI::Start() {
    if (auto* b = _sendButton.Get()) b->onClick.AddListener(this, &DeepSeekChatTestUI::OnSend);
    if (auto* b = _cancelButton.Get()) b->onClick.AddListener(this, &DeepSeekChatTestUI::OnCancel);
    if (auto* b = _presetEvalButton.Get()) b->onClick.AddListener(this, &DeepSeekChatTestUI::OnPresetEval);
    if (auto* b = _presetChatButton.Get()) b->onClick.AddListener(this, &DeepSeekChatTestUI::OnPresetChat);
    // Nothing runs yet, so there is nothing to cancel. Later SetBusy keeps this button the
    // opposite of the send button.
    if (auto* b = _cancelButton.Get()) b->interactable = false;
    UpdateStatus("就绪");
    AppendLog("DeepSeek Chat 测试已就绪");
}

void DeepSeekChatTestUI::Update() {
    // The flag belongs to the client, not to this screen, so a request started elsewhere on the
    // same client shows here too. While the flag is down nothing is written, and the outcome Send
    // left stays readable.
    if (_deepSeek && _deepSeek->IsBusy()) UpdateStatus("请求中...");
}

void DeepSeekChatTestUI::OnDestroy() {
    // A request in flight runs on; its routine stops with this component.
    if (auto* b = _sendButton.Get()) b->onClick.RemoveListener(this, &DeepSeekChatTestUI::OnSend);
    if (auto* b = _cancelButton.Get()) b->onClick.RemoveListener(this, &DeepSeekChatTestUI::OnCancel);
    if (auto* b = _presetEvalButton.Get()) b->onClick.RemoveListener(this, &DeepSeekChatTestUI::OnPresetEval);
    if (auto* b = _presetChatButton.Get()) b->onClick.RemoveListener(this, &DeepSeekChatTestUI::OnPresetChat);
}

void DeepSeekChatTestUI::OnSend() {
    // Trimming first makes a message of spaces count as empty. ChatAsync would answer a blank
    // message with a failed task; stopping here keeps it out of the history.
    std::string userText = Text::Trim(TextOf(_userInput));
    if (userText.empty()) {
        AppendLog("请输入要发送的消息");
        return;
    }
    // A system prompt of blanks trims to empty, which BuildMessages leaves out of the message
    // list. Both texts are passed as values because the routine outlives this call.
    StartCoroutine(Send(std::move(userText), Text::Trim(TextOf(_systemPromptInput))));
}

// Carries one request from the click to its outcome. A missing client, a reply that does not come
// in time and a failed or cancelled task only fill in the failure text; they are reported together
// at the end, so each of these paths also reaches SetBusy(false).
Routine DeepSeekChatTestUI::Send(std::string userText, std::string systemPrompt) {
    SetBusy(true);
    AppendHistory("You", userText);
    AppendLog("发送中... systemPrompt=" + (systemPrompt.empty()
                                               ? std::string("无")
                                               : std::to_string(Text::Utf16Length(systemPrompt)) + "chars"));

    std::optional<std::string> failure;
    if (DeepSeekChatManager* client = _deepSeek.Get()) {
        Task<DeepSeekResponse> chat = client->ChatAsync(userText, systemPrompt);
        // With the client's limit at 180 seconds this wait gives up at 190. It can therefore end
        // with the task still unfinished, which is why IsCompleted is tested before any result is
        // read.
        WaitForTask replyOrLimit(chat, REPLY_LIMIT_SECONDS);
        co_await replyOrLimit;
        if (!chat.IsCompleted()) {
            // The request runs on to its own end; the screen is free for the next one.
            failure = NO_REPLY_MESSAGE;
        } else if (chat.IsSucceeded()) {
            const DeepSeekResponse& response = chat.Result();
            // The record reads a reply without content as empty content; only a reply without a
            // choice has none (and the client fails such a reply already).
            std::optional<std::string> content;
            if (!response.choices.empty())
                content = DeepSeekChatManager::CleanContent(response.choices[0].message.content);
            AppendHistory("DeepSeek", content ? *content : std::string("(空响应)"));
            AppendLog("完成, tokens: prompt=" + std::to_string(response.usage.prompt_tokens) +
                      ", completion=" + std::to_string(response.usage.completion_tokens));
            UpdateStatus("完成");
        } else {
            failure = chat.Message(); // a cancelled request too
        }
    } else {
        failure = "DeepSeekChatManager 未设置";
    }
    if (failure) {
        AppendHistory("Error", *failure);
        AppendLog("错误: " + *failure);
        UpdateStatus("错误");
    }
    SetBusy(false);
}

void DeepSeekChatTestUI::OnCancel() {
    // Cancel only marks the newest request; its exchange goes on. The buttons are left alone here
    // because Send is still waiting, and it frees them when the task ends or its own wait runs
    // out.
    if (auto* client = _deepSeek.Get()) client->Cancel();
    AppendLog("已取消");
    UpdateStatus("已取消");
}

// A preset fills the fields but sends nothing. With the user text cleared, OnSend refuses until
// something is typed.
void DeepSeekChatTestUI::OnPresetEval() {
    if (auto* f = _systemPromptInput.Get()) f->SetText(EVAL_SYSTEM_PROMPT);
    if (auto* f = _userInput.Get()) f->SetText("");
    AppendLog("已加载「口语评估」预设");
}

void DeepSeekChatTestUI::OnPresetChat() {
    if (auto* f = _systemPromptInput.Get()) f->SetText(CHAT_SYSTEM_PROMPT);
    if (auto* f = _userInput.Get()) f->SetText("");
    AppendLog("已加载「通用聊天」预设");
}

void DeepSeekChatTestUI::SetBusy(bool busy) {
    if (auto* b = _sendButton.Get()) b->interactable = !busy;
    if (auto* b = _cancelButton.Get()) b->interactable = busy;
}

void DeepSeekChatTestUI::UpdateStatus(const std::string& status) {
    if (auto* s = _statusText.Get()) s->SetText(status);
}

std::string DeepSeekChatTestUI::EscapeRichText(const std::string& text) {
    // For example "a<b" becomes "a<</b>b", which reads as "a<b" once the label has dropped the
    // tag. This needs the "</b>" to be unmatched, so AppendHistory closes its own bold tag before
    // the content begins.
    return Text::Replace(text, "<", "<</b>");
}

void DeepSeekChatTestUI::AppendHistory(const std::string& role, const std::string& content) {
    // Only the content is escaped. The role goes in raw and has to stay a fixed word of the code,
    // as "You", "DeepSeek" and "Error" are. Error texts pass through the escape too, since they
    // can carry a server's reply body.
    std::string shown = history_.Append("<color=#4AC0FF><b>[" + role + "]</b></color>\n<color=#E0E0E0>" +
                                        EscapeRichText(content) + "</color>\n\n");
    if (auto* h = _historyText.Get()) h->SetText(std::move(shown));
}

void DeepSeekChatTestUI::AppendLog(const std::string& msg) {
    std::string shown = log_.Append(ScreenLog::TimeStamp() + msg + "\n");
    if (auto* l = _logText.Get()) l->SetText(std::move(shown));
}
