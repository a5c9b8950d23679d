/*
 * Keeps one replaceable provider and passes on only those of its redirects that aim at loopback
 * addresses. A lookup asks the provider again, so its answer may differ from one connection to the
 * next.
 */
#include "engine/net/internal/NetRedirection.h"

#include <utility>

namespace engine::NetRedirection {

namespace {
Provider& installed() {
    static Provider provider;
    return provider;
}
} // namespace

std::string Redirect::ToConnectTo() const {
    return host + ":" + std::to_string(port) + ":" + address + ":" + std::to_string(targetPort);
}

void Install(Provider provider) {
    installed() = std::move(provider);
}

bool IsLoopback(std::string_view a) {
    return a == "127.0.0.1" || a == "::1" || a == "[::1]" || a == "localhost";
}

std::vector<Redirect> Redirects() {
    std::vector<Redirect> out;
    // Calling an empty std::function throws, so a missing callback is answered here.
    if (!installed().redirects) return out;
    for (auto& r : installed().redirects())
        if (IsLoopback(r.address)) out.push_back(std::move(r));
    return out;
}

std::optional<Redirect> Find(const std::string& host, int port) {
    // The first match wins; host names compare exactly, case included.
    for (auto& r : Redirects())
        if (r.port == port && r.host == host) return r;
    return std::nullopt;
}

std::string ExtraCaFile() {
    return installed().extraCaFile ? installed().extraCaFile() : std::string();
}

} // namespace engine::NetRedirection
