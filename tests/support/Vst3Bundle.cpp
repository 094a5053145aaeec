#include "support/Vst3Bundle.h"

namespace solvark::testing
{
std::unique_ptr<juce::AudioPluginInstance> loadVst3Bundle (const juce::File& bundle, juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    if (types.isEmpty())
        return {};
    return format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
}
} // namespace solvark::testing
