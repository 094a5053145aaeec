#pragma once

#include <juce_core/juce_core.h>
#include <mutex>

namespace tavu
{
/** Serialises the size check, rotation and append of every log line of the module. */
extern std::mutex logMutex;

/** The settings folder's "logs". */
juce::File logFolder();

/** "solvark.log" in the log folder. */
juce::File logFile();

/** "solvark.<n>.log". */
juce::String rotatedLogName (int n);

/** Appends one time-stamped line (line breaks become spaces). Rotates first when
    the line would take the file past 1 MiB, keeping two older files. Any thread;
    failures are silent. */
void log (const juce::String& text);
} // namespace tavu
