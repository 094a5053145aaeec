#include "services/HttpFetch.h"

#include "services/OutsideText.h"
#include "services/Product.h"

namespace tavu::online
{
juce::String userAgent()
{
    return juce::String (productName) + "/" + productVersion + " (" + juce::SystemStats::getOperatingSystemName() + ")";
}

juce::String httpFetch (const juce::URL& address, const juce::String& body, int timeoutMs)
{
    const bool post = body.isNotEmpty();
    const auto url = post ? address.withPOSTData (body) : address;

    auto headers = "User-Agent: " + userAgent();
    if (post)
        headers << "\r\nContent-Type: application/json";

    int statusCode = 0;
    const auto options = juce::URL::InputStreamOptions (post ? juce::URL::ParameterHandling::inPostData
                                                             : juce::URL::ParameterHandling::inAddress)
                             .withConnectionTimeoutMs (timeoutMs)
                             .withNumRedirectsToFollow (5)
                             .withStatusCode (&statusCode)
                             .withExtraHeaders (headers);

    auto stream = url.createInputStream (options);
    if (stream == nullptr)
        return {};

    if (statusCode != 0 && statusCode != 200)
        return {};

    // Read in pieces so that an endless or oversized answer stops at the limit.
    juce::MemoryBlock response;
    char chunk[4096];
    for (;;)
    {
        const auto n = stream->read (chunk, (int) sizeof (chunk));
        if (n <= 0)
            break;
        if (response.getSize() + (size_t) n > maxResponseBytes)
            return {};
        response.append (chunk, (size_t) n);
    }
    return outside::stringFromUtf8 (static_cast<const char*> (response.getData()), response.getSize());
}
} // namespace tavu::online
