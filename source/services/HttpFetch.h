#pragma once

#include <juce_core/juce_core.h>

namespace tavu::online
{
/** "SOLVARK/1.0.1 (<operating system name>)". */
juce::String userAgent();

/** Blocking GET (empty body) or JSON POST (body) with at most 5 redirects.
    Returns the response text, or an empty text on any failure or on an HTTP
    status other than 200 (a response without a status is read). Call on a
    job thread. */
juce::String httpFetch (const juce::URL& address, const juce::String& body, int timeoutMs);
} // namespace tavu::online
