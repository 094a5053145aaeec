#include "PluginTestHelpers.h"
#include "plugin/FactoryPresets.h"
#include "plugin/PresetFile.h"
#include "plugin/PresetLists.h"
#include "plugin/UserPresetLibrary.h"
#include "support/FileOpenWatch.h"
#include "support/FuzzCorpus.h"

#include <thread>

using namespace solvark::testing;
using solvark::PresetKind;

namespace
{
const juce::String& factoryName (int row) { return solvark::factoryPresets()[static_cast<size_t> (row)].name; }

/** Runs audio through a processor so that its Platform sees audio running. */
struct RunningAudio
{
    explicit RunningAudio (SolvarkProcessor& processor) : host (processor)
    {
        host.prepare (48000.0, 256);
        block = makeNoise (2, 256, 0.3f);
        midi.ensureSize (64);
        feed (2);
    }

    void feed (int blocks, bool bypassed = false)
    {
        for (int i = 0; i < blocks; ++i)
        {
            auto copy = block;
            host.processBlock (copy, midi, bypassed);
            lastPeak = copy.getMagnitude (0, copy.getNumSamples());
            OfflineHost::pumpMessages (2);
        }
    }

    /** Feeds single blocks, at most 100, while `waiting` holds. */
    template <typename Condition>
    void feedWhile (Condition waiting)
    {
        for (int i = 0; i < 100 && waiting(); ++i)
            feed (1);
    }

    OfflineHost host;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    float lastPeak = 0.0f;
};

class PlatformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        solvark::writeSettingsList ("hiddenPresets", {});
        solvark::setShowHiddenPresets (false);
        for (const auto& file : solvark::listUserPresetFiles())
            file.deleteFile();
    }

    SolvarkProcessor p;
    solvark::Platform& platform = p.platform;
};
} // namespace

TEST_F (PlatformTest, StartsAtDefaultOnSlotA)
{
    EXPECT_EQ (platform.currentName(), "Default");
    EXPECT_EQ (platform.currentKind(), PresetKind::factory);
    EXPECT_EQ (platform.currentSlot(), 0);
    EXPECT_FALSE (platform.canUndo());
    EXPECT_EQ (platform.copySlotLabel(), juce::String (juce::CharPointer_UTF8 ("A \xe2\x86\x92 B")));
}

TEST_F (PlatformTest, OneGestureIsOneUndoStep)
{
    for (const auto& [id, to, steps] : {std::tuple{"amount", 7.5f, 50}, std::tuple{"hot", 1.0f, 1}})
    {
        const float before = parameterValue (p, id);
        dragParameter (p, id, to, steps);
        EXPECT_FLOAT_EQ (parameterValue (p, id), to);
        ASSERT_TRUE (platform.canUndo());
        platform.undo();
        EXPECT_FLOAT_EQ (parameterValue (p, id), before) << id;
        EXPECT_FALSE (platform.canUndo()) << id;
        platform.redo();
        EXPECT_FLOAT_EQ (parameterValue (p, id), to) << id;
        platform.undo();
    }
}

TEST_F (PlatformTest, UndoKeepsTheLastHundredSteps)
{
    for (int i = 0; i < 130; ++i)
        dragParameter (p, "amount", static_cast<float> (i % 10) + 0.5f, 2);
    EXPECT_EQ (p.undoManager.getUndoDescriptions().size(), 100);
    int undone = 0;
    for (; platform.canUndo() && undone < 200; ++undone)
        platform.undo();
    EXPECT_EQ (undone, 100);
    EXPECT_FLOAT_EQ (parameterValue (p, "amount"), 9.5f) << "the value before the 31st drag";
}

TEST_F (PlatformTest, GesturesFromAHostThreadCutNoUndoSteps)
{
    std::atomic<bool> stop{false};
    std::thread host (
        [&]
        {
            auto& delta = parameter (p, "delta");
            while (!stop.load())
            {
                delta.beginChangeGesture();
                delta.endChangeGesture();
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });
    for (int i = 1; i <= 40; ++i)
    {
        ASSERT_TRUE (platform.loadFactory (i, false));
        OfflineHost::pumpMessages (2);
    }
    stop = true;
    host.join();

    const auto steps = p.undoManager.getUndoDescriptions();
    EXPECT_EQ (steps.size(), 40);
    for (const auto& step : steps)
        EXPECT_TRUE (step.startsWith ("Preset: ")) << step;
}

TEST_F (PlatformTest, PresetLoadIsOneUndoStepWithItsName)
{
    ASSERT_TRUE (platform.loadFactory (1, false));
    EXPECT_EQ (platform.currentName(), "Lead Vocal");
    EXPECT_EQ (p.getCurrentProgram(), 1);
    const float loadedAmount = parameterValue (p, "amount");
    EXPECT_NE (loadedAmount, 3.0f);
    EXPECT_EQ (p.undoManager.getUndoDescription(), "Preset: Lead Vocal");

    platform.undo();
    EXPECT_EQ (platform.currentName(), "Default");
    EXPECT_FLOAT_EQ (parameterValue (p, "amount"), 3.0f);
    EXPECT_FALSE (platform.canUndo());
    platform.redo();
    EXPECT_EQ (platform.currentName(), "Lead Vocal");
    EXPECT_FLOAT_EQ (parameterValue (p, "amount"), loadedAmount);
}

TEST_F (PlatformTest, LoadingTheSameValuesOnlyRenamesWithoutAFade)
{
    platform.setIdentity ({"Elsewhere", PresetKind::file, 0}, false);
    RunningAudio audio (p);
    const int requested = platform.fader.requested.load();
    ASSERT_TRUE (platform.loadInitPreset()); // every preset parameter is already at its default
    EXPECT_EQ (platform.currentName(), "Default");
    EXPECT_EQ (platform.fader.requested.load(), requested) << "no fade";
    EXPECT_EQ (p.undoManager.getUndoDescription(), "Preset: Default");

    platform.undo(); // a preset step: it waits for the fade
    audio.feedWhile ([&] { return platform.currentName() == "Default"; });
    EXPECT_EQ (platform.currentName(), "Elsewhere");
    EXPECT_EQ (platform.currentKind(), PresetKind::file);
    EXPECT_FALSE (platform.canUndo());

    EXPECT_FALSE (platform.loadFactory (56, true));
    EXPECT_FALSE (platform.loadFactory (-1, true));
    EXPECT_FALSE (platform.loadUserPreset (""));
    EXPECT_FALSE (platform.loadPresetFile (juce::File::getSpecialLocation (juce::File::tempDirectory)));
}

TEST_F (PlatformTest, FirstSwitchToBKeepsTheSoundAndAComesBack)
{
    setParameter (p, "amount", 6.0f);
    platform.selectSlot (1);
    EXPECT_EQ (platform.currentSlot(), 1);
    EXPECT_FLOAT_EQ (parameterValue (p, "amount"), 6.0f);
    EXPECT_EQ (platform.copySlotLabel(), juce::String (juce::CharPointer_UTF8 ("B \xe2\x86\x92 A")));

    setParameter (p, "amount", 9.0f);
    platform.selectSlot (0);
    EXPECT_EQ (platform.currentSlot(), 0);
    EXPECT_FLOAT_EQ (parameterValue (p, "amount"), 6.0f);
    EXPECT_EQ (p.undoManager.getUndoDescription(), "A/B: A");

    platform.selectSlot (1);
    EXPECT_FLOAT_EQ (parameterValue (p, "amount"), 9.0f);
    platform.undo();
    EXPECT_EQ (platform.currentSlot(), 0);
    EXPECT_FLOAT_EQ (parameterValue (p, "amount"), 6.0f);
}

TEST_F (PlatformTest, CopyFromBOverwritesA)
{
    platform.selectSlot (1);
    setParameter (p, "mix", 40.0f);
    platform.copySlotToOther();
    setParameter (p, "mix", 70.0f);
    platform.selectSlot (0);
    EXPECT_FLOAT_EQ (parameterValue (p, "mix"), 40.0f);
    EXPECT_EQ (platform.currentSlot(), 0);
}

TEST_F (PlatformTest, SteppingFollowsTheListAndSkipsHiddenPresets)
{
    platform.step (1);
    EXPECT_EQ (platform.currentName(), factoryName (1));
    platform.step (-1);
    EXPECT_EQ (platform.currentName(), "Default");
    platform.step (-1);
    EXPECT_EQ (platform.currentName(), factoryName (55)) << "wraps to the last entry";
    platform.step (1);
    EXPECT_EQ (platform.currentName(), "Default");

    solvark::setPresetHidden (factoryName (1), true);
    platform.step (1);
    EXPECT_EQ (platform.currentName(), factoryName (2));

    solvark::setPresetHidden (factoryName (2), true);
    platform.step (1); // the current preset is hidden: not found, so +1 starts at the first entry
    EXPECT_EQ (platform.currentName(), "Default");

    solvark::setShowHiddenPresets (true);
    platform.step (1);
    EXPECT_EQ (platform.currentName(), factoryName (1));

    const auto recent = solvark::readSettingsList ("recentPresets");
    EXPECT_EQ (recent[0], "F:" + factoryName (1));
    EXPECT_FALSE (recent.contains ("F:Default"));
}

TEST_F (PlatformTest, SteppingWrapsFromTheLastUserPresetToTheFirstFactoryPreset)
{
    ASSERT_EQ (platform.saveUserPreset ("Alpha", {}, false), 0);
    ASSERT_EQ (platform.saveUserPreset ("Beta", {}, false), 0);
    EXPECT_EQ (platform.currentName(), "Beta");
    EXPECT_EQ (platform.currentKind(), PresetKind::user);
    platform.step (1);
    EXPECT_EQ (platform.currentName(), "Default");
    platform.step (-1);
    EXPECT_EQ (platform.currentName(), "Beta");
    EXPECT_EQ (platform.currentKind(), PresetKind::user);
}

TEST_F (PlatformTest, SteppingToOrLoadingADamagedFileChangesNothing)
{
    for (const auto* name : {"preset-tags-negative-size.solvark", "preset-tags-invalid-utf8-abort.solvark",
                             "preset-hang.solvark", "preset-text-after-instruction-hang.solvark"})
    {
        ASSERT_TRUE (solvark::presetsFolder().createDirectory());
        const auto file = solvark::presetFileFor ("Zulu");
        ASSERT_TRUE (corpusFile ("preset", name).copyFileTo (file));
        platform.step (-1); // from Default back to the last entry, the damaged user preset
        EXPECT_EQ (platform.currentName(), "Default") << name;
        EXPECT_EQ (platform.currentKind(), PresetKind::factory) << name;
        EXPECT_FALSE (platform.loadPresetFile (file)) << name;
        EXPECT_FALSE (platform.loadUserPreset ("Zulu")) << name;
        EXPECT_EQ (platform.currentName(), "Default") << name;
        EXPECT_FALSE (platform.canUndo()) << name;
        file.deleteFile();
    }
}

TEST_F (PlatformTest, NoFileNamedByAPresetFileIsOpened)
{
    juce::TemporaryFile named ("named.xml");
    ASSERT_TRUE (named.getFile().replaceWithText ("<SOLVARKPRESET amount=\"9\"/>"));
    const auto documents =
        solvark::testing::documentsNaming (named.getFile(), "SOLVARKPRESET", "<SOLVARKPRESET presetTags=\"&ref;\"/>");

    solvark::testing::FileOpenWatch watch (named.getFile());
    ASSERT_TRUE (watch.isWatching());
    ASSERT_TRUE (solvark::presetsFolder().createDirectory());
    const auto file = solvark::presetFileFor ("Zulu");
    for (const auto& document : documents)
    {
        ASSERT_TRUE (file.replaceWithText (document));
        EXPECT_FALSE (solvark::readPresetFile (file).has_value()) << document;
        EXPECT_FALSE (platform.loadPresetFile (file)) << document;
        EXPECT_FALSE (platform.loadUserPreset ("Zulu")) << document;
        platform.step (-1);
        EXPECT_FALSE (watch.wasOpened()) << document;
        EXPECT_EQ (platform.currentName(), "Default") << document;
    }
    file.deleteFile();
}

TEST_F (PlatformTest, SteppingFromAFilePresetStartsAtTheEnds)
{
    // A preset file from elsewhere that shares a factory preset's name is
    // still not in the list.
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("elsewhere");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile (factoryName (5) + ".solvark");
    ASSERT_TRUE (platform.savePresetFile (file));

    for (const auto& [direction, expected] : {std::pair{1, factoryName (0)}, std::pair{-1, factoryName (55)}})
    {
        ASSERT_TRUE (platform.loadPresetFile (file));
        ASSERT_EQ (platform.currentKind(), PresetKind::file);
        ASSERT_EQ (platform.currentName(), factoryName (5));
        platform.step (direction);
        EXPECT_EQ (platform.currentName(), expected) << "direction " << direction;
        EXPECT_EQ (platform.currentKind(), PresetKind::factory);
    }
    folder.deleteRecursively();
}

TEST_F (PlatformTest, UserPresetOperationsKeepIdentityAndSlots)
{
    setParameter (p, "amount", 5.0f);
    ASSERT_EQ (platform.saveUserPreset ("Keeper", {}, false), 0);
    EXPECT_EQ (platform.saveUserPreset ("Keeper", {}, false), 1);
    EXPECT_EQ (platform.saveUserPreset ("...", {}, false), 2);

    platform.selectSlot (1); // slot A now remembers "Keeper"
    ASSERT_TRUE (platform.renameUserPreset ("Keeper", "Holder"));
    EXPECT_EQ (platform.currentName(), "Holder");
    platform.selectSlot (0);
    EXPECT_EQ (platform.currentName(), "Holder");

    ASSERT_TRUE (platform.deleteUserPreset ("Holder"));
    EXPECT_EQ (platform.currentName(), "Holder");
    EXPECT_EQ (platform.currentKind(), PresetKind::file);
    EXPECT_FALSE (platform.deleteUserPreset ("Holder"));
    EXPECT_EQ (platform.resaveUserPreset(), 2);
}

TEST_F (PlatformTest, EditingMetaChangesOnlyUserPresets)
{
    ASSERT_EQ (platform.saveUserPreset ("Tagged", {}, false), 0);
    EXPECT_TRUE (platform.editPresetMeta ("Tagged", {"Drums", {"Punch"}, "Big"}));
    const auto record = solvark::readPresetFile (solvark::presetFileFor ("Tagged"));
    ASSERT_TRUE (record.has_value());
    EXPECT_EQ (record->meta.category, "Drums");
    EXPECT_EQ (record->meta.tags, juce::StringArray ({"punch"}));

    const auto outside = solvark::presetsFolder().getSiblingFile ("outside.solvark");
    ASSERT_TRUE (outside.replaceWithText ("<SOLVARKPRESET amount=\"1\"/>"));
    const auto before = outside.loadFileAsString();
    EXPECT_FALSE (platform.editPresetMeta ("../outside", {"Drums", {}, {}}));
    EXPECT_EQ (outside.loadFileAsString(), before);
    outside.deleteFile();
}

TEST_F (PlatformTest, SavingAPresetFileElsewhereKeepsTheIdentity)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("elsewhere");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("Outside.txt");
    ASSERT_TRUE (platform.savePresetFile (file));
    EXPECT_TRUE (folder.getChildFile ("Outside.solvark").existsAsFile());
    EXPECT_EQ (platform.currentName(), "Default");

    ASSERT_TRUE (solvark::presetsFolder().createDirectory());
    ASSERT_TRUE (platform.savePresetFile (solvark::presetsFolder().getChildFile ("Inside.solvark")));
    EXPECT_EQ (platform.currentName(), "Inside");
    EXPECT_EQ (platform.currentKind(), PresetKind::user);

    ASSERT_TRUE (platform.loadPresetFile (folder.getChildFile ("Outside.solvark")));
    EXPECT_EQ (platform.currentName(), "Outside");
    EXPECT_EQ (platform.currentKind(), PresetKind::file);
    folder.deleteRecursively();
}

TEST_F (PlatformTest, LoadWaitsForTheFadeWhileAudioRuns)
{
    RunningAudio audio (p);
    ASSERT_TRUE (platform.isAudioActive());
    ASSERT_TRUE (platform.loadFactory (13, false));
    EXPECT_EQ (platform.currentName(), "Default") << "waits for silence";

    audio.feedWhile ([&] { return platform.currentName() == "Default"; });
    EXPECT_EQ (platform.currentName(), "Drum Bus Glue");
    EXPECT_EQ (platform.fader.muted.load(), platform.fader.requested.load()) << "applied once silent";

    // The output stays silent for the latency plus 60 ms, then returns.
    audio.feed (8);
    EXPECT_EQ (audio.lastPeak, 0.0f);
    audio.feed (20);
    EXPECT_GT (audio.lastPeak, 0.0f);
}

TEST_F (PlatformTest, LoadAppliesAtOnceWhenAudioIsStoppedOrBypassed)
{
    {
        // Audio ran, then stopped for more than 100 ms.
        RunningAudio audio (p);
        juce::Thread::sleep (150);
        EXPECT_FALSE (platform.isAudioActive());
        ASSERT_TRUE (platform.loadFactory (2, false));
        EXPECT_EQ (platform.currentName(), factoryName (2));

        audio.feed (2, true); // the host's bypass
        EXPECT_FALSE (platform.isAudioActive());
        ASSERT_TRUE (platform.loadFactory (3, false));
        EXPECT_EQ (platform.currentName(), factoryName (3));

        setParameter (p, "bypass", 1.0f);
        audio.feed (2);
        EXPECT_FALSE (platform.isAudioActive());
        ASSERT_TRUE (platform.loadFactory (4, false));
        EXPECT_EQ (platform.currentName(), factoryName (4));
    }
}

TEST_F (PlatformTest, WaitingLoadIsReleasedWhenTheHostBypasses)
{
    RunningAudio audio (p);
    ASSERT_TRUE (platform.loadFactory (13, false));
    ASSERT_EQ (platform.currentName(), "Default");
    audio.feed (1, true); // the fader does not run in the host's bypass
    OfflineHost::pumpMessagesUntil ([&] { return platform.currentName() != "Default"; });
    EXPECT_EQ (platform.currentName(), "Drum Bus Glue");
    EXPECT_EQ (platform.fader.applied.load(), platform.fader.requested.load());
}

TEST_F (PlatformTest, OfflineRenderingAppliesAtOnce)
{
    OfflineHost host (p);
    host.prepare (48000.0, 256, true);
    auto block = makeNoise (2, 256);
    host.process (block);
    EXPECT_FALSE (platform.isAudioActive());
    ASSERT_TRUE (platform.loadFactory (13, false));
    EXPECT_EQ (platform.currentName(), "Drum Bus Glue");
}

TEST_F (PlatformTest, PresetUndoWaitsForTheFadeButKnobUndoDoesNot)
{
    RunningAudio audio (p);
    ASSERT_TRUE (platform.loadFactory (13, false));
    audio.feedWhile ([&] { return platform.currentName() == "Default"; });
    ASSERT_EQ (platform.currentName(), "Drum Bus Glue");
    audio.feed (20);

    platform.undo();
    EXPECT_EQ (platform.currentName(), "Drum Bus Glue") << "waits for silence";
    audio.feedWhile ([&] { return platform.currentName() != "Default"; });
    EXPECT_EQ (platform.currentName(), "Default");
    audio.feed (20);

    dragParameter (p, "amount", 9.0f, 5);
    platform.undo();
    EXPECT_FLOAT_EQ (parameterValue (p, "amount"), 3.0f);
}

TEST_F (PlatformTest, SlotSwitchWaitsOnlyWhenTheOtherSlotHoldsASound)
{
    RunningAudio audio (p);
    platform.selectSlot (1); // empty B: keeps the sound, so no fade
    EXPECT_EQ (platform.currentSlot(), 1);
    setParameter (p, "amount", 8.0f);
    platform.copySlotToOther(); // never waits
    setParameter (p, "amount", 2.0f);

    platform.selectSlot (0);
    EXPECT_EQ (platform.currentSlot(), 1) << "waits for silence";
    audio.feedWhile ([&] { return platform.currentSlot() == 1; });
    EXPECT_EQ (platform.currentSlot(), 0);
    EXPECT_FLOAT_EQ (parameterValue (p, "amount"), 8.0f);
}

TEST_F (PlatformTest, WaitingLoadIsAppliedWhenAudioStops)
{
    RunningAudio audio (p);
    ASSERT_TRUE (platform.loadFactory (13, false));
    EXPECT_EQ (platform.currentName(), "Default");
    OfflineHost::pumpMessages (250); // no more blocks arrive
    OfflineHost::pumpMessagesUntil ([&] { return platform.currentName() != "Default"; });
    EXPECT_EQ (platform.currentName(), "Drum Bus Glue");
    EXPECT_EQ (platform.fader.applied.load(), platform.fader.requested.load());
}

TEST_F (PlatformTest, TwoLoadsWithinOneFadeRunInOrder)
{
    RunningAudio audio (p);
    const int requested = platform.fader.requested.load();
    ASSERT_TRUE (platform.loadFactory (1, false));
    ASSERT_TRUE (platform.loadFactory (13, false));
    audio.feedWhile ([&] { return platform.currentName() == "Default"; });
    EXPECT_EQ (platform.currentName(), "Drum Bus Glue");
    EXPECT_EQ (platform.fader.requested.load(), requested + 1) << "one fade for both";

    juce::Thread::sleep (150); // audio stopped: undo runs at once
    platform.undo();
    EXPECT_EQ (platform.currentName(), "Lead Vocal");
    platform.undo();
    EXPECT_EQ (platform.currentName(), "Default");
}

TEST_F (PlatformTest, KnobUndoQueuesBehindAWaitingPresetSwitch)
{
    dragParameter (p, "mix", 50.0f, 10);
    RunningAudio audio (p);
    ASSERT_TRUE (platform.loadFactory (13, false));
    platform.undo(); // a knob step would run at once, but the queue holds the load
    EXPECT_FLOAT_EQ (parameterValue (p, "mix"), 50.0f);
    EXPECT_FALSE (platform.canRedo());
    audio.feedWhile ([&] { return !platform.canRedo(); });

    // Both ran after the fade, in order: the load, then the undo of it.
    ASSERT_TRUE (platform.canRedo());
    EXPECT_EQ (p.undoManager.getRedoDescription(), "Preset: Drum Bus Glue");
    EXPECT_EQ (platform.currentName(), "Default");
    EXPECT_FLOAT_EQ (parameterValue (p, "mix"), 50.0f);
}

TEST_F (PlatformTest, ProgramNamesAndProgramChanges)
{
    EXPECT_EQ (p.getNumPrograms(), 56);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_EQ (p.getProgramName (1), "VOX - Lead Vocal");
    EXPECT_EQ (p.getProgramName (-1), "");
    EXPECT_EQ (p.getProgramName (56), "");

    p.setCurrentProgram (5);
    EXPECT_EQ (p.getCurrentProgram(), 5);
    EXPECT_EQ (platform.currentName(), factoryName (5));

    const auto steps = p.undoManager.getNumberOfUnitsTakenUpByStoredCommands();
    for (const int ignored : {5, -1, 56})
        p.setCurrentProgram (ignored);
    EXPECT_EQ (p.getCurrentProgram(), 5);
    EXPECT_EQ (p.undoManager.getNumberOfUnitsTakenUpByStoredCommands(), steps);
    EXPECT_FALSE (solvark::readSettingsList ("recentPresets").contains ("F:" + factoryName (5)));
}

TEST_F (PlatformTest, ProgramChangeFromAnotherThreadArrivesOnTheMessageThread)
{
    std::thread host (
        [this]
        {
            p.setCurrentProgram (3);
            p.setCurrentProgram (7);
        });
    host.join();
    EXPECT_EQ (platform.currentName(), "Default");
    OfflineHost::pumpMessages (50);
    EXPECT_EQ (platform.currentName(), factoryName (7));
    EXPECT_EQ (p.getCurrentProgram(), 7);
}

TEST_F (PlatformTest, UiScaleIsClampedOrUnset)
{
    const std::pair<float, float> cases[] = {{3.0f, 2.0f}, {0.5f, 0.75f}, {1.25f, 1.25f},
                                             {0.0f, 0.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}};
    for (const auto& [in, out] : cases)
    {
        platform.setUiScale (in);
        EXPECT_EQ (platform.getUiScale(), out) << in;
    }
}

TEST_F (PlatformTest, LongRunsWithoutGesturesAreSplitIntoUndoSteps)
{
    // Automation of two parameters in turn, flushed value by value, so the
    // tree's property changes do not coalesce.
    auto& amount = parameter (p, "amount");
    auto& mix = parameter (p, "mix");
    for (int i = 0; i < 600; ++i)
    {
        auto& param = i % 2 == 0 ? amount : mix;
        param.setValueNotifyingHost (static_cast<float> (i % 97) / 100.0f + 0.001f);
        p.parameters.copyState();
        if (i % 50 == 49)
            OfflineHost::pumpMessages (40);
    }
    OfflineHost::pumpMessages (40);
    EXPECT_LT (p.undoManager.getNumActionsInCurrentTransaction(), 256);
    EXPECT_GE (p.undoManager.getUndoDescriptions().size(), 2);
}
