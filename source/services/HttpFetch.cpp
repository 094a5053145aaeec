#include "services/HttpFetch.h"

#include "services/Jobs.h"
#include "services/OutsideText.h"
#include "services/Product.h"

namespace tavu::online
{
juce::String userAgent()
{
    return juce::String (productName) + "/" + productVersion + " (" + juce::SystemStats::getOperatingSystemName() + ")";
}

namespace
{
    /** Reads in pieces so that an endless or oversized answer stops at the limit. */
    juce::String readResponse (juce::InputStream& stream)
    {
        juce::MemoryBlock response;
        char chunk[4096];
        while (!juce::Thread::currentThreadShouldExit())
        {
            const auto n = stream.read (chunk, (int) sizeof (chunk));
            if (n <= 0)
                break;
            if (response.getSize() + (size_t) n > maxResponseBytes)
                return {};
            response.append (chunk, (size_t) n);
        }

        // A stopped fetch ends early; what it read is not the answer.
        if (juce::Thread::currentThreadShouldExit())
            return {};
        return outside::stringFromUtf8 (static_cast<const char*> (response.getData()), response.getSize());
    }
} // namespace

juce::String httpFetch (const juce::URL& address, const juce::String& body, int timeoutMs)
{
    if (address.isLocalFile())
    {
        const auto file = address.getLocalFile().createInputStream();
        return file != nullptr ? readResponse (*file) : juce::String();
    }

    const bool post = body.isNotEmpty();
    const auto url = post ? address.withPOSTData (body) : address;

    auto headers = "User-Agent: " + userAgent();
    if (post)
        headers << "\r\nContent-Type: application/json";

    juce::WebInputStream stream (url, post);
    stream.withExtraHeaders (headers).withConnectionTimeout (timeoutMs).withNumRedirectsToFollow (5);

    // The transport's own timeout lets a slow but steady server hold a fetch for ever.
    const Job::CancelOnStop cancelOnStop (stream);

    if (!stream.connect (nullptr) || stream.isError())
        return {};

    if (const auto statusCode = stream.getStatusCode(); statusCode != 0 && statusCode != 200)
        return {};

    return readResponse (stream);
}
} // namespace tavu::online
