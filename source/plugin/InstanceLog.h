#pragma once

#include <array>
#include <juce_core/juce_core.h>
#include <mutex>

namespace solvark
{
/** One instance's lines in the log: one when it starts, then one when the sample rate, block size
    or latency it plays with changes, at most `linesPerWindow` of these in any `windowMs`. A host that
    re-prepares in a loop with the same figures writes nothing; one whose figures flip writes the first
    few, then the figures it ends with once the window allows, with the number of changes left out.

    Threads: the host's preparing thread and the message thread (the processor's timer), under a lock
    of its own; never the audio thread. Time is passed in, in milliseconds of any steady clock. */
class InstanceLog
{
public:
    static constexpr int linesPerWindow = 4;
    static constexpr double windowMs = 60000.0;

    /** Every line starts with the plug-in format and the instance's number in its module: both
        modules may write the same log, each numbering its own instances. */
    InstanceLog (const juce::String& format, int instanceNumber);

    /** The product, its version and the host. */
    void started (const juce::String& host);

    void prepared (double sampleRate, int blockSize, int latency, double nowMs);
    /** A latency reported after preparation; before any preparation there is nothing to write yet. */
    void latencyChanged (int latency, double nowMs);
    /** Writes figures held back once the window has room. */
    void flush (double nowMs);

private:
    struct Figures
    {
        double sampleRate = 0.0;
        int blockSize = 0;
        int latency = 0;

        // Spelled out: a defaulted comparison of the double is an error under clang's -Wfloat-equal.
        bool operator== (const Figures& other) const
        {
            return juce::exactlyEqual (sampleRate, other.sampleRate) && blockSize == other.blockSize &&
                   latency == other.latency;
        }
    };

    void change (const Figures& figures, double nowMs);
    void flushLocked (double nowMs);

    const juce::String name;
    std::mutex mutex;
    Figures current, written;
    int leftOut = 0;
    /** When the last lines were written, oldest first once full. */
    std::array<double, linesPerWindow> lineTimes;
    int linesWritten = 0;
};
} // namespace solvark
