#include "kit/Fonts.h"

#include "kit/ResourceTable.h"

#include <array>
#include <cmath>

namespace tavu
{
namespace
{
    using Typefaces = std::array<juce::Typeface::Ptr, 7>;

    /** Parsed once per loaded module; a first caller on another thread waits for the static. */
    const Typefaces& typefaces()
    {
        static const Typefaces loaded = []
        {
            static constexpr const char* files[] = {"BarlowCondensed-Regular.ttf",
                                                    "BarlowCondensed-SemiBold.ttf",
                                                    "BarlowCondensed-Bold.ttf",
                                                    "BarlowCondensed-Black.ttf",
                                                    "Barlow-Regular.ttf",
                                                    "Barlow-SemiBold.ttf",
                                                    "Barlow-Bold.ttf"};
            Typefaces result;

            for (size_t style = 0; style < result.size(); ++style)
            {
                const auto resource = findResource (fontTable(), files[style]);

                if (resource.data != nullptr)
                    result[style] = juce::Typeface::createSystemTypefaceFor (resource.data, (size_t) resource.size);
            }

            return result;
        }();

        return loaded;
    }
} // namespace

juce::Typeface::Ptr typeface (int style)
{
    const auto& faces = typefaces();
    return juce::isPositiveAndBelow (style, (int) faces.size()) ? faces[(size_t) style] : nullptr;
}

juce::Font font (int style, float height, float tracking)
{
    const auto face = typeface (style);
    auto options = (face != nullptr ? juce::FontOptions (face) : juce::FontOptions()).withPointHeight (height);

    if (std::fpclassify (tracking) != FP_ZERO) // NaN counts as not zero
    {
        const auto juceHeight = juce::Font (options).getHeight();
        options = options.withKerningFactor (height * tracking / juceHeight);
    }

    return juce::Font (options);
}
} // namespace tavu
