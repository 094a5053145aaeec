#include "plugin/InstanceLog.h"

#include "services/Log.h"
#include "services/Product.h"

namespace solvark
{
InstanceLog::InstanceLog (const juce::String& format, int instanceNumber)
    : name (format + " instance " + juce::String (instanceNumber))
{
    lineTimes.fill (0.0);
}

void InstanceLog::started (const juce::String& host)
{
    try
    {
        tavu::log (name + " started: " + tavu::productName + " " + tavu::productVersion + ", host " + host);
    }
    catch (...) // a line is not worth an instance, even when memory runs out
    {
    }
}

void InstanceLog::prepared (double sampleRate, int blockSize, int latency, double nowMs)
{
    const std::lock_guard<std::mutex> guard (mutex);
    change ({sampleRate, blockSize, latency}, nowMs);
}

void InstanceLog::latencyChanged (int latency, double nowMs)
{
    const std::lock_guard<std::mutex> guard (mutex);
    if (current.sampleRate <= 0.0)
        return;
    auto figures = current;
    figures.latency = latency;
    change (figures, nowMs);
}

void InstanceLog::flush (double nowMs)
{
    const std::lock_guard<std::mutex> guard (mutex);
    flushLocked (nowMs);
}

void InstanceLog::change (const Figures& figures, double nowMs)
{
    if (figures == current)
        return;
    // Figures replaced before they were written are the changes a line says it left out.
    if (current != written)
        ++leftOut;
    current = figures;
    flushLocked (nowMs);
}

void InstanceLog::flushLocked (double nowMs)
{
    if (current == written || current.sampleRate <= 0.0)
        return;

    const auto slot = static_cast<size_t> (linesWritten % linesPerWindow);
    if (linesWritten >= linesPerWindow && nowMs - lineTimes[slot] < windowMs)
        return;

    try
    {
        auto line = name + " plays at " + juce::String (current.sampleRate) + " Hz, blocks of up to " +
                    juce::String (current.blockSize) + " samples, latency " + juce::String (current.latency) +
                    " samples";
        if (leftOut > 0)
            line << " (" << leftOut << (leftOut == 1 ? " change" : " changes") << " before it not logged)";
        tavu::log (line);
    }
    catch (...) // as in started()
    {
    }

    lineTimes[slot] = nowMs;
    ++linesWritten;
    written = current;
    leftOut = 0;
}
} // namespace solvark
