#include "support/CaseNames.h"
#include "support/LogLines.h"
#include "support/Vst3Plugin.h"

#include <gtest/gtest.h>

using namespace solvark::testing;

namespace
{
struct NameCase
{
    const char* what;
    std::u16string reported;
    juce::String logged; // empty: the framework's guess from the program's path
};

const juce::String frameworksGuess (juce::PluginHostType().getHostDescription());

class Vst3HostName : public ::testing::TestWithParam<NameCase>
{
protected:
    void SetUp() override { clearLog(); }
    void TearDown() override
    {
        Vst3Plugin::setHostName (std::nullopt);
        clearLog();
    }
};

TEST_P (Vst3HostName, TheStartLineNamesTheHostAsItNamesItself)
{
    const auto& c = GetParam();
    Vst3Plugin::setHostName (c.reported);
    {
        Vst3Plugin plugin (SOLVARK_VST3_MODULE);
        ASSERT_TRUE (plugin.loaded());
    }
    EXPECT_EQ (hostOfTheStartLine ("VST3"), c.logged.isNotEmpty() ? c.logged : frameworksGuess);
}

INSTANTIATE_TEST_SUITE_P (
    Names, Vst3HostName,
    ::testing::Values (
        NameCase{"plain", u"Qtractor", "Qtractor"},
        NameCase{"line breaks and controls", u"Host\nName\r\n\x1b[2J", "Host Name   [2J"},
        NameCase{"a direction override", u"Studio\u202e1.0", "Studio 1.0"},
        NameCase{"a character beyond the basic plane", u"Studio \xd83c\xdfb5",
                 juce::String::fromUTF8 ("Studio \xf0\x9f\x8e\xb5")},
        NameCase{"an unpaired surrogate", u"Bad\xd800Name", juce::String::fromUTF8 ("Bad\xef\xbf\xbdName")},
        NameCase{"all 128 units, no end", std::u16string (128, u'a'), juce::String::repeatedString ("a", 64)},
        NameCase{"no name", u"", {}}, NameCase{"only spaces and controls", u" \t\n ", {}}),
    NamedByWhat());
} // namespace
