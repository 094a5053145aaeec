#include "services/HttpFetch.h"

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

    return stream->readEntireStreamAsString();
}
} // namespace tavu::online
