#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

/** Runs `release` when the replay program ends, newest first and before the framework shuts down;
    under libFuzzer what the targets keep lives until the process ends. */
void releaseAtEnd (std::function<void()> release);

/** Takes `object` for the rest of the run (see releaseAtEnd). */
template <typename T>
T* keep (T* object)
{
    releaseAtEnd ([object] { delete object; });
    return object;
}

/** The replay program's end: releases what the targets keep and shuts the framework down. */
void finish();
} // namespace solvark::fuzz
