#include "TestKeys.h"
#include "services/Manifest.h"
#include "services/VerificationKey.h"
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace
{
using solvark::testing::TestKeys;
using namespace tavu::online;

const juce::String manifestJson = R"({"product":"SOLVARK","latest":"1.0.2","released":"Dec 2026","critical":true,)"
                                  R"("download":{"win":"https://example.test/s.exe"},"notes":["One","Two"],"x":1.5})";

TEST (Manifest, ValidSignatureParses)
{
    const auto text = TestKeys::signedText (manifestJson);
    const auto manifest = parseSigned (text, TestKeys::get().publicKey);
    ASSERT_TRUE (manifest.isObject());
    EXPECT_EQ (manifest["latest"].toString(), "1.0.2");

    // The canonical text leaves out "sig" and keeps member order on one line.
    EXPECT_EQ (canonicalText (manifest),
               R"({"product": "SOLVARK", "latest": "1.0.2", "released": "Dec 2026", "critical": true, )"
               R"("download": {"win": "https://example.test/s.exe"}, "notes": ["One", "Two"], "x": 1.5})");
}

TEST (Manifest, TamperingIsRefused)
{
    const auto text = TestKeys::signedText (manifestJson);
    const auto& key = TestKeys::get().publicKey;
    const std::pair<juce::String, juce::String> edits[] = {
        {"\"1.0.2\"", "\"1.0.3\""}, // a changed member
        {"\"critical\": true", "\"critical\": false"},
        {"\"x\": 1.5", "\"x\": 1.5, \"y\": 0"}, // an added member
        {", \"x\": 1.5", ""},                   // a removed member
        {"\"sig\"", "\"SIG\""},                 // the signature in another case is not found
        {"\"sig\"", "\"Sig\""},
    };
    for (const auto& [from, to] : edits)
    {
        ASSERT_TRUE (text.contains (from)) << from;
        EXPECT_TRUE (parseSigned (text.replace (from, to), key).isVoid()) << from << " -> " << to;
    }
}

TEST (Manifest, ReorderedMembersFail)
{
    auto manifest = juce::JSON::parse (TestKeys::signedText (manifestJson));
    auto* object = manifest.getDynamicObject();
    const auto product = object->getProperty ("product");
    object->removeProperty ("product");
    object->setProperty ("product", product);
    EXPECT_FALSE (verifySignature (manifest, TestKeys::get().publicKey));
}

TEST (Manifest, WhiteSpaceBetweenMembersDoesNotMatter)
{
    auto manifest = juce::JSON::parse (TestKeys::signedText (manifestJson));
    const auto pretty = juce::JSON::toString (manifest); // multi-line, indented
    const auto spaced = pretty.replace ("\":", "\" :   ").replace (",", " ,\r\n\t");
    for (const auto& text : {pretty, spaced, "\n\n " + pretty + "\n"})
        EXPECT_TRUE (parseSigned (text, TestKeys::get().publicKey).isObject()) << text;
}

TEST (Manifest, FailuresGiveVoid)
{
    const auto& key = TestKeys::get().publicKey;
    const auto good = TestKeys::signedText (manifestJson);
    juce::RSAKey otherPublic, otherPrivate;
    juce::RSAKey::createKeyPair (otherPublic, otherPrivate, 512);

    const std::pair<juce::String, juce::RSAKey> cases[] = {
        {"", key},
        {"not json", key},
        {"[1,2]", key},
        {"\"text\"", key},
        {manifestJson, key},                                 // unsigned
        {manifestJson.replace ("{", "{\"sig\":\"\","), key}, // empty signature
        {manifestJson.replace ("{", "{\"sig\":\"zz\","), key},
        {manifestJson.replace ("{", "{\"sig\":\"-1f\","), key},
        {good, juce::RSAKey()}, // invalid key
        {good, otherPublic},    // someone else's key
    };
    for (const auto& [text, k] : cases)
        EXPECT_TRUE (parseSigned (text, k).isVoid()) << text;
}

TEST (Manifest, DamagedManifestsAreRefused)
{
    const auto key = makeVerificationKey();
    for (const auto* name :
         {"manifest-int-overflow.json", "manifest-long-integer.json", "manifest-long-signature.json"})
    {
        const auto text = solvark::testing::corpusFile ("manifest", name).loadFileAsString();
        ASSERT_TRUE (text.isNotEmpty()) << name;
        EXPECT_TRUE (parseSigned (text, key).isVoid()) << name;
    }

    // A manifest larger than any real one is not parsed, signed or not.
    auto large = juce::JSON::parse (manifestJson);
    large.getDynamicObject()->setProperty ("notes", juce::String::repeatedString ("x", (int) maxManifestBytes));
    signManifest (large, TestKeys::get().privateKey);
    EXPECT_TRUE (verifySignature (large, TestKeys::get().publicKey));
    EXPECT_TRUE (parseSigned (juce::JSON::toString (large), TestKeys::get().publicKey).isVoid());
}

TEST (Manifest, SignatureLongerThanTheModulusIsRefused)
{
    const auto& key = TestKeys::get().publicKey;
    const auto text = TestKeys::signedText (manifestJson);
    const auto sig = juce::JSON::parse (text)["sig"].toString();
    const auto modulusDigits = key.toString().fromFirstOccurrenceOf (",", false, false).length();

    // The same number with leading zeros: as many digits as the modulus still pass, one more does not.
    const auto padded = [&] (int digits)
    { return text.replace (sig, juce::String::repeatedString ("0", digits - sig.length()) + sig); };
    EXPECT_TRUE (parseSigned (padded (modulusDigits), key).isObject());
    EXPECT_TRUE (parseSigned (padded (modulusDigits + 1), key).isVoid());
}

TEST (Manifest, DigestForms)
{
    // SHA-256 of "abc".
    EXPECT_EQ (sha256Hex ("abc"), "ba7816bf8f01cfea414140de5dae2223");
    const auto number = sha256Number ("abc");
    EXPECT_EQ (number.getBitRangeAsInt (0, 8), 0xbau) << "the first digest byte is the least significant";
    EXPECT_EQ (number.getBitRangeAsInt (248, 8), 0xadu);
    EXPECT_EQ (sha256Hex (juce::String::fromUTF8 ("\xc3\xa9")),
               juce::SHA256 (juce::MemoryBlock ("\xc3\xa9", 2)).toHexString().substring (0, 32));
    EXPECT_EQ (canonicalText (juce::var ("text")), "");
}

TEST (Manifest, BuiltInKeyIsUsable)
{
    const auto key = makeVerificationKey();
    ASSERT_TRUE (key.isValid());
    const auto parts = juce::StringArray::fromTokens (key.toString(), ",", {});
    juce::BigInteger modulus;
    modulus.parseString (parts[1], 16);
    EXPECT_GT (modulus.getHighestBit(), 256);
    EXPECT_EQ (unmaskKeyText (maskKeyText ("10001,abc")), "10001,abc");
}

TEST (Versions, CompareTable)
{
    const struct
    {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"1.0.10", "1.0.9", 1},
        {"1.0.9", "1.0.10", -1},
        {"1.0", "1.0.0", 0},
        {"1.0.1-beta", "1.0.1", 0},
        {"2", "10", -1},
        {"", "0", 0},
        {"", "", 0},
        {" 1.0.2 ", "1.0.1", 1},
        {"1..2", "1.0.2", 0},
        {"1.0.1", "1.0.1", 0},
        {"1.0.2", "1.0.1", 1},
        {"1.1", "1.0.99", 1},
        {"1.0.0.1", "1.0", 1},
        {"v2", "1", -1},
        {"1.-1", "1.0", -1},
        {"1. 3", "1.3", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ (compareVersions (c.a, c.b), c.expected) << c.a << " vs " << c.b;
}
} // namespace
