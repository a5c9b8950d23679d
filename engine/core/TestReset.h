#pragma once
// The engine's process-wide state, brought back between tests to what a fresh process has.
//
// Every module that keeps state for the whole run (input queues, caches, the current renderer,
// the audio device, the settings store, replaceable platform services ...) registers how to
// reset it, once, from a static initialiser of the .cpp that owns the state:
//
//   [[maybe_unused]] const bool RESET = TestReset::Register("ui.input", [] { Input::Reset(); });
//
// The tests' one fixture base (tests/support/EngineTest.h) runs all of them before and after
// every test, after the scenes are gone, so a module's new global is reset for every fixture as
// soon as the module registers it. The game itself never runs them.
#include <string>
#include <string_view>
#include <vector>

namespace engine::TestReset {

// False (and an error logged) for a second reset under the same name.
bool Register(const char* name, void (*reset)());

// Runs every registered reset, in name order (so the order never depends on link order); with a
// prefix ("ui."), only the resets whose names start with it.
void RunAll(std::string_view prefix = {});

// The registered names, in the order RunAll runs them.
std::vector<std::string> Names();

// Work that a test's end waits for rather than drops: a module reports how much of it is still
// in flight (a request once sent runs to its end, and its coroutine with it).
bool RegisterInFlight(const char* name, int (*count)());
int InFlight();

} // namespace engine::TestReset
