#include "SettingsTestFixture.h"
#include "services/Settings.h"
#include "support/LogLines.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace
{
namespace keys = tavu::settings::keys;
using solvark::testing::SettingsTest;

/** A name made from bytes as a file name gives it: an emoji in CESU-8, two encoded halves of a UTF-16 pair. */
juce::String cesu8Name() { return juce::String (juce::CharPointer_UTF8 ("U:Take \xed\xa0\xbd\xed\xb8\x80 2")); }

TEST_F (SettingsTest, AValueNoSaveCanWriteCostsOnlyItselfInAFileAnEarlierVersionWrote)
{
    const auto odd = cesu8Name();
    // As earlier versions wrote it, through the framework's writer, which writes each half as a reference.
    juce::XmlElement earlier ("PROPERTIES");
    const std::pair<const char*, juce::String> values[] = {
        {keys::favourites, "U:One\n" + odd + "\nU:Two"},
        {keys::tooltips, "0"},
        {keys::recentPresets, odd + "\nU:Three"},
        {"futureKey", odd},
        {keys::checkForUpdates, "0"},
    };
    for (const auto& [key, value] : values)
    {
        auto* e = earlier.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", value);
    }
    const auto written = earlier.toString();
    ASSERT_TRUE (written.contains ("&#55357;&#56832;")) << written;

    struct File
    {
        const char* name;
        std::string text;
        int newLogLines; // once for each value, in the module's life
    };
    const File files[] = {
        {"written by an earlier version", written.toStdString(), 3},
        {"edited by hand",
         "<PROPERTIES><VALUE name=\"favourites\" val=\"U:One&#10;U:&#xD83D;&#10;U:Two\"/>"
         "<VALUE name=\"tooltips\" val=\"0\"/><VALUE name=\"recentPresets\" val=\"U:Three\"/>"
         "<VALUE name=\"futureKey\" val=\"&#xdfff;\"/><VALUE name=\"checkForUpdates\" val=\"0\"/>"
         "<VALUE name=\"key &#xD800;\" val=\"1\"/></PROPERTIES>",
         1},
    };
    for (const auto& [name, text, newLogLines] : files)
    {
        reset();
        solvark::testing::clearLog();
        writeFile (bytesOf (text));
        EXPECT_TRUE (tavu::settings::isReadableFile (bytesOf (text))) << name;

        for (int reload = 0; reload < 2; ++reload)
        {
            // The second time through, a save has written the file again.
            auto* s = tavu::settings::file();
            EXPECT_FALSE (s->getBoolValue (keys::tooltips, true)) << name << " " << reload;
            EXPECT_FALSE (s->getBoolValue (keys::checkForUpdates, true)) << name << " " << reload;
            EXPECT_EQ (tavu::settings::readList (keys::favourites), juce::StringArray ({"U:One", "U:Two"})) << name;
            EXPECT_EQ (tavu::settings::readList (keys::recentPresets), juce::StringArray ({"U:Three"})) << name;
            EXPECT_EQ (s->getAllProperties().size(), 4 + reload) << name << ": only what holds one is left out";
            EXPECT_TRUE (setAside().isEmpty()) << name;
            tavu::settings::store (keys::showHiddenPresets, true);
            tavu::settings::release();
        }
        juce::MemoryBlock bytes;
        ASSERT_TRUE (tavu::settings::defaultFile().loadFileAsData (bytes));
        EXPECT_TRUE (tavu::settings::isReadableFile (bytes)) << name;
        EXPECT_FALSE (fileText().contains ("&#55357;")) << name;

        const auto said = solvark::testing::logLines();
        EXPECT_EQ (said.size(), newLogLines) << name << ": " << said.joinIntoString ("\n");
        for (const auto& line : said)
            EXPECT_TRUE (line.contains ("holds half of a UTF-16 pair")) << line;
    }
}

/** A file with `count` values of `valueBytes` each that other versions or a hand wrote. */
std::string fileOfValues (int count, size_t valueBytes)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
    const std::string value (valueBytes, 'v');
    for (int i = 0; i < count; ++i)
        text += "<VALUE name=\"k" + std::to_string (i) + "\" val=\"" + value + "\"/>\n";
    return text + "</PROPERTIES>\n";
}

TEST_F (SettingsTest, AFileAtTheReadersLimitsIsTakenAsFarAsAChangeCanStillBeSaved)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"16,383 values", fileOfValues (16383, 1)},
        {"one value just under 4 MiB", fileOfValues (1, (4 << 20) - 200)},
        {"1,000 values just under 4 MiB", fileOfValues (1000, 4160)},
    };
    for (const auto& c : cases)
    {
        reset();
        solvark::testing::clearLog();
        ASSERT_LE (c.text.size(), (size_t) 4 << 20) << c.name;
        writeFile (bytesOf (c.text));
        const auto read = tavu::settings::file()->getAllProperties().size();
        EXPECT_TRUE (setAside().isEmpty()) << c.name;

        // Every kind of change the product makes is saved: a new key, and a list at its largest.
        tavu::settings::store (keys::tooltips, false);
        const auto longName = juce::String::repeatedString ("\"Long\" & preset name ", 200);
        juce::StringArray entries;
        for (int i = 0; i < 400; ++i)
            entries.add (longName + juce::String (i));
        tavu::settings::storeList (keys::favourites, entries, tavu::settings::ListEnd::back);
        const auto favourites = tavu::settings::readList (keys::favourites);
        EXPECT_GT (favourites.size(), 10) << c.name;
        tavu::settings::release();

        auto* s = tavu::settings::file();
        EXPECT_FALSE (s->getBoolValue (keys::tooltips, true)) << c.name;
        EXPECT_EQ (tavu::settings::readList (keys::favourites), favourites) << c.name;
        int taken = 0;
        while (s->containsKey ("k" + juce::String (taken)))
            ++taken;
        EXPECT_EQ (s->getAllProperties().size(), taken + 2) << c.name << ": what the file holds first is taken";
        EXPECT_TRUE (setAside().isEmpty()) << c.name;
        std::printf ("[settings room] %s: %d values taken, %d after the save\n", c.name, read,
                     s->getAllProperties().size());

        int leftOut = 0;
        for (const auto& line : solvark::testing::logLines())
            leftOut += line.contains ("are left out") ? 1 : 0;
        EXPECT_EQ (leftOut, 1) << c.name;
    }
}
} // namespace
