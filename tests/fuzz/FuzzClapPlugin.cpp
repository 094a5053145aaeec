#include "FuzzClapPlugin.h"

#include "FuzzSupport.h"

extern "C" const solvark::clap::abi::PluginEntry clap_entry;

namespace solvark::fuzz
{
namespace
{
    namespace abi = clap::abi;

    const abi::Host host{abi::currentVersion,
                         nullptr,
                         "fuzz",
                         "Tavu DSP",
                         "",
                         "1",
                         [] (const abi::Host*, const char*) -> const void* { return nullptr; },
                         [] (const abi::Host*) {},
                         [] (const abi::Host*) {},
                         [] (const abi::Host*) {}};
} // namespace

const abi::Plugin& clapPlugin()
{
    static const abi::Plugin* instance = []
    {
        check (clap_entry.init ("/fuzz/SOLVARK.clap"), "the entry does not start");
        const auto* factory = static_cast<const abi::PluginFactory*> (clap_entry.getFactory (abi::pluginFactoryId));
        const auto* created = factory->createPlugin (factory, &host, "com.tavudsp.solvark");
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
