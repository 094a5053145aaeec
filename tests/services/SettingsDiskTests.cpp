#include "SettingsTestFixture.h"
#include "services/Settings.h"
#include "support/LogLines.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <poll.h>
#include <random>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace keys = tavu::settings::keys;
using solvark::testing::SettingsTest;

juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

/** The temporary files of saves beside the settings file. */
juce::Array<juce::File> temporaries (const juce::File& beside)
{
    return beside.getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                       beside.getFileNameWithoutExtension() + "_temp*");
}

TEST_F (SettingsTest, ASettingsFileThatIsALinkStaysOneAndWhatItNamesGetsTheChange)
{
    const auto dotfiles = home().getChildFile ("dotfiles");
    const auto target = dotfiles.getChildFile ("solvark.xml");
    struct Case
    {
        const char* name;
        juce::String link; // as the link holds it
        bool targetExists;
    };
    const Case cases[] = {
        {"absolute", target.getFullPathName(), true},
        {"relative", target.getRelativePathFrom (tavu::settings::folder()), true},
        {"to a link", dotfiles.getChildFile ("via.xml").getFullPathName(), true},
        {"to a file not there yet", target.getFullPathName(), false},
    };
    for (const auto& c : cases)
    {
        reset();
        dotfiles.deleteRecursively();
        ASSERT_TRUE (dotfiles.createDirectory());
        ASSERT_TRUE (tavu::settings::folder().createDirectory());
        if (c.targetExists)
        {
            ASSERT_TRUE (target.replaceWithText ("<PROPERTIES><VALUE name=\"tooltips\" val=\"0\"/></PROPERTIES>"));
        }
        ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(),
                              dotfiles.getChildFile ("via.xml").getFullPathName().toRawUTF8()),
                   0);
        const auto settings = tavu::settings::defaultFile();
        ASSERT_EQ (::symlink (c.link.toRawUTF8(), settings.getFullPathName().toRawUTF8()), 0) << c.name;

        EXPECT_EQ (tavu::settings::file()->getBoolValue (keys::tooltips, true), !c.targetExists) << c.name;
        tavu::settings::store (keys::checkForUpdates, false);
        tavu::settings::release();

        EXPECT_TRUE (settings.isSymbolicLink()) << c.name;
        EXPECT_TRUE (target.loadFileAsString().contains ("name=\"checkForUpdates\" val=\"0\"")) << c.name;
        EXPECT_FALSE (tavu::settings::file()->getBoolValue (keys::checkForUpdates, true)) << c.name;
        EXPECT_EQ (tavu::settings::file()->getBoolValue (keys::tooltips, true), !c.targetExists) << c.name;
        EXPECT_EQ (dotfiles.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2) << c.name;
        EXPECT_EQ (tavu::settings::folder().getNumberOfChildFiles (juce::File::findFiles), 1) << c.name;
    }
    dotfiles.deleteRecursively();
}

TEST_F (SettingsTest, SavesKilledMidwayLeaveNoTemporaryFileOnceTheNextSaveIsDone)
{
    const auto large = juce::String::repeatedString ("0123456789", 40000);
    tavu::settings::store ("large", large);
    tavu::settings::release();

    // Each save is killed once it has started writing, a moment into it.
    const int watch = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE (watch, 0);
    ASSERT_GE (::inotify_add_watch (watch, tavu::settings::folder().getFullPathName().toRawUTF8(), IN_CREATE), 0);
    const auto startsWriting = [watch]
    {
        alignas (inotify_event) char events[4096];
        for (;;)
        {
            pollfd ready{watch, POLLIN, 0};
            if (::poll (&ready, 1, 60000) <= 0)
                return false;
            const auto length = ::read (watch, events, sizeof (events));
            for (auto offset = 0L; offset < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (events + offset);
                if (event->len > 0 && juce::String (event->name).startsWith ("settings_temp"))
                    return true;
                offset += (long) sizeof (inotify_event) + event->len;
            }
        }
    };
    std::mt19937 random (40);
    for (int kill = 0; kill < 40; ++kill)
    {
        const auto pid = ::fork();
        ASSERT_GE (pid, 0);
        if (pid == 0)
            for (int change = 0;; ++change)
                tavu::settings::store (keys::lastUpdateCheck, change);
        EXPECT_TRUE (startsWriting()) << kill;
        ::usleep (std::uniform_int_distribution<useconds_t> (0, 300) (random));
        ::kill (pid, SIGKILL);
        int status = 0;
        ::waitpid (pid, &status, 0);
    }
    ::close (watch);
    const auto left = temporaries (tavu::settings::defaultFile()).size();
    std::printf ("[settings disk] 40 saves killed midway left %d temporary files\n", left);

    tavu::settings::store (keys::tooltips, false);
    EXPECT_TRUE (temporaries (tavu::settings::defaultFile()).isEmpty());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (tavu::settings::defaultFile().loadFileAsData (bytes));
    EXPECT_TRUE (tavu::settings::isReadableFile (bytes));
    tavu::settings::release();
    EXPECT_EQ (tavu::settings::file()->getValue ("large"), large);
    EXPECT_FALSE (tavu::settings::file()->getBoolValue (keys::tooltips, true));
}

TEST_F (SettingsTest, ASaveRemovesOnlyTheTemporaryFilesNoLiveSaveIsWriting)
{
    tavu::settings::store (keys::tooltips, false);
    struct Case
    {
        const char* name;
        bool untouchedForMinutes;
        bool removed;
    };
    const Case cases[] = {
        {"settings_temp1f2e3d4c.xml", false, true}, // a save under the lock, killed
        {"settings_temp7a2.xml", false, true},
        {"settings_tempu5b6c.xml", false, false}, // a save without the lock that may still be writing
        {"settings_tempu5b6d.xml", true, true},
        {"settings_template.xml", true, false}, // the user's own
        {"settings_temp.xml", true, false},
        {"settings_temp1f.xml.bak", true, false},
    };
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2);
    for (const auto& c : cases)
    {
        const auto file = tavu::settings::folder().getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithText ("<PROPERTIES>")) << c.name;
        if (c.untouchedForMinutes)
        {
            ASSERT_TRUE (file.setLastModificationTime (longAgo)) << c.name;
        }
    }
    tavu::settings::store (keys::checkForUpdates, false);
    for (const auto& c : cases)
        EXPECT_NE (tavu::settings::folder().getChildFile (c.name).exists(), c.removed) << c.name;
}

/** Takes from this thread the rights that let root write where the folder's
    permissions say no, as a user without them is. */
class WithoutRootsFileRights
{
public:
    WithoutRootsFileRights()
    {
        if (::syscall (SYS_capget, &header, kept) != 0)
            return;
        __user_cap_data_struct reduced[2] = {kept[0], kept[1]};
        for (const int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[right / 32].effective &= ~(1u << (right % 32));
        held = ::syscall (SYS_capset, &header, reduced) == 0;
    }
    ~WithoutRootsFileRights()
    {
        if (held)
            ::syscall (SYS_capset, &header, kept);
    }

private:
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct kept[2]{};
    bool held = false;
};

TEST_F (SettingsTest, ADamagedFileThatCannotBeMovedAsideIsLoggedOnce)
{
    const auto damaged = bytesOf ("<PROPERTIES><VALUE name=\"tooltips\"");
    writeFile (damaged);
    solvark::testing::clearLog();
    ASSERT_TRUE (tavu::logFolder().createDirectory());
    const auto folder = tavu::settings::folder();
    ASSERT_TRUE (folder.setReadOnly (true));
    {
        const WithoutRootsFileRights asAUser;
        ASSERT_FALSE (folder.getChildFile ("probe").create()) << "the folder is not read-only";
        for (int change = 0; change < 20; ++change)
            tavu::settings::store (keys::tooltips, change % 2 == 0);
        tavu::settings::release();
    }
    ASSERT_TRUE (folder.setReadOnly (false));

    const auto said = solvark::testing::logLines();
    std::printf ("[settings disk] 20 changes beside a damaged file that stays logged %d lines\n", said.size());
    EXPECT_EQ (said.size(), 1) << said.joinIntoString ("\n");
    EXPECT_TRUE (said[0].contains ("could not be read or moved aside")) << said[0];
    juce::MemoryBlock kept;
    ASSERT_TRUE (tavu::settings::defaultFile().loadFileAsData (kept));
    EXPECT_EQ (kept, damaged);
}
} // namespace
