#include "services/OutsideXml.h"

#include "services/OutsideText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace tavu::outside
{
namespace
{
    constexpr int maxDepth = 64;
    constexpr size_t maxAttributesPerElement = 1024;

    bool isSpace (char c) { return c == ' ' || (c >= 9 && c <= 13); }
    bool isDigit (char c) { return c >= '0' && c <= '9'; }
    bool isNameChar (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit (c) || c == '_' || c == '-' || c == ':' ||
               c == '.';
    }

    int hexValue (char c)
    {
        if (isDigit (c))
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    /** Walks the markup the way the framework's parser does, refusing every
        form where the two could read it differently. */
    class Scanner
    {
    public:
        Scanner (const char* text, size_t size, SurrogateReferences surrogatesToUse = SurrogateReferences::refused)
            : p (text), start (text), end (text + size), surrogates (surrogatesToUse)
        {
        }

        /** After a successful run: the bytes up to the end of the root element's start tag. */
        size_t rootTagLength = 0;

        /** The reader's work on attribute values so far (see quotedValue). */
        juce::uint64 quotedWork = 0;

        bool run()
        {
            if (!skipProlog() || !openTag())
                return false;
            rootTagLength = (size_t) (p - start);
            while (depth > 0)
            {
                if (p == end)
                    return false;
                if (*p == '&')
                {
                    if (!entity())
                        return false;
                    continue;
                }
                if (*p != '<')
                {
                    ++p;
                    continue;
                }
                if (startsWith ("<!--"))
                {
                    if (!skipPast (4, "-->"))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (!skipPast (9, "]]>"))
                        return false;
                }
                else if (startsWith ("</"))
                {
                    if (!skipPast (2, ">"))
                        return false;
                    --depth;
                }
                else if (!openTag())
                    return false;
            }
            return true;
        }

    private:
        bool startsWith (const char* s) const
        {
            const auto n = std::strlen (s);
            return (size_t) (end - p) >= n && std::memcmp (p, s, n) == 0;
        }

        /** Steps over `skip` characters and then past the next `terminator`. */
        bool skipPast (size_t skip, const char* terminator)
        {
            p += skip;
            const auto n = std::strlen (terminator);
            for (; (size_t) (end - p) >= n; ++p)
                if (std::memcmp (p, terminator, n) == 0)
                {
                    p += n;
                    return true;
                }
            return false;
        }

        void skipSpaces()
        {
            while (p != end && isSpace (*p))
                ++p;
        }

        /** Blank space, comments and processing instructions (the declaration
            among them) before the root element. */
        bool skipProlog()
        {
            for (;;)
            {
                skipSpaces();
                if (startsWith ("<!--"))
                {
                    if (!skipPast (4, "-->"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    if (!skipPast (2, "?>"))
                        return false;
                }
                else
                    return p != end && *p == '<';
            }
        }

        bool skipName()
        {
            if (p == end || !isNameChar (*p))
                return false;
            while (p != end && isNameChar (*p))
                ++p;
            return true;
        }

        /** At '<': a start tag with its attributes, through its '>' or "/>". */
        bool openTag()
        {
            ++p;
            if (!skipName() || ++elements > maxElements)
                return false;

            for (size_t attributes = 0;; ++attributes)
            {
                skipSpaces();
                if (p == end)
                    return false;
                if (*p == '/')
                {
                    p += 1;
                    return p != end && *p++ == '>' && namesDiffer (attributes);
                }
                if (*p == '>')
                {
                    ++p;
                    return ++depth <= maxDepth && namesDiffer (attributes);
                }
                const auto* name = p;
                if (attributes >= names.size() || !skipName())
                    return false;
                names[attributes] = std::string_view (name, (size_t) (p - name));
                skipSpaces();
                if (p == end || *p != '=')
                    return false;
                ++p;
                skipSpaces();
                if (p == end || (*p != '"' && *p != '\''))
                    return false;
                if (!quotedValue (*p++))
                    return false;
            }
        }

        /** The parser keeps every copy of a repeated attribute, its readers take
            the first and a value tree the last: the same bytes would mean two things. */
        bool namesDiffer (size_t count)
        {
            std::sort (names.begin(), names.begin() + (std::ptrdiff_t) count);
            return std::adjacent_find (names.begin(), names.begin() + (std::ptrdiff_t) count) ==
                   names.begin() + (std::ptrdiff_t) count;
        }

        /** The framework's reader grows an attribute's text piece by piece,
            copying all of it again at every reference: its work is about the
            references times the length of the text read. Text between tags it
            reads in one go. */
        bool quotedValue (char quote)
        {
            juce::uint64 references = 0, length = 0;
            while (p != end)
            {
                if (*p == quote)
                {
                    ++p;
                    quotedWork += references * length;
                    return quotedWork <= maxQuotedWork && (references == 0 || length <= maxReferencedLength);
                }
                if (*p == '&')
                {
                    const auto* first = p;
                    if (!entity())
                        return false;
                    ++references;
                    // A character at most; the name itself when the reader does not know it.
                    length += first[1] == '#' ? 4u : (juce::uint64) (p - first);
                }
                else
                {
                    ++p;
                    ++length;
                }
            }
            return false;
        }

        /** At '&': a named entity or a character reference to a real character. */
        bool entity()
        {
            ++p;
            if (p != end && *p == '#')
            {
                ++p;
                const bool hex = p != end && (*p == 'x' || *p == 'X');
                if (hex)
                    ++p;
                juce::uint64 code = 0;
                int digits = 0;
                for (; p != end && *p != ';'; ++p, ++digits)
                {
                    const int digit = hex ? hexValue (*p) : (isDigit (*p) ? *p - '0' : -1);
                    if (digit < 0 || digits >= (hex ? 8 : 12))
                        return false;
                    code = code * (hex ? 16u : 10u) + (juce::uint64) digit;
                }
                if (p == end || digits == 0)
                    return false;
                ++p;
                return code >= 1 && code <= 0x10ffff &&
                       (code < 0xd800 || code > 0xdfff || surrogates == SurrogateReferences::letThrough);
            }
            if (!skipName() || p == end || *p != ';')
                return false;
            ++p;
            return true;
        }

        const char* p;
        const char* const start;
        const char* const end;
        const SurrogateReferences surrogates;
        int depth = 0, elements = 0;
        std::array<std::string_view, maxAttributesPerElement> names;
    };

    /** UTF-16 with a byte order mark, as UTF-8; empty when a surrogate is unpaired. */
    juce::MemoryBlock utf16ToUtf8 (const juce::MemoryBlock& data)
    {
        const auto* bytes = static_cast<const juce::uint8*> (data.getData());
        const bool bigEndian = bytes[0] == 0xfe;
        const auto unitAt = [&] (size_t i)
        {
            const auto a = bytes[2 * i], b = bytes[2 * i + 1];
            return (juce::uint32) (bigEndian ? (a << 8) | b : (b << 8) | a);
        };

        juce::MemoryOutputStream out;
        const size_t units = data.getSize() / 2;
        for (size_t i = 1; i < units; ++i)
        {
            auto code = unitAt (i);
            if (code == 0)
                break;
            if (code >= 0xdc00 && code <= 0xdfff)
                return {};
            if (code >= 0xd800 && code <= 0xdbff)
            {
                const auto low = i + 1 < units ? unitAt (i + 1) : 0u;
                if (low < 0xdc00 || low > 0xdfff)
                    return {};
                code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                ++i;
            }
            out.appendUTF8Char ((juce::juce_wchar) code);
        }
        return out.getMemoryBlock();
    }
} // namespace

bool isReadableXml (const char* utf8, size_t size) noexcept { return Scanner (utf8, size).run(); }

std::optional<juce::uint64> attributeWork (const juce::String& value)
{
    juce::XmlElement element ("a");
    element.setAttribute ("v", value);
    const auto text = element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    Scanner scanner (text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (!scanner.run())
        return {};
    return scanner.quotedWork;
}

size_t rootStartTagLength (const char* utf8, size_t size, SurrogateReferences surrogates) noexcept
{
    Scanner scanner (utf8, size, surrogates);
    return scanner.run() ? scanner.rootTagLength : 0;
}

std::unique_ptr<juce::XmlElement> parseXml (const char* data, size_t size, SurrogateReferences surrogates)
{
    if (data == nullptr)
        return {};
    if (const auto* zero = static_cast<const char*> (std::memchr (data, 0, size)))
        size = (size_t) (zero - data);
    if (!isStrictUtf8 (data, size) || !Scanner (data, size, surrogates).run())
        return {};
    return juce::parseXML (stringFromUtf8 (data, size));
}

std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file, juce::int64 maxBytes)
{
    if (!file.existsAsFile() || file.getSize() > maxBytes)
        return {};

    juce::MemoryBlock data;
    if (!file.loadFileAsData (data) || (juce::int64) data.getSize() > maxBytes || data.getSize() <= 2)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    if ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe))
    {
        const auto text = utf16ToUtf8 (data);
        return parseXml (static_cast<const char*> (text.getData()), text.getSize());
    }

    const size_t skip = (bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf) ? 3 : 0;
    return parseXml (static_cast<const char*> (data.getData()) + skip, data.getSize() - skip);
}
} // namespace tavu::outside
