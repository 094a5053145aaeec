#pragma once

#include <functional>
#include <juce_core/juce_core.h>

namespace solvark::ui
{
/** Opens a file or folder with the desktop's opener (xdg-open; the file browser for a folder). Returns false
    when no opener could be started; `onFailure`, when given, runs later on the message thread if the started
    opener ends reporting that it could not open the file. */
bool openWithSystem (const juce::File& file, std::function<void()> onFailure = {});

/** Replaces how openWithSystem opens files (tests record them instead); an empty function restores
    the system's way. */
void setSystemOpener (std::function<bool (const juce::File&)> opener);

/** Creates the folder when missing, then opens it. A folder that cannot be created is not opened; when no
    file browser opens it, `onFailure` runs, at once or later on the message thread. */
void openFolder (const juce::File& folder, std::function<void()> onFailure = {});
} // namespace solvark::ui
