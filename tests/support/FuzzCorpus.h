#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace solvark::testing
{
/** A file of a fuzz target's committed corpus (tests/fuzz/corpus/<target>/<name>). */
inline juce::File corpusFile (const juce::String& target, const juce::String& name)
{
    return juce::File (SOLVARK_FUZZ_CORPUS_DIR).getChildFile (target).getChildFile (name);
}

inline juce::MemoryBlock corpusBytes (const juce::String& target, const juce::String& name)
{
    juce::MemoryBlock bytes;
    if (!corpusFile (target, name).loadFileAsData (bytes))
        ADD_FAILURE() << "missing corpus file " << target << "/" << name;
    return bytes;
}
} // namespace solvark::testing
