#include "services/Manifest.h"
#include "services/VerificationKey.h"

#include <fcntl.h>
#include <iostream>
#include <juce_cryptography/juce_cryptography.h>
#include <unistd.h>

namespace
{
constexpr int publicExponent = 65537;

int fail (const juce::String& message)
{
    std::cerr << message << std::endl;
    return 1;
}

int usage()
{
    return fail ("usage:\n"
                 "  solvark_manifest_signer keygen <private-key-file> [bits=3072]\n"
                 "  solvark_manifest_signer sign <private-key-file> <manifest.json> <signed.json>\n"
                 "  solvark_manifest_signer verify <signed.json> [public-key-text]\n"
                 "  solvark_manifest_signer mask <public-key-text>");
}

/** Random bits from the system's cryptographic source; JUCE's Random is not one. */
bool secureRandomBits (juce::BigInteger& number, int numBits)
{
    juce::FileInputStream source (juce::File ("/dev/urandom"));
    juce::MemoryBlock bytes;
    if (!source.openedOk() || source.readIntoMemoryBlock (bytes, (numBits + 7) / 8) != (size_t) ((numBits + 7) / 8))
        return false;
    number.loadFromMemoryBlock (bytes);
    number.setRange (numBits, number.getHighestBit() + 1, false);
    return true;
}

bool hasSmallFactor (const juce::BigInteger& n)
{
    for (int p = 3; p < 2000; p += 2)
    {
        bool isPrime = true;
        for (int q = 3; q * q <= p && isPrime; q += 2)
            isPrime = p % q != 0;
        if (isPrime && (n % juce::BigInteger (p)).isZero())
            return true;
    }
    return false;
}

bool makePrime (juce::BigInteger& p, int numBits)
{
    if (!secureRandomBits (p, numBits))
        return false;
    p.setBit (numBits - 1);
    p.setBit (numBits - 2); // keeps the product at the full size
    p.setBit (0);

    for (;; p += 2)
    {
        if (hasSmallFactor (p) || !juce::Primes::isProbablyPrime (p, 40))
            continue;
        auto pMinusOne = p - 1;
        if (pMinusOne.findGreatestCommonDivisor (publicExponent).isOne())
            return true;
    }
}

/** Creates the file readable by its owner only, never replacing one. */
bool writePrivately (const juce::File& target, const juce::String& text)
{
    const int fd = ::open (target.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    const auto size = text.getNumBytesAsUTF8();
    const bool written = ::write (fd, text.toRawUTF8(), size) == (ssize_t) size;
    return ::close (fd) == 0 && written;
}

int keygen (const juce::File& privateFile, int bits)
{
    if (bits < 1024)
        return fail ("use at least 1024 bits");
    if (privateFile.exists())
        return fail ("refusing to overwrite " + privateFile.getFullPathName());

    juce::BigInteger p, q;
    do
    {
        if (!makePrime (p, bits / 2) || !makePrime (q, bits - bits / 2))
            return fail ("no secure random source");
    } while (p == q);

    const auto n = p * q;
    auto phi = (p - 1) * (q - 1);
    juce::BigInteger d (publicExponent);
    d.inverseModulo (phi);

    const juce::RSAKey publicKey (juce::BigInteger (publicExponent).toString (16) + "," + n.toString (16));
    const juce::RSAKey privateKey (d.toString (16) + "," + n.toString (16));

    auto document = juce::DynamicObject::Ptr (new juce::DynamicObject());
    document->setProperty ("public", publicKey.toString());
    document->setProperty ("private", privateKey.toString());

    if (!privateFile.getParentDirectory().createDirectory() ||
        !writePrivately (privateFile, juce::JSON::toString (juce::var (document.get()))))
        return fail ("cannot write " + privateFile.getFullPathName());

    std::cout << "private key written to " << privateFile.getFullPathName() << " (keep it off the repository)\n"
              << "public key: " << publicKey.toString() << "\n"
              << "masked public key for VerificationKey.cpp:\n"
              << tavu::online::maskKeyText (publicKey.toString()) << std::endl;
    return 0;
}

bool readKeys (const juce::File& privateFile, juce::RSAKey& publicKey, juce::RSAKey& privateKey)
{
    const auto document = juce::JSON::parse (privateFile);
    publicKey = juce::RSAKey (document.getProperty ("public", {}).toString());
    privateKey = juce::RSAKey (document.getProperty ("private", {}).toString());
    return publicKey.isValid() && privateKey.isValid();
}

int sign (const juce::File& privateFile, const juce::File& input, const juce::File& output)
{
    juce::RSAKey publicKey, privateKey;
    if (!readKeys (privateFile, publicKey, privateKey))
        return fail ("cannot read the key pair in " + privateFile.getFullPathName());

    auto manifest = juce::JSON::parse (input);
    if (!manifest.isObject())
        return fail (input.getFullPathName() + " is not a JSON object");

    if (!tavu::online::signManifest (manifest, privateKey) || !tavu::online::verifySignature (manifest, publicKey))
        return fail ("signing failed: the key pair does not match");

    if (!output.replaceWithText (juce::JSON::toString (manifest) + "\n"))
        return fail ("cannot write " + output.getFullPathName());

    std::cout << "signed " << output.getFullPathName() << " (canonical text digest "
              << tavu::online::sha256Hex (tavu::online::canonicalText (manifest)) << ")" << std::endl;
    return 0;
}

int verify (const juce::File& input, const juce::String& keyText)
{
    const auto key = keyText.isNotEmpty() ? juce::RSAKey (keyText) : tavu::online::makeVerificationKey();
    const auto manifest = tavu::online::parseSigned (input.loadFileAsString(), key);
    std::cout << (manifest.isObject() ? "valid" : "INVALID") << std::endl;
    return manifest.isObject() ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::StringArray args (argv + 1, argc - 1);
    const auto file = [&args] (int i) { return juce::File::getCurrentWorkingDirectory().getChildFile (args[i]); };

    if (args[0] == "keygen" && (args.size() == 2 || args.size() == 3))
        return keygen (file (1), args.size() == 3 ? args[2].getIntValue() : 3072);
    if (args[0] == "sign" && args.size() == 4)
        return sign (file (1), file (2), file (3));
    if (args[0] == "verify" && (args.size() == 2 || args.size() == 3))
        return verify (file (1), args[2]);
    if (args[0] == "mask" && args.size() == 2)
        return (std::cout << tavu::online::maskKeyText (args[1]) << std::endl, 0);
    return usage();
}
