#include "editor/AboutInformation.h"
#include "editor/SystemOpen.h"
#include "editor/UserManual.h"
#include "kit/Links.h"
#include "services/TestKeys.h"
#include "services/UpdateChecker.h"

#include <gtest/gtest.h>

namespace
{
using solvark::testing::TestKeys;

class AboutInformation : public ::testing::Test
{
protected:
    void SetUp() override { checker.resetForTests(); }
    void TearDown() override { checker.resetForTests(); }

    /** One finished check whose manifest announces `latest`, or a failed one when it is empty. */
    void check (const juce::String& latest)
    {
        checker.setVerificationKey (TestKeys::get().publicKey);
        checker.fetch = [latest] (const juce::URL&, const juce::String&, int)
        {
            return latest.isEmpty() ? juce::String()
                                    : TestKeys::signedText (R"({"product":"SOLVARK","latest":")" + latest + "\"}");
        };
        checker.check (true);
    }

    tavu::online::UpdateChecker& checker = tavu::online::UpdateChecker::instance();
};

TEST_F (AboutInformation, TheRecordDescribesTheProduct)
{
    const auto info = solvark::ui::aboutInfo();
    EXPECT_EQ (info.productName, "SOLVARK");
    EXPECT_EQ (info.subtitle, "FET CHARACTER COMPRESSOR");
    EXPECT_EQ (info.version, "1.0.1");
    EXPECT_EQ (info.build, 20);
    EXPECT_EQ (info.manualUrl, "https://www.tavudsp.com/solvark/manual");
    EXPECT_EQ (info.siteUrl, tavu::makerSiteUrl);
    EXPECT_EQ (info.accent, juce::Colour (0xffc8321e));
    EXPECT_TRUE (info.trademarkLine.isNotEmpty());
    EXPECT_NE (info.icon, nullptr);
    EXPECT_NE (info.wordmark, nullptr);
    EXPECT_NE (info.makerLogo, nullptr);
    EXPECT_TRUE (info.updateStatus != nullptr);
    EXPECT_TRUE (info.openManual != nullptr);
    EXPECT_TRUE (info.checkForUpdates == nullptr) << "the editor adds the check";
}

TEST_F (AboutInformation, OpenManualOpensTheUserManual)
{
    juce::StringArray opened;
    solvark::ui::setManualFolders (
        {juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("no-manual")});
    tavu::setLinkOpener ([&] (const juce::String& address) { opened.add (address); });
    solvark::ui::aboutInfo().openManual();
    tavu::setLinkOpener ({});
    solvark::ui::setManualFolders ({});
    EXPECT_EQ (opened, juce::StringArray (solvark::ui::manualPage()));
}

TEST_F (AboutInformation, UpdateStatusFollowsTheChecker)
{
    EXPECT_EQ (solvark::ui::updateStatus().state, 0);

    check ("1.0.1");
    EXPECT_EQ (solvark::ui::updateStatus().state, 1);
    EXPECT_EQ (solvark::ui::updateStatus().latestVersion, "");

    check ("");
    EXPECT_EQ (solvark::ui::updateStatus().state, 3);

    check ("1.0.2");
    EXPECT_EQ (solvark::ui::updateStatus().state, 2);
    EXPECT_EQ (solvark::ui::updateStatus().latestVersion, "1.0.2");

    check (""); // a failed check keeps the known update
    EXPECT_EQ (solvark::ui::updateStatus().state, 2);
    EXPECT_EQ (solvark::ui::updateStatus().latestVersion, "1.0.2");
}
} // namespace
