// The wss client: Beast over OpenSSL on one io_context polled by the frame loop. This is the
// only engine file that sees Beast or Asio (they are heavy to compile).
#include "engine/net/WebSocketClient.h"

#include "engine/core/TestReset.h"
#include "engine/net/internal/NetRedirection.h"
#include "engine/tasks/MainThread.h"
#include "engine/tasks/TaskCompletionSource.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <charconv>
#include <filesystem>
#include <memory>

namespace engine {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace {

struct IoLoop {
    net::io_context ioc;
    // Without outstanding work, poll() would mark the io_context as stopped, and later polls would
    // run nothing until a restart. The guard counts as work, so connections made after an idle
    // spell still progress.
    net::executor_work_guard<net::io_context::executor_type> guard{ioc.get_executor()};
    WebSocketLimits limits;
};

IoLoop& ioLoop() {
    // Never destroyed: handlers still pending at exit must not outlive their io_context.
    static IoLoop* loop = [] {
        auto* l = new IoLoop();
        // Completion handlers run inside this poll and nowhere else, so the handlers of one
        // connection never run at the same time as each other and Impl's flags carry no lock.
        MainThread::AddPoller([l] { l->ioc.poll(); });
        return l;
    }();
    return *loop;
}

// The state of one pending operation, shared by its completion handler and, for connect and close,
// its timer. An aborted socket reports much the same error whatever the cause, so the two flags
// record whether the token or the time limit did it, and the handler words its result from them.
template <class T> struct Op {
    TaskCompletionSource<T> tcs;
    CancellationRegistration registration;
    bool cancelled = false;
    bool timedOut = false;
};

bool isIpLiteral(const std::string& host) {
    boost::system::error_code ec;
    net::ip::make_address(host, ec);
    return !ec;
}

// The codes allowed in a close frame that is sent. The WebSocket standard keeps 1005, 1006 and
// 1015 for local reporting, so they are refused, as are 1004, 1016 to 2999 and anything above
// 4999.
bool validCloseStatus(int s) {
    return (s >= 1000 && s <= 1003) || (s >= 1007 && s <= 1014) || (s >= 3000 && s <= 4999);
}

// Looks for CR, LF and NUL. The explicit length 3 is needed because a string built from the bare
// literal would end before its NUL.
bool hasLineBreak(const std::string& s) {
    return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

struct ParsedUrl {
    std::string host;
    int port = 443;
    std::string target = "/";
};

bool parseWssUrl(const std::string& url, ParsedUrl& out) {
    constexpr std::string_view SCHEME = "wss://";
    if (url.size() <= SCHEME.size() || url.compare(0, SCHEME.size(), SCHEME) != 0) return false;
    const std::string rest = url.substr(SCHEME.size());
    const auto slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos)
        out.target = rest[slash] == '/' ? rest.substr(slash) : "/" + rest.substr(slash);
    // User info such as "user@host" is refused, so it cannot end up as part of the host name.
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    std::string portText;
    if (authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return false;
        out.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return false;
            portText = authority.substr(close + 2);
        }
    } else {
        // An unbracketed host ends at its first colon, so an IPv6 address needs its brackets:
        // "fe80::1" would give the host "fe80" and the port text ":1", which fails below.
        const auto colon = authority.find(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (!portText.empty()) {
        int p = 0;
        // from_chars stops at the first character that is no digit, so the check of ptr refuses
        // "443x". An overflowing number sets ec, and "-1" parses but falls to the range check. An
        // empty port, as in "host:", never gets here and keeps the default.
        auto [ptr, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), p);
        if (ec != std::errc() || ptr != portText.data() + portText.size() || p <= 0 || p > 65535)
            return false;
        out.port = p;
    }
    // The target becomes part of the HTTP request line, where a space or a line break would end it
    // early.
    return !out.host.empty() && !hasLineBreak(out.target) && out.target.find(' ') == std::string::npos;
}

} // namespace

namespace {

// The TLS client context of every connection, made once per trust set: the system's trust store
// is a bundle of some 140 certificates that OpenSSL reads and parses whole when it is loaded
// (about 30 ms of the main thread), which at each connect stalled the frame of the learner's
// microphone press. A test program's extra CA file makes a new context when its path, size or
// time changes. Peer verification and the host name check are set per connection, on its SSL.
std::shared_ptr<ssl::context> clientContext(std::string& failure) {
    // A single entry: another CA path, size or time replaces it instead of adding a second.
    struct Cached {
        std::string extraCa;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written{};
        std::shared_ptr<ssl::context> ctx;
    };
    static Cached cached;
    const std::string ca = NetRedirection::ExtraCaFile();
    std::error_code fsError;
    // These overloads report through fsError instead of throwing. For a file that cannot be
    // examined they return error values, which differ from those of a normally cached file, so
    // control goes on to load_verify_file and its message reaches the caller.
    const std::uintmax_t size = ca.empty() ? 0 : std::filesystem::file_size(ca, fsError);
    const auto written =
        ca.empty() ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(ca, fsError);
    if (cached.ctx && cached.extraCa == ca && cached.size == size && cached.written == written)
        return cached.ctx;
    auto ctx = std::make_shared<ssl::context>(ssl::context::tls_client);
    boost::system::error_code ec;
    ctx->set_default_verify_paths(ec);
    if (!ca.empty()) {
        ctx->load_verify_file(ca, ec);
        if (ec) {
            failure = ec.message();
            return nullptr;
        }
    }
    SSL_CTX_set_min_proto_version(ctx->native_handle(), TLS1_2_VERSION);
    ctx->set_verify_mode(ssl::verify_peer);
    // Reached only on success, so a failed load is tried again at the next connect. Clients still
    // using the replaced context hold it through their own shared_ptr.
    cached = {ca, size, written, ctx};
    return ctx;
}

} // namespace

// Holds the connection apart from WebSocketClient, because completion handlers hold it by
// shared_ptr and may run after the client object is gone. The state goes from None through
// Connecting, Open and CloseSent to Closed; a receive can also go straight from Open to Closed,
// and Abort leads to Aborted from any state but Closed.
struct WebSocketClient::Impl : std::enable_shared_from_this<Impl> {
    using Stream = websocket::stream<ssl::stream<tcp::socket>>;

    std::shared_ptr<ssl::context> ctx; // shared with every client of the same trust set
    std::unique_ptr<Stream> ws;
    tcp::resolver resolver{ioLoop().ioc};
    net::steady_timer connectTimer{ioLoop().ioc};
    net::steady_timer closeTimer{ioLoop().ioc};
    // The buffer's own limit caps a message: Beast's message limit would first try a close
    // handshake with the peer, which can wait on a silent peer, while this fails at once.
    beast::flat_buffer readBuffer{MAX_MESSAGE_BYTES};
    std::vector<std::pair<std::string, std::string>> headers;
    WebSocketState state = WebSocketState::None;
    ParsedUrl url;
    bool disposed = false;
    bool sending = false, receiving = false, closing = false;

    // Closes the socket under whatever is pending. The operations then complete with an error
    // through the io_context, and it is their handlers, not this method, that end the tasks.
    // Closed is kept, so disposing after a finished close handshake does not turn it into Aborted.
    // Calling it repeatedly, or before ws exists, does no harm.
    void Abort() {
        if (state != WebSocketState::Closed) state = WebSocketState::Aborted;
        boost::system::error_code ec;
        resolver.cancel();
        connectTimer.cancel();
        closeTimer.cancel();
        if (ws) beast::get_lowest_layer(*ws).close(ec);
    }

    // Ends an operation that failed with ec: cancelled when its token (or Dispose) did it.
    template <class T> void Fail(const std::shared_ptr<Op<T>>& op, const std::string& message) {
        // The token can outlive the operation, so its callback is dropped before the task ends.
        // After Dispose an operation counts as cancelled even if its own token never fired; a time
        // limit counts as a failure.
        op->registration.Dispose();
        if (op->cancelled || disposed)
            op->tcs.TrySetCanceled();
        else
            op->tcs.TrySetFailure(message);
    }

    // Ties a token to an operation. The callback holds weak references because op itself holds the
    // registration: a strong one could close a cycle and keep both op and the connection alive.
    // The flag is set before Abort, so the handler that Abort provokes finds it in Fail.
    template <class T> void Watch(const std::shared_ptr<Op<T>>& op, const CancellationToken& token) {
        std::weak_ptr<Impl> weakSelf = weak_from_this();
        std::weak_ptr<Op<T>> weakOp = op;
        op->registration = token.Register([weakSelf, weakOp] {
            auto self = weakSelf.lock();
            auto o = weakOp.lock();
            if (!self || !o || o->tcs.IsCompleted()) return;
            o->cancelled = true;
            self->Abort();
        });
    }

    std::string TlsFailure(const boost::system::error_code& ec) {
        // OpenSSL keeps the outcome of the certificate check on the SSL object, which says more
        // than ec does. X509_V_OK is also the value when the peer sent no certificate, so that
        // case gets the general message.
        const long vr = SSL_get_verify_result(ws->next_layer().native_handle());
        if (vr != X509_V_OK)
            return "TLS certificate of " + url.host + " refused: " + X509_verify_cert_error_string(vr);
        return "TLS handshake with " + url.host + " failed: " + ec.message();
    }

    void StartConnect(const std::shared_ptr<Op<void>>& op);
    void OnTcpConnected(const std::shared_ptr<Op<void>>& op);
};

// Starts one timer for the whole connect, from name lookup through TCP and TLS to the WebSocket
// handshake, then opens the TCP connection, either straight to a redirect's address or by way of
// the resolver. Both ways end in onConnected, so failures are reported in one place.
void WebSocketClient::Impl::StartConnect(const std::shared_ptr<Op<void>>& op) {
    auto self = shared_from_this();
    connectTimer.expires_after(ioLoop().limits.connect);
    connectTimer.async_wait([self, op](boost::system::error_code ec) {
        // A cancelled timer arrives with ec set. One that had already expired when it was
        // cancelled can still arrive without an error, so the task is checked too; otherwise a
        // late timer could abort a connection that has just opened.
        if (ec || op->tcs.IsCompleted()) return;
        op->timedOut = true;
        self->Abort();
    });
    auto onConnected = [self, op](boost::system::error_code ec) {
        if (ec) {
            // Also stops the connect timer, which is still running when the failure came before
            // the limit.
            self->Abort();
            std::string why = op->timedOut ? "timed out" : ec.message();
            self->Fail(op, "WebSocket connect to " + self->url.host + " failed: " + why);
            return;
        }
        self->OnTcpConnected(op);
    };
    if (auto redirect = NetRedirection::Find(url.host, url.port)) {
        // make_address takes neither names nor brackets, so "localhost" is replaced and "[::1]"
        // becomes "::1". Find returns loopback entries only, so the address is not empty and
        // make_address, which throws on bad text, can read it.
        std::string address = redirect->address == "localhost" ? "127.0.0.1" : redirect->address;
        if (address.front() == '[') address = address.substr(1, address.size() - 2);
        tcp::endpoint ep(net::ip::make_address(address), static_cast<unsigned short>(redirect->targetPort));
        beast::get_lowest_layer(*ws).async_connect(ep, onConnected);
        return;
    }
    resolver.async_resolve(
        url.host, std::to_string(url.port),
        [self, op, onConnected](boost::system::error_code ec, tcp::resolver::results_type results) {
            if (ec) {
                onConnected(ec);
                return;
            }
            // Tries the resolved addresses in turn until one accepts.
            net::async_connect(
                beast::get_lowest_layer(*self->ws), results,
                [onConnected](boost::system::error_code e, const tcp::endpoint&) { onConnected(e); });
        });
}

// Second half of the connect: the TLS handshake on the open socket, then the WebSocket handshake
// inside it. The timer from StartConnect keeps running through both.
void WebSocketClient::Impl::OnTcpConnected(const std::shared_ptr<Op<void>>& op) {
    auto self = shared_from_this();
    ws->next_layer().async_handshake(ssl::stream_base::client, [self, op](boost::system::error_code ec) {
        if (ec) {
            std::string why = op->timedOut ? "WebSocket connect to " + self->url.host + " failed: timed out"
                                           : self->TlsFailure(ec);
            self->Abort();
            self->Fail(op, why);
            return;
        }
        // The stream stores the decorator, and Impl owns the stream, so capturing self in it would
        // make Impl keep itself alive; it gets a copy of the headers instead. insert adds without
        // replacing, so a name set twice is sent twice.
        auto headers = self->headers;
        self->ws->set_option(websocket::stream_base::decorator([headers](websocket::request_type& req) {
            for (const auto& [name, value] : headers)
                req.insert(name, value);
        }));
        self->ws->binary(true);
        self->ws->read_message_max(0); // no limit of Beast's: readBuffer holds the cap
        const std::string hostHeader =
            self->url.port == 443 ? self->url.host : self->url.host + ":" + std::to_string(self->url.port);
        self->ws->async_handshake(hostHeader, self->url.target, [self, op](boost::system::error_code e) {
            self->connectTimer.cancel();
            if (e) {
                std::string why = op->timedOut ? "timed out" : e.message();
                self->Abort();
                self->Fail(op, "WebSocket handshake with " + self->url.host + " failed: " + why);
                return;
            }
            if (op->cancelled) { // cancelled while the last step was completing
                self->Abort();
                // The text is not used: with cancelled set, Fail ends the task as cancelled.
                self->Fail(op, "");
                return;
            }
            // Set before the result, so whoever waits for the connect can send or receive at once.
            self->state = WebSocketState::Open;
            op->registration.Dispose();
            op->tcs.TrySetResult();
        });
    });
}

WebSocketClient::WebSocketClient() : impl_(std::make_shared<Impl>()) {}

WebSocketClient::~WebSocketClient() {
    Dispose();
}

// Accepts any text; ConnectAsync checks the names and values and fails there on a malformed one.
void WebSocketClient::SetRequestHeader(std::string name, std::string value) {
    impl_->headers.emplace_back(std::move(name), std::move(value));
}

WebSocketState WebSocketClient::State() const {
    return impl_->state;
}

void WebSocketClient::Dispose() {
    if (impl_->disposed) return;
    // Set before Abort, so the handlers that Abort provokes end their tasks as cancelled. They do
    // so when the io_context is next polled, not before Dispose returns.
    impl_->disposed = true;
    impl_->Abort();
}

// The checks that need no network come first and return an already ended task, with the state
// still None. From Connecting on, the state never returns to None, so a client makes at most one
// connection.
Task<void> WebSocketClient::ConnectAsync(std::string url, CancellationToken token) {
    Impl& im = *impl_;
    if (im.disposed) return Task<void>::FromFailure(InvalidOperationError("the WebSocket has been disposed"));
    if (im.state != WebSocketState::None)
        return Task<void>::FromFailure(InvalidOperationError("the WebSocket has already been connected"));
    if (!parseWssUrl(url, im.url)) return Task<void>::FromFailure(ArgumentError("url", "not a wss:// URL"));
    // The headers are written into the handshake as "name: value" lines, so a line break in either
    // part, or a colon in the name, would change what the peer reads.
    for (const auto& [name, value] : im.headers)
        if (name.empty() || hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string::npos)
            return Task<void>::FromFailure(ArgumentError("headers", "malformed handshake header"));
    if (token.IsCancellationRequested()) return Task<void>::FromCanceled();

    std::string caFailure;
    im.ctx = clientContext(caFailure);
    if (!im.ctx) return Task<void>::FromFailure(TaskFailure("cannot read the extra CA file: " + caFailure));
    im.ws = std::make_unique<Impl::Stream>(ioLoop().ioc, *im.ctx);
    SSL* ssl = im.ws->next_layer().native_handle();
    // These settings belong to this connection's SSL, since the context is shared, and must be in
    // place before the handshake. SNI carries host names only, so an IP address is just matched
    // against the addresses in the certificate.
    if (isIpLiteral(im.url.host)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), im.url.host.c_str());
    } else {
        SSL_set_tlsext_host_name(ssl, im.url.host.c_str()); // SNI
        SSL_set1_host(ssl, im.url.host.c_str());            // the certificate must name this host
    }
    im.state = WebSocketState::Connecting;
    auto op = std::make_shared<Op<void>>();
    Task<void> task = op->tcs.GetTask();
    im.Watch(op, token);
    im.StartConnect(op);
    return task;
}

Task<void> WebSocketClient::SendAsync(std::vector<std::uint8_t> data, CancellationToken token) {
    Impl& im = *impl_;
    if (im.disposed) return Task<void>::FromFailure(InvalidOperationError("the WebSocket has been disposed"));
    if (im.state != WebSocketState::Open)
        return Task<void>::FromFailure(InvalidOperationError("the WebSocket is not open"));
    // Beast allows one outstanding write on a stream, so a second send is refused rather than
    // queued.
    if (im.sending) return Task<void>::FromFailure(InvalidOperationError("a send is already pending"));
    if (token.IsCancellationRequested()) return Task<void>::FromCanceled();
    auto op = std::make_shared<Op<void>>();
    Task<void> task = op->tcs.GetTask();
    // async_write does not copy the bytes; the handler's share of payload keeps them alive until
    // the write is done.
    auto payload = std::make_shared<std::vector<std::uint8_t>>(std::move(data));
    im.sending = true;
    im.Watch(op, token);
    im.ws->binary(true);
    auto self = impl_;
    im.ws->async_write(net::buffer(*payload), [self, op, payload](boost::system::error_code ec, std::size_t) {
        // Cleared before the task ends, so code that waits for this send can start the next one.
        self->sending = false;
        if (ec) {
            // A failed write may have left part of a frame with the peer, so the stream cannot be
            // used further.
            self->Abort();
            self->Fail(op, "WebSocket send failed: " + ec.message());
            return;
        }
        op->registration.Dispose();
        op->tcs.TrySetResult();
    });
    return task;
}

Task<WebSocketMessage> WebSocketClient::ReceiveAsync(CancellationToken token) {
    Impl& im = *impl_;
    using T = Task<WebSocketMessage>;
    if (im.disposed) return T::FromFailure(InvalidOperationError("the WebSocket has been disposed"));
    // Sending a close does not end the receiving side, so CloseSent is allowed here although
    // SendAsync refuses it.
    if (im.state != WebSocketState::Open && im.state != WebSocketState::CloseSent)
        return T::FromFailure(InvalidOperationError("the WebSocket is not open"));
    if (im.receiving) return T::FromFailure(InvalidOperationError("a receive is already pending"));
    if (token.IsCancellationRequested()) return T::FromCanceled();
    auto op = std::make_shared<Op<WebSocketMessage>>();
    T task = op->tcs.GetTask();
    im.receiving = true;
    im.readBuffer.clear();
    im.Watch(op, token);
    auto self = impl_;
    im.ws->async_read(im.readBuffer, [self, op](boost::system::error_code ec, std::size_t) {
        self->receiving = false;
        // Beast answers the peer's close frame within the read and then reports this code. It is
        // an orderly end, so the task succeeds with a close message; closeStatus is 0 if the frame
        // carried no status.
        if (ec == websocket::error::closed) {
            self->state = WebSocketState::Closed;
            WebSocketMessage m;
            m.isClose = true;
            m.closeStatus = self->ws->reason().code;
            m.closeText = std::string(self->ws->reason().reason.c_str());
            op->registration.Dispose();
            op->tcs.TrySetResult(std::move(m));
            return;
        }
        if (ec) {
            // readBuffer may not grow past 1024 * 1024 = 1048576 bytes; a message that needs more
            // ends the read with buffer_overflow.
            const bool tooBig =
                ec == websocket::error::buffer_overflow || ec == websocket::error::message_too_big;
            self->Abort();
            self->Fail(op, tooBig
                               ? "WebSocket message exceeds " + std::to_string(MAX_MESSAGE_BYTES) + " bytes"
                               : "WebSocket receive failed: " + ec.message());
            return;
        }
        WebSocketMessage m;
        m.isBinary = self->ws->got_binary();
        // A flat_buffer is one contiguous block, so a pointer and a size cover the whole message.
        // The bytes are copied out because the next receive reuses the buffer.
        const auto bytes = self->readBuffer.cdata();
        const auto* p = static_cast<const std::uint8_t*>(bytes.data());
        m.data.assign(p, p + bytes.size());
        self->readBuffer.clear();
        op->registration.Dispose();
        op->tcs.TrySetResult(std::move(m));
    });
    return task;
}

Task<void> WebSocketClient::CloseAsync(int status, std::string text, CancellationToken token) {
    Impl& im = *impl_;
    if (im.disposed) return Task<void>::FromFailure(InvalidOperationError("the WebSocket has been disposed"));
    if (im.state != WebSocketState::Open)
        return Task<void>::FromFailure(InvalidOperationError("the WebSocket is not open"));
    if (!validCloseStatus(status))
        return Task<void>::FromFailure(ArgumentError("status", "not a close status"));
    // A control frame carries at most 125 bytes, of which the status takes 2, leaving 125 - 2 =
    // 123. The limit counts bytes, not characters.
    if (text.size() > 123) return Task<void>::FromFailure(ArgumentError("text", "close text over 123 bytes"));
    if (token.IsCancellationRequested()) return Task<void>::FromCanceled();
    auto op = std::make_shared<Op<void>>();
    Task<void> task = op->tcs.GetTask();
    // Changed before the handshake starts, so that further sends and a second close are refused
    // from now on.
    im.state = WebSocketState::CloseSent;
    im.closing = true;
    im.Watch(op, token);
    auto self = impl_;
    im.closeTimer.expires_after(ioLoop().limits.close);
    im.closeTimer.async_wait([self, op](boost::system::error_code ec) {
        // As with the connect timer, an expiry that arrives after the close has ended must not
        // abort anything.
        if (ec || op->tcs.IsCompleted()) return;
        op->timedOut = true;
        self->Abort();
    });
    websocket::close_reason reason(static_cast<websocket::close_code>(status), beast::string_view(text));
    im.ws->async_close(reason, [self, op](boost::system::error_code ec) {
        self->closing = false;
        self->closeTimer.cancel();
        // error::closed says the WebSocket closed in an orderly way, which is what was asked for,
        // so it counts as success unless the time limit or the token had already ended the
        // operation.
        if (ec && !(ec == websocket::error::closed && !op->timedOut && !op->cancelled)) {
            self->Abort();
            self->Fail(op, op->timedOut ? std::string("WebSocket close timed out")
                                        : "WebSocket close failed: " + ec.message());
            return;
        }
        self->state = WebSocketState::Closed;
        op->registration.Dispose();
        op->tcs.TrySetResult();
    });
    return task;
}

void WebSocketClient::SetLimitsForTests(WebSocketLimits limits) {
    // Limits are read when a connect or close starts its timer, so timers already running keep
    // their old ones.
    ioLoop().limits = limits;
}
void WebSocketClient::ResetLimitsForTests() {
    ioLoop().limits = WebSocketLimits{};
}

namespace {
[[maybe_unused]] const bool RESET =
    TestReset::Register("net.websocket-limits", &WebSocketClient::ResetLimitsForTests);
}

} // namespace engine
