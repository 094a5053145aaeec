#pragma once

#include <juce_core/juce_core.h>

namespace solvark
{
/** Moves a file to the user's trash so that it can be restored. On Linux
    this is the freedesktop.org home trash ($XDG_DATA_HOME/Trash, created when
    missing, with its .trashinfo record); elsewhere the system's recycle bin.
    Returns false when the file could not be moved. */
bool moveToTrash (const juce::File& file);
} // namespace solvark
