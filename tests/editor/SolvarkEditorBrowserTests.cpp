#include "PointerMove.h"
#include "editor/SolvarkEditor.h"
#include "kit/PresetMetaPlate.h"
#include "plugin/PresetLists.h"
#include "services/Settings.h"
#include "support/FileCalls.h"
#include "support/MessageLoop.h"
#include "support/OtherProcessLock.h"

#include <gtest/gtest.h>

namespace
{
bool pumpUntil (const std::function<bool()>& condition)
{
    return solvark::testing::runMessageLoopUntil (condition, 20000);
}

struct EditorBrowser : ::testing::Test
{
    EditorBrowser()
    {
        for (auto* list : {"favourites", "recentPresets", "hiddenPresets"})
            solvark::writeSettingsList (list, {});
    }

    SolvarkProcessor processor;
    SolvarkEditor editor{processor};
};

TEST_F (EditorBrowser, TwoClicksOnThePresetNameOpenAndCloseIt)
{
    auto& bar = editor.getTopBar();
    ASSERT_TRUE (bar.onPresetName);

    bar.onPresetName();
    auto* browser = editor.getBrowser();
    ASSERT_NE (browser, nullptr);
    ASSERT_NE (editor.getOverlay(), nullptr);
    EXPECT_EQ (browser->getBounds().withZeroOrigin(), juce::Rectangle<int> (1020, 490));
    EXPECT_EQ (browser->getSelectedKey(), "F:Default");
    EXPECT_EQ (browser->getItems().size(), 56u);

    bar.onPresetName();
    EXPECT_EQ (editor.getBrowser(), nullptr);
    EXPECT_EQ (editor.getOverlay(), nullptr);
}

TEST_F (EditorBrowser, LoadingKeepsItOpenAndEscapeClosesItLater)
{
    editor.showPresetBrowser (true);
    auto* browser = editor.getBrowser();
    ASSERT_NE (browser, nullptr);

    browser->setSelectedKey ("F:Mix Glue");
    EXPECT_TRUE (browser->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (processor.platform.currentName(), "Mix Glue");
    EXPECT_EQ (solvark::readSettingsList ("recentPresets"), juce::StringArray ("F:Mix Glue"));
    EXPECT_EQ (editor.getBrowser(), browser) << "stays open";

    editor.showPresetBrowser (true);
    EXPECT_EQ (editor.getBrowser(), browser) << "one browser at a time";

    EXPECT_TRUE (browser->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (editor.getBrowser(), browser) << "closed later, not inside its own callback";
    EXPECT_TRUE (pumpUntil ([&] { return editor.getBrowser() == nullptr; }));
    EXPECT_EQ (editor.getOverlay(), nullptr);
}

TEST_F (EditorBrowser, OverlayCloseKeyForgetsTheBrowser)
{
    editor.showPresetBrowser (true);
    ASSERT_NE (editor.getBrowser(), nullptr);
    editor.getOverlay()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (pumpUntil ([&] { return editor.getOverlay() == nullptr; }));
    EXPECT_EQ (editor.getBrowser(), nullptr);

    editor.showPresetBrowser (true);
    EXPECT_NE (editor.getBrowser(), nullptr) << "opens again";
}
TEST_F (EditorBrowser, ItsSaveAsOpensThePlateAndASaveShowsInTheOpenList)
{
    editor.showPresetBrowser (true);
    auto* browser = editor.getBrowser();
    ASSERT_NE (browser, nullptr);

    juce::Button* saveAs = nullptr;
    for (auto* child : browser->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child);
            button != nullptr && button->getButtonText() == "SAVE AS...")
            saveAs = button;
    ASSERT_NE (saveAs, nullptr);
    saveAs->triggerClick();
    EXPECT_TRUE (pumpUntil (
        [&]
        {
            for (auto* child : editor.getView().getChildren())
                if (dynamic_cast<tavu::PresetMetaPlate*> (child) != nullptr)
                    return true;
            return false;
        }));

    editor.getPresetDialogs().saveAsWith ("Browser Save", "User", {}, {}, false);
    const auto& items = browser->getItems();
    EXPECT_TRUE (
        std::any_of (items.begin(), items.end(), [] (const auto& item) { return item.name == "Browser Save"; }))
        << "the open browser refreshed after the save";
}

TEST_F (EditorBrowser, AboutReplacesAnOpenBrowser)
{
    editor.showPresetBrowser (true);
    ASSERT_NE (editor.getBrowser(), nullptr);
    editor.showAbout();
    pumpUntil ([&] { return editor.getAboutCard() != nullptr; });
    EXPECT_EQ (editor.getBrowser(), nullptr);
    EXPECT_NE (editor.getAboutCard(), nullptr);
    EXPECT_NE (editor.getOverlay(), nullptr);
}

/** The editor on the screen with the browser open on the "All" list. */
struct ShownBrowser : EditorBrowser
{
    ShownBrowser()
    {
        editor.addToDesktop (0);
        editor.setVisible (true);
        editor.toFront (true);
        editor.showPresetBrowser (true);
        browser = editor.getBrowser();
    }

    ~ShownBrowser() override { editor.removeFromDesktop(); }

    bool shown()
    {
        return browser != nullptr && pumpUntil ([this] { return browser->isShowing(); });
    }

    juce::Point<int> onScreen (juce::Point<int> inBrowser) { return browser->localPointToGlobal (inBrowser); }

    tavu::PresetBrowser* browser = nullptr;
};

TEST_F (ShownBrowser, PaintingAndHoveringTouchNoFileWhileSettingsWaitToBeSaved)
{
    struct Case
    {
        const char* name;
        bool lockStaysHeld; // held: a look at the file tries the lock again; let go: it saves the waiting change
        int row;
    };
    const Case cases[] = {{"the lock held", true, 0}, {"the lock let go", false, 1}};

    solvark::writeSettingsList ("recentPresets", {"F:Mix Glue", "F:Default"});
    ASSERT_TRUE (shown());
    // The first paint of the process loads the fonts it draws with.
    browser->createComponentSnapshot (browser->getLocalBounds());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        solvark::testing::movePointerTo (onScreen ({10, 10}));
        ASSERT_TRUE (pumpUntil ([this] { return browser->getHoveredRow() < 0; }));

        // Another process holds the lock while a setting changes: the change waits to be saved.
        solvark::testing::OtherProcessLock other (tavu::settings::folder());
        ASSERT_TRUE (other.isHeld());
        tavu::settings::store (tavu::settings::keys::checkForUpdates, c.lockStaysHeld);
        if (!c.lockStaysHeld)
            other.release();
        // The notices of the saves before: the browser reads its lists again now, not while hovering.
        solvark::testing::runMessageLoop (200);

        {
            solvark::testing::FileCalls calls;
            browser->createComponentSnapshot (browser->getLocalBounds());
            EXPECT_EQ (calls.count(), 0) << "a paint:\n" << calls.list();
        }
        // The mouse comes to rest over a row, through the X server: the hover, the repaints it asks for
        // and the tooltip it offers.
        solvark::testing::movePointerTo (onScreen (browser->rowBounds (c.row).getCentre()));
        {
            solvark::testing::FileCalls calls;
            EXPECT_TRUE (pumpUntil ([&] { return browser->getHoveredRow() == c.row; }));
            EXPECT_TRUE (browser->getTooltip().isNotEmpty());
            solvark::testing::runMessageLoop (300);
            EXPECT_EQ (calls.count(), 0) << "a hover:\n" << calls.list();
        }
        other.release();
        EXPECT_TRUE (tavu::settings::saveIfNeeded());
    }
}

TEST_F (ShownBrowser, AnotherProcesssFavouriteShowsWithoutReopening)
{
    ASSERT_TRUE (shown());
    ASSERT_TRUE (browser->getFavourites().isEmpty());

    // Another process saves as every sharer does: a new file moved over settings.xml.
    const auto file = tavu::settings::defaultFile();
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "favourites")
            value->setAttribute ("val", "F:Mix Glue");
    juce::TemporaryFile saved (file);
    ASSERT_TRUE (xml->writeTo (saved.getFile()));
    ASSERT_TRUE (saved.overwriteTargetFileWithTemporary());

    EXPECT_TRUE (pumpUntil ([this] { return browser->getFavourites() == juce::StringArray ("F:Mix Glue"); }))
        << "the open browser shows it, without a click and without reopening";
}
} // namespace
