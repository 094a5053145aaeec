#include "clap/ClapModule.h"

#include "clap/ClapBoundary.h"
#include "clap/ClapPluginInstance.h"

#include <cstring>
#include <mutex>

namespace solvark::clap::module
{
namespace
{
    /** Owns the descriptor's strings; lives from the first init to the last deinit. */
    struct Registry
    {
        explicit Registry (const PluginDefinition& d) : definition (d)
        {
            for (const auto& f : definition.features)
                featurePointers.push_back (f.c_str());
            featurePointers.push_back (nullptr);

            desc.clapVersion = abi::currentVersion;
            desc.id = definition.id.c_str();
            desc.name = definition.name.c_str();
            desc.vendor = definition.vendor.c_str();
            desc.url = definition.url.c_str();
            desc.manualUrl = definition.manualUrl.c_str();
            desc.supportUrl = definition.supportUrl.c_str();
            desc.version = definition.version.c_str();
            desc.description = definition.description.c_str();
            desc.features = featurePointers.data();
        }

        PluginDefinition definition;
        std::vector<const char*> featurePointers;
        abi::PluginDescriptor desc{};
    };

    std::mutex lock;
    std::unique_ptr<Registry> registry;
    int initCount = 0;

    std::uint32_t pluginCount (const abi::PluginFactory*) { return registry != nullptr ? 1u : 0u; }

    const abi::PluginDescriptor* pluginDescriptor (const abi::PluginFactory*, std::uint32_t index)
    {
        return index == 0 ? descriptor() : nullptr;
    }

    const abi::Plugin* createPlugin (const abi::PluginFactory*, const abi::Host* host, const char* pluginId)
    {
        if (registry == nullptr || host == nullptr || pluginId == nullptr ||
            std::strcmp (pluginId, registry->desc.id) != 0 || !abi::isCompatible (host->clapVersion))
            return nullptr;
        return refusingExceptions<const abi::Plugin*> (
            nullptr, [&] { return ClapPluginInstance::create (*host, registry->desc, registry->definition); });
    }

    constexpr abi::PluginFactory factory{pluginCount, pluginDescriptor, createPlugin};
} // namespace

bool init (const PluginDefinition& definition, const char*)
{
    const std::scoped_lock guard (lock);
    if (initCount == 0)
        registry = std::make_unique<Registry> (definition);
    ++initCount;
    return true;
}

void deinit()
{
    const std::scoped_lock guard (lock);
    if (initCount > 0 && --initCount == 0)
        registry.reset();
}

const void* getFactory (const char* factoryId)
{
    if (registry == nullptr || factoryId == nullptr || std::strcmp (factoryId, abi::pluginFactoryId) != 0)
        return nullptr;
    return &factory;
}

const abi::PluginDescriptor* descriptor() { return registry != nullptr ? &registry->desc : nullptr; }
} // namespace solvark::clap::module
