#include "editor/PanelImages.h"

#include "editor/PanelImageStore.h"

namespace solvark::ui
{
juce::String densityTag (float physicalPixelScale)
{
    if (physicalPixelScale <= 1.01f)
        return "1x";

    if (physicalPixelScale <= 2.01f)
        return "2x";

    return "3x";
}

juce::Image imageForScale (ImageCache& cache, const juce::String& name, const juce::String& ext,
                           const juce::String& tag)
{
    const auto key = name + "_" + tag + "." + ext;

    if (const auto found = cache.find (key); found != cache.end())
        return found->second;

    const auto image = PanelImageStore::shared()->get (key);
    cache.emplace (key, image);
    return image;
}
} // namespace solvark::ui
