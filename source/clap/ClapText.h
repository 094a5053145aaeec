#pragma once

#include <cstring>
#include <juce_core/juce_core.h>

namespace solvark::clap
{
/** Writes `text` into one of the host's fixed-size buffers as UTF-8, cut to fit,
    zero-filled, always terminated. */
inline void copyText (const juce::String& text, char* out, std::size_t capacity) noexcept
{
    if (capacity == 0)
        return;
    std::memset (out, 0, capacity);
    text.copyToUTF8 (out, capacity);
}
} // namespace solvark::clap
