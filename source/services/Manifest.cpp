#include "services/Manifest.h"

#include "services/OutsideJson.h"

#include <cstdlib>

namespace tavu::online
{
juce::String canonicalText (const juce::var& manifest)
{
    const auto* source = manifest.getDynamicObject();
    if (source == nullptr)
        return {};

    auto copy = juce::DynamicObject::Ptr (new juce::DynamicObject());
    for (const auto& member : source->getProperties())
        if (member.name.toString() != "sig")
            copy->setProperty (member.name, member.value);

    return juce::JSON::toString (
        juce::var (copy.get()),
        juce::JSON::FormatOptions{}.withSpacing (juce::JSON::Spacing::singleLine).withMaxDecimalPlaces (15));
}

juce::BigInteger sha256Number (const juce::String& text)
{
    const auto digest = juce::SHA256 (text.toRawUTF8(), text.getNumBytesAsUTF8()).getRawData();
    juce::BigInteger number;
    number.loadFromMemoryBlock (digest);
    return number;
}

juce::String sha256Hex (const juce::String& text)
{
    return juce::SHA256 (text.toRawUTF8(), text.getNumBytesAsUTF8()).toHexString().substring (0, 32);
}

bool verifySignature (const juce::var& manifest, const juce::RSAKey& key)
{
    const auto sig = manifest.getProperty ("sig", {}).toString();
    if (sig.isEmpty() || !key.isValid())
        return false;

    // A signature has at most as many hex digits as the key's modulus; a longer
    // one would only cost time in the big-number maths.
    if (sig.length() > key.toString().fromFirstOccurrenceOf (",", false, false).length())
        return false;

    juce::BigInteger s;
    s.parseString (sig, 16);
    if (s.isZero() || s.isNegative() || !key.applyToValue (s))
        return false;

    return s == sha256Number (canonicalText (manifest));
}

juce::var parseSigned (const juce::String& text, const juce::RSAKey& key)
{
    const auto parsed = outside::parseJson (text, maxManifestBytes);
    if (!parsed.isObject())
        return {};

    return verifySignature (parsed, key) ? parsed : juce::var();
}

bool signManifest (juce::var& manifest, const juce::RSAKey& privateKey)
{
    auto* object = manifest.getDynamicObject();
    if (object == nullptr || !privateKey.isValid())
        return false;

    auto s = sha256Number (canonicalText (manifest));
    privateKey.applyToValue (s);
    object->setProperty ("sig", s.toString (16));
    return true;
}

int compareVersions (const juce::String& a, const juce::String& b)
{
    const auto split = [] (const juce::String& version)
    {
        juce::StringArray parts;
        const auto trimmed = version.trim();
        if (trimmed.isNotEmpty())
            parts.addTokens (trimmed, ".", {});
        return parts;
    };
    const auto partsA = split (a), partsB = split (b);
    const auto value = [] (const juce::StringArray& parts, int i)
    { return i < parts.size() ? std::strtol (parts[i].toRawUTF8(), nullptr, 10) : 0L; };

    for (int i = 0; i < juce::jmax (partsA.size(), partsB.size()); ++i)
    {
        const auto va = value (partsA, i), vb = value (partsB, i);
        if (va != vb)
            return va < vb ? -1 : 1;
    }
    return 0;
}
} // namespace tavu::online
