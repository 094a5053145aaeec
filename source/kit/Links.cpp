#include "kit/Links.h"

namespace tavu
{
namespace
{
    std::function<void (const juce::String&)>& linkOpener()
    {
        static std::function<void (const juce::String&)> opener;
        return opener;
    }
} // namespace

void openLink (const juce::String& address)
{
    if (auto& opener = linkOpener())
        opener (address);
    else
        juce::URL (address).launchInDefaultBrowser();
}

void setLinkOpener (std::function<void (const juce::String&)> opener) { linkOpener() = std::move (opener); }
} // namespace tavu
