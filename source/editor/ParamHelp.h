#pragma once

#include "plugin/SolvarkProcessor.h"

namespace solvark::ui
{
/** title + " · " + text; a null title counts as empty. */
juce::String joinWithDot (const char* title, const juce::String& text);

/** The help text of a parameter (exact identifier), empty for an unknown one. */
juce::String paramHelp (const juce::String& paramId);

/** The parameter's value as the user sees it, or "?" when the processor has no such parameter. */
juce::String currentValueText (SolvarkProcessor& processor, const juce::String& paramId);

/** The support text: the diagnostic lines, the current setup, the settings and log paths. Message thread. */
juce::String systemInfoText (SolvarkProcessor& processor);
} // namespace solvark::ui
