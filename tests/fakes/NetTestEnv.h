#pragma once
// Aims the game's network clients at loopback fakes for the life of the object: installs the test
// redirection (NetTestHooks), sets TESSARYN_TEST_RESOLVE (vendor host:443 to 127.0.0.1:port) and
// TESSARYN_TEST_CA_FILE (the test CA), and puts the previous values back afterwards.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fakes {

class NetTestEnv {
public:
    // Each pair: host name, loopback port of the fake standing in for host:443.
    explicit NetTestEnv(const std::vector<std::pair<std::string, int>>& hosts, bool trustTestCa = true);
    ~NetTestEnv();
    NetTestEnv(const NetTestEnv&) = delete;
    NetTestEnv& operator=(const NetTestEnv&) = delete;

private:
    std::optional<std::string> oldResolve_, oldCa_;
};

// Steps engine frames (1/60 s of game time each) until done() is true, giving the fake servers'
// threads real time between frames. Returns false if realLimit passes first, so a broken test
// fails instead of hanging.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds realLimit = std::chrono::seconds(20));

} // namespace fakes
