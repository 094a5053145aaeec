#pragma once

#include <functional>
#include <juce_core/juce_core.h>

namespace solvark::ui
{
/** Opens a file or folder with the system's associated program (the file browser for a folder).
    Returns whether it could be started. */
bool openWithSystem (const juce::File& file);

/** Replaces how openWithSystem opens files (tests record them instead); an empty function restores
    the system's way. */
void setSystemOpener (std::function<bool (const juce::File&)> opener);

/** Creates the folder when missing, then opens it. A folder that cannot be created is not opened. */
void openFolder (const juce::File& folder);
} // namespace solvark::ui
