#pragma once
// A developer screen, outside the game's flow, for trying the LLM chat client by hand: a system
// prompt (typed or one of two presets) and a user message go to DeepSeekChatManager; the reply
// shows in a chat history, each step in a time-stamped log, the request's state in a status line.
#include "Common/DeepSeekChatManager.h"
#include "Common/ScreenLog.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

#include <string>

class DeepSeekChatTestUI : public engine::Component {
public:
    // The system prompt of the spoken-answer evaluation preset.
    static const std::string EVAL_SYSTEM_PROMPT;
    static constexpr const char* CHAT_SYSTEM_PROMPT =
        "你是一个友好的中文学习助手，请用简单易懂的中文回答问题。";
    static constexpr std::size_t HISTORY_MAX_PIECES = 200, HISTORY_KEEP_PIECES = 100;
    static constexpr std::size_t LOG_MAX_PIECES = 50, LOG_KEEP_PIECES = 30;
    // The longest wait for a reply, on the game clock: a little over the client's own total
    // limit, so the client's failure normally comes first and nothing keeps the screen busy.
    static constexpr float REPLY_LIMIT_SECONDS = DeepSeekChatManager::TOTAL_LIMIT.count() + 10;
    static constexpr const char* NO_REPLY_MESSAGE = "等待回复超时";

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The buttons' operations.
    void OnSend();
    void OnCancel();
    void OnPresetEval();
    void OnPresetChat();

    // The texts as the builders hold them (also when no element shows them).
    const std::string& HistoryText() const { return history_.Text(); }
    const std::string& LogText() const { return log_.Text(); }

    // Rich text of outside origin made inert: a '<' followed by an unmatched "</b>", which the
    // label drops, can never open a tag, so a reply cannot restyle the history.
    static std::string EscapeRichText(const std::string& text);

private:
    engine::Routine Send(std::string userText, std::string systemPrompt);
    void SetBusy(bool busy);
    void UpdateStatus(const std::string& status);
    void AppendHistory(const std::string& role, const std::string& content);
    void AppendLog(const std::string& msg);

    ScreenLog history_{HISTORY_MAX_PIECES, HISTORY_KEEP_PIECES};
    ScreenLog log_{LOG_MAX_PIECES, LOG_KEEP_PIECES};

    // "DeepSeek 组件"
    engine::Ref<DeepSeekChatManager> _deepSeek;
    // "输入区域"
    engine::Ref<engine::InputField> _systemPromptInput;
    engine::Ref<engine::InputField> _userInput;
    engine::Ref<engine::Button> _sendButton;
    engine::Ref<engine::Button> _cancelButton;
    engine::Ref<engine::Label> _statusText;
    // "聊天历史": interprets rich-text colour and bold tags
    engine::Ref<engine::Label> _historyText;
    // "日志"
    engine::Ref<engine::Label> _logText;
    // "快捷预设"
    engine::Ref<engine::Button> _presetEvalButton;
    engine::Ref<engine::Button> _presetChatButton;

    TESS_FIELDS(DeepSeekChatTestUI, _deepSeek, _systemPromptInput, _userInput, _sendButton, _cancelButton,
                _statusText, _historyText, _logText, _presetEvalButton, _presetChatButton)
};
