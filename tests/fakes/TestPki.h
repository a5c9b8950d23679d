#pragma once
// A throw-away certificate authority and server certificates, made once per test process with
// OpenSSL. Every server certificate names 127.0.0.1, ::1, localhost and the vendor hosts that the
// game's clients use, so fakes can stand in for them.
#include <string>
#include <vector>

namespace fakes {

enum class CertKind {
    Good,       // signed by the test CA, names the hosts above, valid now
    WrongHost,  // signed by the test CA, but names only wrong-host.invalid
    SelfSigned, // names the hosts, signed by its own key
    Expired,    // signed by the test CA, names the hosts, expired yesterday
};

struct CertAndKey {
    std::string certPem;
    std::string keyPem;
};

class TestPki {
public:
    static const TestPki& Get();
    // The CA certificate as a file, for TESSARYN_TEST_CA_FILE.
    const std::string& CaFile() const { return caFile_; }
    const std::string& CaPem() const { return caPem_; }
    const CertAndKey& Server(CertKind kind) const { return servers_[static_cast<int>(kind)]; }

    static const std::vector<std::string>& ServerHosts();

private:
    TestPki();
    std::string caPem_;
    std::string caFile_;
    std::vector<CertAndKey> servers_;
};

} // namespace fakes
