#include "kit/EmbeddedWindow.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using solvark::testing::runMessageLoop;
using solvark::testing::runMessageLoopUntil;

struct Focusable : juce::Component
{
    Focusable() { setWantsKeyboardFocus (true); }
};

/** A window with two focusable children, watched as an editor watches itself. */
struct Window : juce::Component
{
    Window()
    {
        setWantsKeyboardFocus (true);
        for (auto* child : {&before, &field})
            addAndMakeVisible (child);
        before.setBounds (0, 0, 50, 50);
        field.setBounds (50, 0, 50, 50);
        setSize (100, 50);
        addToDesktop (0);
        setVisible (true);
    }

    ~Window() override { removeFromDesktop(); }

    Focusable before, field;
    tavu::EmbeddedFocus focus{*this};
};

struct FocusReturn
{
    const char* what;
    bool fieldFocusedMeanwhile;
};

class EmbeddedFocus : public ::testing::TestWithParam<FocusReturn>
{
};

/** The window loses the keyboard (a pop-up menu, the host's window or another program takes it); a
    click or a menu's action may focus a field meanwhile; then the window gets the keyboard back. A
    field focused meanwhile keeps the focus; without one, the component of before gets it back. */
TEST_P (EmbeddedFocus, WhenTheWindowGetsTheKeyboardBackTheNewestFocusHoldsAtOnce)
{
    Window window;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.isShowing(); }, 5000));
    // The X server's own focus events for the window are over before the test plays its own.
    window.grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.getPeer()->isFocused(); }, 5000));
    runMessageLoop (100);
    window.before.grabKeyboardFocus();
    runMessageLoop (20);
    ASSERT_TRUE (window.before.hasKeyboardFocus (false));

    window.getPeer()->handleFocusLoss();
    runMessageLoop (20);
    if (GetParam().fieldFocusedMeanwhile)
        window.field.grabKeyboardFocus();
    runMessageLoop (20);
    window.getPeer()->handleFocusGain();

    // Keys queued behind the window's focus event are read before any message: no later correction.
    auto& expected = GetParam().fieldFocusedMeanwhile ? window.field : window.before;
    EXPECT_TRUE (expected.hasKeyboardFocus (false));
    runMessageLoop (50);
    EXPECT_TRUE (expected.hasKeyboardFocus (false));
}

INSTANTIATE_TEST_SUITE_P (Cases, EmbeddedFocus,
                          ::testing::Values (FocusReturn{"aFieldFocusedMeanwhile", true},
                                             FocusReturn{"nothingFocusedMeanwhile", false}),
                          [] (const auto& test) { return std::string (test.param.what); });
} // namespace
