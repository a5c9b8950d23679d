/*
 * Keeps two tables of function pointers keyed by name, one of resets and one of in-flight counts,
 * filled by the registering calls and walked by the others. Both are ordered maps, so a walk goes
 * by name whatever the order of registration.
 */
#include "engine/core/TestReset.h"

#include "engine/core/Log.h"

#include <cassert>
#include <map>

namespace engine::TestReset {
namespace {
// Filled from static initialisers of other files: a function-local static is ready whatever
// the order of initialisation.
std::map<std::string, void (*)()>& resets() {
    static std::map<std::string, void (*)()> r;
    return r;
}
std::map<std::string, int (*)()>& inFlight() {
    static std::map<std::string, int (*)()> r;
    return r;
}
} // namespace

// A null function is turned away before emplace, so it never takes up the name; for a duplicate,
// the first entry stays.
bool RegisterInFlight(const char* name, int (*count)()) {
    if (!count || !inFlight().emplace(name, count).second) {
        Log::Error(std::string("[TestReset] refused a second in-flight count named '") + name + "'");
        assert(!"an in-flight count is registered once, with a function");
        return false;
    }
    return true;
}

int InFlight() {
    int n = 0;
    for (auto& [name, count] : inFlight())
        n += count();
    return n;
}

bool Register(const char* name, void (*reset)()) {
    if (!reset || !resets().emplace(name, reset).second) {
        Log::Error(std::string("[TestReset] refused a second reset named '") + name + "'");
        assert(!"a reset is registered once, with a function");
        return false;
    }
    return true;
}

// The prefix "ui." picks "ui.input" but not "net.http".
void RunAll(std::string_view prefix) {
    for (auto& [name, reset] : resets())
        if (name.starts_with(prefix)) reset();
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (auto& entry : resets())
        names.push_back(entry.first);
    return names;
}

} // namespace engine::TestReset
