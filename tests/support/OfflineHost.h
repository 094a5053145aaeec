#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace solvark::testing
{
/** A minimal host for tests: prepares a processor like a host would, feeds it
    audio in fixed-size blocks and pumps the message loop so that timers and
    asynchronous updates run between blocks. */
class OfflineHost
{
public:
    explicit OfflineHost (juce::AudioProcessor& processor);
    ~OfflineHost();

    /** Prepares at the given rate and maximum block size. The channel counts
        are of the whole buffer the processor sees (main plus sidechain). */
    void prepare (double sampleRate, int maximumBlockSize, bool nonRealtime = false);

    /** Processes `audio` in place, in blocks of at most the prepared size.
        `audio` needs as many channels as the processor's widest side.
        MIDI events are delivered in the block that holds their sample. */
    void process (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi = {}, bool bypassed = false);

    /** Processes one block exactly as given. */
    void processBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi, bool bypassed = false);

    int numChannels() const;
    double sampleRate() const { return rate; }
    int blockSize() const { return maxBlock; }

    /** Runs the message loop for about `milliseconds`. */
    static void pumpMessages (int milliseconds);

    /** Runs the message loop until `done` holds or about `timeoutMs` have passed; a busy machine can
        delay timers well past their period, so waits for a message-thread outcome go through this. */
    template <typename Condition>
    static bool pumpMessagesUntil (Condition done, int timeoutMs = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
        while (!done())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;
            pumpMessages (5);
        }
        return true;
    }

private:
    juce::AudioProcessor& processor;
    double rate = 48000.0;
    int maxBlock = 512;
    bool prepared = false;
    juce::AudioBuffer<float> scratch;
    juce::MidiBuffer blockMidi;
};

/** A drum-like test signal: decaying noise bursts on a steady beat. */
juce::AudioBuffer<float> makeDrumLoop (double sampleRate, int numSamples, int numChannels, float peak = 0.9f);
} // namespace solvark::testing
