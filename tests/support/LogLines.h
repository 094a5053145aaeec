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

/** Starts a test with no log. */
inline void clearLog() { tavu::logFolder().deleteRecursively(); }
} // namespace solvark::testing
