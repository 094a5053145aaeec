#include "services/Diagnostics.h"
#include "services/Log.h"
#include "services/Settings.h"
#include "support/StubProcessor.h"

#include <gtest/gtest.h>

namespace
{
/** A bare processor: stereo in and out and an optional sidechain input. */
class BareProcessor : public solvark::testing::StubProcessor
{
public:
    explicit BareProcessor (bool withSidechain)
        : StubProcessor (withSidechain ? BusesProperties()
                                             .withInput ("Input", juce::AudioChannelSet::stereo())
                                             .withOutput ("Output", juce::AudioChannelSet::stereo())
                                             .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
                                       : BusesProperties()
                                             .withInput ("Input", juce::AudioChannelSet::stereo())
                                             .withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
    }

    const juce::String getName() const override { return "Bare"; }
    void prepareToPlay (double rate, int block) override { setRateAndBufferSizeDetails (rate, block); }
};

TEST (Diagnostics, UnpreparedProcessorInTheUndefinedWrapperIsClap)
{
    BareProcessor processor (false);
    const auto lines = tavu::systemInfoLines (processor, "Qtractor 0.9.31", 20);
    ASSERT_EQ (lines.size(), 6);

    EXPECT_EQ (tavu::formatName (processor), "CLAP");
    EXPECT_EQ (lines[0], "SOLVARK 1.0.1 (build 20, CLAP, 64-bit, built " + tavu::buildDate() + ")");
    EXPECT_EQ (lines[1], "Host: Qtractor 0.9.31");
    EXPECT_EQ (lines[2], "OS: " + juce::SystemStats::getOperatingSystemName() + " 64-bit");
    EXPECT_TRUE (lines[3].startsWith ("CPU: " + tavu::cpuBrandString() + ", ")) << lines[3];
    EXPECT_TRUE (lines[3].contains (" cores / " + juce::String (juce::SystemStats::getNumCpus()) + " threads"));
    EXPECT_TRUE (lines[3].endsWith (" GB"));
    EXPECT_EQ (lines[4], "Audio: not playing, buffer 0, latency 0 samples");
    EXPECT_EQ (lines[5], "Layout: 2 in / 2 out, sidechain off");
}

TEST (Diagnostics, PreparedOfflineWithSidechain)
{
    BareProcessor processor (true);
    processor.setNonRealtime (true);
    processor.prepareToPlay (48000.0, 256);
    processor.setLatencySamples (96);
    processor.getBus (true, 1)->enable (true);

    const auto lines = tavu::systemInfoLines (processor, "Host", 7);
    EXPECT_EQ (lines[4],
               "Audio: " + juce::String (48000.0) + " Hz, buffer 256, latency 96 samples (2.00 ms), offline render");
    EXPECT_EQ (lines[5], "Layout: 2 in / 2 out, sidechain on");
}

TEST (Diagnostics, FormatNames)
{
    const std::pair<juce::AudioProcessor::WrapperType, const char*> cases[] = {
        {juce::AudioProcessor::wrapperType_Undefined, "CLAP"},
        {juce::AudioProcessor::wrapperType_VST3, "VST3"},
        {juce::AudioProcessor::wrapperType_VST, "VST"},
        {juce::AudioProcessor::wrapperType_AudioUnit, "AU"},
        {juce::AudioProcessor::wrapperType_AudioUnitv3, "AUv3"},
        {juce::AudioProcessor::wrapperType_AAX, "AAX"},
        {juce::AudioProcessor::wrapperType_Standalone, "Standalone"},
        {juce::AudioProcessor::wrapperType_Unity, "Unity"},
        {juce::AudioProcessor::wrapperType_LV2, "LV2"},
    };
    for (const auto& [type, name] : cases)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        BareProcessor processor (false);
        EXPECT_EQ (tavu::formatName (processor), name);
        EXPECT_TRUE (tavu::systemInfoLines (processor, "Host", 20)[0].contains (", " + juce::String (name) + ", "));
    }
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
}

TEST (Diagnostics, HostNamesAreOneShortLineOrTheFrameworksGuess)
{
    const juce::String guess (juce::PluginHostType().getHostDescription());
    const std::pair<juce::String, juce::String> cases[] = {
        {"Qtractor 0.9.31", "Qtractor 0.9.31"},
        {"  Bitwig Studio 5.1  ", "Bitwig Studio 5.1"},
        {"Host\nName\r\n\tTab\x7f", "Host Name   Tab"},
        {juce::String::fromUTF8 ("Studio\xc2\x85"
                                 "1\xe2\x80\xa8"
                                 "2\xe2\x80\xae"
                                 "3\xe2\x81\xa6"
                                 "4"),
         "Studio 1 2 3 4"},
        {juce::String::fromUTF8 ("caf\xc3\xa9 \xf0\x9f\x8e\xb5"),
         juce::String::fromUTF8 ("caf\xc3\xa9 \xf0\x9f\x8e\xb5")},
        {juce::String::repeatedString ("ab", 100), juce::String::repeatedString ("ab", 32)},
        {{}, guess},
        {" \n\t ", guess},
    };
    for (const auto& [reported, named] : cases)
        EXPECT_EQ (tavu::hostName (reported), named) << reported;
}

TEST (Diagnostics, ShortenPathTable)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();

    const std::pair<juce::String, juce::String> cases[] = {
        {home + "/.config/Tavu DSP/SOLVARK", "~/.config/Tavu DSP/SOLVARK"},
        {home + "/Documents/Song.wav", "~/Documents/Song.wav"},
        {home, "~"},
        {home + "2/f.txt", home + "2/f.txt"},
        {home.toUpperCase() + "/f.txt", home.toUpperCase() + "/f.txt"},
        {"/mnt/disk/f.txt", "/mnt/disk/f.txt"},
        {"plain", "plain"},
    };
    for (const auto& [full, expected] : cases)
        EXPECT_EQ (tavu::shortenPath (full), expected) << full;
}

TEST (Diagnostics, PathLinesShowWhereTheFilesAre)
{
    // Linux keeps the settings under ~/.config whatever XDG_CONFIG_HOME says (JUCE's user folders).
    const juce::StringArray expected{"Settings: ~/.config/Tavu DSP/SOLVARK",
                                     "Log: ~/.config/Tavu DSP/SOLVARK/logs/solvark.log"};
    EXPECT_EQ (tavu::pathInfoLines(), expected);
}

TEST (Diagnostics, BuildDateForm)
{
    const auto parts = juce::StringArray::fromTokens (tavu::buildDate(), " ", {});
    ASSERT_EQ (parts.size(), 3);
    EXPECT_EQ (parts[0].length(), 3);
    EXPECT_TRUE (parts[1].getIntValue() >= 1 && parts[1].getIntValue() <= 31 && !parts[1].startsWith ("0"));
    EXPECT_EQ (parts[2].length(), 4);
}
} // namespace
