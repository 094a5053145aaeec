#include "SettingsTestFixture.h"
#include "services/Log.h"
#include "services/Settings.h"
#include "support/FileOpenWatch.h"
#include "support/FuzzCorpus.h"

#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <tuple>

namespace
{
namespace keys = tavu::settings::keys;
using solvark::testing::SettingsTest;

TEST_F (SettingsTest, FileLivesInThePerUserApplicationDataFolder)
{
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    EXPECT_EQ (tavu::settings::folder(), appData.getChildFile ("Tavu DSP").getChildFile ("SOLVARK"));
    EXPECT_EQ (tavu::settings::defaultFile().getFileName(), "settings.xml");

    const auto o = tavu::settings::options();
    EXPECT_EQ (o.folderName, "Tavu DSP/SOLVARK");
    EXPECT_FALSE (o.ignoreCaseOfKeyNames);
    EXPECT_EQ (o.millisecondsBeforeSaving, 0);
    EXPECT_EQ (o.storageFormat, juce::PropertiesFile::storeAsXML);
}

TEST_F (SettingsTest, DefaultsWithNoFile)
{
    auto* s = tavu::settings::file();
    ASSERT_NE (s, nullptr);
    EXPECT_EQ (s, tavu::settings::file());
    EXPECT_TRUE (s->getBoolValue (keys::tooltips, true));
    EXPECT_TRUE (s->getBoolValue (keys::checkForUpdates, true));
    EXPECT_FALSE (s->getBoolValue (keys::showHiddenPresets, false));
    EXPECT_EQ (s->getValue (keys::lastUpdateCheck, "0").getLargeIntValue(), 0);
    for (auto* key : {keys::favourites, keys::recentPresets, keys::hiddenPresets})
        EXPECT_TRUE (tavu::settings::readList (key).isEmpty()) << key;
    EXPECT_FALSE (tavu::settings::defaultFile().exists());
}

TEST_F (SettingsTest, ListsDropBlankLinesAndAcceptAnyLineEnd)
{
    const std::pair<const char*, juce::StringArray> cases[] = {
        {"F:One\nU:Two", {"F:One", "U:Two"}},
        {"F:One\r\nU:Two\r\n", {"F:One", "U:Two"}},
        {"\n\nF:One\n\n\nU:Two\n", {"F:One", "U:Two"}},
        {"F:One\rU:Two\r\r", {"F:One", "U:Two"}},
        {"F:One\n   \n\t\r\n U:Two ", {"F:One", " U:Two "}},
        {"", {}},
    };
    for (const auto& [stored, expected] : cases)
    {
        tavu::settings::store (keys::favourites, juce::String (stored));
        EXPECT_EQ (tavu::settings::readList (keys::favourites), expected) << juce::String (stored).quoted();
    }

    tavu::settings::storeList (keys::hiddenPresets, {"A", "B"}, tavu::settings::ListEnd::back);
    EXPECT_EQ (tavu::settings::file()->getValue (keys::hiddenPresets), "A\nB");
}

TEST_F (SettingsTest, ValueIsOnDiskWhenTheWritingCallReturns)
{
    tavu::settings::store (keys::tooltips, false);
    tavu::settings::store (keys::showHiddenPresets, true);
    EXPECT_TRUE (fileText().contains ("name=\"showHiddenPresets\" val=\"1\"")) << fileText();

    tavu::settings::release();
    EXPECT_FALSE (tavu::settings::file()->getBoolValue (keys::tooltips, true));
    EXPECT_TRUE (tavu::settings::file()->getBoolValue (keys::showHiddenPresets, false));
}

TEST_F (SettingsTest, ValueSurvivesDeletingTheObjectAtOnce)
{
    // A plain setValue saves at once too; deleting right after must not lose it.
    tavu::settings::file()->setValue (keys::lastUpdateCheck, "12345");
    tavu::settings::release();
    EXPECT_TRUE (fileText().contains ("12345"));
    EXPECT_EQ (tavu::settings::file()->getValue (keys::lastUpdateCheck, "0"), "12345");
}

TEST_F (SettingsTest, JuceShutdownDeletesTheObjectAndLaterUseReloads)
{
    tavu::settings::store (keys::tooltips, false);
    juce::DeletedAtShutdown::deleteAll();
    EXPECT_FALSE (tavu::settings::file()->getBoolValue (keys::tooltips, true));

    // The reloaded object has its own releaser again.
    tavu::settings::store (keys::tooltips, true);
    juce::DeletedAtShutdown::deleteAll();
    EXPECT_TRUE (tavu::settings::file()->getBoolValue (keys::tooltips, false));
}

TEST_F (SettingsTest, FailedSaveKeepsTheValueAndTheNextChangeSavesIt)
{
    // A file where the settings folder should be.
    const auto folder = tavu::settings::folder();
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    tavu::settings::store (keys::tooltips, false);
    EXPECT_FALSE (tavu::settings::file()->getBoolValue (keys::tooltips, true));
    EXPECT_FALSE (tavu::settings::defaultFile().exists());

    ASSERT_TRUE (folder.deleteFile());
    tavu::settings::store (keys::checkForUpdates, false);
    EXPECT_TRUE (fileText().contains ("name=\"tooltips\" val=\"0\"")) << fileText();
    EXPECT_TRUE (fileText().contains ("name=\"checkForUpdates\" val=\"0\"")) << fileText();
}

TEST_F (SettingsTest, KeysAreCaseSensitive)
{
    tavu::settings::store ("Tooltips", false);
    tavu::settings::store ("CHECKFORUPDATES", "0");
    tavu::settings::release();
    auto* s = tavu::settings::file();
    EXPECT_TRUE (s->getBoolValue (keys::tooltips, true));
    EXPECT_TRUE (s->getBoolValue (keys::checkForUpdates, true));
    EXPECT_FALSE (s->getBoolValue ("Tooltips", true));
}

TEST_F (SettingsTest, MalformedFileReadsAsDefaults)
{
    tavu::settings::folder().createDirectory();
    tavu::settings::defaultFile().replaceWithText ("<PROPERTIES><VALUE name=\"tooltips\"");
    EXPECT_TRUE (tavu::settings::file()->getBoolValue (keys::tooltips, true));
}

TEST_F (SettingsTest, EveryFileTheProductWritesStillLoads)
{
    const std::pair<const char*, juce::String> values[] = {
        {keys::favourites, juce::String::fromUTF8 ("F:VOX Lead\nU:Caf\xc3\xa9 & \"Bus\" 'x' \xf0\x9f\x98\x80")},
        {keys::recentPresets, "U:Night Drive\r\nF:Bass Box\n"},
        {keys::hiddenPresets, "Room Glue"},
        {keys::showHiddenPresets, "1"},
        {keys::tooltips, "0"},
        {keys::checkForUpdates, "0"},
        {keys::lastUpdateCheck, "1765600000000"},
        {"criticalShown_1.2.0", "1"},
        {keys::updateUrl, "https://example.invalid/m?a=1&b=<2>"},
        {"xmlValue", "<a b=\"1\">text</a>"},
        {"spaces", "  lead and trail \t"},
    };
    for (const auto& [key, value] : values)
        tavu::settings::store (key, value);
    const auto written = fileText();
    juce::MemoryBlock bytes;
    ASSERT_TRUE (tavu::settings::defaultFile().loadFileAsData (bytes));
    EXPECT_TRUE (tavu::settings::isReadableFile (bytes)) << written;

    tavu::settings::release();
    auto* s = tavu::settings::file();
    for (const auto& [key, value] : values)
        EXPECT_EQ (s->getValue (key), value) << key;
    EXPECT_FALSE (tavu::settings::damagedFile().exists());
    EXPECT_EQ (fileText(), written);

    // A file as an earlier version wrote it, with a stored XML value.
    reset();
    writeFile (solvark::testing::corpusBytes ("settings", "seed-written.xml"));
    EXPECT_EQ (tavu::settings::file()->getValue (keys::favourites),
               juce::String::fromUTF8 ("F:VOX Lead\nU:Caf\xc3\xa9 & \"Bus\""));
    EXPECT_EQ (tavu::settings::file()->getValue ("xmlValue"), "<a b=\"1\">text</a>");
    EXPECT_FALSE (tavu::settings::damagedFile().exists());
}

TEST_F (SettingsTest, DamagedFilesAreSetAsideAndDefaultsUsed)
{
    std::vector<std::pair<std::string, juce::MemoryBlock>> damaged;
    for (const auto* name : {"settings-inner-pi-hang.xml", "settings-nested-value-nullptr.xml",
                             "settings-entity-recursion-stackoverflow.xml", "settings-attribute-work.xml"})
        damaged.emplace_back (name, solvark::testing::corpusBytes ("settings", name));
    const std::pair<const char*, std::string> texts[] = {
        {"document type naming a file", "<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\"><PROPERTIES/>"},
        {"byte that is not UTF-8", "<PROPERTIES><VALUE name=\"tooltips\" val=\"0\xff\"/></PROPERTIES>"},
        {"zero byte", std::string ("<PROPERTIES><VALUE name=\"tooltips\" val=\"0\"/>") + '\0' + "</PROPERTIES>"},
        {"repeated attribute", "<PROPERTIES><VALUE name=\"tooltips\" val=\"1\" val=\"0\"/></PROPERTIES>"},
        {"text then element in a value", "<PROPERTIES><VALUE name=\"a\">t<b/></VALUE></PROPERTIES>"},
        {"two elements in a value", "<PROPERTIES><VALUE name=\"a\"><b/><c/></VALUE></PROPERTIES>"},
        {"foreign root", "<SETTINGS><VALUE name=\"tooltips\" val=\"0\"/></SETTINGS>"},
        {"binary form", std::string ("PROP\x01\0\0\0\x01\0a\0", 12)},
        {"compressed binary form", "CPRP\x1f\x8b"},
        {"UTF-16", std::string ("\xff\xfe<\0P\0/\0>\0", 10)},
        {"cut short", "<PROPERTIES><VALUE name=\"tooltips\" val=\"0\"/>"},
        {"root tag beyond the first read", "<!--" + std::string (9000, ' ') + "--><PROPERTIES/>"},
    };
    for (const auto& [name, text] : texts)
        damaged.emplace_back (name, bytesOf (text));
    damaged.emplace_back ("too large", bytesOf ("<PROPERTIES>" + std::string (5 << 20, ' ') + "</PROPERTIES>"));
    // Read as an element, it would be saved as an attribute with more character references than the reader takes.
    damaged.emplace_back (
        "value the next save could not write readably",
        bytesOf ("<PROPERTIES><VALUE name=\"a\"><x>" + std::string (300 << 10, '>') + "</x></VALUE></PROPERTIES>"));

    for (const auto& [name, bytes] : damaged)
    {
        reset();
        EXPECT_FALSE (tavu::settings::isReadableFile (bytes)) << name;
        writeFile (bytes);
        auto* s = tavu::settings::file();
        EXPECT_TRUE (s->getAllProperties().getAllKeys().isEmpty()) << name;
        EXPECT_FALSE (tavu::settings::defaultFile().exists()) << name;
        juce::MemoryBlock aside;
        EXPECT_TRUE (tavu::settings::damagedFile().loadFileAsData (aside)) << name;
        EXPECT_EQ (aside, bytes) << name;

        tavu::settings::store (keys::tooltips, false);
        tavu::settings::release();
        EXPECT_FALSE (tavu::settings::file()->getBoolValue (keys::tooltips, true)) << name;
        EXPECT_EQ (tavu::settings::damagedFile().getSize(), (juce::int64) bytes.getSize()) << name;
    }

    // The log says so, with the home folder shortened as the support text shows it.
    const auto log = tavu::logFile().loadFileAsString();
    EXPECT_TRUE (log.contains ("could not be read; it was moved to settings.xml.damaged")) << log;
    EXPECT_FALSE (log.contains (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName()))
        << log;
}

TEST_F (SettingsTest, EveryDamagedFileIsKeptUnderANameOfItsOwn)
{
    for (int number = 0; number < 3; ++number)
    {
        tavu::settings::release();
        writeFile (bytesOf ("<PROPERTIES>damaged " + std::to_string (number)));
        tavu::settings::file();
    }
    EXPECT_EQ (tavu::settings::damagedFile (0).getFileName(), "settings.xml.damaged");
    EXPECT_EQ (tavu::settings::damagedFile (2).getFileName(), "settings.xml.damaged.2");
    for (int number = 0; number < 3; ++number)
        EXPECT_EQ (tavu::settings::damagedFile (number).loadFileAsString(),
                   "<PROPERTIES>damaged " + juce::String (number));
    EXPECT_EQ (setAside().size(), 3);

    // A missing file is not damaged: nothing is set aside, and the settings save again.
    tavu::settings::release();
    EXPECT_TRUE (tavu::settings::setAsideIfDamaged (tavu::settings::defaultFile()));
    EXPECT_EQ (setAside().size(), 3);
    tavu::settings::store (keys::tooltips, false);
    EXPECT_TRUE (tavu::settings::defaultFile().existsAsFile());
}

TEST_F (SettingsTest, ReadersRacingOnOneDamagedFileSetAsideOnlyItsBytesAndKeepEveryCopy)
{
    // Two modules or processes starting at once: each looks at the file, then
    // saves its own good one, as the framework does, by replacing it whole.
    const auto path = tavu::settings::defaultFile();
    ASSERT_TRUE (tavu::settings::folder().createDirectory());
    const auto goodFrom = [] (int reader)
    { return "<PROPERTIES><VALUE name=\"reader\" val=\"" + juce::String (reader) + "\"/></PROPERTIES>"; };

    int damagedKept = 0;
    for (int round = 0; round < 300; ++round)
    {
        const auto damaged = "<PROPERTIES>round " + juce::String (round);
        ASSERT_TRUE (path.replaceWithText (damaged));

        std::atomic<int> waiting{2};
        std::array<bool, 2> looked{};
        const auto reader = [&] (int id)
        {
            for (--waiting; waiting.load() > 0;)
                std::this_thread::yield();
            looked[(size_t) id] = tavu::settings::setAsideIfDamaged (path);
            path.replaceWithText (goodFrom (id));
        };
        std::thread first (reader, 0), second (reader, 1);
        first.join();
        second.join();

        EXPECT_TRUE (looked[0] && looked[1]) << "a reader was left without settings in round " << round;
        const auto text = path.loadFileAsString();
        EXPECT_TRUE (text == goodFrom (0) || text == goodFrom (1)) << round;

        // Exactly the damaged bytes were set aside, once, beside every earlier copy.
        const auto aside = setAside();
        ASSERT_EQ (aside.size(), 1) << round;
        EXPECT_EQ (aside[0], tavu::settings::damagedFile (0)) << round;
        EXPECT_EQ (aside[0].loadFileAsString(), damaged) << round;
        damagedKept += aside[0].deleteFile() ? 1 : 0;
    }
    EXPECT_EQ (damagedKept, 300);
}

TEST_F (SettingsTest, ListsComeBackAsTheyWereStored)
{
    const std::vector<std::pair<const char*, juce::StringArray>> lists[] = {
        {{keys::favourites, {"<x/>", "F:Drums"}}},
        {{keys::favourites, {"  <a b=\"1\">text</a>", "U:After"}}},
        {{keys::recentPresets, {"<a>t<b/></a>"}}},
        {{keys::hiddenPresets, {"<!-- note -->", "<", "Room Glue"}}},
        {{keys::favourites, {"<LIST>F:x</LIST>", "F:y"}}},
        {{keys::favourites, {"F:Plain", "<x/>"}}},
        {{keys::favourites, {"&amp;", "&#10;", "a & b < c > \"d\" 'e'", "tab\there"}}},
        {{keys::favourites,
          {juce::String::fromUTF8 ("U:Caf\xc3\xa9 \xe2\x82\xac"), juce::String::fromUTF8 ("<\xf0\x9f\x98\x80/>")}}},
        {{keys::favourites, {}}},
    };
    for (const auto& stored : lists)
    {
        reset();
        for (const auto& [key, entries] : stored)
            tavu::settings::storeList (key, entries, tavu::settings::ListEnd::back);
        expectListsSurviveReload (stored);
    }

    // A list as earlier versions stored it, in an attribute or saved as an element.
    reset();
    writeFile (bytesOf ("<PROPERTIES><VALUE name=\"favourites\" val=\"&lt;x/&gt;&#10;F:One\"/>"
                        "<VALUE name=\"recentPresets\"><x a=\"1\"/></VALUE></PROPERTIES>"));
    const std::vector<std::pair<const char*, juce::StringArray>> earlier = {
        {keys::favourites, {"<x/>", "F:One"}},
        {keys::recentPresets, {"<x a=\"1\"/>"}},
    };
    tavu::settings::store (keys::tooltips, true);
    expectListsSurviveReload (earlier);
}

TEST_F (SettingsTest, TheLargestListsTheProductWritesLoadBackWhole)
{
    const auto name = [] (const char* utf8, int number)
    { return juce::String::fromUTF8 (utf8) + " " + juce::String (number); };

    // Favourites in one of the writing systems that the file holds as character references throughout.
    juce::StringArray warm;
    for (int number = 0; number < 1370; ++number)
        warm.add (
            "U:" +
            name ("\xd0\x92\xd0\xbe\xd0\xba\xd0\xb0\xd0\xbb \xd1\x82\xd1\x91\xd0\xbf\xd0\xbb\xd1\x8b\xd0\xb9", number));
    tavu::settings::storeList (keys::favourites, warm, tavu::settings::ListEnd::back);
    expectListsSurviveReload ({{keys::favourites, warm}});

    // More than any list may hold: each keeps its newest entries, and all load together.
    reset();
    const auto many = [&name] (const char* utf8, int count)
    {
        juce::StringArray entries;
        for (int number = 0; number < count; ++number)
            entries.add (name (utf8, number));
        return entries;
    };
    using tavu::settings::ListEnd;
    const std::tuple<const char*, juce::StringArray, ListEnd> lists[] = {
        {keys::favourites, many ("U:\xe6\xb8\xa9\xe3\x81\x8b\xe3\x81\x84 \xf0\x9f\x8e\xa4 & \"Bus\"", 100000),
         ListEnd::back},
        {keys::recentPresets, many ("<U:\xd0\x92\xd0\xbe\xd0\xba\xd0\xb0\xd0\xbb>", 100000), ListEnd::front},
        {keys::hiddenPresets, many ("\xce\xa7\xce\xbf\xcf\x81\xcf\x8c\xcf\x82 \xe2\x80\x94 \xc3\xa9t\xc3\xa9", 100000),
         ListEnd::back},
    };
    std::vector<std::pair<const char*, juce::StringArray>> stored;
    for (const auto& [key, entries, newest] : lists)
    {
        tavu::settings::storeList (key, entries, newest);
        stored.emplace_back (key, tavu::settings::readList (key));
        const auto& kept = stored.back().second;
        EXPECT_GT (kept.size(), 1370) << key;
        EXPECT_LT (kept.size(), entries.size()) << key;
        const auto first = newest == ListEnd::front ? entries.begin() : entries.end() - kept.size();
        EXPECT_EQ (kept, juce::StringArray (first, kept.size())) << key;
    }
    tavu::settings::store ("criticalShown_1.2.0", true);
    expectListsSurviveReload (stored);
}

TEST_F (SettingsTest, NoFileNamedByTheSettingsFileIsOpened)
{
    juce::TemporaryFile named ("named.xml");
    ASSERT_TRUE (named.getFile().replaceWithText ("<PROPERTIES><VALUE name=\"tooltips\" val=\"0\"/></PROPERTIES>"));
    const auto documents = solvark::testing::documentsNaming (
        named.getFile(), "PROPERTIES", "<PROPERTIES><VALUE name=\"a\" val=\"&ref;\"/></PROPERTIES>");

    solvark::testing::FileOpenWatch watch (named.getFile());
    ASSERT_TRUE (watch.isWatching());
    for (const auto& document : documents)
    {
        reset();
        writeFile (bytesOf (document.toStdString()));
        tavu::settings::file();
        EXPECT_FALSE (watch.wasOpened()) << document;
    }

    // The framework's own reader does open it: the watch sees that.
    reset();
    writeFile (bytesOf (documents[0].toStdString()));
    juce::XmlDocument (tavu::settings::defaultFile()).getDocumentElement();
    EXPECT_TRUE (watch.wasOpened());
}
} // namespace
