#pragma once

#include "services/Log.h"

#include <juce_core/juce_core.h>

namespace solvark::testing
{
/** The log's lines without their time stamps (for the test programs that link the services). */
inline juce::StringArray logLines()
{
    juce::StringArray lines;
    for (const auto& line : juce::StringArray::fromLines (tavu::logFile().loadFileAsString()))
        if (line.isNotEmpty())
            lines.add (line.substring (20)); // "YYYY-mm-dd HH:MM:SS "
    return lines;
}

/** The host named by the log when it holds nothing but one start line of an instance of `format`
    ("<format> instance <n> started: SOLVARK 1.0.1, host <host>"); otherwise the whole log, to show. */
inline juce::String hostOfTheStartLine (const juce::String& format)
{
    const auto lines = logLines();
    const auto start = juce::String (" started: SOLVARK 1.0.1, host ");
    if (lines.size() != 1 || !lines[0].startsWith (format + " instance ") || !lines[0].contains (start))
        return "(the log: " + lines.joinIntoString (" | ") + ")";
    return lines[0].fromFirstOccurrenceOf (start, false, false);
}

/** Starts a test with no log. */
inline void clearLog() { tavu::logFolder().deleteRecursively(); }
} // namespace solvark::testing
