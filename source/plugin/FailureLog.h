#pragma once

#include <cstddef>
#include <juce_core/juce_core.h>

/** The log lines of failures the user is shown or that pass unseen. Paths are shortened as the
    support text shows them; no preset contents and no text the user typed go in. */
namespace solvark::failureLog
{
/** "The preset file <path> <what>". */
void presetFile (const juce::File& file, const juce::String& what);

/** A user preset that a list leaves out because it does not read: once per file while the module
    is loaded, since the lists are read again at every refresh. Any thread. */
void unreadableListed (const juce::File& file);

/** A preset not saved because its name gives no file name (the name itself stays out). */
void unusableName();

/** A plug-in state that was not loaded. */
void refusedState (std::size_t bytes);

inline constexpr const char* doesNotLoad = "could not be loaded: it is missing, unreadable or no preset";
} // namespace solvark::failureLog
