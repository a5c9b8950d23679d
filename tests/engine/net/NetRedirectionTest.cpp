// The seam through which test programs aim the network clients at loopback fakes, and the test
// programs' own reading of it from the environment.
#include "engine/net/internal/NetRedirection.h"
#include "tests/fakes/NetTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;
using fakes::NetTestHooks::CA_FILE_ENV;
using fakes::NetTestHooks::RESOLVE_ENV;
namespace NetTestHooks = fakes::NetTestHooks;

namespace {

// Tests redirection in two layers: the test hooks parse entries of the form host:port:target:port
// from an environment variable, and NetRedirection answers lookups from whichever provider is
// installed. Both the environment and the provider belong to the whole process, so each test sets
// up what it needs before it looks anything up. This helper sets the variable for one scope, with
// null meaning unset, and on leaving removes it rather than restoring an earlier value.
struct ResolveEnv {
    explicit ResolveEnv(const char* value) {
        if (value)
            setenv(RESOLVE_ENV, value, 1);
        else
            unsetenv(RESOLVE_ENV);
    }
    ~ResolveEnv() { unsetenv(RESOLVE_ENV); }
};

TEST(NetRedirectionTest, TestHooksHonourOnlyWellFormedLoopbackRedirects) {
    // A bare IPv6 target has colons of its own, so "::1:2" is read as address ::1 and port 2 and
    // is written back in brackets. In the malformed row one entry has no ports, one no host, one
    // port 0, one a port above 65535 and one a port that is not a number; only the last entry
    // survives.
    struct Case {
        const char* env;
        std::vector<std::string> connectTo;
    } cases[] = {
        {nullptr, {}},
        {"", {}},
        {"api.deepseek.com:443:127.0.0.1:40123", {"api.deepseek.com:443:127.0.0.1:40123"}},
        {"a.example:443:127.0.0.1:1,b.example:443:::1:2",
         {"a.example:443:127.0.0.1:1", "b.example:443:[::1]:2"}},
        {"b.example:443:[::1]:2", {"b.example:443:[::1]:2"}},
        {"c.example:443:localhost:3", {"c.example:443:localhost:3"}},
        // Anything that would send the vendor's traffic off this machine is ignored.
        {"api.deepseek.com:443:10.0.0.7:443", {}},
        {"api.deepseek.com:443:evil.example:443", {}},
        {"api.deepseek.com:443:127.0.0.2:443", {}},
        // Malformed entries are skipped, good ones beside them kept.
        {"nohost,:443:127.0.0.1:1,x:0:127.0.0.1:1,x:443:127.0.0.1:70000,x:443:127.0.0.1:8a,ok:443:127.0.0.1:"
         "9",
         {"ok:443:127.0.0.1:9"}},
    };
    for (const auto& c : cases) {
        // Destroyed at the end of each pass, so no row sees the value of the row before it.
        ResolveEnv env(c.env);
        std::vector<std::string> got;
        for (const auto& r : NetTestHooks::LoopbackRedirects())
            got.push_back(r.ToConnectTo());
        EXPECT_EQ(got, c.connectTo) << (c.env ? c.env : "(unset)");
    }
    NetTestHooks::Install();
    // Set after the hooks are installed and still found below: the provider reads the environment
    // at lookup, not at installation.
    ResolveEnv env("api.deepseek.com:443:127.0.0.1:5000");
    ASSERT_TRUE(NetRedirection::Find("api.deepseek.com", 443).has_value());
    EXPECT_EQ(NetRedirection::Find("api.deepseek.com", 443)->targetPort, 5000);
    // Host and port must both match; a redirect for 443 leaves other ports of the same host alone.
    EXPECT_FALSE(NetRedirection::Find("api.deepseek.com", 8443).has_value());
    EXPECT_FALSE(NetRedirection::Find("openspeech.bytedance.com", 443).has_value());
}

// Without an installed provider (the game) the variables change nothing; an installed provider
// can still never send traffic off this machine.
TEST(NetRedirectionTest, NothingWithoutAProviderAndNeverAnAddressOffThisMachine) {
    ResolveEnv env("api.deepseek.com:443:127.0.0.1:5000");
    setenv(CA_FILE_ENV, "/tmp/some-ca.pem", 1);
    // An empty provider replaces any that an earlier test installed. Both variables are set by
    // now, so the empty results below show that nothing reads them without the hooks.
    NetRedirection::Install({});
    EXPECT_TRUE(NetRedirection::Redirects().empty());
    EXPECT_FALSE(NetRedirection::Find("api.deepseek.com", 443).has_value());
    EXPECT_EQ(NetRedirection::ExtraCaFile(), "");

    NetRedirection::Install({[] {
                                 return std::vector<NetRedirection::Redirect>{
                                     {"api.deepseek.com", 443, "10.0.0.7", 443},
                                     {"openspeech.bytedance.com", 443, "127.0.0.1", 4000}};
                             },
                             [] { return std::string("/tmp/fake-ca.pem"); }});
    std::vector<std::string> got;
    for (const auto& r : NetRedirection::Redirects())
        got.push_back(r.ToConnectTo());
    EXPECT_EQ(got, std::vector<std::string>{"openspeech.bytedance.com:443:127.0.0.1:4000"});
    EXPECT_FALSE(NetRedirection::Find("api.deepseek.com", 443).has_value());
    EXPECT_EQ(NetRedirection::ExtraCaFile(), "/tmp/fake-ca.pem");

    // Installing replaces the provider above, so the CA file comes from the environment again, and
    // tests that run later find the usual hooks.
    NetTestHooks::Install();
    EXPECT_EQ(NetRedirection::ExtraCaFile(), "/tmp/some-ca.pem");
    // Cleared by hand because the scope helper looks after the other variable only.
    unsetenv(CA_FILE_ENV);
}

} // namespace
