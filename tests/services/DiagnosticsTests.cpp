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
    const auto lines = tavu::systemInfoLines (processor, 20);
    ASSERT_EQ (lines.size(), 6);

    EXPECT_EQ (tavu::formatName (processor), "CLAP");
    EXPECT_EQ (lines[0], "SOLVARK 1.0.1 (build 20, CLAP, 64-bit, built " + tavu::buildDate() + ")");
    EXPECT_TRUE (lines[1].startsWith ("Host: "));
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

    const auto lines = tavu::systemInfoLines (processor, 7);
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
        EXPECT_TRUE (tavu::systemInfoLines (processor, 20)[0].contains (", " + juce::String (name) + ", "));
    }
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
}

TEST (Diagnostics, ShortenPathTable)
{
    const auto sep = juce::File::getSeparatorString();
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName();
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();

    const std::pair<juce::String, juce::String> cases[] = {
        {appData + sep + "Tavu DSP" + sep + "SOLVARK", "%APPDATA%" + sep + "Tavu DSP" + sep + "SOLVARK"},
        {appData.toUpperCase() + sep + "x.txt", "%APPDATA%" + sep + "x.txt"},
        {documents + sep + "Song.wav", "%USERPROFILE%" + sep + "Documents" + sep + "Song.wav"},
        {home + sep + "other" + sep + "f.txt", "%USERPROFILE%" + sep + "other" + sep + "f.txt"},
        {home, "%USERPROFILE%"},
        {home + "2" + sep + "f.txt", "f.txt"},
        {appData + "-old" + sep + "f.txt", "%USERPROFILE%" + sep + ".config-old" + sep + "f.txt"},
        {sep + "mnt" + sep + "disk" + sep + "f.txt", "f.txt"},
        {"plain", "plain"},
    };
    for (const auto& [full, expected] : cases)
        EXPECT_EQ (tavu::shortenPath (full), expected) << full;
}

TEST (Diagnostics, PathLines)
{
    const auto sep = juce::File::getSeparatorString();
    const auto lines = tavu::pathInfoLines();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "Settings: %APPDATA%" + sep + "Tavu DSP" + sep + "SOLVARK");
    EXPECT_EQ (lines[1], "Log: %APPDATA%" + sep + "Tavu DSP" + sep + "SOLVARK" + sep + "logs" + sep + "solvark.log");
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
