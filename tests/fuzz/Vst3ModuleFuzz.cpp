#include "FuzzSupport.h"
#include "FuzzVst3Host.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
using namespace solvark::fuzz;
using Steinberg::kResultOk;

struct Bytes
{
    const std::uint8_t* data;
    std::size_t size;
};

/** The bytes as a host's stream hands them over: each read gets a piece whose size the byte at
    the read position chooses (or everything asked for), and the stream tells its size only
    when it offers ISizeableStream. */
solvark::testing::Vst3Stream streamOf (Bytes bytes, bool inPieces, bool offersSize)
{
    std::vector<std::uint8_t> copy (bytes.data, bytes.data + bytes.size);
    if (!inPieces)
        return solvark::testing::Vst3Stream (std::move (copy), offersSize);
    return {std::move (copy), offersSize, [] (std::uint8_t next) { return 1u + next % 512u; }};
}

/** The bytes as a state for the component and for the controller, in pieces or whole, with or
    without the stream's size. Whatever they hold, the plug-in plays on with finite output, and
    the state it then saves loads back and saves the same bytes. */
void throughStates (FuzzVst3Host& plugin, Bytes bytes, bool inPieces, bool offersSize)
{
    auto in = streamOf (bytes, inPieces, offersSize);
    plugin.component().setState (&in);
    check (plugin.process (nullptr), "the output is not finite after a state");

    Steinberg::MemoryStream saved;
    check (plugin.component().getState (&saved) == kResultOk, "the state does not save");
    saved.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
    plugin.controller().setComponentState (&saved);

    auto controllerIn = streamOf (bytes, inPieces, offersSize);
    plugin.controller().setState (&controllerIn);
    Steinberg::MemoryStream controllerSaved;
    plugin.controller().getState (&controllerSaved);

    const auto* savedBytes = reinterpret_cast<const std::uint8_t*> (saved.getData());
    const auto savedSize = (std::size_t) saved.getSize();
    auto whole = streamOf ({savedBytes, savedSize}, false, true);
    check (plugin.component().setState (&whole) == kResultOk, "the saved state does not load");
    Steinberg::MemoryStream again;
    check (plugin.component().getState (&again) == kResultOk && (std::size_t) again.getSize() == savedSize &&
               std::memcmp (again.getData(), savedBytes, savedSize) == 0,
           "the saved state saves different bytes after a load");
}

/** The bytes as UTF-16 text typed for every parameter the module exposes: a text gives a
    normalised value in [0, 1] or is refused. */
void throughTexts (FuzzVst3Host& plugin, Bytes bytes)
{
    vst::String128 text{};
    const auto length = std::min<std::size_t> (bytes.size / 2, 127);
    for (std::size_t i = 0; i < length; ++i)
        text[i] = (Steinberg::char16) (bytes.data[2 * i] | bytes.data[2 * i + 1] << 8);
    for (const auto id : plugin.parameterIds())
    {
        vst::ParamValue value = 0.5;
        if (plugin.controller().getParamValueByString (id, text, value) == kResultOk)
            check (std::isfinite (value) && value >= 0.0 && value <= 1.0, "a text gave a value outside 0..1");
    }
}

/** The bytes as parameter changes of any double, each either set on the controller or sent
    with the next block at a sample offset; the audio after them stays finite. */
void throughValues (FuzzVst3Host& plugin, Bytes bytes)
{
    const auto& ids = plugin.parameterIds();
    check (!ids.empty(), "no parameters");
    solvark::testing::Vst3ParameterChanges changes;
    constexpr std::size_t record = 11; // parameter index (2), how (1), value (8)
    for (std::size_t at = 0; at + record <= bytes.size; at += record)
    {
        const auto* r = bytes.data + at;
        const auto id = ids[(std::size_t) (r[0] | r[1] << 8) % ids.size()];
        double value = 0.0;
        std::memcpy (&value, r + 3, sizeof (value));
        if ((r[2] & 1) != 0)
            plugin.controller().setParamNormalized (id, value);
        else
            changes.add (id, (r[2] >> 1) % FuzzVst3Host::blockSize, value);
    }
    check (plugin.process (&changes), "the output is not finite after parameter changes");
    check (plugin.process (nullptr), "the output is not finite after parameter changes");
}
} // namespace

/** The built VST3 module as a host drives it: a plug-in made for each input, the input's first
    byte choosing what the rest becomes (state, typed text or parameter changes), and the
    plug-in torn down as a host does after it. */
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    prepare();
    if (size == 0)
        return 0;
    FuzzVst3Host plugin;
    const Bytes rest{data + 1, size - 1};
    switch (data[0] % 3)
    {
        case 0:
            throughStates (plugin, rest, (data[0] & 8) != 0, (data[0] & 16) != 0);
            break;
        case 1:
            throughTexts (plugin, rest);
            break;
        default:
            throughValues (plugin, rest);
            break;
    }
    return 0;
}
