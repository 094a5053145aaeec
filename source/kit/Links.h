#pragma once

#include <functional>
#include <juce_core/juce_core.h>

namespace tavu
{
/** Opens a web address in the default browser, or hands it to the opener set for tests. */
void openLink (const juce::String& address);

/** Replaces how openLink opens addresses (tests record them instead); an empty function restores the browser. */
void setLinkOpener (std::function<void (const juce::String&)> opener);
} // namespace tavu
