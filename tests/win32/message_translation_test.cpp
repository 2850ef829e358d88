// The system's input messages as the window layer's typed events and hook messages.
#include <gtest/gtest.h>

#include "platform/win32/message_translation.h"

namespace {

using platform::EventKind;
using platform::HeldButtons;
using platform::Key;
using platform::win32::InputEventOf;
using platform::win32::MessageOf;

WPARAM WheelWparam(int distance, WORD keys) {
    return MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(distance)));
}

TEST(MessageTranslation, InputMessagesBecomeTheirEvents) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wparam;
        EventKind kind;
        int notches;
        Key key;
        HeldButtons held;
    } cases[] = {
        {"press", WM_LBUTTONDOWN, MK_LBUTTON, EventKind::ButtonDown, 0, Key::Other, {true, false}},
        {"double click",
         WM_LBUTTONDBLCLK,
         MK_LBUTTON,
         EventKind::DoubleClick,
         0,
         Key::Other,
         {true, false}},
        {"move, both held",
         WM_MOUSEMOVE,
         MK_LBUTTON | MK_RBUTTON,
         EventKind::PointerMove,
         0,
         Key::Other,
         {true, true}},
        {"wheel away", WM_MOUSEWHEEL, WheelWparam(120, 0), EventKind::Wheel, 1, Key::Other, {}},
        {"wheel towards, two",
         WM_MOUSEWHEEL,
         WheelWparam(-240, MK_RBUTTON),
         EventKind::Wheel,
         -2,
         Key::Other,
         {false, true}},
        {"wheel, half a notch",
         WM_MOUSEWHEEL,
         WheelWparam(60, 0),
         EventKind::Wheel,
         0,
         Key::Other,
         {}},
        {"space", WM_KEYDOWN, VK_SPACE, EventKind::Key, 0, Key::Space, {}},
        {"return", WM_KEYDOWN, VK_RETURN, EventKind::Key, 0, Key::Other, {}},
        {"a release is no event", WM_LBUTTONUP, 0, EventKind::None, 0, Key::Other, {}},
        {"nor a paint", WM_PAINT, 0, EventKind::None, 0, Key::Other, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::Event e = InputEventOf(21, c.message, c.wparam);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.window, platform::WindowNumber{21});
        EXPECT_EQ(e.wheelNotches, c.notches);
        EXPECT_EQ(e.key, c.key);
        EXPECT_EQ(e.held, c.held);
    }
}

TEST(MessageTranslation, HookMessagesCarryTheClientPositionAndHeldButtons) {
    const platform::Message up = MessageOf(WM_LBUTTONUP, 0, MAKELPARAM(-3, 7));
    EXPECT_EQ(up.kind, EventKind::ButtonUp);
    EXPECT_EQ(up.client, (platform::Point{-3, 7}));
    EXPECT_EQ(up.held, HeldButtons{});
    const platform::Message move = MessageOf(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(4, 5));
    EXPECT_EQ(move.kind, EventKind::PointerMove);
    EXPECT_EQ(move.held, (HeldButtons{true, false}));
}

}  // namespace
