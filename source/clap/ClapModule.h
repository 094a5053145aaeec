#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <string>
#include <vector>

namespace solvark::clap
{
/** What a module tells the adapter about its one plug-in. */
struct PluginDefinition
{
    std::string id, name, vendor, url, manualUrl, supportUrl, version, description;
    std::vector<std::string> features;
    /** `host`: the host's name and version as it gives them (see ClapPluginInstance), empty when it gives none. */
    juce::AudioProcessor* (*createProcessor) (const juce::String& host) = nullptr;

    /** Whether bytes are a state the processor restores; JUCE's setStateInformation
        cannot say it ignored them, and a host must hear that a load failed. Null: any
        bytes the host's stream delivers. */
    bool (*isLoadableState) (const void* data, std::size_t size) = nullptr;

    /** The sample rates the processor runs at, both included: activate() refuses others. */
    double minSampleRate = 1.0, maxSampleRate = 1.0e6;
};

/** The module-wide side of CLAP: entry init/deinit and the plug-in factory for one
    plug-in. A module's `clap_entry` forwards its three functions here. */
namespace module
{
    bool init (const PluginDefinition& definition, const char* pluginPath);
    void deinit();
    const void* getFactory (const char* factoryId);

    /** The descriptor both the factory and every instance hand out (null before init). */
    const abi::PluginDescriptor* descriptor();
} // namespace module
} // namespace solvark::clap
