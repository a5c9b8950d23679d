#pragma once
// A scriptable loopback secure WebSocket server over real TLS. Each connection runs the test's
// session handler on the server's own thread; the handler sees the handshake request (headers in
// order), then accepts or refuses it and receives and sends messages, closes, cuts the
// connection or stays silent.
#include "tests/fakes/FakeHttpsServer.h"
#include "tests/fakes/Gate.h"
#include "tests/fakes/TestPki.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fakes {

struct FakeWsMessage {
    bool binary = true;
    std::vector<std::uint8_t> data;
    std::string Text() const { return std::string(data.begin(), data.end()); }
};

class FakeWssSession {
public:
    virtual ~FakeWssSession() = default;
    virtual const FakeHttpRequest& Handshake() const = 0;
    // Completes the WebSocket handshake; false when the client is gone.
    virtual bool Accept() = 0;
    // Refuses the upgrade with an HTTP status.
    virtual void Reject(int status, const std::string& body) = 0;
    // The next data message; empty when the client closed (see ClientCloseCode) or the
    // connection broke.
    virtual std::optional<FakeWsMessage> Receive() = 0;
    virtual int ClientCloseCode() const = 0; // 0 until the client's close frame arrived
    virtual std::string ClientCloseText() const = 0;
    virtual void SendBinary(const std::vector<std::uint8_t>& data) = 0;
    virtual void SendText(const std::string& text) = 0;
    // The close handshake from the server's side.
    virtual void Close(int code, const std::string& text) = 0;
    virtual void Drop() = 0;
    virtual void Silence() = 0;
    virtual void WaitFor(const Gate& gate) = 0;
};

class FakeWssServer {
public:
    using Handler = std::function<void(FakeWssSession&)>;

    explicit FakeWssServer(CertKind kind = CertKind::Good);
    ~FakeWssServer();
    FakeWssServer(const FakeWssServer&) = delete;
    FakeWssServer& operator=(const FakeWssServer&) = delete;

    int Port() const;
    // The default handler accepts and echoes every message until the client closes.
    void OnSession(Handler handler);
    int SessionCount() const;
    // Blocks until every session handler that has started has returned (or the limit passed).
    bool WaitIdle(std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    void Stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace fakes
