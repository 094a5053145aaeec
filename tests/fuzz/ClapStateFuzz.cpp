#include "FuzzClapPlugin.h"
#include "FuzzSupport.h"
#include "clap/ClapAbi.h"
#include "clap/ClapAbiExtensions.h"

#include <algorithm>
#include <cstring>

namespace
{
namespace abi = solvark::clap::abi;
using solvark::fuzz::clapPlugin;

struct Bytes
{
    const std::uint8_t* data;
    std::size_t size, pos;
};

juce::MemoryBlock saved (const abi::PluginState& state)
{
    juce::MemoryBlock block;
    const abi::OutputStream out{&block,
                                [] (const abi::OutputStream* s, const void* data, std::uint64_t size) -> std::int64_t
                                {
                                    static_cast<juce::MemoryBlock*> (s->ctx)->append (data, (std::size_t) size);
                                    return (std::int64_t) size;
                                }};
    solvark::fuzz::check (state.save (&clapPlugin(), &out), "the state does not save");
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
    const auto* state =
        static_cast<const abi::PluginState*> (clapPlugin().getExtension (&clapPlugin(), abi::ext::state));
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
    const bool loaded = state->load (&clapPlugin(), &in);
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
    check (state->load (&clapPlugin(), &whole), "the saved state does not load");
    check (sameBytes (after, saved (*state)), "the saved state saves different bytes after a load");
    return 0;
}
