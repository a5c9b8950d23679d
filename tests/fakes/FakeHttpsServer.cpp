/*
 * Serves HTTPS requests over a TLS listener and lets a test's handler decide each answer. For
 * every connection the listener hands over, one request is read, recorded, and passed with an
 * Exchange to the current handler; the replies announce that the connection closes. The exchange
 * writes the HTTP framing by hand, so a handler can also stall or break a reply off midway. One
 * mutex guards the handler and the recorded requests, which are shared between the test and the
 * serving code.
 */
#include "tests/fakes/FakeHttpsServer.h"

#include "tests/fakes/FakeServerParts.h"
#include "tests/fakes/TlsListener.h"

#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <cctype>
#include <thread>

namespace fakes {

namespace http = boost::beast::http;
using detail::TlsStream;

namespace {

std::string Lower(std::string s) {
    // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF,
    // which a plain char above 127 may become.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Leaves out the blank line that ends the header block, because the callers still add their length
// or chunking headers.
std::string Head(int status, const HeaderList& headers) {
    std::string h = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    for (const auto& [n, v] : headers)
        h += n + ": " + v + "\r\n";
    return h;
}

class Exchange : public FakeHttpExchange {
public:
    Exchange(TlsStream& s, FakeHttpRequest req, const detail::TlsListener& listener)
        : s_(s), req_(std::move(req)), listener_(listener) {}
    const FakeHttpRequest& Request() const override { return req_; }

    void Respond(int status, const std::string& body, const HeaderList& headers) override {
        std::string out = Head(status, headers);
        out += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        Send(out);
        // The error code keeps shutdown from throwing when the client has already closed its side.
        boost::system::error_code ec;
        s_.shutdown(ec);
    }
    void StartStream(int status, const HeaderList& headers) override {
        Send(Head(status, headers) + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
    }
    void Write(const std::string& bytes) override {
        // A chunk of size zero marks the end of a chunked body, so an empty write must send
        // nothing.
        if (bytes.empty()) return;
        char size[32];
        // Chunk sizes are hexadecimal and exclude the line breaks around the data: the event "hi"
        // becomes the 10 bytes "data: hi" plus two newlines, sent under the size "a".
        std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
        Send(size + bytes + "\r\n");
    }
    void SendEvent(const std::string& data) override { Write("data: " + data + "\n\n"); }
    void EndStream() override {
        Send("0\r\n\r\n");
        boost::system::error_code ec;
        s_.shutdown(ec);
    }
    void Drop() override { detail::TlsListener::Drop(s_); }
    void Silence() override {
        char buf[512];
        boost::system::error_code ec;
        // Reads and discards what the client sends, until an error such as a disconnect or until
        // the listener stops. The stop flag is seen only between reads.
        while (!ec && !listener_.Stopping())
            s_.read_some(boost::asio::buffer(buf), ec);
    }
    void Sleep(std::chrono::milliseconds ms) override { std::this_thread::sleep_for(ms); }
    void WaitFor(const Gate& gate) override {
        // Waits in 20 ms slices so that a gate nobody opens cannot hold up a stopping server. A
        // return therefore does not prove that the gate was opened.
        while (!gate.Wait(std::chrono::milliseconds(20)))
            if (listener_.Stopping()) return;
    }

private:
    // Writes all the bytes or throws, so a vanished client ends the handler with an exception
    // unless the handler catches it.
    void Send(const std::string& data) { boost::asio::write(s_, boost::asio::buffer(data)); }
    TlsStream& s_;
    FakeHttpRequest req_;
    const detail::TlsListener& listener_;
};

} // namespace

namespace detail {
FakeHttpRequest ToFakeRequest(const HttpRequestMessage& msg) {
    FakeHttpRequest req;
    req.method = std::string(msg.method_string());
    req.target = std::string(msg.target());
    for (const auto& f : msg)
        req.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
    req.body = msg.body();
    return req;
}
std::unique_ptr<FakeHttpExchange> MakeHttpExchange(TlsStream& stream, FakeHttpRequest request,
                                                   const TlsListener& listener) {
    return std::make_unique<Exchange>(stream, std::move(request), listener);
}
} // namespace detail

// An absent header and one with an empty value both give an empty string; HasHeader tells them
// apart.
std::string FakeHttpRequest::Header(const std::string& name) const {
    const std::string key = Lower(name);
    for (const auto& [n, v] : headers)
        if (Lower(n) == key) return v;
    return {};
}

bool FakeHttpRequest::HasHeader(const std::string& name) const {
    const std::string key = Lower(name);
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return Lower(h.first) == key; });
}

std::vector<std::string> FakeHttpRequest::HeaderNames() const {
    std::vector<std::string> names;
    for (const auto& h : headers)
        names.push_back(Lower(h.first));
    return names;
}

struct FakeHttpsServer::Impl {
    mutable std::mutex m;
    Handler handler = [](FakeHttpExchange& ex) { ex.Respond(404, "no handler"); };
    std::vector<FakeHttpRequest> requests;
    std::unique_ptr<detail::TlsListener> listener;

    void Serve(TlsStream& s) {
        boost::beast::flat_buffer buf;
        http::request_parser<http::string_body> parser;
        // Raises Beast's default limit for request bodies to 64 MiB, so that large uploads are not
        // refused.
        parser.body_limit(64 * 1024 * 1024);
        http::read(s, buf, parser);
        FakeHttpRequest req = detail::ToFakeRequest(parser.get());
        Handler h;
        {
            // The request is recorded before the handler runs, so a client that has its answer is
            // already counted. The handler is copied and called after the lock is released, so it
            // may itself call Requests or Handle, which take the same mutex.
            std::lock_guard lock(m);
            requests.push_back(req);
            h = handler;
        }
        Exchange ex(s, std::move(req), *listener);
        h(ex);
    }
};

FakeHttpsServer::FakeHttpsServer(CertKind kind) : impl_(std::make_unique<Impl>()) {
    // The callback goes through impl_, so the listener is created only once impl_ exists.
    impl_->listener = std::make_unique<detail::TlsListener>(kind, [this](TlsStream& s) { impl_->Serve(s); });
}

FakeHttpsServer::~FakeHttpsServer() {
    Stop();
}

int FakeHttpsServer::Port() const {
    return impl_->listener->Port();
}

void FakeHttpsServer::Handle(Handler handler) {
    std::lock_guard lock(impl_->m);
    impl_->handler = std::move(handler);
}

void FakeHttpsServer::RespondWith(int status, std::string body, HeaderList headers) {
    // The reply is held by value in the handler, so it can be sent again for each request.
    Handle([status, body = std::move(body), headers = std::move(headers)](FakeHttpExchange& ex) {
        ex.Respond(status, body, headers);
    });
}

std::vector<FakeHttpRequest> FakeHttpsServer::Requests() const {
    std::lock_guard lock(impl_->m);
    return impl_->requests;
}

int FakeHttpsServer::RequestCount() const {
    std::lock_guard lock(impl_->m);
    return static_cast<int>(impl_->requests.size());
}

void FakeHttpsServer::Stop() {
    impl_->listener->Stop();
}

} // namespace fakes
