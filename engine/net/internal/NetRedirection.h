#pragma once
// Where the network clients really connect. The game connects where its URLs say and trusts the
// system's certificate store only. A test program installs a provider (tests/fakes/NetTestHooks)
// that aims the fixed vendor URLs at loopback fakes over real TLS, the peer still verified as the
// vendor host, and adds the fakes' CA beside the system's. The game installs none: nothing of
// the test redirection is compiled into it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::NetRedirection {

struct Redirect {
    std::string host;
    int port = 0;
    std::string address; // a loopback address: 127.0.0.1, [::1] or localhost
    int targetPort = 0;
    // "host:port:address:targetPort", the form curl's CONNECT_TO takes
    std::string ToConnectTo() const;
};

struct Provider {
    std::function<std::vector<Redirect>()> redirects; // asked at every connection
    std::function<std::string()> extraCaFile;         // a PEM file, empty for none
};

// Replaces the installed provider; an empty Provider removes it.
void Install(Provider provider);

bool IsLoopback(std::string_view address);
// The installed provider's redirects to loopback addresses (any other is dropped); none without one.
std::vector<Redirect> Redirects();
std::optional<Redirect> Find(const std::string& host, int port);
// Empty without a provider.
std::string ExtraCaFile();

} // namespace engine::NetRedirection
