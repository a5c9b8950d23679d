/*
 * Exercises the engine's temporary file cache against a real directory: where it lies, its
 * permission bits, writing, deleting, name clashes and refused names. The fixture points
 * XDG_CACHE_HOME at a temporary directory before a test body asks the cache for its path, and
 * restores it afterwards. Write tasks are inspected straight after the call, so the tests rely on
 * them being finished when returned.
 */
#include "engine/util/TempCache.h"
#include "engine/core/Application.h"
#include "tests/support/TempDir.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TempCacheTest : testsupport::EngineTest {
    testsupport::TempDir home;
    std::string oldXdg;
    bool hadXdg = false;
    void SetUp() override {
        EngineTest::SetUp();
        if (const char* v = std::getenv("XDG_CACHE_HOME")) {
            hadXdg = true;
            // Copied before the setenv below, which may invalidate the pointer getenv returned.
            oldXdg = v;
        }
        setenv("XDG_CACHE_HOME", home.Path().c_str(), 1);
    }
    void TearDown() override {
        // hadXdg tells an unset variable from one set to an empty value, so either state can be
        // restored.
        if (hadXdg)
            setenv("XDG_CACHE_HOME", oldXdg.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        EngineTest::TearDown();
    }
    Task<fs::path> Write(const std::string& name, const std::string& text) {
        return TempCache::WriteNewFileAsync(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
};

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    // lstat describes a link itself, not its target. If it fails, the zeroed struct yields mode 0,
    // which matches neither 0700 nor 0600.
    lstat(p.c_str(), &st);
    return st.st_mode & 0777;
}

TEST_F(TempCacheTest, CreatesAPrivateDirectoryAndPrivateNewFiles) {
    const fs::path dir = TempCache::Directory();
    EXPECT_EQ(dir, home.Path() / "tessaryn");
    EXPECT_EQ(ModeOf(dir), 0700u);
    Task<fs::path> t = Write("tts_0123abcd.mp3", "ID3 data");
    ASSERT_TRUE(t.IsSucceeded()) << t.Message();
    EXPECT_EQ(t.Result(), dir / "tts_0123abcd.mp3");
    EXPECT_EQ(ReadAll(t.Result()), "ID3 data");
    EXPECT_EQ(ModeOf(t.Result()), 0600u);
    TempCache::Delete(t.Result());
    EXPECT_FALSE(fs::exists(t.Result()));
    TempCache::Delete(t.Result()); // already gone: ignored
    TempCache::Delete(dir / "never-existed");
}

TEST_F(TempCacheTest, NeverWritesOverOrThroughAnExistingEntry) {
    Task<fs::path> first = Write("clip.mp3", "first");
    ASSERT_TRUE(first.IsSucceeded());
    Task<fs::path> again = Write("clip.mp3", "second");
    EXPECT_TRUE(again.IsFaulted());
    EXPECT_EQ(ReadAll(first.Result()), "first");

    // A link planted under the name is not followed.
    const fs::path victim = home.Path() / "victim.txt";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the link is tried.
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, TempCache::Directory() / "link.mp3");
    EXPECT_TRUE(Write("link.mp3", "overwrite").IsFaulted());
    EXPECT_EQ(ReadAll(victim), "keep");
}

TEST_F(TempCacheTest, RefusesNamesThatAreNotPlain) {
    for (const char* bad : {"", "../escape.mp3", "a/b.mp3", "/etc/passwd", ".hidden", "..", "with space.mp3",
                            "semi;colon", "new\nline"}) {
        Task<fs::path> t = Write(bad, "x");
        EXPECT_TRUE(t.IsFaulted()) << bad;
        EXPECT_EQ(t.FailureKindOf(), FailureKind::Argument) << bad;
    }
    // Both sides of the length limit: 128 characters pass, 129 do not.
    EXPECT_FALSE(TempCache::IsPlainFileName(std::string(129, 'a')));
    EXPECT_TRUE(TempCache::IsPlainFileName(std::string(128, 'a')));
    // Joined to the cache directory, "../escape.mp3" would land directly in home, so a stray file
    // is looked for there.
    EXPECT_FALSE(fs::exists(home.Path() / "escape.mp3"));
}

} // namespace
