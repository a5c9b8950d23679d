#pragma once
// An audio clip: interleaved float samples with their channel count and frequency. Content clips
// ("sounds/x.wav") load through LoadContent; code makes clips with Create.
#include "engine/core/Fields.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency);
    // A WAV file under content/ (decoded once, cached by path); missing or unreadable files are
    // reported to cx and give nullptr.
    static std::shared_ptr<AudioClip> LoadContent(const std::string& path, ReadContext& cx);
    static void ClearCache();

    const std::string& name() const { return name_; }
    const std::string& ContentPath() const { return path_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames per channel.
    size_t samples() const { return channels_ > 0 ? data_.size() / static_cast<size_t>(channels_) : 0; }
    float length() const {
        return frequency_ > 0 ? static_cast<float>(samples()) / static_cast<float>(frequency_) : 0;
    }
    const std::vector<float>& data() const { return data_; }
    // Copies interleaved samples from frame offset into out (as many as fit); false when out of range.
    bool GetData(std::vector<float>& out, size_t offsetFrames) const;
    bool SetData(const std::vector<float>& in, size_t offsetFrames);

private:
    std::string name_;
    std::string path_;
    std::vector<float> data_;
    int channels_ = 1;
    int frequency_ = 44100;
};

} // namespace engine
