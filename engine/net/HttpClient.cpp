/*
 * Sends requests through one shared curl multi handle that a main-thread poller drives. SendAsync
 * checks the request, sets up an easy handle in a Transfer, puts it in the shared map and returns
 * the task. Each poll lets curl move data, then takes finished transfers out of the map and
 * completes their tasks; cancellation takes the same removal step from the token's callback. The
 * map's reference keeps a Transfer, and the buffers curl points into, alive while curl works on
 * it.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/net/internal/NetRedirection.h"
#include "engine/tasks/MainThread.h"
#include "engine/tasks/TaskCompletionSource.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>

namespace engine {

namespace {

// Everything curl reaches by raw pointer during a request lives here, so the object must stay at
// one address and outlive the handle's time in the multi handle.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* connectTo = nullptr;
    std::string body; // the request body; curl reads it in place
    std::string caFile;
    std::string logUrl;
    HttpResponse response;
    bool overCap = false;
    char errbuf[CURL_ERROR_SIZE] = {};
    TaskCompletionSource<HttpResponse> tcs;
    CancellationRegistration registration;

    // The easy handle goes first because it still refers to both lists. By then it must have left
    // the multi handle, which removeTransfer sees to.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
        curl_slist_free_all(connectTo);
    }
};

struct Multi {
    CURLM* handle = nullptr;
    std::map<CURL*, std::shared_ptr<Transfer>> transfers;
    int pollerId = 0;
};

void pollTransfers();

// Sets curl up on first use. The handle is stored before the poller is added, so a later call from
// pollTransfers finds it and doesn't start a second set-up.
Multi& multi() {
    static Multi m;
    if (!m.handle) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m.handle = curl_multi_init();
        m.pollerId = MainThread::AddPoller(pollTransfers);
    }
    return m;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::uint64_t n = static_cast<std::uint64_t>(size) * count;
    // The cap is inclusive and tested before appending: with 8,388,600 bytes held, a chunk of 8
    // fits and one of 9 ends the transfer.
    if (static_cast<std::uint64_t>(t->response.body.size()) + n >
        static_cast<std::uint64_t>(HttpClient::MAX_BODY_BYTES)) {
        t->overCap = true;
        return 0; // makes curl end the transfer with a write error
    }
    t->response.body.append(data, n);
    return n;
}

CURLcode onSslContext(CURL*, void* sslctx, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // Adds a test program's CA beside the system's trust store; the chain is still verified.
    if (!t->caFile.empty() &&
        SSL_CTX_load_verify_locations(static_cast<SSL_CTX*>(sslctx), t->caFile.c_str(), nullptr) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

// The URL without query or user info, safe for a log line.
std::string logSafeUrl(const std::string& url) {
    // Cuts at the first "?" or "#", then drops user info only if its "@" comes before the first
    // slash of the path. After the scheme, "user:pw@host/a?k=1" becomes "host/a", while "host/a@b"
    // is left as it is.
    std::string out = url.substr(0, url.find_first_of("?#"));
    const auto scheme = out.find("://");
    const auto at = out.find('@', scheme == std::string::npos ? 0 : scheme + 3);
    const auto slash = out.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (scheme != std::string::npos && at != std::string::npos && (slash == std::string::npos || at < slash))
        out = out.substr(0, scheme + 3) + out.substr(at + 1);
    return out;
}

void finishTransfer(const std::shared_ptr<Transfer>& t, CURLcode rc) {
    HttpResponse& r = t->response;
    long code = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
    r.responseCode = code;
    // Tested before rc, because refusing a chunk reaches here as a plain write error and would
    // hide the real reason. The partial body is dropped.
    if (t->overCap) {
        r.result = HttpResult::TransferError;
        r.error = "reply body exceeds " + std::to_string(HttpClient::MAX_BODY_BYTES) + " bytes";
        r.body.clear();
    } else if (rc == CURLE_FILESIZE_EXCEEDED) {
        r.result = HttpResult::TransferError;
        r.error = "reply body exceeds " + std::to_string(HttpClient::MAX_BODY_BYTES) + " bytes";
    } else if (rc != CURLE_OK) {
        // The status tells the two apart: a time limit hit before any status arrives is a
        // ConnectionError, but the same limit hit halfway through the body of a 200 reply is a
        // TransferError.
        r.result = code == 0 ? HttpResult::ConnectionError : HttpResult::TransferError;
        r.error = t->errbuf[0] ? std::string(t->errbuf) : std::string(curl_easy_strerror(rc));
    } else if (code < 200 || code > 299) {
        r.result = HttpResult::ProtocolError;
        r.error = "HTTP status " + std::to_string(code);
    } else {
        r.result = HttpResult::Success;
    }
    if (r.result != HttpResult::Success)
        Log::Warning("[Http] " + logSafeUrl(t->logUrl) + " failed (" + std::to_string(code) +
                     "): " + r.error);
    // The cancellation callback is let go before the result is set, and the response is moved out
    // last, after the log line has read it.
    t->registration.Dispose();
    t->tcs.TrySetResult(std::move(r));
}

// Erasing may drop the last reference and so destroy the Transfer; callers hold their own
// shared_ptr across this call.
void removeTransfer(const std::shared_ptr<Transfer>& t) {
    Multi& m = multi();
    curl_multi_remove_handle(m.handle, t->easy);
    m.transfers.erase(t->easy);
}

void pollTransfers() {
    Multi& m = multi();
    if (m.transfers.empty()) return;
    int running = 0;
    curl_multi_perform(m.handle, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m.handle, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = m.transfers.find(msg->easy_handle);
        if (it == m.transfers.end()) continue;
        // A copy, not a reference into the map: removeTransfer erases the entry, and
        // finishTransfer still reads the easy handle and error buffer.
        auto t = it->second;
        // Read before the removal, since curl's message doesn't outlive curl_multi_remove_handle.
        const CURLcode rc = msg->data.result;
        removeTransfer(t);
        finishTransfer(t, rc);
    }
}

// Zero would mean "no limit" to curl.
long limitMs(std::chrono::milliseconds limit) {
    using Rep = std::chrono::milliseconds::rep;
    // A limit of 0 or -5 becomes 1, and 10,000 stays as it is; the upper bound matters where long
    // has 32 bits.
    return static_cast<long>(std::clamp<Rep>(limit.count(), 1, std::numeric_limits<long>::max()));
}

// NUL counts too, because the header line goes to curl as a C string and would end there.
bool hasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n", 0) != std::string::npos || s.find('\0') != std::string::npos;
}

} // namespace

Task<HttpResponse> HttpClient::SendAsync(HttpRequest request, CancellationToken token) {
    // A line break in a name or value could start another header, and a colon in a name would move
    // the split between name and value. The error names the header but leaves out its value.
    for (const auto& h : request.headers)
        if (hasLineBreak(h.name) || hasLineBreak(h.value) || h.name.empty() ||
            h.name.find(':') != std::string::npos)
            return Task<HttpResponse>::FromFailure(
                ArgumentError("headers", "header " + (hasLineBreak(h.name) ? std::string("name") : h.name) +
                                             " is malformed"));
    if (request.method != "POST" && request.method != "GET")
        return Task<HttpResponse>::FromFailure(
            ArgumentError("method", "unsupported method " + request.method));
    if (token.IsCancellationRequested()) return Task<HttpResponse>::FromCanceled();

    Multi& m = multi();
    auto t = std::make_shared<Transfer>();
    t->easy = curl_easy_init();
    t->body = std::move(request.body);
    t->logUrl = request.url;
    t->caFile = NetRedirection::ExtraCaFile();
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limitMs(request.limits.connect));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limitMs(request.limits.total));
    // Stops a reply whose declared length is over the cap before its body is read; onBody catches
    // those that declare none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MAX_BODY_BYTES));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (!t->caFile.empty()) {
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, t.get());
    }
    // Changes only where the connection goes: the certificate is still checked against the host in
    // the URL.
    for (const auto& r : NetRedirection::Redirects())
        t->connectTo = curl_slist_append(t->connectTo, r.ToConnectTo().c_str());
    if (t->connectTo) curl_easy_setopt(e, CURLOPT_CONNECT_TO, t->connectTo);
    if (request.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // curl doesn't copy these bytes, hence the move of the body into the Transfer; the size is
        // given apart, so a body may contain NUL.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    }
    for (const auto& h : request.headers) {
        // "Name;" is curl's way to send a header with an empty value.
        const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
        t->headers = curl_slist_append(t->headers, line.c_str());
    }
    t->headers = curl_slist_append(t->headers, "Expect:"); // no 100-continue round trip
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    Task<HttpResponse> task = t->tcs.GetTask();
    m.transfers.emplace(e, t);
    curl_multi_add_handle(m.handle, e);
    // The Transfer owns the registration, so a strong pointer in its callback could form a cycle
    // that keeps both alive. Registering comes after the transfer is in the map and the multi
    // handle, so that a cancellation has something to remove.
    std::weak_ptr<Transfer> weak = t;
    t->registration = token.Register([weak] {
        auto tr = weak.lock();
        if (!tr || tr->tcs.IsCompleted()) return;
        removeTransfer(tr);
        tr->tcs.TrySetCanceled();
    });
    return task;
}

int HttpClient::ActiveTransfers() {
    return static_cast<int>(multi().transfers.size());
}

namespace {
// Lets TestReset::InFlight add the open transfers to its sum.
[[maybe_unused]] const bool IN_FLIGHT = TestReset::RegisterInFlight("net.http", &HttpClient::ActiveTransfers);
} // namespace

} // namespace engine
