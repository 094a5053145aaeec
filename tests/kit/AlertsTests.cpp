#include "kit/Alerts.h"
#include "kit/KitTestSupport.h"
#include "kit/Links.h"
#include "kit/MenuLook.h"

#include <gtest/gtest.h>

namespace
{
using namespace tavu::testing;

juce::AlertWindow* openAlert()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

juce::StringArray buttonsOf (juce::AlertWindow& window)
{
    juce::StringArray names;
    for (int i = 0; i < window.getNumButtons(); ++i)
        names.add (window.getButton (i)->getButtonText());
    return names;
}

bool press (juce::AlertWindow& window, int keyCode)
{
    return static_cast<juce::Component&> (window).keyPressed (juce::KeyPress (keyCode));
}

bool closed()
{
    return pumpUntil ([] { return openAlert() == nullptr; });
}

struct AlertFixture : ::testing::Test
{
    AlertFixture()
    {
        tavu::setLinkOpener ([this] (const juce::String& link) { opened.add (link); });
        owner = std::make_unique<juce::Component>();
    }

    ~AlertFixture() override
    {
        if (auto* window = openAlert())
            window->exitModalState (0);
        pumpUntil ([] { return openAlert() == nullptr; });
        tavu::setLinkOpener (nullptr);
    }

    tavu::MenuLook look;
    std::unique_ptr<juce::Component> owner;
    juce::StringArray opened;
};

tavu::online::UpdateInfo updateWithLink (const juce::String& link)
{
    tavu::online::UpdateInfo info;
    info.latest = "1.0.2";
    info.released = "March 2027";
    info.download = link;
    info.notes = {"Faster preset loading"};
    return info;
}

TEST_F (AlertFixture, CreatedAlertHasNoIconAndTheGivenLook)
{
    std::unique_ptr<juce::AlertWindow> window (tavu::createAlert (owner.get(), &look, "SOLVARK", "Saved."));
    EXPECT_EQ (&window->getLookAndFeel(), &look);
    EXPECT_EQ (window->getName(), "SOLVARK");
    EXPECT_EQ (window->getNumButtons(), 0);
}

/** A window manager focuses a dialog's window after it is mapped, when nothing of it has the focus: the
    framework then focuses the window's default component, which must be the field the user types in, not
    a button that comes first in the Tab order. */
TEST_F (AlertFixture, AWindowGettingTheKeyboardGivesItToItsTextField)
{
    std::unique_ptr<juce::AlertWindow> window (tavu::createAlert (owner.get(), &look, "Rename preset", "New name:"));
    window->addTextEditor ("name", "Warm Bus", {});
    window->addButton ("Rename", 1);
    window->addButton ("Cancel", 0);
    window->setVisible (true);

    const auto traverser = window->createKeyboardFocusTraverser();
    ASSERT_NE (traverser, nullptr);
    EXPECT_EQ (traverser->getDefaultComponent (window.get()), window->getTextEditor ("name"));
}

TEST_F (AlertFixture, MessageClosesWithReturnOrEscape)
{
    for (const auto key : {juce::KeyPress::returnKey, juce::KeyPress::escapeKey})
    {
        int dismissed = 0;
        tavu::showMessage (owner.get(), &look, "SOLVARK", "The preset was saved.", [&] { ++dismissed; });
        auto* window = openAlert();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (buttonsOf (*window), juce::StringArray ("OK"));

        EXPECT_TRUE (press (*window, key));
        EXPECT_TRUE (closed());
        EXPECT_EQ (dismissed, 1);
    }
}

TEST_F (AlertFixture, ConfirmRunsOnOkOnlyWhenAccepted)
{
    struct Case
    {
        int key;
        int expectedCalls;
    };
    for (const auto c : {Case{juce::KeyPress::returnKey, 1}, Case{juce::KeyPress::escapeKey, 0}})
    {
        int calls = 0;
        tavu::confirm (owner.get(), &look, "SOLVARK", "Replace it?", "REPLACE", "CANCEL", [&] { ++calls; });
        auto* window = openAlert();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (buttonsOf (*window), juce::StringArray ("REPLACE", "CANCEL"));

        press (*window, c.key);
        EXPECT_TRUE (closed());
        EXPECT_EQ (calls, c.expectedCalls);
    }

    tavu::confirm (owner.get(), &look, "SOLVARK", "Replace it?", "REPLACE", "CANCEL", nullptr);
    press (*openAlert(), juce::KeyPress::returnKey);
    EXPECT_TRUE (closed());
}

TEST_F (AlertFixture, DialogsWhoseOwnerWentAwayCloseAndCallNothing)
{
    int calls = 0;
    const auto dialogs = std::vector<std::function<void()>>{
        [&] { tavu::showMessage (owner.get(), &look, "SOLVARK", "Saved.", [&] { ++calls; }); },
        [&] { tavu::confirm (owner.get(), &look, "SOLVARK", "Replace it?", "REPLACE", "CANCEL", [&] { ++calls; }); },
        [&] { tavu::showUpdateAvailable (owner.get(), &look, updateWithLink ("https://example.com/solvark")); }};

    for (const auto& showDialog : dialogs)
    {
        owner = std::make_unique<juce::Component>();
        showDialog();
        ASSERT_NE (openAlert(), nullptr);
        owner.reset();
        EXPECT_TRUE (closed());
    }

    EXPECT_EQ (calls, 0);
    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (AlertFixture, UpdateNoticeOffersDownloadOnlyForAUsableLink)
{
    struct Case
    {
        const char* link;
        bool usable;
    };
    for (const auto c : {Case{"", false}, Case{"http://example.com/solvark", false}, Case{"https://", false},
                         Case{"HTTPS://example.com/solvark", true}})
    {
        SCOPED_TRACE (c.link);
        tavu::showUpdateAvailable (owner.get(), &look, updateWithLink (c.link));
        auto* window = openAlert();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getName(), "Update available");
        EXPECT_EQ (buttonsOf (*window),
                   c.usable ? juce::StringArray ("DOWNLOAD", "LATER") : juce::StringArray ("LATER"));

        press (*window, juce::KeyPress::returnKey);
        if (!c.usable)
        {
            // Return presses nothing; Escape closes.
            tavu::testing::pumpUntil ([] { return false; });
            EXPECT_EQ (openAlert(), window);
            press (*window, juce::KeyPress::escapeKey);
        }
        EXPECT_TRUE (closed());
        EXPECT_EQ (opened, c.usable ? juce::StringArray (c.link) : juce::StringArray());
        opened.clear();
    }
}

TEST_F (AlertFixture, UpdateNoticeLaterOpensNothing)
{
    tavu::showUpdateAvailable (owner.get(), &look, updateWithLink ("https://example.com/solvark"));
    press (*openAlert(), juce::KeyPress::escapeKey);
    EXPECT_TRUE (closed());
    EXPECT_TRUE (opened.isEmpty());
}

} // namespace
