#pragma once
// A scriptable loopback HTTPS server over real TLS (a test CA's certificate, see TestPki). Each
// request runs the test's handler on the server's own thread; the handler answers through the
// exchange: a whole reply, a streamed (chunked) body such as server-sent events, delays, a cut
// connection, or silence. Requests are recorded with their headers in the order they came.
#include "tests/fakes/Gate.h"
#include "tests/fakes/TestPki.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fakes {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct FakeHttpRequest {
    std::string method;
    std::string target;
    HeaderList headers; // in arrival order
    std::string body;
    // The first header of that name (case-insensitive), "" when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
    // The header names in order, lower case.
    std::vector<std::string> HeaderNames() const;
};

class FakeHttpExchange {
public:
    virtual ~FakeHttpExchange() = default;
    virtual const FakeHttpRequest& Request() const = 0;
    // A whole reply with Content-Length.
    virtual void Respond(int status, const std::string& body, const HeaderList& headers = {}) = 0;
    // A chunked reply: StartStream, then Write / SendEvent any number of times, then EndStream.
    virtual void StartStream(int status, const HeaderList& headers = {}) = 0;
    virtual void Write(const std::string& bytes) = 0;
    // One server-sent event: "data: <data>\n\n".
    virtual void SendEvent(const std::string& data) = 0;
    virtual void EndStream() = 0;
    // Cuts the TCP connection now (no reply, or a reply broken off).
    virtual void Drop() = 0;
    // Says nothing more until the client gives up or the server stops.
    virtual void Silence() = 0;
    virtual void Sleep(std::chrono::milliseconds ms) = 0;
    virtual void WaitFor(const Gate& gate) = 0;
};

class FakeHttpsServer {
public:
    using Handler = std::function<void(FakeHttpExchange&)>;

    explicit FakeHttpsServer(CertKind kind = CertKind::Good);
    ~FakeHttpsServer();
    FakeHttpsServer(const FakeHttpsServer&) = delete;
    FakeHttpsServer& operator=(const FakeHttpsServer&) = delete;

    int Port() const;
    // Replaces the handler (the default answers 404). Set it before the client sends.
    void Handle(Handler handler);
    // Shorthand: every request gets this whole reply.
    void RespondWith(int status, std::string body, HeaderList headers = {});

    std::vector<FakeHttpRequest> Requests() const;
    int RequestCount() const;
    void Stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace fakes
