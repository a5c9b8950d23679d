#pragma once
// Test-only redirection of the fixed vendor URLs to loopback fakes, over real TLS. Both variables
// are unset in normal runs; then nothing here has any effect.
//
//   TESSARYN_TEST_RESOLVE  comma-separated "host:port:address:targetPort" entries, e.g.
//                          "api.deepseek.com:443:127.0.0.1:40123". Connections to host:port go to
//                          address:targetPort instead; the TLS peer is still verified as `host`.
//                          Only loopback addresses (127.0.0.1, ::1, localhost) are honoured.
//   TESSARYN_TEST_CA_FILE  a PEM file of extra CA certificates trusted beside the system's.
#include <optional>
#include <string>
#include <vector>

namespace engine::NetTestHooks {

inline constexpr const char* RESOLVE_ENV = "TESSARYN_TEST_RESOLVE";
inline constexpr const char* CA_FILE_ENV = "TESSARYN_TEST_CA_FILE";

struct Redirect {
    std::string host;
    int port = 0;
    std::string address;
    int targetPort = 0;
    // "host:port:address:targetPort", the form curl's CONNECT_TO takes
    std::string ToConnectTo() const;
};

// Read afresh at every call, so each test can aim the clients at its own fake.
std::vector<Redirect> LoopbackRedirects();
std::optional<Redirect> FindRedirect(const std::string& host, int port);
std::string ExtraCaFile();

} // namespace engine::NetTestHooks
