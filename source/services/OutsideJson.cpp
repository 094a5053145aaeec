#include "services/OutsideJson.h"

#include "services/OutsideText.h"

#include <cstring>

namespace tavu::outside
{
namespace
{
    constexpr int maxDepth = 64;
    constexpr size_t maxIntegerDigits = 18;
    constexpr size_t maxExponentDigits = 9;

    bool isDigit (char c) { return c >= '0' && c <= '9'; }
    bool isSpace (char c) { return c == ' ' || (c >= 9 && c <= 13); }
} // namespace

bool isReadableJson (const char* utf8, size_t size) noexcept
{
    int depth = 0;
    size_t i = 0;
    while (i < size)
    {
        const auto c = utf8[i];
        if (c == '"' || c == '\'')
        {
            for (++i; i < size && utf8[i] != c; ++i)
                if (utf8[i] == '\\')
                    ++i;
            if (i >= size)
                return false;
            ++i;
        }
        else if (c == '{' || c == '[')
        {
            if (++depth > maxDepth)
                return false;
            ++i;
        }
        else if (c == '}' || c == ']')
        {
            --depth;
            ++i;
        }
        else if (c == '-')
        {
            // The parser skips blank space after a minus and then takes a digit unchecked.
            auto next = i + 1;
            while (next < size && isSpace (utf8[next]))
                ++next;
            if (next == size || !isDigit (utf8[next]))
                return false;
            i = next;
        }
        else if (isDigit (c))
        {
            auto end = i;
            while (end < size && isDigit (utf8[end]))
                ++end;
            const bool exponent =
                (i >= 1 && (utf8[i - 1] == 'e' || utf8[i - 1] == 'E')) ||
                (i >= 2 && (utf8[i - 1] == '+' || utf8[i - 1] == '-') && (utf8[i - 2] == 'e' || utf8[i - 2] == 'E'));
            if (end - i > (exponent ? maxExponentDigits : maxIntegerDigits))
                return false;
            i = end;
        }
        else
            ++i;
    }
    return true;
}

juce::var parseJson (const juce::String& text, size_t maxBytes)
{
    const auto* bytes = text.toRawUTF8();
    const auto size = std::strlen (bytes);
    if (size > maxBytes || !isStrictUtf8 (bytes, size) || !isReadableJson (bytes, size))
        return {};
    return juce::JSON::parse (text);
}
} // namespace tavu::outside
