#include "services/OutsideJson.h"
#include "services/OutsideText.h"
#include "services/OutsideXml.h"
#include "support/AllocationCounter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace
{
using namespace tavu::outside;

bool strictUtf8 (const std::string& bytes) { return isStrictUtf8 (bytes.data(), bytes.size()); }
bool readableXml (const std::string& text) { return isReadableXml (text.data(), text.size()); }
bool readableJson (const std::string& text) { return isReadableJson (text.data(), text.size()); }

TEST (OutsideText, StrictUtf8Table)
{
    const struct
    {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xc3\xa4 \xe2\x82\xac \xf0\x9f\x98\x80", true}, // two, three and four bytes
        {"\xf4\x8f\xbf\xbf", true},                       // U+10FFFF
        {"\xef\xbf\xbe", true},                           // a noncharacter is still a character
        {std::string ("a\0b", 3), false},
        {"\x80", false},                 // a stray continuation byte
        {"\xc3", false},                 // cut off at the end
        {"\xe6\xe6\xe6", false},         // leads without continuations
        {"\xc0\xaf", false},             // overlong
        {"\xe0\x80\xaf", false},         // overlong
        {"\xf0\x80\x80\xaf", false},     // overlong
        {"\xed\xa0\x80", false},         // a surrogate
        {"\xf4\x90\x80\x80", false},     // above U+10FFFF
        {"\xf8\x88\x80\x80\x80", false}, // five bytes
        {"\xff", false},
        {"a\xac", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (strictUtf8 (c.bytes), c.valid) << juce::String::toHexString (c.bytes.data(), (int) c.bytes.size());

    EXPECT_EQ (stringFromUtf8 ("\xc3\xa4", 2), juce::String::fromUTF8 ("\xc3\xa4"));
    EXPECT_EQ (stringFromUtf8 ("\xc3", 1), juce::String());
}

TEST (OutsideText, TypedNumbers)
{
    const struct
    {
        std::string text;
        std::optional<double> number;
    } cases[] = {
        {"3.5", 3.5},
        {" -2 dB", -2.0},
        {"50 % slow", 50.0},
        {"Centre", 0.0},
        {"", 0.0},
        {"1e308", 1e308},
        {"1e-400", 0.0},
        {"nan", std::nullopt},
        {"-NaN", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity dB", std::nullopt},
        {"1e999", std::nullopt},
        {"1e9999999999", std::nullopt},
        {"12 1e9999999999", std::nullopt},
        {"-2147483648", std::nullopt},
    };
    for (const auto& c : cases)
    {
        const auto text = juce::String::fromUTF8 (c.text.data(), (int) c.text.size());
        EXPECT_EQ (readTypedNumber (text), c.number) << c.text;
    }
}

TEST (OutsideText, NumberTexts)
{
    const struct
    {
        const char* text;
        bool safe;
    } cases[] = {
        {"3.0", true},
        {"-3.5", true},
        {"0.6000000238418579", true},
        {"1e308", true},
        {"1e-999999999", true},
        {"1e0000000000000005", true}, // leading zeros do not count
        {"-2147483647", true},
        {"-2147483649", true},
        {"12345678901234567890", true},
        {"presetName 1e9999999999", false},
        {"1e9999999999", false},
        {"1E+9999999999", false},
        {"1e-9999999999", false},
        {"-2147483648", false},          // the smallest int
        {"-6442450944", false},          // wraps to it
        {"-9223372036854775808", false}, // the smallest 64-bit int
    };
    for (const auto& c : cases)
        EXPECT_EQ (isSafeNumberText (c.text), c.safe) << c.text;

    EXPECT_EQ (readNumber ("1.5"), 1.5);
    EXPECT_EQ (readNumber (" 1e1 "), 10.0);
    EXPECT_EQ (readNumber ("-0.25e+2"), -25.0);
    EXPECT_TRUE (std::isinf (readNumber ("1e9999999999")));
    EXPECT_TRUE (std::isinf (readNumber ("-1e400")));
    EXPECT_EQ (readNumber ("1e-9999999999"), 0.0);
    EXPECT_EQ (readNumber ("2e00000000000000001"), 20.0);
}

TEST (OutsideXml, WhatTheFrameworkWritesIsReadable)
{
    juce::XmlElement root ("ROOT");
    root.setAttribute ("name",
                       juce::String::fromUTF8 ("A \"b\" & <c> \xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80\ttab\r\nline"));
    root.setAttribute ("value", 0.6000000238418579);
    for (int i = 0; i < 30; ++i)
        root.createNewChildElement ("CHILD")->setAttribute ("n", i);
    root.createNewChildElement ("deep")->createNewChildElement ("deeper")->addTextElement ("some <text> & more");
    root.addChildElement (juce::XmlElement::createTextElement ("tail"));

    for (const auto& format : {juce::XmlElement::TextFormat{}, juce::XmlElement::TextFormat{}.singleLine(),
                               juce::XmlElement::TextFormat{}.withoutHeader()})
    {
        const auto text = root.toString (format).toStdString();
        EXPECT_TRUE (readableXml (text)) << text;
        const auto parsed = parseXml (text.data(), text.size());
        ASSERT_NE (parsed, nullptr);
        EXPECT_TRUE (parsed->isEquivalentTo (&root, false));
    }
}

TEST (OutsideXml, ReadableTable)
{
    const struct
    {
        std::string text;
        bool readable;
    } cases[] = {
        {"<a/>", true},
        {"  <!-- note --> <?xml version=\"1.0\"?>\r\n<?other?><a x='1' y = \"2\" ></a>", true},
        {"<a>&amp;&LT;&#60;&#x3c;&#X1F600;&#1114111;&#000000000065;&unknown;</a>", true},
        {"<a><![CDATA[<?x?>&#;]]><!-- <?x?> --><b/>text</a>", true},
        {"<a/><?trailing?> anything after the root \x01", true},
        {"<a b='&#x;'/>", false},
        {"<a>&#x", false},
        {"<a>&#</a>", false},
        {"<a>&#0;</a>", false},
        {"<a>&#xD800;</a>", false},
        {"<a>&#x110000;</a>", false},
        {"<a>&#1234567890123;</a>", false},
        {"<a>&#x000000041;</a>", false},
        {"<a>& b</a>", false},
        {"<a>&<b/>;</a>", false},
        {"<a><?x?>t</a>", false},
        {"<a><b c\"<?x?>\"/></a>", false},
        {"<!DOCTYPE a [<!ENTITY e SYSTEM \"/etc/passwd\">]><a>&e;</a>", false},
        {"<a><!x></a>", false},
        {"<a b=c/>", false},
        {"<a b/>", false},
        {"< a/>", false},
        {"<a b='1'", false},
        {"<a b='1/>", false},
        {"<a>", false},
        {"<a></", false},
        {"<a><!-- open</a>", false},
        {"<a><![CDATA[open</a>", false},
        {"<!-- open", false},
        {"<?open", false},
        {"", false},
        {"text", false},
        {"<\xc3\xa4/>", false},
        {"<a x='1' xx='1' x:x='1' X='1'/>", true},
        {"<a x='1' x='1'/>", false},
        {"<a><b id='a' v='1' id='b'></b></a>", false},
        {"<a b='' c='' b=''>", false},
        {"<!DOCTYPE a SYSTEM \"/dev/zero\"><a/>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (readableXml (c.text), c.readable) << c.text;
}

TEST (OutsideXml, RootStartTagLength)
{
    const std::pair<std::string, size_t> cases[] = {
        {"<a/>", 4},
        {"<?xml version=\"1.0\"?>\n<a b='1'>x</a>", 31},
        {"<!-- c --><a></a>", 13},
        {"<a>", 0},
        {"<a x='1' x='2'/>", 0},
    };
    for (const auto& [text, length] : cases)
        EXPECT_EQ (rootStartTagLength (text.data(), text.size()), length) << text;
}

TEST (OutsideXml, ReferencesToHalfAUtf16PairOnlyWhereAReaderLetsThemThrough)
{
    using tavu::outside::SurrogateReferences;
    for (const std::string text : {"<a v=\"&#55357;&#56832;\"/>", "<a>&#xDFFF;</a>", "<a><b v='&#xd800;'/></a>"})
    {
        EXPECT_EQ (rootStartTagLength (text.data(), text.size()), 0u) << text;
        EXPECT_EQ (tavu::outside::parseXml (text.data(), text.size()), nullptr) << text;
        EXPECT_GT (rootStartTagLength (text.data(), text.size(), SurrogateReferences::letThrough), 0u) << text;
        EXPECT_NE (tavu::outside::parseXml (text.data(), text.size(), SurrogateReferences::letThrough), nullptr)
            << text;
    }
    const std::string beyond = "<a v=\"&#x110000;\"/>";
    EXPECT_EQ (tavu::outside::parseXml (beyond.data(), beyond.size(), SurrogateReferences::letThrough), nullptr);
}

TEST (OutsideXml, LimitsOfSize)
{
    const auto nested = [] (int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    EXPECT_TRUE (readableXml (nested (64)));
    EXPECT_FALSE (readableXml (nested (65)));
    EXPECT_FALSE (readableXml (nested (100000)));

    const auto attributes = [] (int count)
    {
        std::string text = "<a";
        for (int i = 0; i < count; ++i)
            text += " a" + std::to_string (i) + "='1'";
        return text + "/>";
    };
    EXPECT_TRUE (readableXml (attributes (1024)));
    EXPECT_FALSE (readableXml (attributes (1025)));

    const auto repeated = [] (const std::string& head, const std::string& piece, int count, const std::string& tail)
    {
        std::string text = head;
        for (int i = 0; i < count; ++i)
            text += piece;
        return text + tail;
    };
    EXPECT_TRUE (readableXml (repeated ("<a>", "<b/>", 16383, "</a>")));
    EXPECT_FALSE (readableXml (repeated ("<a>", "<b/>", 16384, "</a>")));

    // The parser copies an attribute's text at every reference in it; text between tags it reads in one go.
    const auto references = [&repeated] (int count, int each)
    {
        std::string text = "<a";
        for (int i = 0; i < count; ++i)
            text += repeated (" a" + std::to_string (i) + "='", "&#9;", each, "'");
        return text + "/>";
    };
    EXPECT_TRUE (readableXml (references (256, 4096)));
    EXPECT_FALSE (readableXml (references (257, 4096)));
    EXPECT_EQ (attributeWork (juce::String::repeatedString ("\t", 4096)), (juce::uint64) 4096 * 4096 * 4);
    EXPECT_TRUE (readableXml (repeated ("<a b='", "x", (256 << 10) - 4, "&#9;'/>")));
    EXPECT_FALSE (readableXml (repeated ("<a b='", "x", (256 << 10) - 3, "&#9;'/>")));
    EXPECT_TRUE (readableXml (repeated ("<a b='", "x", 4 << 20, "'/>")));
    EXPECT_TRUE (readableXml (repeated ("<a>", "&amp;", 1 << 20, "</a>")));
    EXPECT_FALSE (attributeWork (juce::String::repeatedString ("&", 1 << 20)).has_value());
}

/** The framework's reader grew an attribute's value a few bytes at a time, copying all of it at every
    character reference: a large settings list or state took seconds to read. What reading one costs
    in memory stays in proportion to the document, however many references the value holds. */
TEST (OutsideXml, AnAttributesReferencesCostNoCopyOfTheValueEach)
{
    for (const int references : {4096, 16384})
    {
        std::string text = "<a b='";
        for (int i = 0; i < references; ++i)
            text += "x&#9;";
        text += "'/>";

        std::unique_ptr<juce::XmlElement> xml;
        {
            const solvark::testing::AllocationCounter counter;
            xml = parseXml (text.data(), text.size());
            EXPECT_LT (counter.bytesAllocated(), 16 * text.size()) << references << " references";
        }
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("b"), juce::String::repeatedString ("x\t", references));
    }
}

TEST (OutsideXml, ParsingStopsAtAZeroByteAndNeedsStrictUtf8)
{
    const std::string withZero ("<a x='1'/>\0\xff\xff", 13);
    const auto parsed = parseXml (withZero.data(), withZero.size());
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getStringAttribute ("x"), "1");

    const std::string invalid ("<a x='\xe6'/>");
    EXPECT_EQ (parseXml (invalid.data(), invalid.size()), nullptr);
    EXPECT_EQ (parseXml (nullptr, 4), nullptr);
}

TEST (OutsideXml, FilesWithByteOrderMarks)
{
    const auto file = juce::File::createTempFile ("xml");
    const auto write = [&] (const std::string& bytes) { return file.replaceWithData (bytes.data(), bytes.size()); };
    const auto name = [&]
    {
        const auto xml = parseXmlFile (file, 1000);
        return xml == nullptr ? juce::String ("(none)") : xml->getStringAttribute ("n");
    };

    ASSERT_TRUE (write ("\xef\xbb\xbf<a n='\xc3\xa4'/>"));
    EXPECT_EQ (name(), juce::String::fromUTF8 ("\xc3\xa4"));
    ASSERT_TRUE (write (std::string ("\xff\xfe<\0a\0 \0n\0=\0'\0=\xd8\0\xde'\0/\0>\0", 24)));
    EXPECT_EQ (name(), juce::String::fromUTF8 ("\xf0\x9f\x98\x80"));
    ASSERT_TRUE (write (std::string ("\xfe\xff\0<\0a\0/\0>", 10)));
    EXPECT_EQ (name(), juce::String());
    ASSERT_TRUE (write (std::string ("\xff\xfe<\0a\0 \0n\0=\0'\0=\xd8'\0/\0>\0", 22))); // an unpaired surrogate
    EXPECT_EQ (name(), "(none)");
    ASSERT_TRUE (write ("<a n='" + std::string (1000, 'x') + "'/>"));
    EXPECT_EQ (name(), "(none)");
    file.deleteFile();
    EXPECT_EQ (name(), "(none)");
}

TEST (OutsideJson, ReadableTable)
{
    const struct
    {
        std::string text;
        bool readable;
    } cases[] = {
        {R"({"a": [1, -2, 3.5, -1.5e-7, 1E+300, 999999999999999999], "b": {"c": null}})", true},
        {R"({"s": "9999999999999999999 -x \" [[[[ 'q'"})", true},
        {R"(['single quoted ]]]', - 1])", true},
        {"{\"i\":9999999999999999999}", false},
        {"[9999999999999999999]", false},
        {"[1e1234567890]", false},
        {"[1.5e-1234567890]", false},
        {"[-]", false},
        {"-", false},
        {"[- x]", false},
        {R"({"s": "unterminated)", false},
        {R"(["escaped end\"])", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (readableJson (c.text), c.readable) << c.text;

    EXPECT_TRUE (readableJson (std::string (64, '[') + std::string (64, ']')));
    EXPECT_FALSE (readableJson (std::string (65, '[') + std::string (65, ']')));
}

TEST (OutsideJson, ParseChecksSizeAndEncoding)
{
    EXPECT_EQ ((int) parseJson ("{\"a\": 1}", 100)["a"], 1);
    EXPECT_TRUE (parseJson ("{\"a\": 1}", 7).isVoid());
    EXPECT_TRUE (parseJson ("[9999999999999999999]", 100).isVoid());
    EXPECT_TRUE (parseJson (juce::String::fromUTF8 ("[\"\xc3\xa4\"]"), 100).isArray());
}
} // namespace
