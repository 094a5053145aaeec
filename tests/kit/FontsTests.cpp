#include "FontData.h"
#include "kit/Fonts.h"
#include "kit/ResourceTable.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
const char* const fontFiles[] = {"Barlow-Bold.ttf",
                                 "Barlow-Regular.ttf",
                                 "Barlow-SemiBold.ttf",
                                 "BarlowCondensed-Black.ttf",
                                 "BarlowCondensed-Bold.ttf",
                                 "BarlowCondensed-Regular.ttf",
                                 "BarlowCondensed-SemiBold.ttf"};

juce::String identifierFor (const juce::String& fileName)
{
    return fileName.removeCharacters ("-").replaceCharacter ('.', '_');
}

TEST (FontTable, HoldsTheSevenFacesInTableOrder)
{
    ASSERT_EQ (tavu::FontData::namedResourceListSize, 7);

    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE (fontFiles[i]);
        EXPECT_EQ (juce::String (tavu::FontData::namedResourceList[i]), identifierFor (fontFiles[i]));
        EXPECT_STREQ (tavu::FontData::getNamedResourceOriginalFilename (tavu::FontData::namedResourceList[i]),
                      fontFiles[i]);

        int size = 0;
        const auto* data = tavu::FontData::getNamedResource (tavu::FontData::namedResourceList[i], size);
        ASSERT_NE (data, nullptr);
        EXPECT_GT (size, 10000);
        EXPECT_EQ (tavu::findResource (tavu::fontTable(), fontFiles[i]).data, data);
    }
}

TEST (FontTable, UnknownEmptyAndNullIdentifiersGiveNothing)
{
    for (const char* identifier : {"", "BarlowBold", "barlowbold_ttf", static_cast<const char*> (nullptr)})
    {
        int size = 123;
        EXPECT_EQ (tavu::FontData::getNamedResource (identifier, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    EXPECT_EQ (tavu::FontData::getNamedResourceOriginalFilename ("BarlowBold"), nullptr);
    EXPECT_EQ (tavu::findResource (tavu::fontTable(), "barlow-bold.ttf").data, nullptr);
}

TEST (FontTable, LooksUpByHashWithoutComparingTheText)
{
    // "Ba" and "CB" have the same 31-based hash, so a name differing only there finds the same file.
    int size = 0, sameHashSize = 0;
    const auto* data = tavu::FontData::getNamedResource ("BarlowBold_ttf", size);
    EXPECT_EQ (tavu::FontData::getNamedResource ("CBrlowBold_ttf", sameHashSize), data);
    EXPECT_EQ (sameHashSize, size);
    EXPECT_EQ (tavu::FontData::getNamedResourceOriginalFilename ("CBrlowBold_ttf"), nullptr);
}

TEST (Fonts, EveryStyleLoadsItsFace)
{
    const char* const families[] = {
        "Barlow Condensed", "Barlow Condensed", "Barlow Condensed", "Barlow Condensed", "Barlow", "Barlow", "Barlow"};

    for (int style = 0; style < 7; ++style)
    {
        const auto face = tavu::typeface (style);
        ASSERT_NE (face, nullptr) << style;
        EXPECT_EQ (face->getName(), families[style]) << style;
        EXPECT_EQ (face, tavu::typeface (style));
    }

    EXPECT_EQ (tavu::typeface (2)->getStyle(), "Bold");
    EXPECT_EQ (tavu::typeface (1)->getStyle(), "SemiBold");
}

TEST (Fonts, TrackingIsInUnitsOfThePointHeight)
{
    const auto f = tavu::font (2, 11.5f, 0.12f);
    EXPECT_EQ (f.getTypefacePtr(), tavu::typeface (2));
    EXPECT_FLOAT_EQ (f.getHeightInPoints(), 11.5f);
    EXPECT_NEAR (f.getExtraKerningFactor() * f.getHeight(), 11.5f * 0.12f, 1.0e-4f);

    EXPECT_EQ (tavu::font (4, 12.0f, 0.0f).getExtraKerningFactor(), 0.0f);
    EXPECT_EQ (tavu::font (4, 12.0f, 0.0f).getTypefacePtr(), tavu::typeface (4));

    const auto plain = tavu::font (2, 11.5f, 0.0f);
    EXPECT_EQ (plain.getExtraKerningFactor(), 0.0f);
    EXPECT_FLOAT_EQ (plain.getHeight(), f.getHeight());

    // "ABC" grows by three letter spaces, the last one included in its advance.
    const auto width = [] (const juce::Font& font)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "ABC", 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    };
    EXPECT_NEAR (width (f) - width (plain), 3.0f * 11.5f * 0.12f, 0.05f);

    // A NaN tracking is not 0, so it reaches the kerning factor.
    EXPECT_TRUE (std::isnan (tavu::font (2, 11.5f, std::numeric_limits<float>::quiet_NaN()).getExtraKerningFactor()));
}

TEST (Fonts, StyleOutOfRangeGetsTheDefaultFace)
{
    for (const int style : {-1, 7, 1000})
    {
        EXPECT_EQ (tavu::typeface (style), nullptr) << style;
        const auto f = tavu::font (style, 12.0f, 0.1f);
        EXPECT_EQ (f.getTypefaceName(), juce::Font::getDefaultSansSerifFontName()) << style;
        EXPECT_FLOAT_EQ (f.getHeightInPoints(), 12.0f) << style;
    }
}
} // namespace
