#include "FuzzClapPlugin.h"

#include "FuzzSupport.h"

extern "C" const solvark::clap::abi::PluginEntry clap_entry;

namespace solvark::fuzz
{
namespace abi = clap::abi;

const abi::Plugin& clapPlugin()
{
    static const abi::Plugin* instance = []
    {
        check (clap_entry.init ("/fuzz/SOLVARK.clap"), "the entry does not start");
        const auto* factory = static_cast<const abi::PluginFactory*> (clap_entry.getFactory (abi::pluginFactoryId));
        const auto* created = factory->createPlugin (factory, &silentClapHost(), "com.tavudsp.solvark");
        check (created != nullptr && created->init (created), "no plug-in");
        releaseAtEnd (
            [created]
            {
                created->destroy (created);
                clap_entry.deinit();
            });
        return created;
    }();
    return *instance;
}
} // namespace solvark::fuzz
