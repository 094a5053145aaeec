#include "DialogTestSupport.h"
#include "editor/UpdateNotices.h"
#include "kit/MenuLook.h"
#include "services/HttpFetch.h"
#include "services/Jobs.h"
#include "services/TestKeys.h"

#include <gtest/gtest.h>

namespace
{
using namespace solvark::testing;
using solvark::ui::UpdateNotices;

/** One editor's notices, with a known update and a message box recorded instead of shown. */
class Notices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        checker.resetForTests();
        checker.fetch = [] (const juce::URL&, const juce::String&, int) { return juce::String(); }; // offline
        notices.connect();
        notices.onMessage = [this] (const juce::String& text) { messages.add (text); };
        notices.onStateChanged = [this] { ++stateChanges; };
    }

    void TearDown() override
    {
        pumpUntil ([] { return !tavu::online::isJobRunning (0); });
        // No processor here: end the job threads as the module's last instance would.
        ++tavu::online::instanceCount;
        tavu::online::shutdownOnlineWorkers();
        dismissAll();
        checker.fetch = tavu::online::httpFetch;
        checker.resetForTests();
    }

    void knowUpdate()
    {
        checker.setVerificationKey (TestKeys::get().publicKey);
        checker.fetch = [] (const juce::URL&, const juce::String&, int)
        { return TestKeys::signedText (R"({"product":"SOLVARK","latest":"1.0.2","notes":["Fix"]})"); };
        ASSERT_TRUE (checker.check (true));
    }

    tavu::online::UpdateChecker& checker = tavu::online::UpdateChecker::instance();
    tavu::MenuLook look;
    juce::Component editor;
    UpdateNotices notices{editor, look};
    juce::StringArray messages;
    int stateChanges = 0;
};

TEST_F (Notices, TheBadgeReadsUpdateOnlyWhileANewerVersionIsKnown)
{
    EXPECT_EQ (UpdateNotices::badgeText(), "");
    knowUpdate();
    EXPECT_EQ (UpdateNotices::badgeText(), "UPDATE");
}

TEST_F (Notices, OnlyABadgeThatReadsUpdateOpensTheNotice)
{
    knowUpdate();
    for (const char* text : {"", "NEW", " UPDATE", "update"})
    {
        notices.badgeClicked (text);
        EXPECT_EQ (frontAlert(), nullptr) << text;
    }
    notices.badgeClicked (juce::String::fromUTF8 ("UPDATE…"));
    ASSERT_NE (frontAlert(), nullptr);
    EXPECT_EQ (frontAlert()->getName(), "Update available");
    EXPECT_TRUE (frontAlertMessage().startsWith ("SOLVARK 1.0.2 is available."));
}

TEST_F (Notices, AnAboutCheckIsAnsweredOnceInItsReply)
{
    juce::StringArray replies;
    notices.checkFromAbout ([&] (const juce::String& text) { replies.add (text); });
    EXPECT_TRUE (notices.awaitingAboutReply());
    ASSERT_TRUE (pumpUntil ([&] { return !notices.awaitingAboutReply(); }));
    EXPECT_EQ (replies, juce::StringArray (tavu::online::EditorLink::statusText (3)));

    notices.showStatusMessage ("second");
    EXPECT_EQ (replies.size(), 1);
    EXPECT_EQ (messages, juce::StringArray ("second"));

    notices.checkFromAbout ([&] (const juce::String& text) { replies.add (text); });
    notices.showUpdate ({"1.0.3", {}, {}, {}, false});
    EXPECT_EQ (replies[1], "Version 1.0.3 is available.");
    EXPECT_NE (frontAlert(), nullptr) << "the notice shows too";
}

TEST_F (Notices, AClosedAboutCardLeavesTheAnswerToAMessageBox)
{
    notices.checkFromAbout ([] (const juce::String&) { FAIL(); });
    notices.dropAboutReply();
    notices.showStatusMessage ("Could not check");
    EXPECT_EQ (messages, juce::StringArray ("Could not check"));
}
} // namespace
