#include "PluginTestHelpers.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"

#include <thread>

using namespace solvark::testing;

namespace
{
bool insideAudioCall = false;

/** Notices host notifications made from inside an audio call. */
struct AudioThreadNotifications : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { note(); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { note(); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { note(); }
    void note()
    {
        if (insideAudioCall)
            ++count;
    }
    int count = 0;
};

/** Feeds blocks like a host, counting allocations inside the audio calls
    only; the message loop runs between blocks, outside the count. */
struct CountingHost
{
    explicit CountingHost (SolvarkProcessor& processor) : p (processor), host (processor)
    {
        host.prepare (48000.0, blockSize);
        block.setSize (2, blockSize);
        midi.ensureSize (1024);
        source = makeDrumLoop (48000.0, 48000, 2);
    }

    void run (int blocks, bool bypassed, const juce::MidiBuffer& events = {})
    {
        for (int b = 0; b < blocks; ++b)
        {
            const int start = (position += blockSize) % (source.getNumSamples() - blockSize);
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, source, ch, start, blockSize);
            midi.clear();
            midi.addEvents (events, 0, blockSize, 0);
            {
                const AllocationCounter counter;
                insideAudioCall = true;
                host.processBlock (block, midi, bypassed);
                insideAudioCall = false;
                allocations += counter.allocations();
            }
            ASSERT_TRUE (allFinite (block));
            OfflineHost::pumpMessages (1);
        }
    }

    static constexpr int blockSize = 256;
    SolvarkProcessor& p;
    OfflineHost host;
    juce::AudioBuffer<float> block, source;
    juce::MidiBuffer midi;
    int position = 0;
    std::size_t allocations = 0;
};
} // namespace

TEST (Realtime, AudioPathAllocatesNothing)
{
    SolvarkProcessor p;
    AudioThreadNotifications notifications;
    p.addListener (&notifications);
    CountingHost host (p);
    host.run (20, false);

    // A preset switch while audio runs: fade out, apply, hold, fade in.
    ASSERT_TRUE (p.platform.loadFactory (13, true));
    host.run (80, false);
    EXPECT_EQ (p.platform.currentName(), "Drum Bus Glue");

    // MIDI learn: arm, bind by a controller move, then keep moving it.
    p.platform.midiLearn.learn ("amount");
    juce::MidiBuffer events;
    for (int i = 0; i < 8; ++i)
        events.addEvent (juce::MidiMessage::controllerEvent (1, 7, 10 + i * 10), i * 20);
    host.run (10, false, events);
    EXPECT_EQ (p.platform.midiLearn.ccFor ("amount"), 7);

    // The bypass parameter fades in and out; the host's bypass path runs too.
    setParameter (p, "bypass", 1.0f);
    host.run (10, false);
    setParameter (p, "bypass", 0.0f);
    host.run (10, false);
    host.run (10, true);
    host.run (10, false);

    // Settings that change the engine's structure and oversampling.
    setParameter (p, "mode", 3.0f);
    setParameter (p, "os", 2.0f);
    setParameter (p, "delta", 1.0f);
    setParameter (p, "amount", 0.2f);
    host.run (20, false);

    EXPECT_EQ (host.allocations, 0u);
    EXPECT_EQ (notifications.count, 0) << "no host notification from the audio thread";
    p.removeListener (&notifications);
}

TEST (Realtime, SidechainLayoutsAllocateNothing)
{
    using juce::AudioChannelSet;
    for (const auto& [input, sidechain] : {std::pair{AudioChannelSet::mono(), AudioChannelSet::stereo()},
                                           std::pair{AudioChannelSet::mono(), AudioChannelSet::mono()},
                                           std::pair{AudioChannelSet::stereo(), AudioChannelSet::stereo()}})
    {
        SolvarkProcessor p;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.inputBuses.add (sidechain);
        layout.outputBuses.add (AudioChannelSet::stereo());
        ASSERT_TRUE (p.setBusesLayout (layout));
        setParameter (p, "scExt", 1.0f);
        OfflineHost host (p);
        host.prepare (48000.0, 256);

        // Every other block is larger than the host announced.
        auto noise = makeNoise (host.numChannels(), 1000);
        juce::MidiBuffer midi;
        std::size_t allocations = 0;
        for (int b = 0; b < 10; ++b)
        {
            juce::AudioBuffer<float> block (noise.getArrayOfWritePointers(), noise.getNumChannels(),
                                            b % 2 == 0 ? 256 : 1000);
            const AllocationCounter counter;
            host.processBlock (block, midi);
            allocations += counter.allocations();
        }
        EXPECT_EQ (allocations, 0u) << input.getDescription() << ", sc " << sidechain.getDescription();
    }
}

/** Audio on a thread of its own while the message thread loads presets,
    switches slots, undoes, changes the latency and saves and restores the
    state (also from a host thread). Under a thread checker this shows any
    value the two threads share without an atomic or a lock. */
TEST (Realtime, AudioThreadAlongsideMessageThreadWork)
{
    SolvarkProcessor p;
    setParameter (p, "osOffline", 0.0f); // so that "os" moves the latency
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);

    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::thread audio (
        [&]
        {
            const auto source = makeNoise (2, 256);
            juce::MidiBuffer midi;
            for (int n = 0; !stop.load(); ++n)
            {
                auto block = source;
                midi.clear();
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, n % 128), 0);
                if (n % 50 < 5)
                    p.processBlockBypassed (block, midi);
                else
                    p.processBlock (block, midi);
                if (n % 97 == 0)
                    p.setCurrentProgram (n % 56);
                if (!allFinite (block))
                    finite = false;
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });

    p.platform.midiLearn.learn ("mix");
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    for (int i = 0; i < 24; ++i)
    {
        p.platform.loadFactory (i % 56, true);
        p.platform.selectSlot (i % 2);
        p.platform.step (1);
        dragParameter (p, "amount", static_cast<float> (i % 10), 3);
        p.platform.undo();
        p.platform.redo();
        p.platform.copySlotToOther();
        setParameter (p, "os", static_cast<float> (i % 3));
        OfflineHost::pumpMessages (20);
        if (i % 5 == 0)
            p.getStateInformation (saved);
        if (i % 6 == 0)
            p.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        if (i % 7 == 0)
        {
            std::thread host ([&] { p.setStateInformation (saved.getData(), static_cast<int> (saved.getSize())); });
            host.join();
        }
    }
    stop = true;
    audio.join();

    EXPECT_TRUE (finite.load());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return p.pendingLatency.load() == -1; }, 5000))
        << "the timer takes every posted latency";
    for (auto* param : p.getParameters())
        EXPECT_TRUE (std::isfinite (param->getValue()));
}
