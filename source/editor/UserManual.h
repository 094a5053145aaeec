#pragma once

#include <juce_core/juce_core.h>

namespace solvark::ui
{
/** The manual's web page, opened when no PDF is installed. */
juce::String manualPage();

/** The folders searched for the PDF manual, in order: the documents folder, then the programs folder. */
juce::Array<juce::File> manualFolders();

/** Replaces the two folders (tests use scratch folders); an empty list restores the real ones. */
void setManualFolders (juce::Array<juce::File> folders);

/** Opens the installed PDF manual, or the manual's web page when none opens. */
void openUserManual();
} // namespace solvark::ui
