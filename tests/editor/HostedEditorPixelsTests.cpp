#include "HostedPlugins.h"
#include "X11Screenshot.h"
#include "editor/SolvarkEditor.h"
#include "plugin/PresetFile.h"
#include "plugin/UserPresetLibrary.h"
#include "services/Settings.h"

#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>

namespace
{
using namespace solvark::testing;

const juce::File screenshots{SOLVARK_SCREENSHOT_DIR};

/** The screen must show the editor's own pixels 100 ms after a menu, dialog or overlay opens or
    closes; a busy machine gets twenty times that before the test calls the pixels stale, and the
    sanitizers' builds, which paint and compare several times slower, a hundred times. */
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int freshWithinMs = 10000;
#else
constexpr int freshWithinMs = 2000;
#endif

/** Text the host's scale draws can land a few pixels apart from the same text in a snapshot at that
    scale; a stale picture is thousands of pixels. */
constexpr int strayPixels = 16;

/** The glass overlay's blurred backdrop is a snapshot taken as it opens, with the hover face of the key
    that was clicked: under the glass's tint that differs from an untouched editor by a few levels. */
constexpr int glassShade = 6;

/** An anti-aliased edge that the framework paints again in part (only the strip a closing window
    uncovers) is rasterised against other clip bounds than when painted whole: the resize grip's
    diagonals then land up to 12 levels apart. A pixel of the screen within the range of the editor's own
    pixels around it, widened by that much, is the editor's; a stale picture is nothing like its
    surroundings in the editor. */
constexpr int edgeShade = 12;

/** Rows of the main menu, in menu units from its top (from its bottom when negative): a 10-unit
    border, rows of 21, separators of 9. With no update known the menu starts with "Init preset" and
    the copy row; About is its last row. */
namespace menuRow
{
    constexpr float loadPresetFile = 10.0f + 21.0f + 21.0f + 9.0f + 10.5f;
    constexpr float savePresetFile = loadPresetFile + 21.0f;
    constexpr float about = -(10.0f + 10.5f);
} // namespace menuRow

/** The framework's file dialog, 600 x 500 on the screen: its list's rows, from the dialog's top left. */
namespace fileDialog
{
    constexpr int rowX = 120, firstRowY = 76, rowHeight = 22;
} // namespace fileDialog

juce::String percent (float scale) { return juce::String (juce::roundToInt (scale * 100.0f)); }

/** Pixels of the screen that are not the editor's own: how many, and where. */
struct Mismatch
{
    int pixels = 0;
    juce::Rectangle<int> area;
};

/** Whether a pixel of the screen is the editor's own pixel at (x, y), or an edge of the editor's painted
    in part again. */
bool isOwnPixel (juce::Colour shown, const juce::Image& own, int x, int y)
{
    const auto channels = [] (juce::Colour c) { return std::array<int, 3>{c.getRed(), c.getGreen(), c.getBlue()}; };
    const auto a = channels (shown), b = channels (own.getPixelAt (x, y));
    if (std::equal (a.begin(), a.end(), b.begin(), [] (int p, int q) { return std::abs (p - q) <= glassShade; }))
        return true;

    std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
    const auto around = juce::Rectangle<int> (x - 1, y - 1, 3, 3).getIntersection (own.getBounds());
    for (int v = around.getY(); v < around.getBottom(); ++v)
        for (int u = around.getX(); u < around.getRight(); ++u)
        {
            const auto c = channels (own.getPixelAt (u, v));
            for (size_t i = 0; i < 3; ++i)
            {
                low[i] = std::min (low[i], c[i]);
                high[i] = std::max (high[i], c[i]);
            }
        }
    // Only an edge: in a flat area the pixel must match to glassShade as above.
    if (low == high)
        return false;
    for (size_t i = 0; i < 3; ++i)
        if (a[i] < low[i] - edgeShade || a[i] > high[i] + edgeShade)
            return false;
    return true;
}

/** Compares what the screen shows of the editor's window with the editor's own picture, leaving out
    the parts that other windows (a menu, a dialog) cover. */
Mismatch compare (const juce::Image& screen, const juce::Image& own, const std::vector<juce::Rectangle<int>>& covered)
{
    Mismatch result;
    if (!screen.isValid() || screen.getBounds() != own.getBounds())
        return {own.getWidth() * own.getHeight(), own.getBounds()};

    for (int y = 0; y < own.getHeight(); ++y)
        for (int x = 0; x < own.getWidth(); ++x)
        {
            if (isOwnPixel (screen.getPixelAt (x, y), own, x, y))
                continue;
            if (std::any_of (covered.begin(), covered.end(), [&] (auto& r) { return r.contains (x, y); }))
                continue;
            ++result.pixels;
            result.area =
                result.area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : result.area.getUnion ({x, y, 1, 1});
        }
    return result;
}

/** The editor in a host window under a window manager; what the screen shows of it after each menu,
    dialog, message box and overlay is compared with what the editor paints. */
class HostedEditorPixels : public HostedEditorTest
{
protected:
    void SetUp() override
    {
        // Nothing that comes and goes on its own: no tooltip balloons, no update badge.
        tavu::settings::store (tavu::settings::keys::tooltips, false);
        tavu::settings::store (tavu::settings::keys::checkForUpdates, false);
        // No focus messages from the host wake the plug-in's X connection: what waits there, the plug-in
        // shows on its own, as in a host that embeds without them.
        embedTakesFocus = false;
        HostedEditorTest::SetUp();
    }

    void open (float scale)
    {
        HostedEditorTest::open (scale);
        expectOwnPixels ("opened");
    }

    /** What the editor paints in the plug-in's present state, with `arrange` done to it first. */
    juce::Image ownPixels (const std::function<void (SolvarkEditor&)>& arrange)
    {
        auto probe = host->readState();
        std::unique_ptr<juce::AudioProcessorEditor> editor (probe->createEditor());
        if (arrange)
            arrange (dynamic_cast<SolvarkEditor&> (*editor));
        runMessageLoop (20);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, uiScale)
                               .convertedToFormat (juce::Image::RGB);
        probe->editorBeingDeleted (editor.get());
        editor.reset();
        return image;
    }

    /** The windows over the editor's, in the editor's window pixels. */
    std::vector<juce::Rectangle<int>> coveredParts()
    {
        auto covered = input.windowsAbove (host->window());
        const auto origin = input.screenBounds (host->window()).getPosition();
        for (auto& r : covered)
            r -= origin;
        return covered;
    }

    /** Waits, with no input, until the screen shows the editor's own pixels wherever no other
        window covers it; the shots are written either way. */
    void expectOwnPixels (const juce::String& what, const std::function<void (SolvarkEditor&)>& arrange = {})
    {
        const auto own = ownPixels (arrange);
        juce::Image shot;
        Mismatch mismatch;
        const auto started = juce::Time::getMillisecondCounter();
        const auto fresh = host->waitFor (
            [&]
            {
                shot = input.grab (host->window(), own.getBounds());
                mismatch = compare (shot, own, coveredParts());
                return mismatch.pixels <= strayPixels;
            },
            freshWithinMs);
        const auto took = juce::Time::getMillisecondCounter() - started;

        const auto name = juce::String (host->name()) + "_" + what + "_" + percent (uiScale);
        writePng (shot, screenshots.getChildFile (name + ".png"));
        writePng (own, screenshots.getChildFile (name + "_own.png"));
        if (dialogShows())
            writePng (input.grab (0, {1920, 1080}), screenshots.getChildFile (name + "_screen.png"));
        EXPECT_TRUE (fresh) << what << " at " << percent (uiScale) << " %: " << mismatch.pixels
                            << " pixels are not the editor's, within " << mismatch.area.toString().toStdString();
        std::cout << "[pixels] " << name << ": " << (fresh ? "fresh after " : "stale after ") << took << " ms\n";
    }

    bool menuOpen() { return input.popupMenu() != 0; }

    /** The window that lies over the editor's, other than a menu: a file dialog or a message box. */
    juce::Rectangle<int> dialogOnScreen()
    {
        juce::Rectangle<int> largest;
        for (const auto& r : input.windowsAbove (host->window()))
            if (r.getWidth() * r.getHeight() > largest.getWidth() * largest.getHeight())
                largest = r;
        return largest.getWidth() > 200 && largest.getHeight() > 100 ? largest : juce::Rectangle<int>();
    }

    bool dialogShows() { return !dialogOnScreen().isEmpty(); }

    /** Waits, with no input, until the dialog over the editor has drawn itself: a window the server has
        only just mapped is a white rectangle. */
    void expectDialogDrawn (const juce::String& what)
    {
        const auto started = juce::Time::getMillisecondCounter();
        const auto drawn = host->waitFor (
            [this]
            {
                const auto dialog = dialogOnScreen();
                return !dialog.isEmpty() && input.pixel (0, dialog.getCentre()) != juce::Colours::white;
            },
            freshWithinMs);
        EXPECT_TRUE (drawn) << what << " at " << percent (uiScale) << " %: the dialog is a white rectangle";
        std::cout << "[pixels] " << host->name() << "_" << what << "_" << percent (uiScale)
                  << (drawn ? ": drawn after " : ": blank after ") << (juce::Time::getMillisecondCounter() - started)
                  << " ms\n";
    }

    /** Opens the main menu and clicks one of its rows, pointing at it first as a hand does. */
    void chooseMainMenuRow (float rowInMenu)
    {
        input.click (host->window(), at (spot::menuKey));
        ASSERT_TRUE (host->waitFor ([this] { return menuOpen(); })) << "the main menu did not open";
        const auto menu = input.screenBounds (input.popupMenu());
        const auto y = rowInMenu >= 0.0f ? menu.getY() + juce::roundToInt (rowInMenu * uiScale)
                                         : menu.getBottom() + juce::roundToInt (rowInMenu * uiScale);
        ASSERT_TRUE (
            chooseMenuRow (input, [this] (const auto& done) { return host->waitFor (done); }, {menu.getCentreX(), y}))
            << "the menu never lit the row";
        ASSERT_TRUE (host->waitFor ([this] { return !menuOpen(); })) << "the main menu stayed open";
    }

    /** Moves the pointer off the editor, so that no key shows its hover face. */
    void awayFromTheEditor() { input.moveTo (0, {1900, 1060}); }

    /** Whether the open file dialog's list shows a row: the framework reads the folder on a thread of
        its own, so on a busy machine the list can still be empty when the dialog is on the screen. */
    bool fileRowShows (int row)
    {
        const auto dialog = dialogOnScreen();
        return !dialog.isEmpty() &&
               showsMarks (
                   input.grab (0, {dialog.getX() + 30,
                                   dialog.getY() + fileDialog::firstRowY + row * fileDialog::rowHeight - 6, 220, 12}));
    }

    /** Double-clicks a row of the open file dialog's list once the list shows it, as a user chooses
        a file. */
    [[nodiscard]] bool doubleClickFileRow (int row)
    {
        if (!host->waitFor ([this, row] { return fileRowShows (row); }))
            return false;
        const auto dialog = dialogOnScreen();
        const auto at = dialog.getPosition() +
                        juce::Point<int> (fileDialog::rowX, fileDialog::firstRowY + row * fileDialog::rowHeight);
        input.moveTo (0, at);
        host->pump (200);
        input.click (0, at);
        host->pump (80);
        input.click (0, at);
        return true;
    }
};

TEST_P (HostedEditorPixels, TheMainMenuOpensAndClosesOverTheEditorsOwnPixels)
{
    for (const auto scale : {1.0f, 2.0f})
    {
        open (scale);
        input.click (host->window(), at (spot::menuKey));
        ASSERT_TRUE (host->waitFor ([this] { return menuOpen(); })) << "the main menu did not open";
        expectOwnPixels ("main_menu_open");

        input.click (host->window(), at (spot::panelCorner));
        ASSERT_TRUE (host->waitFor ([this] { return !menuOpen(); })) << "the main menu stayed open";
        expectOwnPixels ("main_menu_closed");
        host->close();
    }
}

TEST_P (HostedEditorPixels, TheSaveDialogOpensAndCancelsOverTheEditorsOwnPixels)
{
    for (const auto scale : {1.0f, 2.0f})
    {
        open (scale);
        chooseMainMenuRow (menuRow::savePresetFile);
        ASSERT_TRUE (host->waitFor ([this] { return dialogShows(); })) << "the save dialog did not open";
        expectDialogDrawn ("save_dialog");
        expectOwnPixels ("save_dialog_open");

        input.key (XK_Escape);
        ASSERT_TRUE (host->waitFor ([this] { return !dialogShows(); })) << "Escape left the save dialog open";
        expectOwnPixels ("save_dialog_cancelled");
        host->close();
    }
}

TEST_P (HostedEditorPixels, ChoosingFilesInTheLoadDialogLeavesTheEditorsOwnPixels)
{
    // Named to come first in the dialog's list: a preset, then a file that is none.
    const auto folder = solvark::presetsFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto preset = folder.getChildFile ("!pixels 1.solvark");
    {
        SolvarkProcessor source;
        source.parameters.getParameter ("amount")->setValueNotifyingHost (0.9f);
        ASSERT_TRUE (source.platform.savePresetFile (preset));
    }
    ASSERT_TRUE (folder.getChildFile ("!pixels 2.solvark").replaceWithText ("not a preset"));

    // The undo history is no part of the state: the editor's own picture gets it by loading the file too.
    const auto loaded = [preset] (SolvarkEditor& editor)
    {
        auto& platform = dynamic_cast<SolvarkProcessor*> (editor.getAudioProcessor())->platform;
        platform.loadInitPreset();
        platform.loadPresetFile (preset);
    };

    for (const auto scale : {1.0f, 2.0f})
    {
        startHost(); // with no undo history
        open (scale);
        chooseMainMenuRow (menuRow::loadPresetFile);
        ASSERT_TRUE (host->waitFor ([this] { return dialogShows(); })) << "the load dialog did not open";
        expectDialogDrawn ("load_dialog");
        expectOwnPixels ("load_dialog_open");
        ASSERT_TRUE (doubleClickFileRow (0)) << "the dialog's list never showed row 0";
        ASSERT_TRUE (host->waitFor ([this] { return !dialogShows(); })) << "the load dialog stayed open";
        expectOwnPixels ("load_dialog_chosen", loaded);

        // The file that is no preset: the message box says so.
        chooseMainMenuRow (menuRow::loadPresetFile);
        ASSERT_TRUE (host->waitFor ([this] { return dialogShows(); })) << "the load dialog did not open";
        const auto fileDialog = dialogOnScreen();
        ASSERT_TRUE (doubleClickFileRow (1)) << "the dialog's list never showed row 1";
        ASSERT_TRUE (host->waitFor ([&] { return dialogShows() && dialogOnScreen() != fileDialog; }))
            << "no message box";
        expectOwnPixels ("alert_open", loaded);
        input.key (XK_Return);
        ASSERT_TRUE (host->waitFor ([this] { return !dialogShows(); })) << "Return left the message box open";
        expectOwnPixels ("alert_closed", loaded);
        host->close();
    }
}

TEST_P (HostedEditorPixels, TheBrowserAndTheAboutCardOpenAndCloseOverTheEditorsOwnPixels)
{
    for (const auto scale : {1.0f, 2.0f})
    {
        open (scale);
        input.click (host->window(), at (spot::presetName));
        host->pump (300);
        awayFromTheEditor();
        expectOwnPixels ("browser_open", [] (SolvarkEditor& editor) { editor.showPresetBrowser (true); });
        ASSERT_TRUE (host->waitFor ([this] { return input.focusIsEmbeddedIn (host->window()); }));
        input.key (XK_Escape);
        expectOwnPixels ("browser_closed");

        chooseMainMenuRow (menuRow::about);
        expectOwnPixels ("about_open", [] (SolvarkEditor& editor) { editor.showAbout(); });
        ASSERT_TRUE (host->waitFor ([this] { return input.focusIsEmbeddedIn (host->window()); }));
        input.key (XK_Escape);
        expectOwnPixels ("about_closed");
        host->close();
    }
}

INSTANTIATE_TEST_SUITE_P (BothFormats, HostedEditorPixels, ::testing::Values ("vst3", "clap"),
                          [] (const auto& test) { return test.param; });
} // namespace
