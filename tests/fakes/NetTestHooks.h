#pragma once
// The test programs' network redirection, read from the environment (NetTestEnv sets both):
//
//   TESSARYN_TEST_RESOLVE  comma-separated "host:port:address:targetPort" entries, e.g.
//                          "api.deepseek.com:443:127.0.0.1:40123". Connections to host:port go to
//                          address:targetPort instead; the TLS peer is still verified as `host`.
//                          Only loopback addresses (127.0.0.1, ::1, localhost) are honoured.
//   TESSARYN_TEST_CA_FILE  a PEM file of extra CA certificates trusted beside the system's.
//
// Only test programs link this: the game itself never reads these variables.
#include "engine/net/internal/NetRedirection.h"

#include <string>
#include <vector>

namespace fakes::NetTestHooks {

inline constexpr const char* RESOLVE_ENV = "TESSARYN_TEST_RESOLVE";
inline constexpr const char* CA_FILE_ENV = "TESSARYN_TEST_CA_FILE";

// Read afresh at every call, so each test can aim the clients at its own fake.
std::vector<engine::NetRedirection::Redirect> LoopbackRedirects();
std::string ExtraCaFile();

// Installs the two above as the network clients' redirection; repeated calls change nothing.
void Install();

} // namespace fakes::NetTestHooks
