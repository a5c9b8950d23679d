#pragma once
// The client of the LLM service's chat-completions interface: one HTTPS POST per request, the
// reply read into DeepSeekResponse. A scene component on the game-manager object; it reads
// nothing of the game manager. Requests may overlap: a new one cancels nothing, and only the
// newest one's end (or any end after Cancel) clears IsBusy. Failures reach the caller as a faulted
// or cancelled task; the client logs nothing itself except in ChatSimpleAsync. Scenes see it
// through ChatService (CleanContent is there too).
#include "Common/ChatService.h"
#include "Scripts/Common/DeepSeekRecords.h"
#include "engine/tasks/CancellationToken.h"
#include "engine/tasks/Task.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DeepSeekChatManager : public ChatService {
public:
    static constexpr const char* DEFAULT_API_URL = "https://api.deepseek.com/v1/chat/completions";
    static constexpr const char* DEFAULT_MODEL = "deepseek-chat";
    // A reply of 2,048 tokens can take longer than the HTTP client's usual minute; a reply that
    // never ends is still cut here, after this much game time, as a failure without a response.
    static constexpr std::chrono::seconds TOTAL_LIMIT{180};

    void OnDestroy() override { Cancel(); }

    // Sends the system prompt (unless blank) and the user message. The reply text is
    // choices[0].message.content; the task never succeeds without a choice.
    engine::Task<DeepSeekResponse> ChatAsync(std::string userMessage, std::string systemPrompt = {},
                                             engine::CancellationToken token = {}) override;
    // Sends the caller's message list unchanged.
    engine::Task<DeepSeekResponse> ChatWithMessagesAsync(std::vector<DeepSeekMessage> messages,
                                                         engine::CancellationToken token = {});
    // The cleaned reply text, or none on any failure (logged). Never fails.
    engine::Task<std::optional<std::string>> ChatSimpleAsync(std::string userMessage,
                                                             std::string systemPrompt = {});

    // Cancels and drops the newest request's source. That request is not interrupted: it ends
    // cancelled once its exchange completes.
    void Cancel();

    bool IsBusy() const override { return run_->isBusy; }
    // The failure text of the latest failed request; none at the start and while one runs.
    const std::optional<std::string>& LastError() const { return run_->lastError; }

    static std::vector<DeepSeekMessage> BuildMessages(const std::string& systemPrompt,
                                                      const std::string& userMessage);

private:
    // Shared with requests in flight, so a request that ends after this component has been
    // destroyed still finds somewhere to write.
    struct RunState {
        bool isBusy = false;
        std::optional<std::string> lastError;
        std::unique_ptr<engine::CancellationTokenSource> lastCts;
    };

    engine::Task<DeepSeekResponse> SendRequestAsync(std::vector<DeepSeekMessage> messages,
                                                    engine::CancellationToken token);

    std::shared_ptr<RunState> run_ = std::make_shared<RunState>();

    // Editor-set.
    std::string _apiUrl = DEFAULT_API_URL;
    std::string _apiKey; // from the scene's {"env": "TESSARYN_LLM_API_KEY"}; never logged
    std::string _model = DEFAULT_MODEL;
    float _temperature = 0.3f;
    int _maxTokens = 2048;

    TESS_FIELDS(DeepSeekChatManager, _apiUrl, _apiKey, _model, _temperature, _maxTokens)
};
