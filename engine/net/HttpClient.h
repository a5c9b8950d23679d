#pragma once
// HTTPS requests on libcurl's multi interface, driven by the frame loop's Network phase (no thread
// of ours). Every reply is buffered whole. TLS always verifies the peer's chain and host name,
// only https is spoken, and redirects are never followed (requests carry credentials).
#include "engine/tasks/CancellationToken.h"
#include "engine/tasks/Task.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct HttpHeader {
    std::string name;
    std::string value;
};

// How long one request may take: to connect (TCP and TLS), and in all. A limit of zero or less
// counts as 1 ms: every request has an end.
struct HttpLimits {
    std::chrono::milliseconds connect{10'000};
    std::chrono::milliseconds total{60'000};
};

struct HttpRequest {
    std::string method = "POST"; // "POST" or "GET"
    std::string url;
    std::vector<HttpHeader> headers; // sent in this order
    std::string body;                // sent as is (raw upload)
    HttpLimits limits;               // this request's own; a long reply sets a longer total
};

enum class HttpResult {
    Success,         // a 2xx response, whole body received
    ConnectionError, // no response: resolve, connect, TLS or time limit
    ProtocolError,   // a response whose status is not 2xx (the body is its error text)
    TransferError,   // the reply broke off, or exceeded the size limit
};

struct HttpResponse {
    HttpResult result = HttpResult::ConnectionError;
    std::int64_t responseCode = 0; // 0 when no response arrived
    std::string body;
    std::string error; // why it failed, for logs; never carries request headers or body
    bool Succeeded() const { return result == HttpResult::Success; }
};

class HttpClient {
public:
    static constexpr std::int64_t MAX_BODY_BYTES = 8 * 1024 * 1024;

    // The task ends with a response (failures included) and is cancelled only through `token`,
    // which also aborts the transfer. A header with a line break fails the task (argument error).
    static Task<HttpResponse> SendAsync(HttpRequest request, CancellationToken token = {});

    static int ActiveTransfers();
};

} // namespace engine
