#pragma once
// The size of the screen (the window's drawable area) in pixels. UI points are in screen pixels
// with the origin at the lower-left corner and y growing upwards.
namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // The frame loop sets it from the window; tests set it directly.
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
};

} // namespace engine
