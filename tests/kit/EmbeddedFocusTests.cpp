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

    void focusOfChildComponentChanged (FocusChangeType) override { focus.focusMovedInside(); }

    Focusable before, field;
    tavu::EmbeddedFocus focus{*this};
};

/** A pop-up menu takes the window's keyboard focus; its action focuses a field; the window gets the focus
    back and the framework restores the component of before the menu: the field must keep it. */
TEST (EmbeddedFocus, AFieldFocusedWhileTheWindowHadNoFocusKeepsItWhenTheFocusReturns)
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

    window.getPeer()->handleFocusLoss(); // the menu opens
    runMessageLoop (20);
    window.field.grabKeyboardFocus(); // its action
    window.focus.keepCurrentFocus();
    runMessageLoop (20);
    window.getPeer()->handleFocusGain(); // the menu is gone
    ASSERT_TRUE (window.before.hasKeyboardFocus (false)) << "the framework hands the old focus back";

    EXPECT_TRUE (runMessageLoopUntil ([&] { return window.field.hasKeyboardFocus (false); }, 2000));
}
} // namespace
