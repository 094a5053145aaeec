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
    the line would take the file past 1 MiB, keeping two older files. Writers in
    other processes and modules take turns on a lock of the log folder, so the file
    rotates once however many cross the limit together; a line waits at most 100 ms
    for its turn, then is appended without rotating. Any thread but the audio
    thread; failures are silent. */
void log (const juce::String& text);
} // namespace tavu
