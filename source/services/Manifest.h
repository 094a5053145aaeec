#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

/** The signed update manifest: a JSON object whose member "sig" holds, in hex,
    the plain RSA signature (no padding) of the SHA-256 number of the canonical
    text of every other member. The maker's signing tool uses signManifest. */
namespace tavu::online
{
/** The largest manifest read: far above a real one, small enough to parse at once. */
constexpr size_t maxManifestBytes = 64 * 1024;

/** The parsed manifest when `text` is a JSON object with a valid signature, else a void var. */
juce::var parseSigned (const juce::String& text, const juce::RSAKey& key);

bool verifySignature (const juce::var& manifest, const juce::RSAKey& key);

/** The signed text: every member but "sig", in order, written on one line. */
juce::String canonicalText (const juce::var& manifest);

/** SHA-256 of the UTF-8 bytes; the first digest byte is the least significant. */
juce::BigInteger sha256Number (const juce::String& text);

/** The first 32 hex digits of the SHA-256 of the UTF-8 bytes. */
juce::String sha256Hex (const juce::String& text);

/** -1, 0 or 1 as dotted version a is older than, equal to or newer than b. */
int compareVersions (const juce::String& a, const juce::String& b);

/** Sets "sig" of a manifest object, signed with the maker's private key.
    Returns false when the manifest is not an object or the key is not valid. */
bool signManifest (juce::var& manifest, const juce::RSAKey& privateKey);

/** The maker's public key, unmasked from the material built into the library. */
juce::RSAKey makeVerificationKey();
} // namespace tavu::online
