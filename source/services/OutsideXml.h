#pragma once

#include <juce_core/juce_core.h>
#include <optional>

namespace tavu::outside
{
/** The most elements isReadableXml lets a document hold. */
inline constexpr int maxElements = 16384;

/** A character reference to half of a UTF-16 surrogate pair names no
    character, yet the framework's writer writes one for each such half in a
    text made from CESU-8 or WTF-8 bytes (a file name, say). Readers refuse
    them; one that drops every text holding them may let them through. */
enum class SurrogateReferences
{
    refused,
    letThrough
};

/** True when the framework's XML parser can read the UTF-8 text safely and
    quickly. It refuses what that parser mishandles: a document type (its entity
    expansion reads files and recurses), a processing instruction after the
    root element starts (followed by text it loops forever), character
    references that are cut off or name no character (it reads past the end),
    any other '&' that is not an entity name, and markup outside the plain form
    it reads (unquoted or nameless attributes, tags spread over comments). It
    also bounds the nesting, the number of elements and attributes per element,
    which the parser and its users handle in recursive or quadratic time, and
    the parser's work on attribute values (attributeWork), and refuses an
    attribute repeated in one element. Nothing after the root element is looked
    at, as the parser stops there too. Every document the framework writes
    within these bounds passes. */
bool isReadableXml (const char* utf8, size_t size) noexcept;

/** The most work on attribute values that isReadableXml lets a document give
    the parser, counted as the unpatched framework's parser does it, copying an
    attribute's whole text again at every character reference in it: the sum
    of each value's references times its length. Our framework build gathers
    a value in a stream and reads it in time linear in its length; the bound
    stays so that what passes here and what we write are the same everywhere. */
inline constexpr juce::uint64 maxQuotedWork = (juce::uint64) 1 << 34;

/** The longest attribute value with character references that isReadableXml
    lets through: the unpatched parser's copies of longer ones get far slower
    per byte. */
inline constexpr juce::uint64 maxReferencedLength = 256 << 10;

/** The parser's work on `value` written as the framework writes an attribute
    (see maxQuotedWork); nothing when isReadableXml would refuse it. Writers
    keep their documents within the bounds by it. */
std::optional<juce::uint64> attributeWork (const juce::String& value);

/** For text that isReadableXml: the number of bytes up to and including the
    end of the root element's start tag; 0 for any other text. */
size_t rootStartTagLength (const char* utf8, size_t size,
                           SurrogateReferences surrogates = SurrogateReferences::refused) noexcept;

/** Parses outside bytes as XML: up to the first zero byte, strict UTF-8 and
    readable as above, else nullptr. */
std::unique_ptr<juce::XmlElement> parseXml (const char* data, size_t size,
                                            SurrogateReferences surrogates = SurrogateReferences::refused);

/** Parses an XML file of at most `maxBytes` as the framework's file parser
    would (a UTF-8 byte order mark skipped, UTF-16 with a byte order mark
    converted), under the checks of `parseXml`. */
std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file, juce::int64 maxBytes);
} // namespace tavu::outside
