#pragma once

#include "clap/ClapAbi.h"

#include <juce_core/juce_core.h>

namespace solvark::clap
{
/** Whole-state transfers over the host's streams, which may move fewer bytes per
    call than asked. */
namespace stateStreams
{
    /** Writes all of `data`; false on a stream error or a stream that stops taking bytes. */
    bool writeAll (const abi::OutputStream* stream, const juce::MemoryBlock& data);

    /** Reads to the end of the stream; false on an error, an empty stream or one larger
        than `maxBytes`. */
    bool readAll (const abi::InputStream* stream, juce::MemoryBlock& data, std::size_t maxBytes = 64u << 20);
} // namespace stateStreams
} // namespace solvark::clap
