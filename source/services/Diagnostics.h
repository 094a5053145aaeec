#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tavu
{
/** A path with the user's home folder written "~", as a shell writes it, so a
    support text shows where the files are without the user's name; a path
    outside the home stays whole. */
juce::String shortenPath (const juce::String& fullPath);

/** The plug-in format the instance runs in; the undefined wrapper type is "CLAP". */
juce::String formatName (const juce::AudioProcessor& processor);

/** The host as the log and the support text name it: the name (and version) the plug-in format
    reported, which the host chose, so it is cut to 64 characters on one line (control characters,
    line and paragraph separators and direction overrides become spaces); the framework's guess
    from the program's path when the format reported nothing. */
juce::String hostName (const juce::String& reported);

/** Build, `host` (see hostName), operating system, processor, audio settings and bus layout. Message thread. */
juce::StringArray systemInfoLines (const juce::AudioProcessor& processor, const juce::String& host, int buildNumber);

/** "Settings: <folder>" and "Log: <file>", shortened. */
juce::StringArray pathInfoLines();

/** The processor's brand string (CPUID), trimmed; empty where not available. */
juce::String cpuBrandString();

/** The compiler's build date as "Mmm d yyyy". */
juce::String buildDate();
} // namespace tavu
