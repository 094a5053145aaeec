#include "DialogTestSupport.h"
#include "MenuInspection.h"
#include "editor/ControlMenu.h"
#include "editor/SolvarkEditor.h"
#include "kit/Links.h"
#include "kit/PresetMetaPlate.h"
#include "services/Jobs.h"
#include "services/Settings.h"
#include "services/TestKeys.h"
#include "services/TestServer.h"
#include "services/UpdateChecker.h"

#include <gtest/gtest.h>

namespace
{
using namespace solvark::testing;
namespace keys = tavu::settings::keys;

juce::String manifest (const juce::String& latest, bool critical)
{
    return TestKeys::signedText (
        R"({"product":"SOLVARK","latest":")" + latest + R"(","critical":)" + (critical ? "true" : "false") +
        R"(,"notes":["Meter fix"],"download":{"win":"https://www.tavudsp.com/get/solvark.exe"}})");
}

/** Editors of one processor; the update manifest comes from a server of the test's own on 127.0.0.1. */
class EditorMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavu::settings::release();
        tavu::settings::defaultFile().deleteFile();
        checker.resetForTests();
        checker.setVerificationKey (TestKeys::get().publicKey);
        tavu::settings::store (keys::updateUrl, juce::String (server.url ("/updates/solvark.json")));
        tavu::setLinkOpener ([this] (const juce::String& address) { opened.add (address); });
    }

    void TearDown() override
    {
        pumpUntil ([] { return !tavu::online::isJobRunning (0); });
        dismissAll();
        editors.clear();
        tavu::setLinkOpener ({});
        checker.resetForTests();
    }

    void serve (const juce::String& latest, bool critical = false)
    {
        server.route ("/updates/solvark.json", TestServer::ok (manifest (latest, critical).toStdString()));
    }

    SolvarkEditor& openEditor()
    {
        editors.push_back (std::make_unique<SolvarkEditor> (processor));
        editors.back()->addToDesktop (0);
        editors.back()->setVisible (true);
        return *editors.back();
    }

    /** A click on the card's check key (the click arrives through the message loop); returns once the
        request has reached the server. */
    void startCheck (tavu::AboutCard& card)
    {
        const auto before = manifestRequests();
        card.checkKey.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return manifestRequests() > before; }));
    }

    size_t manifestRequests() const { return server.requests().size(); }

    TestServer server;
    tavu::online::UpdateChecker& checker = tavu::online::UpdateChecker::instance();
    SolvarkProcessor processor;
    std::vector<std::unique_ptr<SolvarkEditor>> editors;
    juce::StringArray opened;
};

TEST_F (EditorMenus, TheFirstEditorChecksOnceAndTheBadgeFollowsWithoutAChangeMessage)
{
    serve ("1.0.2");
    auto& first = openEditor();
    ASSERT_TRUE (pumpUntil ([&] { return checker.state.load() == 2; }));
    EXPECT_EQ (manifestRequests(), 1u);

    // The badge follows at the next refresh tick even if no change message came. The tick is driven
    // here, without the message loop, so a loaded machine cannot make it late.
    first.getTopBar().setBadge ({});
    first.refreshTick();
    EXPECT_EQ (first.getTopBar().badgeText(), "UPDATE");
    EXPECT_EQ (frontAlert(), nullptr) << "an automatic check of a normal update stays quiet";

    auto& second = openEditor();
    pump (300);
    EXPECT_EQ (manifestRequests(), 1u) << "only the module's first editor checks";
    EXPECT_EQ (second.getTopBar().badgeText(), "UPDATE");

    // The main menu leads with the update, and the badge and the row open the same notice.
    EXPECT_EQ (rowsOf (second.buildMainMenu())[0].text, utf8 ("Update available: 1.0.2…"));
    second.badgeClicked();
    ASSERT_NE (frontAlert(), nullptr);
    EXPECT_EQ (frontAlert()->getName(), "Update available");
    pressOnAlert (juce::KeyPress::returnKey);
    EXPECT_EQ (opened, juce::StringArray ("https://www.tavudsp.com/get/solvark.exe"));
}

TEST_F (EditorMenus, ACriticalUpdateIsAnnouncedOnce)
{
    serve ("1.0.2", true);
    openEditor();
    ASSERT_TRUE (pumpUntil ([] { return frontAlert() != nullptr; }));
    EXPECT_TRUE (frontAlertMessage().startsWith ("SOLVARK 1.0.2 is available."));
    pressOnAlert (juce::KeyPress::escapeKey);
    EXPECT_TRUE (opened.isEmpty());

    openEditor().getUpdateNotices().checkNow();
    ASSERT_TRUE (pumpUntil ([this] { return manifestRequests() == 2u && !tavu::online::isJobRunning (0); }));
    ASSERT_TRUE (pumpUntil ([] { return frontAlert() != nullptr; })) << "a manual check answers with the notice";
    dismissAll();

    openEditor();
    pump (300);
    EXPECT_EQ (frontAlert(), nullptr) << "the critical notice is not shown again";
    EXPECT_TRUE (tavu::settings::file()->getBoolValue (juce::String (keys::criticalShownPrefix) + "1.0.2", false));
}

TEST_F (EditorMenus, AManualCheckFromTheAboutCardIsAnsweredInItsRow)
{
    tavu::settings::store (keys::checkForUpdates, false); // no automatic check
    serve ("1.0.1");
    auto& editor = openEditor();
    editor.showAbout();
    auto* card = editor.getAboutCard();
    ASSERT_NE (card, nullptr);
    ASSERT_NE (editor.getOverlay(), nullptr);
    EXPECT_EQ (card->rows[1].value, "Not checked");

    startCheck (*card);
    ASSERT_TRUE (pumpUntil ([&] { return !card->checking; }));
    EXPECT_EQ (card->rows[1].value, "Up to date");
    EXPECT_EQ (card->checkResult, "You're up to date: SOLVARK 1.0.1 is the latest version.");
    EXPECT_EQ (frontAlert(), nullptr) << "the answer went to the card, not to a message box";

    serve ("1.0.2");
    startCheck (*card);
    ASSERT_TRUE (pumpUntil ([&] { return !card->checking; }));
    EXPECT_EQ (card->checkResult, "Version 1.0.2 is available.");
    EXPECT_EQ (card->rows[1].value, "Version 1.0.2 available");
    EXPECT_NE (frontAlert(), nullptr) << "and the notice shows too";
}

TEST_F (EditorMenus, ACheckAnsweredAfterTheCardClosedGoesToAMessageBox)
{
    tavu::settings::store (keys::checkForUpdates, false);
    server.route ("/updates/solvark.json", {}); // the server never answers: the check fails after its time-out
    auto& editor = openEditor();
    editor.showAbout();
    startCheck (*editor.getAboutCard());
    editor.closeOverlay();
    EXPECT_EQ (editor.getAboutCard(), nullptr);
    ASSERT_TRUE (pumpUntil ([] { return frontAlert() != nullptr; }, 15000));
    EXPECT_EQ (frontAlertMessage(), tavu::online::EditorLink::statusText (3));
}

TEST_F (EditorMenus, TheUiSizeMenuFollowsTheHostsResizeAndStoresAChosenSize)
{
    tavu::settings::store (keys::checkForUpdates, false);
    auto& editor = openEditor();
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.hasBeenShownAtItsSize(); }, 20000));
    editor.setSize (1248, 442); // the user resizes the host's window to 1.3
    const auto row = rowStarting (editor.buildMainMenu(), "UI size");
    EXPECT_EQ (row.right, "130 %");
    for (const auto& size : rowsOf (*row.subMenu))
        EXPECT_FALSE (size.ticked) << size.text;

    rowStarting (*row.subMenu, "100 %").action();
    EXPECT_FLOAT_EQ (editor.getUiScale(), 1.0f);
    EXPECT_EQ (editor.getWidth(), 960);
    EXPECT_FLOAT_EQ (processor.platform.getUiScale(), 1.0f);
}

TEST_F (EditorMenus, MenuActionsDoNothingOnceTheEditorIsGone)
{
    tavu::settings::store (keys::checkForUpdates, false);
    const auto menu = openEditor().buildMainMenu();
    const auto control = editors.back()->buildControlMenu ("amount");
    editors.clear();

    for (const auto& row : rowsOf (menu))
        if (row.action && !row.text.startsWith ("Open") && !row.text.startsWith ("User manual") &&
            !row.text.startsWith ("Check for updates"))
            row.action();
    rowStarting (control, utf8 ("Type a value…")).action();
    pump();
    EXPECT_EQ (frontAlert(), nullptr);
    EXPECT_TRUE (tavu::settings::file()->getBoolValue (keys::tooltips, true));
}

TEST_F (EditorMenus, ShortcutsReachTheEditor)
{
    tavu::settings::store (keys::checkForUpdates, false);
    auto& editor = openEditor();
    EXPECT_TRUE (editor.keyPressed (
        juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (solvark::ui::hasItems (editor.buildControlMenu ("nope")));
}
} // namespace

namespace
{
juce::Image snapshot (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); }

/** How many pixels of an image are far from its first pixel: a menu or card that drew something. */
int drawnPixels (const juce::Image& image)
{
    int count = 0;
    const auto first = image.getPixelAt (0, 0);
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            if (std::abs (image.getPixelAt (x, y).getBrightness() - first.getBrightness()) > 0.2f)
                ++count;
    return count;
}

TEST_F (EditorMenus, ScreenshotsOfTheMenusThePlateAndTheAboutCard)
{
    tavu::settings::store (keys::checkForUpdates, false);
    auto& editor = openEditor();
    pump (100);

    editor.showMainMenu();
    ASSERT_TRUE (pumpUntil ([] { return openMenuWindow() != nullptr; }));
    auto* mainMenu = openMenuWindow();
    EXPECT_GE (mainMenu->getWidth(), 236);
    const auto mainMenuWidth = mainMenu->getWidth();
    const auto menuShot = snapshot (*mainMenu);
    EXPECT_GT (drawnPixels (menuShot), 500);
    saveScreenshot (menuShot, "main_menu");
    juce::PopupMenu::dismissAllActiveMenus();
    pump (100);

    // The help, wrapped over rows, makes a control menu no wider than the main menu or its own other rows.
    for (const auto* id : {"os", "amount"})
    {
        auto withoutHelp = solvark::ui::buildControlMenu (editor, processor, id, {}, {});
        withoutHelp.setLookAndFeel (&editor.getLookAndFeel());
        withoutHelp.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&editor));
        ASSERT_TRUE (pumpUntil ([] { return openMenuWindow() != nullptr; }));
        const auto usualWidth = juce::jmax (mainMenuWidth, openMenuWindow()->getWidth());
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (pumpUntil ([] { return openMenuWindow() == nullptr; }));

        editor.showControlMenu (id);
        ASSERT_TRUE (pumpUntil ([] { return openMenuWindow() != nullptr; }));
        auto* controlMenu = openMenuWindow();
        EXPECT_LE (controlMenu->getWidth(), usualWidth) << id;
        const auto controlShot = snapshot (*controlMenu);
        EXPECT_GT (drawnPixels (controlShot), 100);
        saveScreenshot (controlShot, juce::String ("control_menu_") + id);
        juce::PopupMenu::dismissAllActiveMenus();
        pump (100);
    }

    editor.getPresetDialogs().showSaveAs();
    pump (100);
    saveScreenshot (snapshot (editor), "save_as_plate");
    dismissAll();
    for (auto* child : editor.getView().getChildren())
        if (auto* plate = dynamic_cast<tavu::PresetMetaPlate*> (child))
            plate->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pump (100);

    editor.showAbout();
    pump (100);
    const auto aboutShot = snapshot (editor);
    EXPECT_GT (drawnPixels (aboutShot), 1000);
    saveScreenshot (aboutShot, "about_card");
}
} // namespace
