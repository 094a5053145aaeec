#include "FuzzSupport.h"
#include "services/Manifest.h"
#include "services/OutsideJson.h"
#include "services/OutsideText.h"

/** A fetched update manifest, as the fetch hands it over (UTF-8 text), through
    parsing and signature checking with the product's key. */
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace tavu::online;
    static const auto key = makeVerificationKey();

    const auto text = tavu::outside::stringFromUtf8 (reinterpret_cast<const char*> (data), size);
    const auto manifest = parseSigned (text, key);
    solvark::fuzz::check (manifest.isVoid(), "an unsigned manifest was accepted");

    // Whatever parses safely is also canonicalised and verified on its own.
    if (const auto parsed = tavu::outside::parseJson (text, maxManifestBytes); parsed.isObject())
    {
        juce::ignoreUnused (canonicalText (parsed));
        solvark::fuzz::check (!verifySignature (parsed, key), "a forged signature was accepted");
    }
    return 0;
}
