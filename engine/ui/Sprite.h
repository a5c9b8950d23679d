#pragma once
// A picture under content/ ("sprites/map/node.png"). Its pixels are decoded on first use, so
// loading a scene only checks that the file exists.
#include "engine/core/Fields.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sprite {
public:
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
