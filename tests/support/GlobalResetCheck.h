#pragma once
// Checks that the fixture base (EngineTest) puts a module's process-wide state back: each of the
// module's globals is changed as a test might leave it, the base's reset runs, and the global is
// as a fresh process has it. Every reset the module registered must have its row, so a module
// that registers a new global also says how to see that it comes back.
#include "engine/core/TestReset.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

struct EngineGlobal {
    const char* reset;            // the name its module registered the reset under
    std::function<void()> change; // what a test may leave behind
    std::function<bool()> fresh;  // as a fresh process has it
};

inline void ExpectBaseResetsEveryGlobal(const std::string& module, const std::vector<EngineGlobal>& globals) {
    std::set<std::string> checked;
    for (const EngineGlobal& g : globals) {
        SCOPED_TRACE(g.reset);
        checked.insert(g.reset);
        EXPECT_TRUE(g.fresh()) << "not fresh before the change";
        g.change();
        EXPECT_FALSE(g.fresh()) << "the change does not show";
        EngineTest::ResetEngine();
        EXPECT_TRUE(g.fresh()) << "the fixture base left it changed";
    }
    for (const std::string& name : engine::TestReset::Names())
        if (name.rfind(module, 0) == 0) EXPECT_TRUE(checked.count(name)) << "no check for the reset " << name;
}

} // namespace testsupport
