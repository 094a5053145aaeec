#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** Checks on bytes that come from outside the program (host states, preset
    files, the update manifest) before the framework's readers see them: those
    readers trust their input to be well-formed UTF-8 and sane numbers, and run
    past their buffers or overflow when it is not. */
namespace tavu::outside
{
/** True when the bytes are well-formed UTF-8 without zero bytes: no stray
    continuation bytes, no cut-off, overlong or surrogate sequences, nothing
    above U+10FFFF. */
bool isStrictUtf8 (const char* data, size_t size) noexcept;

/** True when the text's own bytes are strict UTF-8: a text made from
    unchecked bytes may hold anything, and the framework's text functions then
    read past its end. */
bool isStrictUtf8 (const juce::String& text) noexcept;

/** The text of strict UTF-8 bytes; an empty text for anything else. */
juce::String stringFromUtf8 (const char* data, size_t size);

/** False when the framework's number reading of the text (as a double, an int
    or a 64-bit int) would overflow: an exponent of ten or more significant
    digits, or a negative integer that wraps to the smallest int. */
bool isSafeNumberText (const juce::String& text);

/** The framework's double value of a text (`juce::String::getDoubleValue`),
    with an absurdly long exponent shortened first: it still reads as infinity
    or zero, without the overflow. */
double readNumber (const juce::String& text);
/** The one reader of numbers that a user types or a host hands over as text:
    the framework's decimal reading of the start of the text (0 when no number
    starts it), or nothing when the text is not strict UTF-8, when that reading
    would overflow (see isSafeNumberText) or when it gives no finite number
    ("nan", "inf", 1e999). */
std::optional<double> readTypedNumber (const juce::String& text);
} // namespace tavu::outside
