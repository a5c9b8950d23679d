/*
 * Serves speech requests and recognition sessions from one TLS port. Each connection's first
 * request is read in full, then sorted: a WebSocket upgrade goes to the fake recogniser, or is
 * left unanswered while stalling is on, and anything else is recorded and given to the speech
 * handler. Counters under the shared mutex let a test see how many sessions began and wait until
 * none is running.
 */
#include "tests/fakes/FakeSpeechHost.h"

#include "tests/fakes/FakeServerParts.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <condition_variable>
#include <mutex>

namespace fakes {

namespace http = boost::beast::http;

struct FakeSpeechHost::Impl {
    mutable std::mutex m;
    mutable std::condition_variable idle;
    FakeHttpsServer::Handler speech = [](FakeHttpExchange& ex) { ex.Respond(404, "no handler"); };
    std::vector<FakeHttpRequest> requests;
    int sessions = 0;
    int running = 0;
    bool stall = false;
    FakeAsrService* asr = nullptr;
    std::unique_ptr<detail::TlsListener> listener;

    void Serve(detail::TlsStream& s) {
        boost::beast::flat_buffer buf;
        http::request_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        http::read(s, buf, parser);
        detail::HttpRequestMessage msg = parser.release();
        if (boost::beast::websocket::is_upgrade(msg)) {
            bool stalled = false;
            {
                std::lock_guard lock(m);
                ++sessions;
                ++running;
                // The setting is sampled once per session, so changing it later does not affect a
                // connection already being served.
                stalled = stall;
            }
            // Lowers the count on every way out, exceptions included. It is declared before the
            // session object and so destroyed after it: when the count falls, the recogniser has
            // finished with that session.
            struct Done {
                Impl* impl;
                ~Done() {
                    std::lock_guard lock(impl->m);
                    --impl->running;
                    impl->idle.notify_all();
                }
            } done{this};
            if (stalled) {
                char sink[512];
                boost::system::error_code ec;
                // The upgrade gets no answer, so the client stays in its handshake until it gives
                // up or the listener stops.
                while (!ec && !listener->Stopping())
                    s.read_some(boost::asio::buffer(sink), ec);
                return;
            }
            auto session = detail::MakeWssSession(s, std::move(msg), *listener);
            asr->Serve(*session);
            return;
        }
        FakeHttpRequest req = detail::ToFakeRequest(msg);
        FakeHttpsServer::Handler h;
        {
            std::lock_guard lock(m);
            requests.push_back(req);
            h = speech;
        }
        auto exchange = detail::MakeHttpExchange(s, std::move(req), *listener);
        h(*exchange);
    }
};

FakeSpeechHost::FakeSpeechHost() : impl_(std::make_unique<Impl>()) {
    // Set before the listener exists, because Serve dereferences this pointer for an upgrade.
    impl_->asr = &asr_;
    impl_->listener = std::make_unique<detail::TlsListener>(
        CertKind::Good, [this](detail::TlsStream& s) { impl_->Serve(s); });
}

FakeSpeechHost::~FakeSpeechHost() {
    Stop();
}

int FakeSpeechHost::Port() const {
    return impl_->listener->Port();
}

void FakeSpeechHost::HandleSpeech(FakeHttpsServer::Handler handler) {
    std::lock_guard lock(impl_->m);
    impl_->speech = std::move(handler);
}

// Upgrade requests are not in this list; they show up only in RecognitionSessions.
std::vector<FakeHttpRequest> FakeSpeechHost::SpeechRequests() const {
    std::lock_guard lock(impl_->m);
    return impl_->requests;
}

void FakeSpeechHost::StallRecognition(bool stall) {
    std::lock_guard lock(impl_->m);
    impl_->stall = stall;
}

int FakeSpeechHost::RecognitionSessions() const {
    std::lock_guard lock(impl_->m);
    return impl_->sessions;
}

bool FakeSpeechHost::WaitRecognitionIdle(std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->m);
    // Returns false if the limit passes first. With no session begun yet it returns true at once,
    // so a test must know that the client has connected before relying on it.
    return impl_->idle.wait_for(lock, limit, [this] { return impl_->running == 0; });
}

void FakeSpeechHost::Stop() {
    impl_->listener->Stop();
}

} // namespace fakes
