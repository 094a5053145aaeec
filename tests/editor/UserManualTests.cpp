#include "editor/SystemOpen.h"
#include "editor/UserManual.h"
#include "kit/Links.h"

#include <gtest/gtest.h>

namespace
{
/** Scratch stand-ins for the documents and programs folders, with the opener and the browser recorded. */
class UserManual : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.deleteRecursively();
        solvark::ui::setManualFolders (
            {root.getChildFile ("Documents/Tavu DSP/SOLVARK"), root.getChildFile ("Programs/Tavu DSP/SOLVARK")});
        solvark::ui::setSystemOpener (
            [this] (const juce::File& file)
            {
                opened.add (file.getFullPathName());
                return opens;
            });
        tavu::setLinkOpener ([this] (const juce::String& address) { opened.add (address); });
    }

    void TearDown() override
    {
        solvark::ui::setManualFolders ({});
        solvark::ui::setSystemOpener ({});
        tavu::setLinkOpener ({});
        root.deleteRecursively();
    }

    static juce::File manualIn (int place)
    {
        return solvark::ui::manualFolders()[place].getChildFile ("SOLVARK-User-Manual.pdf");
    }

    static void install (int place)
    {
        ASSERT_TRUE (manualIn (place).getParentDirectory().createDirectory());
        ASSERT_TRUE (manualIn (place).replaceWithText ("%PDF-1.4"));
    }

    const juce::File root =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("solvark-manual-tests");
    juce::StringArray opened;
    bool opens = true;
};

TEST_F (UserManual, TheRealPlacesAreTheDocumentsAndProgramsFolders)
{
    solvark::ui::setManualFolders ({});
    const auto folders = solvark::ui::manualFolders();
    ASSERT_EQ (folders.size(), 2);
    EXPECT_EQ (folders[0],
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Tavu DSP/SOLVARK"));
    EXPECT_EQ (
        folders[1],
        juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory).getChildFile ("Tavu DSP/SOLVARK"));
}

TEST_F (UserManual, TheDocumentsFolderComesFirst)
{
    install (0);
    install (1);
    solvark::ui::openUserManual();
    EXPECT_EQ (opened, juce::StringArray (manualIn (0).getFullPathName()));
}

TEST_F (UserManual, AManualOnlyInTheProgramsFolderOpensFromThere)
{
    install (1);
    solvark::ui::openUserManual();
    EXPECT_EQ (opened, juce::StringArray (manualIn (1).getFullPathName()));
}

TEST_F (UserManual, WithNoPdfTheWebPageOpens)
{
    solvark::ui::openUserManual();
    EXPECT_EQ (opened, juce::StringArray ("https://www.tavudsp.com/solvark/manual"));
}

TEST_F (UserManual, APdfThatDoesNotOpenFallsBackToTheWebPage)
{
    install (0);
    opens = false;
    solvark::ui::openUserManual();
    EXPECT_EQ (opened, juce::StringArray (manualIn (0).getFullPathName(),
                                          juce::String ("https://www.tavudsp.com/solvark/manual")));
}
} // namespace
