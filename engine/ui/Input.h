#pragma once
// The input snapshot of a frame. The platform (the frame loop's SDL events, or a test) queues
// pointer, text and key events; at the start of the next frame they become that frame's
// snapshot: which presses began or ended in it and where. Positions are screen pixels, origin
// at the lower-left corner.
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace engine {

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };
enum class Key { Backspace, Delete, Return, Escape, Left, Right, Home, End };

struct PointerEvent {
    enum class Kind { Down, Up, Move, Scroll };
    Kind kind;
    int pointerId; // -1 left mouse button, -2 right, -3 middle, 0 primary touch
    Vector2 position;
    float scroll = 0; // Scroll: lines, positive away from the user
};

class Input {
public:
    // ---- platform side: applied at the next frame ----
    static void QueueMouseButton(MouseButton button, bool down, Vector2 position);
    static void QueueMouseMove(Vector2 position);
    static void QueuePrimaryTouch(bool down, Vector2 position);
    static void QueueTouchMove(Vector2 position);
    static void QueueScroll(float lines, Vector2 position);
    static void QueueText(std::string utf8);
    static void QueueKey(Key key);
    static void SetMousePresent(bool present) { mousePresent_ = present; }
    static void SetTouchPresent(bool present) { touchPresent_ = present; }

    // ---- the snapshot of this frame ----
    static bool GetMouseButtonDown(MouseButton button); // the press began in this frame
    static bool GetMouseButton(MouseButton button);     // held
    static bool GetMouseButtonUp(MouseButton button);
    static Vector2 mousePosition() { return mousePosition_; }
    static bool mousePresent() { return mousePresent_; }
    static bool touchPresent() { return touchPresent_; }
    static bool PrimaryTouchBegan();
    static Vector2 primaryTouchPosition() { return touchPosition_; }
    // A press that began in this frame: the left or right mouse button (at the mouse position),
    // else the primary touch. (0, 0) and false when none.
    static bool TryGetPressPosition(Vector2& position);

    static const std::vector<PointerEvent>& PointerEvents() { return frameEvents_; }
    static const std::string& TextInput() { return frameText_; }
    static const std::vector<Key>& Keys() { return frameKeys_; }

    // The frame's "input snapshot" step; tests normally let Application::Step call it.
    static void BeginFrame();
    static void Reset();

private:
    static inline std::vector<PointerEvent> queued_, frameEvents_;
    static inline std::string queuedText_, frameText_;
    static inline std::vector<Key> queuedKeys_, frameKeys_;
    static inline Vector2 mousePosition_{}, mouseLatest_{}, touchPosition_{};
    static inline bool mousePresent_ = true, touchPresent_ = false;
    static inline bool held_[3] = {false, false, false};
    static inline bool down_[3] = {false, false, false}, up_[3] = {false, false, false};
    static inline bool touchHeld_ = false, touchBegan_ = false;
};

} // namespace engine
