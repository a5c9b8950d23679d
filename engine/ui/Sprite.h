#pragma once
// A picture under content/ ("sprites/map/node.png"), a PNG file. Its pixels are decoded on first
// use, so loading a scene only checks that the file exists.
#include "engine/core/Fields.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sprite {
public:
    // The largest picture we decode or draw: no side longer than common GPUs take for one
    // texture, and no more than 16 Mi pixels (64 MB, twice a 4K screen). A picture file says its
    // size before its pixels, so one beyond this is refused before any memory is taken for it.
    static constexpr int MAX_SIDE = 8192;
    static constexpr int64_t MAX_PIXELS = int64_t{16} * 1024 * 1024;

    static std::shared_ptr<Sprite> LoadContent(const std::string& path, ReadContext& cx);
    // A sprite made by code from pixels laid out as Pixels() returns them.
    static std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height,
                                              std::vector<uint32_t> rgba);
    static void ClearCache();

    const std::string& ContentPath() const { return path_; }
    int width() const;
    int height() const;
    // Bytes R, G, B, A in memory (SDL_PIXELFORMAT_RGBA32), top row first; empty when undecodable.
    const std::vector<uint32_t>& Pixels() const;

private:
    void Decode() const;
    std::string path_;
    mutable bool decoded_ = false;
    mutable int width_ = 0, height_ = 0;
    mutable std::vector<uint32_t> pixels_;
};

} // namespace engine
