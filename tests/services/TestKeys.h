#pragma once

#include "services/Manifest.h"

namespace solvark::testing
{
/** A small key pair made for the test process (the product's key is the maker's). */
struct TestKeys
{
    juce::RSAKey publicKey, privateKey;

    static const TestKeys& get()
    {
        static const TestKeys keys = []
        {
            TestKeys k;
            juce::RSAKey::createKeyPair (k.publicKey, k.privateKey, 512);
            return k;
        }();
        return keys;
    }

    /** The manifest JSON text, on one line, with a "sig" made by the test's private key. */
    static juce::String signedText (const juce::String& unsignedJson)
    {
        auto manifest = juce::JSON::parse (unsignedJson);
        tavu::online::signManifest (manifest, get().privateKey);
        return juce::JSON::toString (manifest, true);
    }
};
} // namespace solvark::testing
