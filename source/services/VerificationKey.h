#pragma once

#include <juce_core/juce_core.h>

namespace tavu::online
{
/** The key text ("exponent,modulus" in hex) masked as stored in the library, as hex digits. */
juce::String maskKeyText (const juce::String& keyText);

/** Undoes maskKeyText; empty when the material is not well formed. */
juce::String unmaskKeyText (const juce::String& masked);
} // namespace tavu::online
