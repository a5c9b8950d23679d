/*
 * Turns queued platform events into a per-frame snapshot of pointer, text and key input. The Queue
 * calls only append to static buffers; BeginFrame swaps those into the frame buffers and replays
 * the pointer events in order to work out which buttons and touch went down, are held or came up.
 * The getters read that result, so anything queued during a frame becomes visible at the next
 * BeginFrame. All state is static and shared by every caller.
 */
#include "engine/ui/Input.h"

#include "engine/core/TestReset.h"

namespace engine {

void Input::QueueMouseButton(MouseButton button, bool down, Vector2 position) {
    // The button is folded into the pointer id as -1 - button, so Right (1) becomes -2; BeginFrame
    // applies the same formula to get the index back.
    queued_.push_back(
        {down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, -1 - static_cast<int>(button), position});
}
void Input::QueueMouseMove(Vector2 position) {
    queued_.push_back({PointerEvent::Kind::Move, -1, position});
}
void Input::QueuePrimaryTouch(bool down, Vector2 position) {
    queued_.push_back({down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, 0, position});
}
void Input::QueueTouchMove(Vector2 position) {
    queued_.push_back({PointerEvent::Kind::Move, 0, position});
}
void Input::QueueScroll(float lines, Vector2 position) {
    queued_.push_back({PointerEvent::Kind::Scroll, -1, position, lines});
}
void Input::QueueText(std::string utf8) {
    queuedText_ += utf8;
}
void Input::QueueKey(Key key) {
    queuedKeys_.push_back(key);
}

bool Input::GetMouseButtonDown(MouseButton b) {
    return down_[static_cast<int>(b)];
}
bool Input::GetMouseButton(MouseButton b) {
    return held_[static_cast<int>(b)];
}
bool Input::GetMouseButtonUp(MouseButton b) {
    return up_[static_cast<int>(b)];
}
bool Input::PrimaryTouchBegan() {
    return touchBegan_;
}

bool Input::TryGetPressPosition(Vector2& position) {
    // The mouse is asked first, so it wins when both a button and a touch began in this frame. A
    // middle press does not count.
    if (mousePresent_ && (down_[0] || down_[1])) {
        position = mousePosition_;
        return true;
    }
    if (touchPresent_ && touchBegan_) {
        position = touchPosition_;
        return true;
    }
    position = {0, 0};
    return false;
}

void Input::BeginFrame() {
    // After the swap the queue holds the previous frame's events, so it must be cleared or they
    // would be replayed one frame later. Text and keys follow the same pattern.
    frameEvents_.swap(queued_);
    queued_.clear();
    frameText_.swap(queuedText_);
    queuedText_.clear();
    frameKeys_.swap(queuedKeys_);
    queuedKeys_.clear();
    for (int i = 0; i < 3; ++i)
        down_[i] = up_[i] = false;
    touchBegan_ = false;
    // The press position is where the press happened, even when the pointer moved on later in
    // the same frame.
    bool pressPositionTaken = false;
    // Last frame may have pinned the position to a press. With a press at (10, 10) and a move to
    // (50, 50) in one frame, that frame reports (10, 10) and the next, without events, (50, 50).
    mousePosition_ = mouseLatest_;
    for (auto& e : frameEvents_) {
        if (e.pointerId == 0) {
            if (e.kind == PointerEvent::Kind::Down) {
                // Tested before touchBegan_ is set, so the first touch of the frame fixes the
                // position.
                if (!touchBegan_) touchPosition_ = e.position;
                touchBegan_ = touchHeld_ = true;
                touchPresent_ = true;
            } else if (e.kind == PointerEvent::Kind::Up) {
                touchHeld_ = false;
            } else if (!touchBegan_) {
                touchPosition_ = e.position;
            }
            continue;
        }
        // Scroll events carry id -1 like the left button, and are left out here so that they do
        // not change the mouse position; readers find them in PointerEvents().
        if (e.kind == PointerEvent::Kind::Scroll) continue;
        int b = -1 - e.pointerId;
        mouseLatest_ = e.position;
        if (!pressPositionTaken) mousePosition_ = e.position;
        if (e.kind == PointerEvent::Kind::Down) {
            down_[b] = held_[b] = true;
            // A middle press leaves the position free to follow later events, in line with
            // TryGetPressPosition, which looks only at left and right.
            if (b != 2) pressPositionTaken = true;
        } else if (e.kind == PointerEvent::Kind::Up) {
            // down_ is left set, so a click that starts and ends within one frame reports both
            // edges while held_ ends false.
            up_[b] = true;
            held_[b] = false;
        }
    }
}

void Input::Reset() {
    queued_.clear();
    frameEvents_.clear();
    queuedText_.clear();
    frameText_.clear();
    queuedKeys_.clear();
    frameKeys_.clear();
    mousePosition_ = mouseLatest_ = touchPosition_ = {};
    mousePresent_ = true;
    touchPresent_ = false;
    for (int i = 0; i < 3; ++i)
        held_[i] = down_[i] = up_[i] = false;
    touchHeld_ = touchBegan_ = false;
}

namespace {
[[maybe_unused]] const bool RESET = TestReset::Register("ui.input", &Input::Reset);
}

} // namespace engine
