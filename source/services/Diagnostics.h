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

/** Build, host, operating system, processor, audio settings and bus layout. Message thread. */
juce::StringArray systemInfoLines (const juce::AudioProcessor& processor, int buildNumber);

/** "Settings: <folder>" and "Log: <file>", shortened. */
juce::StringArray pathInfoLines();

/** The processor's brand string (CPUID), trimmed; empty where not available. */
juce::String cpuBrandString();

/** The compiler's build date as "Mmm d yyyy". */
juce::String buildDate();
} // namespace tavu
