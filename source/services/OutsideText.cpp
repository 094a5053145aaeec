#include "services/OutsideText.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace tavu::outside
{
namespace
{
    bool isDigit (char c) { return c >= '0' && c <= '9'; }

    /** Exponents up to nine digits cannot overflow the framework's int; any
        exponent of more than four digits already reads as infinity or zero. */
    constexpr size_t maxExponentDigits = 9;

    /** Where the exponent digits of the 'e' at `e` start. */
    size_t exponentStart (const std::string& text, size_t e)
    {
        const auto next = e + 1 < text.size() ? text[e + 1] : 0;
        return (next == '+' || next == '-') ? e + 2 : e + 1;
    }

    /** The end of the digits from `start` when there are too many significant ones, else 0. */
    size_t endOfLongExponent (const std::string& text, size_t start)
    {
        auto end = start;
        while (end < text.size() && isDigit (text[end]))
            ++end;
        auto first = start;
        while (first < end && text[first] == '0')
            ++first;
        return end - first > maxExponentDigits ? end : 0;
    }
} // namespace

bool isStrictUtf8 (const char* data, size_t size) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (data);
    size_t i = 0;
    while (i < size)
    {
        const auto lead = bytes[i];
        if (lead == 0)
            return false;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        juce::uint32 code = 0, smallest = 0;
        if ((lead & 0xe0) == 0xc0)
            extra = 1, code = lead & 0x1fu, smallest = 0x80;
        else if ((lead & 0xf0) == 0xe0)
            extra = 2, code = lead & 0x0fu, smallest = 0x800;
        else if ((lead & 0xf8) == 0xf0)
            extra = 3, code = lead & 0x07u, smallest = 0x10000;
        else
            return false;

        if (size - i - 1 < extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const auto next = bytes[i + k];
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3fu);
        }
        if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

bool isStrictUtf8 (const juce::String& text) noexcept
{
    const auto* raw = text.toRawUTF8();
    return isStrictUtf8 (raw, std::strlen (raw));
}

juce::String stringFromUtf8 (const char* data, size_t size)
{
    if (size == 0 || size > (size_t) std::numeric_limits<int>::max() || !isStrictUtf8 (data, size))
        return {};
    return juce::String::fromUTF8 (data, (int) size);
}

bool isSafeNumberText (const juce::String& text)
{
    // Only ASCII matters to number reading, so the UTF-8 bytes are scanned directly.
    const auto bytes = text.toStdString();
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const auto c = bytes[i];
        if ((c == 'e' || c == 'E') && endOfLongExponent (bytes, exponentStart (bytes, i)) != 0)
            return false;

        if (c == '-' && i + 1 < bytes.size() && isDigit (bytes[i + 1]))
        {
            // The framework reads integers unsigned and negates the result, which
            // overflows for exactly the smallest int or 64-bit int.
            juce::uint64 value = 0;
            for (auto k = i + 1; k < bytes.size() && isDigit (bytes[k]); ++k)
                value = value * 10 + (juce::uint64) (bytes[k] - '0');
            if ((juce::uint32) value == 0x80000000u || value == 0x8000000000000000ull)
                return false;
        }
    }
    return true;
}

double readNumber (const juce::String& text)
{
    auto bytes = text.toStdString();
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] != 'e' && bytes[i] != 'E')
            continue;
        const auto start = exponentStart (bytes, i);
        if (const auto end = endOfLongExponent (bytes, start); end != 0)
            bytes.replace (start, end - start, maxExponentDigits, '9');
    }
    return juce::String (bytes).getDoubleValue();
}
std::optional<double> readTypedNumber (const juce::String& text)
{
    if (!isStrictUtf8 (text) || !isSafeNumberText (text))
        return std::nullopt;
    const auto value = text.getDoubleValue();
    if (!std::isfinite (value))
        return std::nullopt;
    return value;
}
} // namespace tavu::outside
