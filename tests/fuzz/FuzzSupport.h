#pragma once

#include <cstddef>
#include <cstdint>
#include <juce_core/juce_core.h>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace solvark::fuzz
{
/** Once per process: a temporary home (no target touches the user's files)
    and the framework's message thread on the calling thread. */
void prepare();

/** Ends the process as a failure (which the fuzzer reports) when a property of the loaders fails. */
void check (bool condition, const char* what);

bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b);
} // namespace solvark::fuzz
