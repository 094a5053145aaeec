#include "PluginTestHelpers.h"
#include "plugin/UserPresetLibrary.h"
#include "support/IsolatedHome.h"
#include "support/LogLines.h"
#include "support/MessageLoop.h"

#include <functional>
#include <thread>

using namespace solvark::testing;

namespace
{
juce::File home() { return juce::File (juce::String (isolateHome())); }

const char* const refusedFourBytes =
    "A saved state of 4 bytes could not be loaded: it is no SOLVARK state; the instance keeps its settings";

/** Lines of the log that give the user's home folder away. */
juce::StringArray linesWithTheHome()
{
    juce::StringArray found;
    for (const auto& line : logLines())
        if (line.contains (home().getFullPathName()))
            found.add (line);
    return found;
}

class ActivityLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearLog();
        setParameter (processor, "os", 0.0f);
        setParameter (processor, "osOffline", 0.0f);
        ASSERT_TRUE (solvark::presetsFolder().createDirectory());
    }

    void TearDown() override
    {
        clearLog();
        solvark::presetsFolder().deleteRecursively();
    }

    SolvarkProcessor processor;
};

TEST_F (ActivityLog, AnInstanceSaysWhatStartedWhereWithoutAWrapperFormatItIsTheClapModule)
{
    clearLog();
    SolvarkProcessor started;
    const auto lines = logLines();
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].startsWith ("CLAP instance ")) << lines[0];
    EXPECT_TRUE (lines[0].contains (" started: SOLVARK 1.0.1, host ")) << lines[0];
}

TEST_F (ActivityLog, PreparingWritesALineOnlyForNewFigures)
{
    OfflineHost host (processor);
    host.prepare (48000.0, 512);
    host.prepare (48000.0, 512);
    host.prepare (44100.0, 256);

    const auto lines = logLines();
    ASSERT_EQ (lines.size(), 2) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines[0].endsWith (" plays at 48000 Hz, blocks of up to 512 samples, latency 96 samples")) << lines[0];
    EXPECT_TRUE (lines[1].endsWith (" plays at 44100 Hz, blocks of up to 256 samples, latency 88 samples")) << lines[1];
}

// The host's audio thread stands in for itself here: blocks and a state load on a thread of their
// own while the message thread waits. Their lines come from the message thread's next ticks.
TEST_F (ActivityLog, TheAudioThreadAndOtherHostThreadsWriteNoLine)
{
    OfflineHost host (processor);
    host.prepare (48000.0, 256);
    clearLog();

    setParameter (processor, "os", 2.0f);
    std::thread audio (
        [&]
        {
            auto block = makeNoise (2, 256);
            juce::MidiBuffer midi;
            for (int i = 0; i < 64; ++i)
                host.processBlock (block, midi);
            processor.setStateInformation ("junk", 4);
        });
    audio.join();
    EXPECT_FALSE (tavu::logFile().exists()) << logLines().joinIntoString ("\n");

    const auto latencyLine = [this]
    {
        return " plays at 48000 Hz, blocks of up to 256 samples, latency " +
               juce::String (processor.getLatencySamples()) + " samples";
    };
    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            const auto lines = logLines();
            return lines.size() == 2 && processor.getLatencySamples() > 96 && lines.contains (refusedFourBytes) &&
                   lines.joinIntoString ("\n").contains (latencyLine());
        },
        5000))
        << logLines().joinIntoString ("\n");
}

struct FailureCase
{
    const char* what;
    std::function<void (SolvarkProcessor&)> act;
    const char* line;
};

const juce::File blocker = home().getChildFile ("blocker");

const FailureCase failures[] = {
    {"importing a file that is no preset",
     [] (SolvarkProcessor& p)
     {
         const auto file = home().getChildFile ("Documents/bad.solvark");
         file.getParentDirectory().createDirectory();
         file.replaceWithText ("no preset");
         EXPECT_FALSE (p.platform.loadPresetFile (file));
     },
     "The preset file ~/Documents/bad.solvark could not be loaded: it is missing, unreadable or no preset"},
    {"exporting into a folder that is a file",
     [] (SolvarkProcessor& p)
     {
         blocker.replaceWithText ("a file");
         EXPECT_FALSE (p.platform.savePresetFile (blocker.getChildFile ("out.solvark")));
     },
     "The preset file ~/blocker/out.solvark could not be written"},
    {"saving under a name no file can have",
     [] (SolvarkProcessor& p) { EXPECT_EQ (p.platform.saveUserPreset ("...", {}, false), solvark::nameUnusable); },
     "A preset was not saved: its name gives no file name"},
    {"saving with a presets folder that is a file",
     [] (SolvarkProcessor& p)
     {
         solvark::presetsFolder().deleteRecursively();
         solvark::presetsFolder().replaceWithText ("a file");
         EXPECT_EQ (p.platform.saveUserPreset ("Mine", {}, false), solvark::writeFailed);
         solvark::presetsFolder().deleteFile();
         solvark::presetsFolder().createDirectory();
     },
     "The preset file ~/.config/Tavu DSP/SOLVARK/Presets/Mine.solvark could not be written"},
    {"renaming a preset that is gone",
     [] (SolvarkProcessor& p) { EXPECT_FALSE (p.platform.renameUserPreset ("Gone", "New")); },
     "The preset file ~/.config/Tavu DSP/SOLVARK/Presets/Gone.solvark could not be renamed"},
    {"deleting a preset that is gone",
     [] (SolvarkProcessor& p) { EXPECT_FALSE (p.platform.deleteUserPreset ("Gone")); },
     "The preset file ~/.config/Tavu DSP/SOLVARK/Presets/Gone.solvark could not be moved to the trash or deleted"},
    {"editing the information of a preset that is gone",
     [] (SolvarkProcessor& p) {
         EXPECT_FALSE (p.platform.editPresetMeta ("Gone", {"User", {}, "text"}));
     },
     "The preset file ~/.config/Tavu DSP/SOLVARK/Presets/Gone.solvark could not be given its new information"},
    {"stepping onto a damaged user preset",
     [] (SolvarkProcessor& p)
     {
         solvark::presetFileFor ("Damaged").replaceWithText ("<nothing");
         p.platform.setIdentity ({"Default", solvark::PresetKind::factory, 0}, false);
         p.platform.step (-1); // from the first preset round to the last, the one user preset
     },
     "The preset file ~/.config/Tavu DSP/SOLVARK/Presets/Damaged.solvark could not be loaded: it is missing, "
     "unreadable or no preset"},
    {"a state that is no state", [] (SolvarkProcessor& p) { p.setStateInformation ("junk", 4); }, refusedFourBytes},
};

TEST_F (ActivityLog, EveryFailureWritesItsLineWithTheHomeFolderShortened)
{
    for (const auto& c : failures)
    {
        SCOPED_TRACE (c.what);
        clearLog();
        c.act (processor);
        const auto lines = logLines();
        EXPECT_GE (lines.size(), 1);
        for (const auto& line : lines)
            EXPECT_EQ (line, c.line);
        EXPECT_EQ (linesWithTheHome().joinIntoString ("\n"), "");
        blocker.deleteFile();
    }
}
} // namespace
