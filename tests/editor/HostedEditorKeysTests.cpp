#include "HostedEditorFocus.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using namespace solvark::testing;

/** Which window a host asks the window manager to activate, and when. */
struct Activation
{
    int afterMilliseconds = 0;
    /** An editor's host window, or -1 for the other window (the host's window clicked before). */
    int window = -1;
};

/** The value field, as a Qt host treats what the user does around it: the host handles a click into a
    window of its own late, on a busy main thread, and then asks the window manager to activate that window
    (its main window for a click there; the plug-in's window of a track for a click on the track's name). */
class HostedEditorKeys : public HostedEditorFocus
{
protected:
    std::uintptr_t windowOf (int window) { return window < 0 ? other->handle() : hosts[(size_t) window]->window(); }

    /** Control+click on the amount knob's middle, where its value field opens and the pointer then rests;
        true once the X focus settled in the editor and the field shows its caret. */
    bool openValueField (int editor)
    {
        clickedAt = juce::Time::getMillisecondCounter();
        input.click (hosts[(size_t) editor]->window(), spot::amountKnob.roundToInt(), 1, true);
        return waitFor ([this] { return input.pointerIsFree(); }) &&
               caretBlinks (editor, juce::Rectangle<int> (80, 22).withCentre (spot::amountKnob.roundToInt()));
    }

    /** Runs the hosts until the time given after the last Control+click, with the host's activations at
        their times after it. */
    void runWithActivations (int milliseconds, const std::vector<Activation>& activations)
    {
        const auto start = clickedAt;
        for (const auto& activation : activations)
        {
            pump (juce::jmax (0, activation.afterMilliseconds - (int) (juce::Time::getMillisecondCounter() - start)));
            input.requestActivation (windowOf (activation.window));
        }
        pump (juce::jmax (0, milliseconds - (int) (juce::Time::getMillisecondCounter() - start)));
    }

    /** Whether a window lies over the editor's (the window manager's own may lie above it elsewhere). */
    bool dialogOver (int editor)
    {
        const auto editorArea = input.screenBounds (hosts[(size_t) editor]->window());
        for (const auto& area : input.windowsAbove (hosts[(size_t) editor]->window()))
            if (area.intersects (editorArea))
                return true;
        return false;
    }

    std::uint32_t clickedAt = 0;

    /** Types a digit and reads back the field that took it; nothing when none did. */
    std::optional<juce::String> typeDigit (const juce::String& digit)
    {
        type (digit);
        return copyFocused();
    }
};

struct LateActivationCase
{
    const char* name;
    std::vector<Activation> activations;
};

/** The user clicks a window of the host, then Control+clicks a knob of the editor and types a digit a
    moment later: whatever the host activates meanwhile for the earlier click, late, the digit lands in
    the value field. */
TEST_P (HostedEditorKeys, TheValueFieldGetsTheDigitWhateverTheHostActivatesLateForAnEarlierClick)
{
    const std::vector<LateActivationCase> cases{
        {"the host window clicked, 100 ms after", {{100, -1}}},
        {"the host window clicked, 1200 ms after", {{1200, -1}}},
        {"the host window clicked, 200 and 700 ms after", {{200, -1}, {700, -1}}},
    };
    ASSERT_NO_FATAL_FAILURE (openEditors (1));
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.name);
        const auto digit = juce::String ((int) i + 1);
        ASSERT_TRUE (clickOther()) << keyboardHolder();
        ASSERT_TRUE (openValueField (0)) << "no value field; " << keyboardHolder();
        runWithActivations (1600, c.activations);
        EXPECT_EQ (typeDigit (digit), digit) << keyboardHolder();
        EXPECT_TRUE (input.focusIsEmbeddedIn (hosts[0]->window())) << keyboardHolder();
        press (XK_Escape);
    }
}

/** The user clicks a track's name: the host activates its main window and then the plug-in window of that
    track, handing the keyboard to the editor there. When the host does so at once, or late (after the user
    has Control+clicked a knob of the other editor), the digit typed next lands in the editor clicked. */
TEST_P (HostedEditorKeys, TheDigitLandsInTheEditorClickedAfterTheHostHandedTheKeyboardToTheOther)
{
    const std::vector<std::pair<const char*, int>> cases{{"at once", -1}, {"300 ms late", 300}, {"1200 ms late", 1200}};
    ASSERT_NO_FATAL_FAILURE (openEditors (2));
    int typed = 0;
    for (const auto& [name, late] : cases)
        for (int clicked : {0, 1})
        {
            const int handedTo = 1 - clicked;
            SCOPED_TRACE (std::string (name) + ", editor " + std::to_string (clicked) + " clicked");
            const std::vector<Activation> trackSelected{{juce::jmax (0, late), -1},
                                                        {juce::jmax (0, late) + 20, handedTo}};
            ASSERT_TRUE (clickOther()) << keyboardHolder();
            if (late < 0)
            {
                clickedAt = juce::Time::getMillisecondCounter();
                runWithActivations (300, trackSelected);
            }
            ASSERT_TRUE (openValueField (clicked)) << "no value field; " << keyboardHolder();
            runWithActivations (1600, late < 0 ? std::vector<Activation>{} : trackSelected);
            const auto digit = juce::String (++typed % 10);
            EXPECT_EQ (typeDigit (digit), digit) << keyboardHolder();
            EXPECT_TRUE (input.focusIsEmbeddedIn (hosts[(size_t) clicked]->window())) << keyboardHolder();
            press (XK_Escape);
        }
}

struct ClickElsewhereCase
{
    const char* name;
    /** After the click elsewhere: the editor the keyboard comes back to, by a click on a knob of its panel
        that closes no field (-1: none), and the one the host hands the keyboard to (-1: none). */
    int ctrlClicked, handedTo;
};

/** A value field left open when the user clicks another window closes as it does when the focus moves
    elsewhere in the editor: what gives the editor's window the keyboard next does not type into it. */
TEST_P (HostedEditorKeys, AValueFieldLeftOpenWhenTheUserClicksElsewhereCloses)
{
    // The field's copy in the first case makes the plug-in own the selection, which tells at once when no
    // field took a key.
    const std::vector<ClickElsewhereCase> cases{
        {"a value field of the other editor opens", 1, -1},
        {"the host hands the keyboard back to the editor", -1, 0},
        {"the host hands the keyboard to the other editor", -1, 1},
    };
    ASSERT_NO_FATAL_FAILURE (openEditors (2));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (openValueField (0)) << "no value field; " << keyboardHolder();
        ASSERT_TRUE (clickOther()) << keyboardHolder();
        if (c.ctrlClicked >= 0)
        {
            ASSERT_TRUE (openValueField (c.ctrlClicked)) << "no value field; " << keyboardHolder();
        }
        if (c.handedTo >= 0)
        {
            input.requestActivation (hosts[(size_t) c.handedTo]->window());
            pump (500);
        }
        // A field of the editor clicked last, when one opened, takes the digit; no other field does.
        const auto typed = typeDigit ("7");
        if (c.ctrlClicked >= 0)
        {
            EXPECT_EQ (typed, juce::String ("7")) << keyboardHolder();
            press (XK_Escape);
        }
        else
        {
            EXPECT_FALSE (typed.has_value()) << "typed into \"" << *typed << "\"; " << keyboardHolder();
        }
        // Nothing of the first field is left to take keys once its editor has the keyboard again.
        ASSERT_TRUE (click (0, spot::panelCorner)) << keyboardHolder();
        const auto later = typeDigit ("8");
        EXPECT_FALSE (later.has_value()) << "typed into \"" << *later << "\"; " << keyboardHolder();
    }
}

/** Escape closes a dialog of the preset browser; the keyboard goes back to the browser, so a second
    Escape closes the browser, as it does without the dialog. */
TEST_P (HostedEditorKeys, EscapeAfterADialogOverTheBrowserClosesTheBrowser)
{
    // The row menu's rows: load, favourites, category and tags, rename, delete.
    const std::vector<std::pair<const char*, int>> dialogs{{"rename", 3}, {"delete", 4}};
    // A CLAP host window that keeps the keyboard the window manager gives it, as a Qt host's does.
    embedTakesFocus = false;
    ASSERT_NO_FATAL_FAILURE (openEditors (1));
    const auto name = saveUserPreset (0, "Escaped");
    ASSERT_TRUE (name.isNotEmpty()) << "the preset was not saved";
    for (const auto& [dialog, row] : dialogs)
    {
        SCOPED_TRACE (dialog);
        ASSERT_TRUE (openBrowser (0));
        ASSERT_TRUE (clickField (0, spot::searchField));
        press (XK_a, true);
        type (name);
        pump (300); // the list shows the preset found
        ASSERT_TRUE (openMenu (0, spot::firstRow, 3)) << "the preset's menu did not open";
        pump (400);
        for (int i = 0; i <= row; ++i)
            press (XK_Down);
        press (XK_Return);
        ASSERT_TRUE (closeMenu());
        ASSERT_TRUE (waitFor ([this] { return dialogOver (0); })) << "the dialog did not open";
        // The mouse rests away from the editor: the keys go where the keyboard focus is, not to the window
        // under the pointer.
        input.moveTo (other->handle(), {150, 100});
        ASSERT_TRUE (waitFor ([this] { return !input.focusIsIn (hosts[0]->window()); }))
            << "the dialog never took the keyboard";
        pump (300);
        press (XK_Escape);
        ASSERT_TRUE (waitFor ([this] { return !dialogOver (0); })) << "Escape left the dialog open";
        pump (300);
        press (XK_Escape);
        EXPECT_TRUE (waitFor ([this] { return !overlayShows (0); }, 3000))
            << "a second Escape left the browser open; " << keyboardHolder();
        if (overlayShows (0))
        {
            click (0, spot::searchField);
            press (XK_Escape);
            ASSERT_TRUE (waitFor ([this] { return !overlayShows (0); }));
        }
    }
}

INSTANTIATE_TEST_SUITE_P (BothFormats, HostedEditorKeys, ::testing::Values ("vst3", "clap"),
                          [] (const auto& test) { return test.param; });
} // namespace
