#include "FuzzClapModule.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
using namespace solvark::fuzz;

struct Bytes
{
    const std::uint8_t* data;
    std::size_t size, position = 0;
};

/** Reads in pieces whose sizes the byte at the read position chooses. */
std::int64_t readPiece (const abi::InputStream* stream, void* buffer, std::uint64_t wanted)
{
    auto& b = *static_cast<Bytes*> (stream->ctx);
    if (b.position == b.size)
        return 0;
    const auto n = std::min<std::uint64_t> ({wanted, 1u + b.data[b.position] % 512u, b.size - b.position});
    std::memcpy (buffer, b.data + b.position, (std::size_t) n);
    b.position += (std::size_t) n;
    return (std::int64_t) n;
}

struct Sink
{
    std::string bytes;
    std::uint64_t piece; // 0: takes everything it is given
};

/** Takes at most `piece` bytes a call, as a host's stream may. */
std::int64_t writePiece (const abi::OutputStream* stream, const void* buffer, std::uint64_t size)
{
    auto& sink = *static_cast<Sink*> (stream->ctx);
    const auto n = sink.piece == 0 ? size : std::min (size, sink.piece);
    sink.bytes.append (static_cast<const char*> (buffer), (std::size_t) n);
    return (std::int64_t) n;
}

std::string saved (const ClapModulePlugin& plugin, std::uint64_t piece)
{
    Sink sink{{}, piece};
    const abi::OutputStream out{&sink, writePiece};
    check (plugin.state().save (&plugin.plugin(), &out), "the state does not save");
    return sink.bytes;
}

/** The bytes as a state stream read in pieces: a state that does not load changes nothing, one
    that loads saves (whole or in pieces) bytes that load and save again the same, and the
    plug-in plays on with finite output. */
void throughStates (ClapModulePlugin& plugin, Bytes bytes, std::uint64_t savePiece)
{
    const auto before = saved (plugin, 0);
    const abi::InputStream in{&bytes, readPiece};
    const bool loaded = plugin.state().load (&plugin.plugin(), &in);
    const auto after = saved (plugin, 0);
    check (loaded || after == before, "a refused state changed the plug-in");
    check (saved (plugin, savePiece) == after, "a state saved in pieces differs");
    check (plugin.process (nullptr), "the output is not finite after a state");

    Bytes again{reinterpret_cast<const std::uint8_t*> (after.data()), after.size()};
    const abi::InputStream savedIn{&again, readPiece};
    check (plugin.state().load (&plugin.plugin(), &savedIn), "the saved state does not load");
    check (saved (plugin, 0) == after, "the saved state saves different bytes after a load");
}

/** Writes `value`'s text for `id` into buffers of every size up to 64 bytes: nothing is written
    past the buffer, and a text that is given ends within it. */
void valueToTextInEverySize (const ClapModulePlugin& plugin, abi::Id id, double value)
{
    constexpr std::uint32_t largest = 64, guard = 16;
    for (std::uint32_t capacity = 0; capacity <= largest; ++capacity)
    {
        char buffer[largest + guard];
        std::memset (buffer, 0x7f, sizeof (buffer));
        const bool given = plugin.params().valueToText (&plugin.plugin(), id, value, buffer, capacity);
        check (std::all_of (buffer + capacity, buffer + sizeof (buffer), [] (char c) { return c == 0x7f; }),
               "a value's text ran past the buffer");
        if (given && capacity > 0)
            check (std::memchr (buffer, 0, capacity) != nullptr, "a value's text does not end in the buffer");
    }
}

/** The bytes as typed text for every parameter (to its first zero byte): a text gives a finite
    value in range or is refused; the value, and any double the bytes' first eight make, are
    written as text into buffers of every size. */
void throughTexts (const ClapModulePlugin& plugin, Bytes bytes)
{
    const std::string text (reinterpret_cast<const char*> (bytes.data), bytes.size);
    double anyValue = 0.0;
    std::memcpy (&anyValue, bytes.data, std::min (bytes.size, sizeof (anyValue)));
    const auto& params = plugin.params();
    for (std::uint32_t i = 0; i < params.count (&plugin.plugin()); ++i)
    {
        abi::ParamInfo info{};
        check (params.getInfo (&plugin.plugin(), i, &info), "no parameter info");
        double value = 0.0;
        if (params.textToValue (&plugin.plugin(), info.id, text.c_str(), &value))
        {
            check (std::isfinite (value) && value >= info.minValue && value <= info.maxValue,
                   "a text gave a value outside the range");
            valueToTextInEverySize (plugin, info.id, value);
        }
        valueToTextInEverySize (plugin, info.id, anyValue);
    }
}

/** The bytes as parameter value events of any double at any time of a block; the audio after
    them stays finite. */
void throughEvents (ClapModulePlugin& plugin, Bytes bytes)
{
    const auto& params = plugin.params();
    const auto count = params.count (&plugin.plugin());
    check (count > 0, "no parameters");
    ClapEvents events;
    constexpr std::size_t record = 10; // parameter index (1), time (1), value (8)
    for (std::size_t at = 0; at + record <= bytes.size; at += record)
    {
        const auto* r = bytes.data + at;
        abi::ParamInfo info{};
        check (params.getInfo (&plugin.plugin(), r[0] % count, &info), "no parameter info");
        double value = 0.0;
        std::memcpy (&value, r + 2, sizeof (value));
        events.addParamValue (info.id, r[1] % ClapModulePlugin::blockSize, value);
    }
    check (plugin.process (events.input()), "the output is not finite after parameter events");
    check (plugin.process (nullptr), "the output is not finite after parameter events");
}
} // namespace

/** The built CLAP module as a host drives it through clap_entry: a plug-in made for each input,
    the input's first byte choosing what the rest becomes (state stream, typed text or parameter
    events), and the plug-in destroyed after it. */
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    prepare();
    if (size == 0)
        return 0;
    ClapModulePlugin plugin;
    const Bytes rest{data + 1, size - 1};
    switch (data[0] % 3)
    {
        case 0:
            throughStates (plugin, rest, data[0] / 3u);
            break;
        case 1:
            throughTexts (plugin, rest);
            break;
        default:
            throughEvents (plugin, rest);
            break;
    }
    return 0;
}
