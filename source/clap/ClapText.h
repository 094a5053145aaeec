#pragma once

#include "services/OutsideText.h"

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

/** Text the host handed over as a C string of its own: at most `maxBytes` of it, cut before a
    character it would split; empty when it is null or no well-formed UTF-8. */
inline juce::String textFromHost (const char* text, std::size_t maxBytes)
{
    if (text == nullptr)
        return {};
    auto size = strnlen (text, maxBytes);
    if (size == maxBytes)
        while (size > 0 && (static_cast<unsigned char> (text[size]) & 0xc0) == 0x80)
            --size;
    return tavu::outside::stringFromUtf8 (text, size);
}
} // namespace solvark::clap
