/*
 * Checks how redirects written in an environment variable become the list that sends connections
 * to this machine. Each row sets the variable, parses it through LoopbackRedirects and compares
 * the entries in their connect-to form. Loopback targets are kept, while outside addresses and
 * malformed entries are dropped without losing good neighbours. A last part looks up single
 * redirects by host and port.
 */
#include "engine/net/NetTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

// Holds the variable for one scope and removes it at the end, so no row sees the value of the row
// before. Null means unset, which is a different case from an empty string.
struct ResolveEnv {
    explicit ResolveEnv(const char* value) {
        if (value)
            setenv(NetTestHooks::RESOLVE_ENV, value, 1);
        else
            unsetenv(NetTestHooks::RESOLVE_ENV);
    }
    ~ResolveEnv() { unsetenv(NetTestHooks::RESOLVE_ENV); }
};

TEST(NetTestHooks, HonoursOnlyWellFormedLoopbackRedirects) {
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
        ResolveEnv env(c.env);
        std::vector<std::string> got;
        for (const auto& r : NetTestHooks::LoopbackRedirects())
            got.push_back(r.ToConnectTo());
        // The comparison covers order as well as content: entries must come out in the order in
        // which the variable lists them.
        EXPECT_EQ(got, c.connectTo) << (c.env ? c.env : "(unset)");
    }
    ResolveEnv env("api.deepseek.com:443:127.0.0.1:5000");
    ASSERT_TRUE(NetTestHooks::FindRedirect("api.deepseek.com", 443).has_value());
    EXPECT_EQ(NetTestHooks::FindRedirect("api.deepseek.com", 443)->targetPort, 5000);
    // A redirect belongs to one port of one host, so another port of the same host finds nothing.
    EXPECT_FALSE(NetTestHooks::FindRedirect("api.deepseek.com", 8443).has_value());
    EXPECT_FALSE(NetTestHooks::FindRedirect("openspeech.bytedance.com", 443).has_value());
}

} // namespace
