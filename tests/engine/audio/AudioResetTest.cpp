// The audio module's process-wide state comes back through the fixture base between tests.
#include "tests/support/GlobalResetCheck.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLoader.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ReadContext.h"

#include <memory>

using namespace engine;

namespace {

// Gives a shared helper one row for each audio global it names under "audio.": a step that changes
// the state and a check that it is back at its start value.
class AudioResetTest : public testsupport::EngineTest {};

TEST_F(AudioResetTest, BaseResetsEveryGlobalOfAudio) {
    // Holding the first clip keeps its address in use, so a clip loaded after the reset cannot
    // land there and be mistaken for the cached one.
    std::shared_ptr<AudioClip> cached;
    auto loadClip = [] {
        const auto root = Content::Root();
        Content::SetRoot(TESS_TEST_DATA_DIR);
        ReadContext cx("clip");
        auto clip = AudioClip::LoadContent("audio/mic_16k.wav", cx);
        Content::SetRoot(root);
        return clip;
    };
    testsupport::ExpectBaseResetsEveryGlobal(
        "audio.", {
                      {"audio.system",
                       [] {
                           // Both values differ from what the check expects, false and 1, so the
                           // row cannot pass without a reset.
                           AudioSystem::SetDiskOutputForTests(true);
                           AudioListener::SetVolume(0.25f);
                       },
                       [] { return !AudioSystem::DiskOutputForTests() && AudioListener::volume() == 1; }},
                      {"audio.clips", [&] { cached = loadClip(); }, [&] { return loadClip() != cached; }},
                      {"audio.loads", [] { AudioLoader::LoadMp3Async("file:///no/such.mp3", nullptr); },
                       [] { return AudioLoader::PendingCount() == 0; }},
                  });
}

} // namespace
