#pragma once
// A secure WebSocket (wss) client for the speech recogniser, on an io_context that the frame
// loop's Network phase polls (no thread of ours). The peer's chain and host name are verified and
// SNI is sent. Connect and close have time limits (10 s, 5 s). Receives whole messages, capped at
// 1 MiB; a larger message is a failure and aborts the connection. Each operation takes a token:
// cancelling it aborts the connection (state Aborted) and ends that operation cancelled.
// At most one send and one receive may be pending at a time (and a close beside them).
#include "engine/tasks/CancellationToken.h"
#include "engine/tasks/Task.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class WebSocketState { None, Connecting, Open, CloseSent, Closed, Aborted };

struct WebSocketMessage {
    bool isClose = false; // the peer closed; status and text are its close frame's
    bool isBinary = true; // false for a text message
    std::vector<std::uint8_t> data;
    int closeStatus = 0;
    std::string closeText;
};

struct WebSocketLimits {
    std::chrono::milliseconds connect{10'000};
    std::chrono::milliseconds close{5'000};
};

class WebSocketClient {
public:
    static constexpr std::size_t MAX_MESSAGE_BYTES = 1024 * 1024;

    WebSocketClient();
    ~WebSocketClient(); // disposes
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Handshake headers, sent in the order they were set. Set before ConnectAsync.
    void SetRequestHeader(std::string name, std::string value);

    // url: "wss://host[:port]/path[?query]". Fails (plain) on a refused or failed connection, a TLS
    // refusal or the time limit; (argument) on a URL that is not wss or a header with a line break.
    Task<void> ConnectAsync(std::string url, CancellationToken token = {});
    Task<void> SendAsync(std::vector<std::uint8_t> data, CancellationToken token = {});
    // The next whole message, or the peer's close (isClose, state Closed).
    Task<WebSocketMessage> ReceiveAsync(CancellationToken token = {});
    // The close handshake; ends when the peer has answered (state Closed) or fails at the limit.
    Task<void> CloseAsync(int status, std::string text, CancellationToken token = {});

    WebSocketState State() const;
    // Aborts the connection; pending operations end cancelled. Further calls fail.
    void Dispose();

    static void SetLimitsForTests(WebSocketLimits limits);
    static void ResetLimitsForTests();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace engine
