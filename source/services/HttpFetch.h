#pragma once

#include <juce_core/juce_core.h>

namespace tavu::online
{
/** "SOLVARK/1.0.1 (<operating system name>)". */
juce::String userAgent();

/** The largest response read; the only one fetched, the update manifest, is
    far smaller. */
constexpr size_t maxResponseBytes = 64 * 1024;

/** Blocking GET (empty body) or JSON POST (body) with at most 5 redirects.
    Returns the response text (UTF-8), or an empty text on any failure, on an
    HTTP status other than 200 (a response without a status is read), on a
    response larger than maxResponseBytes or one that is not UTF-8. Call on a
    job thread. */
juce::String httpFetch (const juce::URL& address, const juce::String& body, int timeoutMs);
} // namespace tavu::online
