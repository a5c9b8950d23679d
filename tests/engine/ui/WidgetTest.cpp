#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTest.h"

namespace uitest {
namespace {

class WidgetTest : public UiTest {};

TEST_F(WidgetTest, ScrollViewVerticalNormalisedPosition) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = MakeElement("View", canvas, {0, 0}, {300, 200});
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    // Content pinned to the top of the view, 500 tall: 300 hidden.
    GameObject* content = MakeElement("Content", view, {0, 0}, {300, 500}, {0.5f, 1}, {0.5f, 1});
    scroll->content.Reset(RT(content));
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f) << "top in view";
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(RT(content)->anchoredPosition.y, 300, 1e-3f)
        << "bottom of the content at the bottom of the view";
    EXPECT_NEAR(RT(content)->WorldCorners()[0].y, RT(view)->WorldCorners()[0].y, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(RT(content)->anchoredPosition.y, 150, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);

    // The wheel and drags move the content, never past its ends.
    Input::QueueScroll(1, {640, 360});
    Frames(1);
    EXPECT_NEAR(RT(content)->anchoredPosition.y, 120, 1e-3f);
    Input::QueueMouseButton(MouseButton::Left, true, {640, 360});
    Input::QueueMouseMove({640, 360 + 1000});
    Frames(1);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    Input::QueueMouseButton(MouseButton::Left, false, {640, 360});
    Frames(1);

    // Content shorter than the view counts as at the top.
    RT(content)->sizeDelta.y = 100;
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);

    // A chat log: lines appended in a vertical container that fits its content, then the view
    // scrolls to the newest line at the bottom.
    auto* group = content->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 5; ++i)
        MakeElement("Line" + std::to_string(i), content, {0, 0}, {300, 60});
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(RT(content)->Size().y, 5 * 60 + 4 * 10);
    scroll->SetVerticalNormalizedPosition(0);
    auto last = RT(content->Find("Line4"))->WorldCorners();
    EXPECT_NEAR(last[0].y, RT(view)->WorldCorners()[0].y, 1e-3f);
}

// A press on a button inside a scroll view: a small wobble is still a tap, a move past the
// threshold scrolls the list and the release clicks nothing; outside a scroll view a moved press
// that ends on the button still clicks it.
TEST_F(WidgetTest, APressThatBecomesADragScrollsAndClicksNothing) {
    struct Case {
        const char* name;
        bool insideScrollView;
        float moveBy; // upwards, screen pixels
        int clicks;
        bool scrolled;
    };
    const Case cases[] = {
        {"no move", true, 0, 1, false},
        {"a wobble under the threshold", true, EventSystem::DRAG_THRESHOLD - 1, 1, false},
        {"just past the threshold", true, EventSystem::DRAG_THRESHOLD + 1, 0, true},
        {"a long drag", true, 120, 0, true},
        {"no scroll view: a moved press still clicks", false, 30, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        GameObject* canvas = MakeCanvas();
        GameObject* parent = canvas;
        ScrollRect* scroll = nullptr;
        GameObject* content = nullptr;
        if (c.insideScrollView) {
            GameObject* view = MakeElement("View", canvas, {0, 0}, {400, 300});
            view->AddComponent<Image>();
            view->AddComponent<RectMask2D>();
            scroll = view->AddComponent<ScrollRect>();
            content = MakeElement("Content", view, {0, 0}, {400, 900}, {0.5f, 1}, {0.5f, 1});
            scroll->content.Reset(RT(content));
            parent = content;
        }
        // The button sits under the press point (the middle of the screen) before any scroll.
        GameObject* holder = MakeElement("Answer", parent, {0, 0}, {200, 60});
        if (c.insideScrollView)
            RT(holder)->anchoredPosition = {0, 300}; // the content's middle is 300 below the view's
        holder->AddComponent<Image>();
        auto* button = holder->AddComponent<Button>();
        int clicks = 0;
        button->onClick.AddListener([&] { ++clicks; });
        Canvas::ForceUpdateCanvases();
        const float before = content ? RT(content)->anchoredPosition.y : 0;

        const Vector2 start{640, 360}, end{640, 360 + c.moveBy};
        Input::QueueMouseButton(MouseButton::Left, true, start);
        Frames(1);
        Input::QueueMouseMove(end);
        Frames(1);
        // Back over the button where it now is, so only the drag decides.
        Vector2 release = end;
        if (c.insideScrollView)
            release = {640, (RT(holder)->WorldCorners()[0].y + RT(holder)->WorldCorners()[1].y) / 2};
        Input::QueueMouseButton(MouseButton::Left, false, release);
        Frames(1);

        EXPECT_EQ(clicks, c.clicks);
        if (content) EXPECT_EQ(RT(content)->anchoredPosition.y != before, c.scrolled);
    }
}

TEST_F(WidgetTest, InputFieldTakesFocusOnPressAndTypedText) {
    GameObject* canvas = MakeCanvas();
    GameObject* field = MakeElement("Field", canvas, {0, 0}, {300, 60});
    field->AddComponent<Image>();
    auto* input = field->AddComponent<InputField>();
    auto* label = MakeElement("Text", field, {0, 0}, {300, 60})->AddComponent<Label>();
    auto* hint = MakeElement("Placeholder", field, {0, 0}, {300, 60})->AddComponent<Label>();
    input->textComponent.Reset(label);
    input->placeholder.Reset(hint);
    input->characterLimit = 5;
    std::vector<std::string> changes, ends;
    input->onValueChanged.Add([&](const std::string& s) { changes.push_back(s); });
    input->onEndEdit.Add([&](const std::string& s) { ends.push_back(s); });

    Input::QueueText("ignored"); // not focused yet
    Frames(1);
    EXPECT_EQ(input->text(), "");
    Tap({640, 360});
    ASSERT_TRUE(input->isFocused());
    EXPECT_FALSE(hint->enabled());
    Input::QueueText("小明ab");
    Frames(1);
    EXPECT_EQ(input->text(), "小明ab");
    EXPECT_EQ(label->text, "小明ab|");
    Input::QueueText("cdef"); // limit 5 UTF-16 units
    Input::QueueKey(Key::Backspace);
    Frames(1);
    EXPECT_EQ(input->text(), "小明abc");
    Input::QueueKey(Key::Backspace);
    Input::QueueKey(Key::Return);
    Frames(1);
    EXPECT_EQ(input->text(), "小明ab");
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"小明ab"}));
    EXPECT_EQ(changes.back(), "小明ab");

    Tap({640, 360});
    EXPECT_TRUE(input->isFocused());
    Tap({50, 50}); // a press elsewhere ends the edit
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(ends.size(), 2u);
    input->SetText("");
    EXPECT_TRUE(hint->enabled());
}

} // namespace
} // namespace uitest
