#include "KitTestSupport.h"
#include "PresetBrowserTestSupport.h"
#include "kit/GlassOverlay.h"
#include "kit/MenuLook.h"

#include <gtest/gtest.h>

namespace
{
using namespace tavu::testing;
using tavu::PresetBrowser;

juce::AlertWindow* openAlert()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

/** Ends the open alert with a result, as its buttons would, and waits until it is gone. */
void answerAlert (int result, const juce::String& typedName = {})
{
    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr);
    if (typedName.isNotEmpty())
        alert->getTextEditor ("name")->setText (typedName);
    juce::Component::SafePointer<juce::AlertWindow> window (alert);
    alert->exitModalState (result);
    ASSERT_TRUE (pumpUntil ([&window] { return window == nullptr; })) << "the alert deletes itself";
}

juce::Button* key (PresetBrowser& browser, const juce::String& name)
{
    for (auto* child : browser.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == name)
            return button;
    return nullptr;
}

juce::StringArray keysOf (const std::vector<BrowserItem>& list)
{
    juce::StringArray keys;
    for (const auto& item : list)
        keys.add (PresetBrowser::itemKey (item));
    return keys;
}

struct Browser : ::testing::Test
{
    ~Browser() override
    {
        while (auto* alert = openAlert())
        {
            juce::Component::SafePointer<juce::AlertWindow> window (alert);
            alert->exitModalState (0);
            pumpUntil ([&window] { return window == nullptr; });
        }
    }

    std::unique_ptr<PresetBrowser> open (int width = 1020, int height = 490)
    {
        auto browser = std::make_unique<PresetBrowser> (owner.callbacks());
        browser->setSize (width, height);
        return browser;
    }

    BrowserOwner owner;
};

TEST_F (Browser, SourceKeysNeverSwitchBothSourcesOff)
{
    auto browser = open();
    auto* factory = key (*browser, "FACTORY");
    auto* user = key (*browser, "USER");
    ASSERT_TRUE (factory != nullptr && user != nullptr);
    EXPECT_EQ (factory->getTooltip(),
               juce::String (juce::CharPointer_UTF8 ("FACTORY \xc2\xb7 Show the factory presets.")));

    factory->onClick(); // both on: factory off
    EXPECT_FALSE (browser->isShowingFactory());
    EXPECT_EQ (keysOf (browser->visibleItems()), juce::StringArray ({"U:U0", "U:U1", "U:U2"}));

    user->onClick(); // the only source left stays on
    EXPECT_TRUE (browser->isShowingUser());
    factory->onClick(); // off: on again
    EXPECT_TRUE (browser->isShowingFactory());

    browser->setShowUser (false);
    browser->setShowFactory (false);
    EXPECT_TRUE (browser->isShowingFactory());
    EXPECT_FALSE (browser->isShowingUser());
    EXPECT_EQ (browser->visibleItems().size(), 4u);
}

TEST_F (Browser, SelectionStartsAtTheCurrentPresetAndSurvivesARefresh)
{
    owner.currentKey = "U:U1";
    auto browser = open();
    EXPECT_EQ (browser->getSelectedKey(), "U:U1");
    EXPECT_TRUE (key (*browser, "DELETE")->isEnabled());

    const auto kept = owner.items;
    owner.items = browserItems (4, 0);
    browser->refresh();
    EXPECT_EQ (browser->getSelectedKey(), "U:U1");
    EXPECT_FALSE (browser->selectedItem().has_value());
    EXPECT_FALSE (key (*browser, "DELETE")->isEnabled());
    EXPECT_FALSE (key (*browser, "LOAD")->isEnabled());

    owner.items = kept;
    browser->refresh();
    ASSERT_TRUE (browser->selectedItem().has_value());
    EXPECT_EQ (browser->selectedItem()->name, "U1");

    browser->setSelectedKey ("F:F2");
    EXPECT_FALSE (key (*browser, "DELETE")->isEnabled());
    EXPECT_TRUE (key (*browser, "LOAD")->isEnabled());
}

TEST_F (Browser, ArrowKeysStopAtTheEndsAndStartAtTheTop)
{
    auto browser = open();
    const juce::KeyPress up (juce::KeyPress::upKey), down (juce::KeyPress::downKey);

    EXPECT_TRUE (browser->keyPressed (up)); // nothing selected: the first row
    EXPECT_EQ (browser->getSelectedKey(), "F:F0");
    EXPECT_TRUE (browser->keyPressed (up));
    EXPECT_EQ (browser->getSelectedKey(), "F:F0");

    for (int i = 0; i < 10; ++i)
        browser->keyPressed (down);
    EXPECT_EQ (browser->getSelectedKey(), "U:U2");
    EXPECT_EQ (browser->getScrollRow(), 1) << "7 rows, 6 per page";

    browser->setSelectedKey ("U:Gone");
    EXPECT_TRUE (browser->keyPressed (down));
    EXPECT_EQ (browser->getSelectedKey(), "F:F0");
    EXPECT_EQ (browser->getScrollRow(), 0);

    EXPECT_FALSE (browser->keyPressed (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (browser->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (owner.loaded, juce::StringArray ("F:F0"));

    EXPECT_FALSE (
        browser->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (browser->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (owner.closes, 1);

    browser->getSearchField().setText ("nothing matches this");
    EXPECT_FALSE (browser->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (browser->keyPressed (down));
}

TEST_F (Browser, CategorySearchAndSourceChangesRestartTheList)
{
    owner.items = browserItems (20, 5);
    auto browser = open();
    const auto scrolled = [&]
    {
        for (int i = 0; i < 4; ++i)
            browser->mouseWheelMove (mouseEventAt (*browser, {400.0f, 200.0f}), {0.0f, -1.0f, false, false, false});
        return browser->getScrollRow() == 4;
    };

    ASSERT_TRUE (scrolled());
    browser->setCategory ("VOX");
    EXPECT_EQ (browser->getScrollRow(), 0);
    browser->setCategory ("No such category");
    EXPECT_EQ (browser->getCategory(), "VOX");

    ASSERT_TRUE (scrolled());
    browser->getSearchField().setText ("F", true);
    EXPECT_TRUE (pumpUntil ([&] { return browser->getScrollRow() == 0; }));

    ASSERT_TRUE (scrolled());
    key (*browser, "USER")->onClick();
    EXPECT_EQ (browser->getScrollRow(), 0);
}

TEST_F (Browser, FavouritesToggleAndAreStoredWhole)
{
    owner.storedFavourites = {"U:U0", "F:F1"};
    auto browser = open();
    browser->toggleFavourite (browserItem (0, "F0"));
    EXPECT_EQ (owner.storedFavourites, juce::StringArray ({"U:U0", "F:F1", "F:F0"}));
    browser->toggleFavourite (browserItem (0, "U0")); // a factory item of a user preset's name
    browser->toggleFavourite (browserItem (1, "U0"));
    EXPECT_EQ (owner.storedFavourites, juce::StringArray ({"F:F1", "F:F0", "F:U0"}));
}

TEST_F (Browser, AStarActsOnTheFavouritesAsTheyAreNowAndAsTheUserSawIt)
{
    owner.storedFavourites = {"U:U0"};
    auto browser = open();
    // Another window or process changes the favourites after this browser read them.
    owner.storedFavourites = {"U:U0", "F:F1", "F:F0"};
    browser->toggleFavourite (browserItem (0, "F2"));
    EXPECT_EQ (owner.storedFavourites, juce::StringArray ({"U:U0", "F:F1", "F:F0", "F:F2"}));
    // The user saw F1's star unlit: it adds F1, which another process added meanwhile, once.
    owner.storedFavourites = {};
    auto again = open();
    owner.storedFavourites = {"F:F1"};
    again->toggleFavourite (browserItem (0, "F1"));
    EXPECT_EQ (owner.storedFavourites, juce::StringArray ({"F:F1"}));
}

TEST_F (Browser, RenameGoesThroughItsCallbackAndKeepsTheSelection)
{
    owner.currentKey = "U:U1";
    auto browser = open();

    struct Case
    {
        const char* typed;
        int result;
        bool called;
    };
    const Case ignored[] = {{"U1", 1, false}, {"   ", 1, false}, {"Other", 0, false}};
    for (const auto& c : ignored)
    {
        browser->promptRename (owner.items[5]);
        answerAlert (c.result, c.typed);
    }
    EXPECT_TRUE (owner.renames.isEmpty());

    browser->promptRename (owner.items[5]);
    answerAlert (1, "  Warm  ");
    EXPECT_EQ (owner.renames, juce::StringArray ("U1>Warm"));
    EXPECT_EQ (browser->getSelectedKey(), "U:Warm");
    ASSERT_TRUE (browser->selectedItem().has_value());
    EXPECT_EQ (openAlert(), nullptr);
}

TEST_F (Browser, FailedRenameChangesNothingAndTellsTheUser)
{
    owner.currentKey = "U:U1";
    owner.renameWorks = false;
    auto browser = open();
    browser->promptRename (owner.items[5]);
    answerAlert (1, "U0");

    EXPECT_EQ (owner.renames, juce::StringArray ("U1>U0"));
    EXPECT_EQ (browser->getSelectedKey(), "U:U1");
    auto* message = openAlert();
    ASSERT_NE (message, nullptr) << "the user is told";
    EXPECT_EQ (message->getName(), "Rename preset");
    answerAlert (0);
}

TEST_F (Browser, TheRenameDialogIsDrawnInTheKitsFacesWithReadableSelectedText)
{
    tavu::MenuLook look; // what the editor installs, and the browser inherits there
    auto browser = open();
    browser->setLookAndFeel (&look);
    browser->promptRename (owner.items[5]);
    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr);
    auto* field = alert->getTextEditor ("name");
    ASSERT_NE (field, nullptr);

    const auto isKitFace = [] (const juce::Font& font) { return font.getTypefaceName().startsWith ("Barlow"); };
    auto& dialogLook = alert->getLookAndFeel();
    EXPECT_TRUE (isKitFace (dialogLook.getAlertWindowTitleFont()));
    EXPECT_TRUE (isKitFace (dialogLook.getAlertWindowMessageFont()));
    EXPECT_TRUE (isKitFace (dialogLook.getAlertWindowFont()));
    EXPECT_TRUE (isKitFace (field->getFont())) << field->getFont().getTypefaceName();
    ASSERT_EQ (alert->getNumButtons(), 2);
    for (int i = 0; i < alert->getNumButtons(); ++i)
    {
        auto* button = dynamic_cast<juce::TextButton*> (alert->getButton (i));
        ASSERT_NE (button, nullptr);
        EXPECT_TRUE (isKitFace (dialogLook.getTextButtonFont (*button, button->getHeight())));
    }

    // The field's text is selected when it opens; the selection must stay readable.
    field->setText ("Snappy Vox 2");
    field->selectAll();
    const auto fieldShot = paintComponent (*field);
    const auto selected = field->getTextBounds ({0, field->getTotalNumChars()}).getBounds();
    ASSERT_FALSE (selected.isEmpty());
    EXPECT_GE (textContrast (fieldShot, selected), 4.5);

    const auto shot = juce::File (BROWSER_SHOT_DIR).getChildFile ("rename-dialog.png");
    shot.deleteFile();
    if (auto stream = shot.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (paintComponent (*alert), *stream);

    answerAlert (0);
    browser->setLookAndFeel (nullptr);
}

TEST_F (Browser, DeleteAsksFirstAndFailureIsReported)
{
    owner.currentKey = "U:U0";
    auto browser = open();
    key (*browser, "DELETE")->onClick();
    ASSERT_NE (openAlert(), nullptr);
    EXPECT_EQ (openAlert()->getName(), "Delete preset");
    answerAlert (0);
    EXPECT_TRUE (owner.removed.isEmpty());

    browser->confirmDelete (owner.items[4]);
    answerAlert (1);
    EXPECT_EQ (owner.removed, juce::StringArray ("U0"));
    EXPECT_EQ (browser->getItems().size(), 6u) << "refreshed";
    EXPECT_EQ (openAlert(), nullptr);

    owner.removeWorks = false;
    browser->confirmDelete (owner.items[4]);
    answerAlert (1);
    EXPECT_EQ (browser->getItems().size(), 6u);
    ASSERT_NE (openAlert(), nullptr) << "the user is told";
    answerAlert (0);

    // Closing the browser takes its open dialog with it, and nothing is deleted.
    browser->confirmDelete (owner.items[4]);
    browser.reset();
    EXPECT_EQ (openAlert(), nullptr);
    solvark::testing::OfflineHost::pumpMessages (50);
    EXPECT_EQ (owner.removed.size(), 2);
}

TEST_F (Browser, RowMenuOffersWhatTheCallbacksAllow)
{
    auto browser = open();
    const auto rowsOf = [] (const juce::PopupMenu& menu)
    {
        juce::StringArray rows;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            rows.add (it.getItem().isSeparator ? juce::String ("-") : it.getItem().text);
        return rows;
    };

    EXPECT_EQ (rowsOf (browser->rowMenu (owner.items[4])),
               juce::StringArray ({"U0", "Load", "Add to favourites", "-", "Rename...", "Delete..."}));
    EXPECT_EQ (rowsOf (browser->rowMenu (owner.items[0])), juce::StringArray ({"F0", "Load", "Add to favourites"}));

    auto callbacks = owner.callbacks();
    callbacks.setHidden = [] (const BrowserItem&, bool) {};
    callbacks.editMeta = [] (const BrowserItem&) {};
    callbacks.showInFolder = [] (const BrowserItem&) {};
    owner.storedFavourites = {"U:U0"};
    PresetBrowser full (callbacks);
    auto hidden = owner.items[1];
    hidden.hidden = true;
    EXPECT_EQ (rowsOf (full.rowMenu (hidden)), juce::StringArray ({"F1", "Load", "Add to favourites", "-", "Unhide"}));
    EXPECT_EQ (rowsOf (full.rowMenu (browserItem (0, "Default", "Init"))),
               juce::StringArray ({"Default", "Load", "Add to favourites"}));
    EXPECT_EQ (rowsOf (full.rowMenu (owner.items[4])),
               juce::StringArray ({"U0", "Load", "Remove from favourites", "-", "Edit category / tags...", "Rename...",
                                   "Delete...", "Show in folder"}));
}

TEST_F (Browser, RowMenuClosesWithTheBrowserAndItsActionsOutliveItHarmlessly)
{
    auto browser = open();
    browser->addToDesktop (0);
    browser->setVisible (true);
    const auto modalCount = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };

    const auto row = browser->rowBounds (4).getCentre().toFloat();
    browser->mouseDown (mouseEventAt (*browser, row, juce::ModifierKeys::rightButtonModifier));
    ASSERT_TRUE (pumpUntil ([&] { return modalCount() == 1; })) << "the right-click shows the row menu";
    ASSERT_EQ (browser->getSelectedKey(), "U:U0");

    const auto menu = browser->rowMenu (owner.items[4]);
    browser.reset();
    EXPECT_TRUE (pumpUntil ([&] { return modalCount() == 0; })) << "the menu goes with the browser";

    int actions = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (const auto& action = it.getItem().action)
        {
            action();
            ++actions;
        }
    solvark::testing::runMessageLoop (20);
    EXPECT_EQ (actions, 4);
    EXPECT_TRUE (owner.loaded.isEmpty());
    EXPECT_TRUE (owner.storedFavourites.isEmpty());
    EXPECT_EQ (openAlert(), nullptr) << "no rename or delete dialog for a browser that is gone";
}
TEST_F (Browser, InAnOverlayThatShrinksItItsMenuAndDialogsKeepTheSizeOfWhatTheOverlayCovers)
{
    // A window whose content is drawn at 1.5, as an editor at 150 % draws its view.
    juce::Component window, surface;
    window.setBounds (50, 50, 1440, 510);
    surface.setBounds (0, 0, 960, 340);
    surface.setTransform (juce::AffineTransform::scale (1.5f));
    window.addAndMakeVisible (surface);
    window.addToDesktop (0);
    window.setVisible (true);

    for (const float shrink : {1.0f, 0.5f})
    {
        SCOPED_TRACE (shrink);
        tavu::GlassOverlay overlay (surface, open(), {1020, 490}, {});
        overlay.setBounds (0, 0, juce::roundToInt (960 / shrink), juce::roundToInt (340 / shrink));
        overlay.setTransform (juce::AffineTransform::scale (shrink));
        surface.addAndMakeVisible (overlay);
        auto& browser = dynamic_cast<PresetBrowser&> (*overlay.content);
        EXPECT_EQ (&tavu::GlassOverlay::popupSizeSource (browser), &surface);

        browser.showRowMenu (owner.items[4]);
        ASSERT_TRUE (pumpUntil ([] { return openMenuWindow() != nullptr; }));
        EXPECT_NEAR (screenScale (*openMenuWindow()), 1.5f, 0.02f) << "row menu";
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (pumpUntil ([] { return openMenuWindow() == nullptr; }));

        owner.renameWorks = false;
        browser.promptRename (owner.items[4]);
        ASSERT_NE (openAlert(), nullptr);
        EXPECT_NEAR (screenScale (*openAlert()), 1.5f, 0.02f) << "rename dialog";
        answerAlert (1, "Other");
        ASSERT_NE (openAlert(), nullptr);
        EXPECT_NEAR (screenScale (*openAlert()), 1.5f, 0.02f) << "the message that it failed";
        answerAlert (0);
    }
}
} // namespace
