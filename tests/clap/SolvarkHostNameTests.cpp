#include "ClapTestHost.h"
#include "support/CaseNames.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

using namespace solvark::testing;

namespace
{
struct NameCase
{
    const char* what;
    const char* name;
    const char* version;
    juce::String logged; // empty: the framework's guess from the program's path
};

const juce::String frameworksGuess (juce::PluginHostType().getHostDescription());

const std::string longName (300, 'a');
const juce::String euro = juce::String::fromUTF8 ("\xe2\x82\xac");
/** 300 bytes: the 256 read end inside a character. */
const std::string longWideName = juce::String::repeatedString (euro, 100).toStdString();

class ClapHostName : public ::testing::TestWithParam<NameCase>
{
protected:
    void SetUp() override { clearLog(); }
    void TearDown() override { clearLog(); }
};

TEST_P (ClapHostName, TheStartLineNamesTheHostAsItNamesItself)
{
    const auto& c = GetParam();
    {
        ClapTestHost host (SOLVARK_CLAP_PATH);
        ASSERT_TRUE (host.loadError.empty()) << host.loadError;
        host.hostName = c.name;
        host.hostVersion = c.version;
        ASSERT_NE (host.createPlugin ("com.tavudsp.solvark"), nullptr);
    }
    EXPECT_EQ (hostOfTheStartLine ("CLAP"), c.logged.isNotEmpty() ? c.logged : frameworksGuess);
}

INSTANTIATE_TEST_SUITE_P (
    Names, ClapHostName,
    ::testing::Values (NameCase{"name and version", "Qtractor", "0.9.31", "Qtractor 0.9.31"},
                       NameCase{"no version", "Qtractor", nullptr, "Qtractor"},
                       NameCase{"an empty version", "Qtractor", "", "Qtractor"},
                       NameCase{"line breaks and controls", "Evil\nHost\x1b[2J", "1.0\r\n", "Evil Host [2J 1.0"},
                       NameCase{"a direction override", "Studio\xe2\x80\xae", "1.0", "Studio  1.0"},
                       NameCase{"a long name", longName.c_str(), "1.0", juce::String (longName.substr (0, 64))},
                       NameCase{"a long name of three-byte characters", longWideName.c_str(), "1.0",
                                juce::String::repeatedString (euro, 64)},
                       NameCase{"a name of broken bytes", "Bad\xff\xfeName", "1.0", {}},
                       NameCase{"no name", nullptr, "1.0", {}}, NameCase{"an empty name", "", "1.0", {}}),
    NamedByWhat());
} // namespace
