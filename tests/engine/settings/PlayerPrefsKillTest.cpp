// A process killed while saving leaves exactly its last completed save: never a mix, never a loss.
#include "engine/core/Log.h"
#include "engine/settings/PlayerPrefs.h"
#include "tests/engine/settings/SettingsFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

namespace settingstest {
namespace {

using PlayerPrefsKillTest = SettingsTest;

using engine::PlayerPrefs;

// Long enough that a save spans several pages, and different for every counter value.
std::string Payload(int counter) {
    std::string text;
    for (int i = 0; text.size() < 6000; ++i)
        text += std::to_string(counter) + "/" + std::to_string(i) + ";";
    return text;
}

// One save: every key names the same counter; "odd" exists exactly when the counter is odd.
void WriteGeneration(int counter) {
    PlayerPrefs::SetInt("counter", counter);
    PlayerPrefs::SetFloat("counter_float", static_cast<float>(counter) + 0.5f);
    PlayerPrefs::SetString("payload", Payload(counter));
    PlayerPrefs::SetString("last_nickname", "player" + std::to_string(counter));
    if (counter % 2)
        PlayerPrefs::SetInt("odd", counter);
    else
        PlayerPrefs::DeleteKey("odd");
    PlayerPrefs::SetInt("counter_again", counter);
    PlayerPrefs::Save();
}

// The child: saves new generations until it is killed. Tells the parent once it has saved one.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int readyFd) {
    engine::Log::SetConsoleEnabled(false);
    PlayerPrefs::Open(file);
    int counter = PlayerPrefs::GetInt("counter", -1);
    WriteGeneration(++counter);
    char ready = 'r';
    if (write(readyFd, &ready, 1) != 1) _exit(3);
    for (;;)
        WriteGeneration(++counter);
}

// Returns the stored counter after checking that every key belongs to that one generation.
int CheckOneGeneration() {
    int counter = PlayerPrefs::GetInt("counter", -1);
    EXPECT_GE(counter, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("counter_again", -1), counter);
    EXPECT_EQ(PlayerPrefs::GetFloat("counter_float", -1.0f), static_cast<float>(counter) + 0.5f);
    EXPECT_TRUE(PlayerPrefs::GetString("payload") == Payload(counter))
        << "payload torn at counter " << counter;
    EXPECT_EQ(PlayerPrefs::GetString("last_nickname"), "player" + std::to_string(counter));
    EXPECT_EQ(PlayerPrefs::HasKey("odd"), counter % 2 == 1);
    if (counter % 2) EXPECT_EQ(PlayerPrefs::GetInt("odd"), counter);
    return counter;
}

TEST_F(PlayerPrefsKillTest, KillAtAnyMomentLeavesExactlyTheLastCompletedSave) {
    Reopen();
    WriteGeneration(0);
    PlayerPrefs::Close(); // the child must not inherit an open database

    constexpr int ROUNDS = 40;
    std::mt19937 rng(20261227);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int previous = 0;
    int roundsWithASave = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            SaveForever(File(), ready[1]);
        }
        close(ready[1]);
        // Every fourth round kills at once (while the child opens or recovers the file); the others
        // after its first save, at a varied point of a later one.
        if (round % 4 != 0) {
            char byte = 0;
            ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child died before saving";
            ++roundsWithASave;
            usleep(static_cast<useconds_t>(delayUs(rng)));
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(ready[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself: " << status;

        engine::LogCapture log;
        Reopen();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << log.All();
        int counter = CheckOneGeneration();
        EXPECT_GE(counter, previous) << "a completed save was lost";
        if (round % 4 != 0) EXPECT_GT(counter, previous) << "the child's reported save is missing";
        previous = counter;
        PlayerPrefs::Close();
    }
    EXPECT_GE(previous, roundsWithASave);
}

} // namespace
} // namespace settingstest
