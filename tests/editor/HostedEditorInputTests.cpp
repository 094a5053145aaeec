#include "HostedPlugins.h"
#include "X11Screenshot.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace
{
using namespace solvark::testing;

const juce::File screenshots{SOLVARK_SCREENSHOT_DIR};

juce::String percent (float scale) { return juce::String (juce::roundToInt (scale * 100.0f)); }

/** The editor in a host window, driven by clicks and key strokes through the X server. */
class HostedEditorInput : public HostedEditorTest
{
protected:
    void open (float scale)
    {
        HostedEditorTest::open (scale);
        undimmed = pixel (spot::vuFace).getBrightness();
    }

    /** Clicks, then waits as a user does until the click's focus has settled: the window manager
        and the host hand the X focus round, and the X server sends keys where it ends up. */
    void click (juce::Point<float> p, int button = 1)
    {
        input.click (host->window(), at (p), button);
        EXPECT_TRUE (focusSettlesInPlugin()) << "the click left the keyboard focus outside the plug-in's window";
    }

    /** Clicks what opens a pop-up menu and waits for the menu. The keyboard focus is not checked here:
        while a menu is open, where it rests is the menu's business; what the chosen row opens is checked. */
    bool openMenu (juce::Point<float> p, int button = 1)
    {
        input.click (host->window(), at (p), button);
        return host->waitFor ([this] { return input.popupMenu() != 0; });
    }

    void chooseMenuRow (juce::Point<int> onScreen)
    {
        EXPECT_TRUE (solvark::testing::chooseMenuRow (
            input, [this] (const auto& done) { return host->waitFor (done); }, onScreen))
            << "the menu did not light the row under the pointer";
    }

    /** Whether the X focus comes to the plug-in's window and stays there while the host, the
        plug-in and the window manager handle what is pending. */
    bool focusSettlesInPlugin()
    {
        int heldFor = 0;
        return host->waitFor (
            [&]
            {
                heldFor = input.focusIsEmbeddedIn (host->window()) ? heldFor + 1 : 0;
                return heldFor > 20;
            });
    }

    void type (const juce::String& text)
    {
        for (const auto c : text)
        {
            input.type (juce::String::charToString (c));
            host->pump (20);
        }
    }

    void press (unsigned long keysym)
    {
        input.key (keysym);
        host->pump (100);
    }

    /** Whether an overlay or the save-as plate covers the panel. */
    bool overlayShows() { return pixel (spot::vuFace).getBrightness() < undimmed - 0.15f; }

    juce::String presetName() { return host->readState()->platform.currentName(); }

    /** Whether the browser's list shows a name in a row: light text on the dark list. */
    bool rowHasText (int row)
    {
        const auto from = at (spot::inOverlay (spot::browserSize, {300.0f, 150.0f + 40.0f * (float) row}));
        const auto to = at (spot::inOverlay (spot::browserSize, {480.0f, 168.0f + 40.0f * (float) row}));
        const auto shot = captureX11Window (host->window()).getClippedImage ({from, to});
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                if (shot.getPixelAt (x, y).getBrightness() > 0.7f)
                    return true;
        return false;
    }

    void screenshot (const juce::String& what)
    {
        const auto shot = captureX11Window (host->window());
        EXPECT_TRUE (writePng (shot, screenshots.getChildFile (juce::String (host->name()) + "_" + what + "_" +
                                                               percent (uiScale) + ".png")));
    }

    float undimmed = 0.0f;
};

TEST_P (HostedEditorInput, TypingInTheSearchFieldFiltersTheBrowser)
{
    for (const auto scale : {1.0f, 2.0f})
    {
        open (scale);
        click (spot::presetName);
        ASSERT_TRUE (host->waitFor ([this] { return overlayShows(); })) << "the browser did not open";

        ASSERT_TRUE (rowHasText (1));
        click (spot::searchField);
        type ("upfront");
        // The search finds one preset: the list's second row empties.
        EXPECT_TRUE (host->waitFor ([this] { return rowHasText (0) && !rowHasText (1); }))
            << "the search did not filter the list";
        host->pump (300);
        screenshot ("browser_search");
        host->close();
    }
}

TEST_P (HostedEditorInput, EscapeClosesTheBrowserAndTheAboutCard)
{
    open (1.0f);
    click (spot::presetName);
    ASSERT_TRUE (host->waitFor ([this] { return overlayShows(); })) << "the browser did not open";
    press (XK_Escape);
    EXPECT_TRUE (host->waitFor ([this] { return !overlayShows(); })) << "Escape left the browser open";

    ASSERT_TRUE (openMenu (spot::menuKey)) << "the main menu did not open";
    const auto menu = input.screenBounds (input.popupMenu());
    // About is the menu's last row, above the menu's border.
    chooseMenuRow ({menu.getCentreX(), menu.getBottom() - 20});
    ASSERT_TRUE (host->waitFor ([this] { return overlayShows(); })) << "the About card did not open";
    EXPECT_TRUE (focusSettlesInPlugin()) << "the menu left the keyboard focus outside the plug-in's window";
    press (XK_Escape);
    EXPECT_TRUE (host->waitFor ([this] { return !overlayShows(); })) << "Escape left the About card open";
}

TEST_P (HostedEditorInput, TheSaveAsPlateTakesATypedName)
{
    for (const auto scale : {1.0f, 2.0f})
    {
        open (scale);
        const auto before = presetName();
        click (spot::saveAsKey);
        ASSERT_TRUE (host->waitFor ([this] { return overlayShows(); })) << "the save-as plate did not open";

        click (spot::plateNameField);
        input.key (XK_a, true); // select all
        // A name no earlier run saved: an existing one asks before it is overwritten.
        const auto name = "Typed " + percent (scale) + " " + juce::Uuid().toString().substring (0, 6);
        type (name);
        host->pump (300);
        screenshot ("save_as_typed");
        press (XK_Return);
        EXPECT_TRUE (host->waitFor ([&] { return presetName() == name; }))
            << "before: " << before << ", now: " << presetName();
        host->close();
    }
}

TEST_P (HostedEditorInput, TypeAValueFromTheControlMenuSetsTheControl)
{
    open (1.0f);
    ASSERT_TRUE (openMenu (spot::amountKnob, 3)) << "the control menu did not open";
    const auto menu = input.screenBounds (input.popupMenu());
    // The rows: the control's name, its default, then "Type a value...", 21 pixels each under a 10-pixel border.
    chooseMenuRow ({menu.getX() + 40, menu.getY() + 10 + 2 * 21 + 10});
    ASSERT_TRUE (host->waitFor ([this] { return input.popupMenu() == 0; })) << "the control menu stayed open";
    EXPECT_TRUE (focusSettlesInPlugin()) << "the menu left the keyboard focus outside the plug-in's window";
    type ("5");
    press (XK_Return);
    EXPECT_TRUE (host->waitFor (
        [this]
        {
            const auto probe = host->readState();
            return std::abs (probe->parameters.getParameter ("amount")->convertFrom0to1 (
                                 probe->parameters.getParameter ("amount")->getValue()) -
                             5.0f) < 0.01f;
        }));
}

TEST_P (HostedEditorInput, ClosingRightAfterOpeningKeepsTheStoredSize)
{
    SolvarkProcessor source;
    source.platform.setUiScale (1.25f);
    juce::MemoryBlock state;
    source.getStateInformation (state);
    host->loadState (state);
    host->pump (50);

    // The host's window is still at a size of its own while the editor opens.
    const juce::Point<int> hostSize{720, 255};
    for (int i = 0; i < 5; ++i)
    {
        host->open (1.0f, hostSize);
        host->close(); // before the window maps
        host->pump (20);

        host->open (1.0f, hostSize);
        ASSERT_TRUE (host->waitFor ([this] { return input.isViewable (host->window()); })) << i;
        host->close(); // as soon as it maps
        host->pump (20);
    }
    EXPECT_FLOAT_EQ (host->readState()->platform.getUiScale(), 1.25f);
}

INSTANTIATE_TEST_SUITE_P (BothFormats, HostedEditorInput, ::testing::Values ("vst3", "clap"),
                          [] (const auto& test) { return test.param; });
} // namespace
