/*
 * Turns the two environment variables into the redirects and the extra CA path that the network
 * layer asks for. Install hands over the functions themselves, not their results, so the variables
 * are read at each call. Malformed entries are dropped without a message.
 */
#include "tests/fakes/NetTestHooks.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace fakes::NetTestHooks {

using engine::NetRedirection::Redirect;

namespace {

// The whole text must be a number from 1 to 65535: "443x" fails because parsing stops early, and
// out is left unchanged.
bool ParsePort(std::string_view s, int& out) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v <= 0 || v > 65535) return false;
    out = v;
    return true;
}

std::optional<Redirect> ParseEntry(std::string_view e) {
    // host:port:address:targetPort, where address may be a bracketed IPv6 literal
    const auto c1 = e.find(':');
    if (c1 == std::string_view::npos) return std::nullopt;
    const auto c2 = e.find(':', c1 + 1);
    // Searching from the end leaves the address its own colons: "a:443:[::1]:8443" splits at 1, 5
    // and 11, giving the address "[::1]".
    const auto c3 = e.rfind(':');
    if (c2 == std::string_view::npos || c3 <= c2) return std::nullopt;
    Redirect r;
    r.host = std::string(e.substr(0, c1));
    r.address = std::string(e.substr(c2 + 1, c3 - c2 - 1));
    if (r.host.empty() || !ParsePort(e.substr(c1 + 1, c2 - c1 - 1), r.port) ||
        !ParsePort(e.substr(c3 + 1), r.targetPort) || !engine::NetRedirection::IsLoopback(r.address))
        return std::nullopt;
    if (r.address == "::1") r.address = "[::1]";
    return r;
}

} // namespace

std::vector<Redirect> LoopbackRedirects() {
    std::vector<Redirect> out;
    const char* env = std::getenv(RESOLVE_ENV);
    if (!env) return out;
    std::string_view rest(env);
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        // A bad or empty entry is skipped and the rest still count; without a comma the substring
        // runs to the end.
        if (auto r = ParseEntry(rest.substr(0, comma))) out.push_back(*r);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return out;
}

std::string ExtraCaFile() {
    const char* env = std::getenv(CA_FILE_ENV);
    return env ? std::string(env) : std::string();
}

void Install() {
    engine::NetRedirection::Install({LoopbackRedirects, ExtraCaFile});
}

} // namespace fakes::NetTestHooks
