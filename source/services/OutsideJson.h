#pragma once

#include <juce_core/juce_core.h>

namespace tavu::outside
{
/** True when the framework's JSON parser can read the UTF-8 text safely: no
    integer of more than 18 digits or exponent of more than 9 (they overflow
    its number reading), no minus sign without a number after it (it reads
    past the end) and at most 64 levels of nesting (it recurses). Strings are
    skipped. Every document the framework writes passes, as long as its numbers
    are of sensible size. */
bool isReadableJson (const char* utf8, size_t size) noexcept;

/** `juce::JSON::parse` of outside text of at most `maxBytes` UTF-8 bytes that
    is strict UTF-8 and readable as above; a void var for anything else. */
juce::var parseJson (const juce::String& text, size_t maxBytes);
} // namespace tavu::outside
