/*
 * Runs a test's script against each client that connects by secure WebSocket. The TLS listener
 * calls Serve on the connection's own thread; Serve counts the session, copies the current
 * handler, reads the upgrade request and passes both to the handler as a Session. The script then
 * has to accept or reject before any messages flow, and its calls block that thread.
 * MakeWssSession builds the same Session for a caller that has already read the upgrade request.
 * One mutex guards the handler and the counters that WaitIdle watches.
 */
#include "tests/fakes/FakeWssServer.h"

#include "tests/fakes/FakeServerParts.h"
#include "tests/fakes/TlsListener.h"

#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <condition_variable>

namespace fakes {

namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using detail::TlsStream;

namespace {

class Session : public FakeWssSession {
public:
    Session(TlsStream& s, const detail::TlsListener& listener) : tls_(s), ws_(s), listener_(listener) {}
    Session(TlsStream& s, const detail::TlsListener& listener, detail::HttpRequestMessage handshake)
        : tls_(s), ws_(s), listener_(listener), req_(std::move(handshake)) {
        // Converts the member, because the parameter has already been moved from.
        handshake_ = detail::ToFakeRequest(req_);
    }

    bool ReadHandshake() {
        boost::system::error_code ec;
        http::read(tls_, buf_, req_, ec);
        if (ec) return false;
        handshake_.method = std::string(req_.method_string());
        handshake_.target = std::string(req_.target());
        for (const auto& f : req_)
            handshake_.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
        return true;
    }

    const FakeHttpRequest& Handshake() const override { return handshake_; }

    bool Accept() override {
        boost::system::error_code ec;
        // Messages up to 67,108,864 bytes are taken; a larger one fails the read, and Receive
        // returns empty.
        ws_.read_message_max(64 * 1024 * 1024);
        // Answers from the parsed request, since its bytes have already been taken off the stream.
        ws_.accept(req_, ec);
        accepted_ = !ec;
        return accepted_;
    }

    // Writes plain HTTP straight to the TLS stream, so it belongs before Accept. Status 403 with
    // body "no" sends "HTTP/1.1 403 Refused" and a Content-Length of 2.
    void Reject(int status, const std::string& body) override {
        std::string out = "HTTP/1.1 " + std::to_string(status) +
                          " Refused\r\nContent-Length: " + std::to_string(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body;
        boost::system::error_code ec;
        boost::asio::write(tls_, boost::asio::buffer(out), ec);
        tls_.shutdown(ec);
    }

    std::optional<FakeWsMessage> Receive() override {
        boost::beast::flat_buffer b;
        boost::system::error_code ec;
        ws_.read(b, ec);
        // Only a proper close frame sets the code and text; a broken connection leaves the code at
        // 0, which lets a test tell the two apart.
        if (ec == websocket::error::closed) {
            closeCode_ = ws_.reason().code;
            closeText_ = std::string(ws_.reason().reason.c_str());
            return std::nullopt;
        }
        if (ec) return std::nullopt;
        FakeWsMessage m;
        m.binary = ws_.got_binary();
        const auto d = b.cdata();
        const auto* p = static_cast<const std::uint8_t*>(d.data());
        m.data.assign(p, p + d.size());
        return m;
    }

    int ClientCloseCode() const override { return closeCode_; }
    std::string ClientCloseText() const override { return closeText_; }

    // Without an error code argument the write throws once the connection is gone. That ends the
    // script, and TlsListener::Serve catches it for sessions run by this server.
    void SendBinary(const std::vector<std::uint8_t>& data) override {
        ws_.binary(true);
        ws_.write(boost::asio::buffer(data));
    }
    void SendText(const std::string& text) override {
        ws_.text(true);
        ws_.write(boost::asio::buffer(text));
    }
    void Close(int code, const std::string& text) override {
        boost::system::error_code ec;
        ws_.close(websocket::close_reason(static_cast<websocket::close_code>(code), text), ec);
        // Beast's close waits for the client's answering close frame; read it.
        boost::beast::flat_buffer b;
        while (!ec)
            ws_.read(b, ec);
    }
    void Drop() override { detail::TlsListener::Drop(tls_); }
    // Reads raw TLS bytes and discards them, so even a ping gets no answer. The read fails when
    // the client leaves or when the listener's Stop shuts the socket down.
    void Silence() override {
        char buf[512];
        boost::system::error_code ec;
        while (!ec && !listener_.Stopping())
            tls_.read_some(boost::asio::buffer(buf), ec);
    }
    // Stop cannot wake a gate, so the wait runs in 20 ms slices and checks for stopping between
    // them.
    void WaitFor(const Gate& gate) override {
        while (!gate.Wait(std::chrono::milliseconds(20)))
            if (listener_.Stopping()) return;
    }

private:
    TlsStream& tls_;
    websocket::stream<TlsStream&> ws_;
    const detail::TlsListener& listener_;
    boost::beast::flat_buffer buf_;
    http::request<http::string_body> req_;
    FakeHttpRequest handshake_;
    bool accepted_ = false;
    int closeCode_ = 0;
    std::string closeText_;
};

// Answers in the frame type that came in, until Receive returns empty.
void Echo(FakeWssSession& s) {
    if (!s.Accept()) return;
    while (auto m = s.Receive()) {
        if (m->binary)
            s.SendBinary(m->data);
        else
            s.SendText(m->Text());
    }
}

} // namespace

// The session keeps references to the stream and the listener, so both must outlive it.
std::unique_ptr<FakeWssSession> detail::MakeWssSession(TlsStream& stream, HttpRequestMessage handshake,
                                                       const TlsListener& listener) {
    return std::make_unique<Session>(stream, listener, std::move(handshake));
}

struct FakeWssServer::Impl {
    mutable std::mutex m;
    mutable std::condition_variable idle;
    Handler handler = Echo;
    int sessions = 0;
    int running = 0;
    // Declared last and so destroyed first: its threads are joined while the mutex and counters
    // they use still exist.
    std::unique_ptr<detail::TlsListener> listener;

    void Serve(TlsStream& s) {
        Handler h;
        {
            std::lock_guard lock(m);
            ++sessions;
            ++running;
            // Copied so the script runs without the lock; OnSession therefore affects later
            // connections, not running ones.
            h = handler;
        }
        // Lowers the count even when the script throws. It is declared before the session, so the
        // session is gone before WaitIdle can see zero.
        struct Done {
            Impl* impl;
            ~Done() {
                std::lock_guard lock(impl->m);
                --impl->running;
                impl->idle.notify_all();
            }
        } done{this};
        Session session(s, *listener);
        if (session.ReadHandshake()) h(session);
    }
};

// Impl has to exist first, because the listener starts its accept thread at construction and its
// callback uses Impl.
FakeWssServer::FakeWssServer(CertKind kind) : impl_(std::make_unique<Impl>()) {
    impl_->listener = std::make_unique<detail::TlsListener>(kind, [this](TlsStream& s) { impl_->Serve(s); });
}

FakeWssServer::~FakeWssServer() {
    Stop();
}

int FakeWssServer::Port() const {
    return impl_->listener->Port();
}

void FakeWssServer::OnSession(Handler handler) {
    std::lock_guard lock(impl_->m);
    impl_->handler = std::move(handler);
}

int FakeWssServer::SessionCount() const {
    std::lock_guard lock(impl_->m);
    return impl_->sessions;
}

// Returns true at once if no session has started yet, so a test should first know that its client
// connected.
bool FakeWssServer::WaitIdle(std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->m);
    return impl_->idle.wait_for(lock, limit, [this] { return impl_->running == 0; });
}

// Joins the session threads, so a handler must not call it on its own thread.
void FakeWssServer::Stop() {
    impl_->listener->Stop();
}

} // namespace fakes
