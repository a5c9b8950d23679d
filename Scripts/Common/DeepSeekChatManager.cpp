#include "Scripts/Common/DeepSeekChatManager.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/ScopeGuard.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/net/HttpClient.h"

using namespace engine;

TESS_COMPONENT(DeepSeekChatManager);

namespace {

constexpr const char* KEY_MISSING = "DeepSeek API Key 未配置：请在 Inspector 中设置 _apiKey";
constexpr const char* EMPTY_CHOICES = "DeepSeek 返回了空的 choices。原始响应: ";

// A server that echoes the request back must not make the key part of an error text.
std::string WithoutKey(const std::string& text, const std::string& key) {
    return Text::MaskSecrets(text, {key});
}

} // namespace

std::vector<DeepSeekMessage> DeepSeekChatManager::BuildMessages(const std::string& systemPrompt,
                                                                const std::string& userMessage) {
    std::vector<DeepSeekMessage> messages;
    if (!Text::IsBlank(systemPrompt)) messages.emplace_back("system", systemPrompt);
    messages.emplace_back("user", userMessage);
    return messages;
}

Task<DeepSeekResponse> DeepSeekChatManager::ChatAsync(std::string userMessage, std::string systemPrompt,
                                                      CancellationToken token) {
    if (Text::IsBlank(userMessage))
        return Task<DeepSeekResponse>::FromFailure(ArgumentError("userMessage", "userMessage 不能为空"));
    return SendRequestAsync(BuildMessages(systemPrompt, userMessage), std::move(token));
}

Task<DeepSeekResponse> DeepSeekChatManager::ChatWithMessagesAsync(std::vector<DeepSeekMessage> messages,
                                                                  CancellationToken token) {
    if (messages.empty())
        return Task<DeepSeekResponse>::FromFailure(ArgumentError("messages", "messages 不能为空"));
    return SendRequestAsync(std::move(messages), std::move(token));
}

Task<std::optional<std::string>> DeepSeekChatManager::ChatSimpleAsync(std::string userMessage,
                                                                      std::string systemPrompt) {
    const std::string key = _apiKey;
    try {
        Task<DeepSeekResponse> chat = ChatAsync(std::move(userMessage), std::move(systemPrompt));
        DeepSeekResponse response = co_await chat;
        if (response.choices.empty()) co_return std::nullopt;
        co_return CleanContent(response.choices[0].message.content);
    } catch (const std::exception& e) {
        Log::Error("[DeepSeekChat] ChatSimpleAsync failed: " + WithoutKey(e.what(), key));
    }
    co_return std::nullopt;
}

void DeepSeekChatManager::Cancel() {
    if (run_->lastCts) {
        run_->lastCts->Cancel();
        run_->lastCts->Dispose();
    }
    run_->lastCts.reset();
}

Task<DeepSeekResponse> DeepSeekChatManager::SendRequestAsync(std::vector<DeepSeekMessage> messages,
                                                             CancellationToken token) {
    if (Text::IsBlank(_apiKey)) throw InvalidOperationError(KEY_MISSING);

    // Everything of the component is read before the first wait; afterwards only the shared run
    // state is touched.
    std::shared_ptr<RunState> run = run_;
    run->lastError.reset();
    run->isBusy = true;
    // The previous source is dropped without cancelling it: an older request runs on.
    if (run->lastCts) run->lastCts->Dispose();
    run->lastCts = CancellationTokenSource::CreateLinked(token);
    const CancellationToken requestToken = run->lastCts->Token();
    // Only the newest request's end (or any end after Cancel) clears the flag, however it ends.
    ScopeGuard idle([run, requestToken] {
        if (!run->lastCts || run->lastCts->Token() == requestToken) run->isBusy = false;
    });
    const std::string key = _apiKey;

    DeepSeekRequest request;
    request.model = _model;
    request.messages = std::move(messages);
    request.temperature = _temperature;
    request.max_tokens = _maxTokens;
    HttpRequest http;
    http.method = "POST";
    http.url = _apiUrl;
    http.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + key}};
    http.body = JsonUtility::ToJson(request);
    http.limits.total = TOTAL_LIMIT;

    // The time limit runs on the engine clock, like the game's other waits; the transport's
    // wall-clock limit of the same length (above) stays behind it for a frame loop that stops.
    // Only this limit aborts the exchange: neither Cancel nor the caller's token does.
    CancellationTokenSource limit;
    limit.CancelAfter(std::chrono::duration<double>(TOTAL_LIMIT).count());

    std::optional<DeepSeekResponse> result;
    std::optional<TaskFailure> failure;
    bool cancelled = false;
    try {
        Task<HttpResponse> exchange = HttpClient::SendAsync(std::move(http), limit.Token());
        HttpResponse reply; // cut at the limit: no response, as when the transport gives up
        try {
            reply = co_await exchange;
        } catch (const OperationCanceled&) {
            if (!limit.IsCancellationRequested()) throw;
        }
        if (requestToken.IsCancellationRequested()) {
            cancelled = true;
        } else if (!reply.Succeeded()) {
            std::string text =
                "DeepSeek API error (" + std::to_string(reply.responseCode) + "): " + reply.body;
            failure = TaskFailure(WithoutKey(std::move(text), key));
            run->lastError = failure->what();
        } else if (Text::IsBlank(reply.body)) {
            failure = TaskFailure(WithoutKey(EMPTY_CHOICES + reply.body, key));
            run->lastError = failure->what();
        } else {
            DeepSeekResponse response = JsonUtility::FromJson<DeepSeekResponse>(reply.body);
            if (response.choices.empty()) {
                failure = TaskFailure(WithoutKey(EMPTY_CHOICES + reply.body, key));
                run->lastError = failure->what();
            } else {
                result = std::move(response);
            }
        }
    } catch (const OperationCanceled&) {
        cancelled = true;
    } catch (const TaskFailure& f) {
        failure = TaskFailure(WithoutKey(f.what(), key), f.Kind(), f.ParamName());
    } catch (const std::exception& e) {
        failure = TaskFailure(WithoutKey(e.what(), key));
    }

    if (!cancelled && failure && !run->lastError) run->lastError = failure->what();
    if (cancelled) throw OperationCanceled();
    if (failure) throw *failure;
    co_return std::move(*result);
}
