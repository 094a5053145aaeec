#include "SettingsTestFixture.h"
#include "services/Settings.h"

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace keys = tavu::settings::keys;
using tavu::settings::ListEnd;

/** Adds a favourite as the browser does: to the list as this process reads it. */
void addFavourite (const juce::String& key)
{
    auto favourites = tavu::settings::readList (keys::favourites);
    favourites.addIfNotAlreadyThere (key);
    tavu::settings::storeList (keys::favourites, favourites, ListEnd::back);
}

void removeFavourite (const juce::String& key)
{
    auto favourites = tavu::settings::readList (keys::favourites);
    favourites.removeString (key);
    tavu::settings::storeList (keys::favourites, favourites, ListEnd::back);
}

/** Another process sharing the settings file (a fork of this one, with no settings loaded yet): it
    runs each step it is sent and answers when the step is done, so that tests can interleave the
    steps of several processes exactly. */
class Sharer
{
public:
    using Step = std::function<std::string()>;

    explicit Sharer (std::map<std::string, Step> stepsToRun) : steps (std::move (stepsToRun))
    {
        tavu::settings::release();
        int down[2], up[2];
        if (::pipe (down) != 0 || ::pipe (up) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::close (down[1]);
            ::close (up[0]);
            serve (down[0], up[1]);
        }
        ::close (down[0]);
        ::close (up[1]);
        toChild = down[1];
        fromChild = up[0];
    }

    ~Sharer()
    {
        if (pid > 0)
        {
            send ("quit");
            int status = 0;
            ::waitpid (pid, &status, 0);
        }
        ::close (toChild);
        ::close (fromChild);
    }

    bool started() const { return pid > 0; }

    /** Sends a step and waits for its answer. */
    std::string run (const std::string& step)
    {
        send (step);
        return answer();
    }

    /** Sends a step without waiting; `answer` waits for it. */
    void send (const std::string& step)
    {
        const auto line = step + "\n";
        [[maybe_unused]] const auto written = ::write (toChild, line.data(), line.size());
    }

    std::string answer()
    {
        std::string line;
        char c = 0;
        while (::read (fromChild, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

private:
    [[noreturn]] void serve (int in, int out)
    {
        for (;;)
        {
            std::string step;
            char c = 0;
            while (::read (in, &c, 1) == 1 && c != '\n')
                step += c;
            if (step.empty() || step == "quit")
                break;
            const auto found = steps.find (step);
            const auto reply = (found == steps.end() ? "unknown step " + step : found->second()) + "\n";
            [[maybe_unused]] const auto written = ::write (out, reply.data(), reply.size());
        }
        tavu::settings::release();
        ::_exit (0);
    }

    std::map<std::string, Step> steps;
    pid_t pid = -1;
    int toChild = -1, fromChild = -1;
};

/** The values settings.xml holds now, as a fresh process reads them. */
juce::String onDisk (const char* key)
{
    tavu::settings::release();
    return tavu::settings::file()->getValue (key, "(absent)");
}

juce::StringArray listOnDisk (const char* key)
{
    tavu::settings::release();
    return tavu::settings::readList (key);
}

class SharedSettingsTest : public solvark::testing::SettingsTest
{
protected:
    /** What the sharers in these tests do. */
    static std::map<std::string, Sharer::Step> steps (const std::string& me)
    {
        const auto text = [] (const juce::StringArray& list) { return list.joinIntoString ("|").toStdString(); };
        return {
            {"load", [] { return std::string (tavu::settings::file() != nullptr ? "loaded" : "none"); }},
            {"add",
             [me]
             {
                 addFavourite ("U:added in " + me);
                 return std::string ("added");
             }},
            {"remove old",
             []
             {
                 removeFavourite ("U:old");
                 return std::string ("removed");
             }},
            {"tooltips off",
             []
             {
                 tavu::settings::store (keys::tooltips, false);
                 return std::string ("stored");
             }},
            {"updates off",
             []
             {
                 tavu::settings::store (keys::checkForUpdates, false);
                 return std::string ("stored");
             }},
            {"hide",
             [me]
             {
                 auto hidden = tavu::settings::readList (keys::hiddenPresets);
                 hidden.add ("Hidden by " + me);
                 tavu::settings::storeList (keys::hiddenPresets, hidden, ListEnd::back);
                 return std::string ("hidden");
             }},
            {"favourites", [text] { return text (tavu::settings::readList (keys::favourites)); }},
            {"hidden", [text] { return text (tavu::settings::readList (keys::hiddenPresets)); }},
            {"tooltips",
             [] { return std::string (tavu::settings::file()->getBoolValue (keys::tooltips, true) ? "on" : "off"); }},
            {"add 200",
             [me]
             {
                 for (int i = 0; i < 200; ++i)
                     addFavourite ("U:" + juce::String (me) + " " + juce::String (i));
                 tavu::settings::release();
                 return std::string ("added");
             }},
        };
    }
};

TEST_F (SharedSettingsTest, TwoProcessesTakingTurnsKeepEachOthersChanges)
{
    tavu::settings::storeList (keys::favourites, {"U:old"}, ListEnd::back);
    Sharer a (steps ("A")), b (steps ("B"));
    ASSERT_TRUE (a.started() && b.started());

    EXPECT_EQ (a.run ("load"), "loaded");
    EXPECT_EQ (b.run ("load"), "loaded");
    a.run ("add");
    a.run ("tooltips off");
    a.run ("hide");
    b.run ("add");
    b.run ("updates off");
    b.run ("hide");

    // Each sees the other's changes the next time it reads.
    EXPECT_EQ (b.run ("tooltips"), "off");
    EXPECT_EQ (a.run ("favourites"), "U:old|U:added in A|U:added in B");
    EXPECT_EQ (a.run ("hidden"), "Hidden by A|Hidden by B");

    // A removal made from a stale view removes only what it removed.
    b.run ("remove old");
    a.run ("updates off");
    EXPECT_EQ (a.run ("favourites"), "U:added in A|U:added in B");

    EXPECT_EQ (listOnDisk (keys::favourites), juce::StringArray ({"U:added in A", "U:added in B"}));
    EXPECT_EQ (onDisk (keys::tooltips), "0");
    EXPECT_EQ (onDisk (keys::checkForUpdates), "0");
    EXPECT_EQ (listOnDisk (keys::hiddenPresets), juce::StringArray ({"Hidden by A", "Hidden by B"}));
}

TEST_F (SharedSettingsTest, AListStoredFromWhatThisProcessReadKeepsWhatAnotherAddedSince)
{
    tavu::settings::storeList (keys::favourites, {"U:old"}, ListEnd::back);
    Sharer b (steps ("B"));
    ASSERT_TRUE (b.started());

    // Another process adds between this one's read of the list and its store, as happens under load.
    auto favourites = tavu::settings::readList (keys::favourites);
    b.run ("add");
    favourites.add ("U:mine");
    tavu::settings::storeList (keys::favourites, favourites, ListEnd::back);

    EXPECT_EQ (listOnDisk (keys::favourites), juce::StringArray ({"U:old", "U:added in B", "U:mine"}));
}

TEST_F (SharedSettingsTest, TwoProcessesAddingAtOnceKeepEveryFavourite)
{
    Sharer a (steps ("A")), b (steps ("B"));
    ASSERT_TRUE (a.started() && b.started());
    const auto started = juce::Time::getMillisecondCounterHiRes();
    a.send ("add 200");
    b.send ("add 200");
    EXPECT_EQ (a.answer(), "added");
    EXPECT_EQ (b.answer(), "added");
    std::printf ("[shared settings] 400 favourites from two processes at once in %.0f ms\n",
                 juce::Time::getMillisecondCounterHiRes() - started);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (tavu::settings::defaultFile().loadFileAsData (bytes));
    EXPECT_TRUE (tavu::settings::isReadableFile (bytes));
    const auto favourites = listOnDisk (keys::favourites);
    EXPECT_EQ (favourites.size(), 400);
    for (const char* me : {"A", "B"})
        for (int i = 0; i < 200; ++i)
            EXPECT_TRUE (favourites.contains ("U:" + juce::String (me) + " " + juce::String (i))) << me << i;
}

/** Holds the sharers' lock, as another process in the middle of a save does. */
class HeldSettingsLock
{
public:
    HeldSettingsLock() : fd (::open (tavu::settings::folder().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY))
    {
        held = fd >= 0 && ::flock (fd, LOCK_EX) == 0;
    }
    ~HeldSettingsLock() { release(); }

    void release()
    {
        if (fd >= 0)
            ::close (fd);
        fd = -1;
    }

    bool held = false;

private:
    int fd;
};

TEST_F (SharedSettingsTest, AChangeWaitingForTheLockIsKeptAndSavedLaterOnTopOfOtherProcessesChanges)
{
    tavu::settings::storeList (keys::favourites, {"U:old"}, ListEnd::back);
    Sharer a (steps ("A")), b (steps ("B"));
    ASSERT_TRUE (a.started() && b.started());
    a.run ("load");

    HeldSettingsLock lock;
    ASSERT_TRUE (lock.held);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    a.run ("tooltips off");
    a.run ("add");
    const auto waited = juce::Time::getMillisecondCounterHiRes() - started;
    std::printf ("[shared settings] two saves gave up on a held lock after %.0f ms\n", waited);
    EXPECT_LT (waited, 2000.0);
    EXPECT_FALSE (tavu::settings::defaultFile().loadFileAsString().contains ("tooltips"));
    EXPECT_EQ (a.run ("favourites"), "U:old|U:added in A") << "a process sees its unsaved changes";

    // Another process saves while A's changes wait; A's next look reads that and saves its own on top.
    lock.release();
    b.run ("add");
    b.run ("remove old");
    EXPECT_EQ (a.run ("favourites"), "U:added in B|U:added in A");
    EXPECT_EQ (listOnDisk (keys::favourites), juce::StringArray ({"U:added in B", "U:added in A"}));
    EXPECT_EQ (onDisk (keys::tooltips), "0");
}

TEST_F (SharedSettingsTest, AChangeStillWaitingForTheLockWhenTheSettingsCloseIsSavedWithoutIt)
{
    tavu::settings::store (keys::checkForUpdates, false);
    HeldSettingsLock lock;
    ASSERT_TRUE (lock.held);
    tavu::settings::store (keys::tooltips, false);
    tavu::settings::release();
    EXPECT_EQ (onDisk (keys::tooltips), "0");
    EXPECT_EQ (onDisk (keys::checkForUpdates), "0");
}

TEST_F (SharedSettingsTest, EveryValueTheReaderTookComesBackWholeAfterAnotherKeyIsSaved)
{
    const juce::String values[] = {
        "<x/>\nkept text",
        "<",
        "<a b=\"1\">t<b/></a> tail",
        "<a><?x?>t",
        "<a>t<b/></a>",
        "<!-- note --> after",
        "<?pi data?> after",
        "<![CDATA[raw <x>]]> after",
        "a & b &amp; &#10;",
        "\"double\" 'single'",
        juce::String::fromUTF8 ("\xef\xbb\xbf"
                                "after a byte-order mark"),
        juce::String::fromUTF8 ("\xf0\x9f\x98\x80 emoji"),
        "tab\there\tand\nline",
        "  leading and trailing  ",
        // Large, with references in its attribute form that the reader still takes.
        "<big>" + juce::String::repeatedString ("line & <more>\n", 4000),
    };
    for (const auto& value : values)
    {
        for (const char* key : {keys::favourites, "futureKey", keys::updateUrl})
        {
            reset();
            // As another version or a hand would write it.
            juce::XmlElement doc ("PROPERTIES");
            auto* e = doc.createNewChildElement ("VALUE");
            e->setAttribute ("name", key);
            e->setAttribute ("val", value);
            ASSERT_TRUE (tavu::settings::folder().createDirectory());
            ASSERT_TRUE (doc.writeTo (tavu::settings::defaultFile(), {}));

            const auto read = tavu::settings::file()->getValue (key);
            tavu::settings::store (keys::tooltips, false);
            EXPECT_EQ (onDisk (key), read) << key << ": " << value;
            EXPECT_EQ (read, value) << key;
            EXPECT_FALSE (tavu::settings::damagedFile().exists()) << key << ": " << value;
        }
    }
}
} // namespace
