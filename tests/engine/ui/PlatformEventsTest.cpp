// The platform's events read in the frame's first step: what SDL reports becomes this frame's
// input snapshot and the engine's window notices, in the frame that follows them.
#include "tests/engine/ui/UiTest.h"

#include <SDL.h>

#include <string>

using namespace engine;

namespace {

// Each callback appends a word and a space, so one string comparison checks which notices came,
// how often and in what order.
struct Notices : Component {
    std::string seen;
    void OnApplicationPause(bool paused) override { seen += paused ? "pause " : "resume "; }
    void OnApplicationFocus(bool focused) override { seen += focused ? "focus " : "blur "; }
};

class PlatformEventsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // SDL counts initialisations per subsystem, so this call is paired with the
        // SDL_QuitSubSystem in TearDown.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        UiTest::TearDown();
    }
    // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
    // number on error, so only 1 passes.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Zeroing the event leaves button.which at 0, which is not SDL_TOUCH_MOUSEID, so the press
    // counts as a real mouse until a test sets that field.
    static SDL_Event Button(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }
};

TEST_F(PlatformEventsTest, PointerTextAndKeysBecomeTheNextFramesSnapshot) {
    Push(Button(SDL_MOUSEBUTTONDOWN, 100, 20)); // window y grows downwards
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event's text is a fixed array; SDL_strlcpy stays within it and ends it with a null.
    SDL_strlcpy(text.text.text, "你好", sizeof(text.text.text));
    Push(text);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    Push(key);

    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Left));
    EXPECT_EQ(Input::mousePosition().x, 100);
    // Input's y grows upwards, so 20 below the top of a 720-high window becomes 700.
    EXPECT_EQ(Input::mousePosition().y, 720 - 20);
    EXPECT_EQ(Input::TextInput(), "你好");
    EXPECT_EQ(Input::Keys(), std::vector<Key>{Key::Backspace});

    Push(Button(SDL_MOUSEBUTTONUP, 100, 20));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(MouseButton::Left));
    // Text lasts for one frame: none was pushed since the last one, so the snapshot is empty
    // again.
    EXPECT_EQ(Input::TextInput(), "");
    // A press made by a touch is reported as the touch, not twice.
    SDL_Event fromTouch = Button(SDL_MOUSEBUTTONDOWN, 5, 5);
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    Push(fromTouch);
    Frames(1);
    // The button was released a frame earlier, so a held state here could come only from the
    // touch's press.
    EXPECT_FALSE(Input::GetMouseButton(MouseButton::Left));
}

TEST_F(PlatformEventsTest, WindowEventsReachComponentsAndQuitIsRequested) {
    auto* notices = GameObject::Create("Notices")->AddComponent<Notices>();
    for (Uint8 e : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                    SDL_WINDOWEVENT_FOCUS_GAINED})
        Push(Window(e));
    EXPECT_EQ(notices->seen, ""); // nothing until the frame reads them
    Frames(1);
    EXPECT_EQ(notices->seen, "blur pause resume focus ");

    EXPECT_FALSE(Application::IsQuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Frames(1);
    EXPECT_TRUE(Application::IsQuitRequested());
}

} // namespace
