/*
 * Serves TLS clients with blocking calls on plain threads, yet can be stopped from outside. The
 * accept thread records each socket's descriptor and starts a thread that does the TLS handshake
 * and runs the handler. Stop shuts those descriptors down to wake blocked reads, then joins
 * everything. One mutex guards the descriptors and the thread list.
 */
#pragma once
// Internal to the fakes: a loopback TLS listener that runs each accepted connection on its own
// thread. Included only by the fake servers' .cpp files (it brings in Asio).
#include "tests/fakes/TestPki.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace fakes::detail {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using TlsStream = asio::ssl::stream<tcp::socket>;

class TlsListener {
public:
    using Handler = std::function<void(TlsStream&)>;

    TlsListener(CertKind kind, Handler handler)
        : ctx_(asio::ssl::context::tls_server), acceptor_(ioc_), handler_(std::move(handler)) {
        const CertAndKey& ck = TestPki::Get().Server(kind);
        ctx_.use_certificate_chain(asio::buffer(ck.certPem));
        ctx_.use_private_key(asio::buffer(ck.keyPem), asio::ssl::context::pem);
        // Port 0 lets the system pick a free port, which is read back after the bind.
        tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
        acceptor_.open(ep.protocol());
        acceptor_.set_option(tcp::acceptor::reuse_address(true));
        acceptor_.bind(ep);
        acceptor_.listen();
        port_ = acceptor_.local_endpoint().port();
        acceptThread_ = std::thread([this] { AcceptLoop(); });
    }

    ~TlsListener() { Stop(); }

    int Port() const { return port_; }

    void Stop() {
        // Only the first call does the work. The flag is set before the sockets are shut down, so
        // a woken thread already sees it.
        if (stopping_.exchange(true)) return;
        ::shutdown(acceptor_.native_handle(), SHUT_RDWR); // wakes the blocking accept
        {
            std::lock_guard lock(m_);
            for (int fd : liveFds_)
                ::shutdown(fd, SHUT_RDWR);
        }
        // Once the accept thread has ended no new connection threads can appear, so the list taken
        // below is final.
        if (acceptThread_.joinable()) acceptThread_.join();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_);
            // Joined outside the lock, because Serve needs the same mutex to finish and would
            // otherwise deadlock.
            threads.swap(threads_);
        }
        for (auto& t : threads)
            t.join();
        boost::system::error_code ec;
        acceptor_.close(ec);
    }

    bool Stopping() const { return stopping_; }

    // Cuts a connection at the TCP level (the peer sees a reset or EOF, no TLS close).
    static void Drop(TlsStream& s) {
        boost::system::error_code ec;
        s.lowest_layer().shutdown(tcp::socket::shutdown_both, ec);
        s.lowest_layer().close(ec);
    }

private:
    void AcceptLoop() {
        while (!stopping_) {
            tcp::socket sock(ioc_);
            boost::system::error_code ec;
            acceptor_.accept(sock, ec);
            if (ec || stopping_) break;
            // Held until the thread is stored, so Serve cannot erase the descriptor before it has
            // been inserted.
            std::lock_guard lock(m_);
            const int fd = sock.native_handle();
            liveFds_.insert(fd);
            threads_.emplace_back([this, fd, s = std::move(sock)]() mutable { Serve(std::move(s), fd); });
        }
    }

    void Serve(tcp::socket sock, int fd) {
        TlsStream stream(std::move(sock), ctx_);
        boost::system::error_code ec;
        stream.handshake(asio::ssl::stream_base::server, ec);
        // A failed handshake skips the handler but still goes through the cleanup below.
        if (!ec) {
            try {
                handler_(stream);
            } catch (const std::exception&) {
                // the client went away mid-script; nothing to report from a fake
            }
        }
        // Erasing and closing under one lock keeps Stop from finding a descriptor that was closed
        // here.
        std::lock_guard lock(m_);
        liveFds_.erase(fd);
        boost::system::error_code ignored;
        stream.lowest_layer().close(ignored);
    }

    // Never run, since every operation is synchronous; the sockets just need a context to belong
    // to.
    asio::io_context ioc_;
    asio::ssl::context ctx_;
    tcp::acceptor acceptor_;
    Handler handler_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex m_;
    std::set<int> liveFds_;
    // Finished threads stay here until Stop joins them.
    std::vector<std::thread> threads_;
    std::thread acceptThread_;
};

} // namespace fakes::detail
