#include "FuzzSupport.h"
#include "clap/ClapAbi.h"
#include "clap/ClapAbiExtensions.h"

#include <algorithm>
#include <cstring>

extern "C" const solvark::clap::abi::PluginEntry clap_entry;

namespace
{
namespace abi = solvark::clap::abi;

/** A host that offers no extensions and ignores every request. */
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

struct Bytes
{
    const std::uint8_t* data;
    std::size_t size, pos;
};

const abi::Plugin& plugin()
{
    static const abi::Plugin* instance = []
    {
        solvark::fuzz::check (clap_entry.init ("/fuzz/SOLVARK.clap"), "the entry does not start");
        const auto* factory = static_cast<const abi::PluginFactory*> (clap_entry.getFactory (abi::pluginFactoryId));
        const auto* created = factory->createPlugin (factory, &host, "com.tavudsp.solvark");
        solvark::fuzz::check (created != nullptr && created->init (created), "no plug-in");
        solvark::fuzz::releaseAtEnd (
            [created]
            {
                created->destroy (created);
                clap_entry.deinit();
            });
        return created;
    }();
    return *instance;
}

juce::MemoryBlock saved (const abi::PluginState& state)
{
    juce::MemoryBlock block;
    const abi::OutputStream out{&block,
                                [] (const abi::OutputStream* s, const void* data, std::uint64_t size) -> std::int64_t
                                {
                                    static_cast<juce::MemoryBlock*> (s->ctx)->append (data, (std::size_t) size);
                                    return (std::int64_t) size;
                                }};
    solvark::fuzz::check (state.save (&plugin(), &out), "the state does not save");
    return block;
}
} // namespace

/** The host's state through the CLAP state extension, handed over in pieces
    whose sizes the bytes themselves choose: a state that does not load changes
    nothing; one that loads saves bytes that load and save again the same. */
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace solvark::fuzz;
    prepare();
    const auto* state = static_cast<const abi::PluginState*> (plugin().getExtension (&plugin(), abi::ext::state));
    check (state != nullptr, "no state extension");

    const auto before = saved (*state);
    Bytes bytes{data, size, 0};
    const abi::InputStream in{&bytes,
                              [] (const abi::InputStream* s, void* buffer, std::uint64_t wanted) -> std::int64_t
                              {
                                  auto& b = *static_cast<Bytes*> (s->ctx);
                                  if (b.pos == b.size)
                                      return 0;
                                  const std::uint64_t piece = 1u + b.data[b.pos] % 512u;
                                  const auto n = std::min<std::uint64_t> ({wanted, piece, b.size - b.pos});
                                  std::memcpy (buffer, b.data + b.pos, (std::size_t) n);
                                  b.pos += (std::size_t) n;
                                  return (std::int64_t) n;
                              }};
    const bool loaded = state->load (&plugin(), &in);
    const auto after = saved (*state);
    if (!loaded)
    {
        check (sameBytes (before, after), "a refused state changed the instance");
        return 0;
    }

    Bytes savedBytes{static_cast<const std::uint8_t*> (after.getData()), after.getSize(), 0};
    const abi::InputStream whole{&savedBytes,
                                 [] (const abi::InputStream* s, void* buffer, std::uint64_t wanted) -> std::int64_t
                                 {
                                     auto& b = *static_cast<Bytes*> (s->ctx);
                                     const auto n = std::min<std::uint64_t> (wanted, b.size - b.pos);
                                     std::memcpy (buffer, b.data + b.pos, (std::size_t) n);
                                     b.pos += (std::size_t) n;
                                     return (std::int64_t) n;
                                 }};
    check (state->load (&plugin(), &whole), "the saved state does not load");
    check (sameBytes (after, saved (*state)), "the saved state saves different bytes after a load");
    return 0;
}
