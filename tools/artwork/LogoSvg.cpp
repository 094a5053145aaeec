#include "LogoSvg.h"

#include "Shading.h"
#include "kit/Fonts.h"

namespace artwork
{
namespace
{
    juce::String number (float v) { return juce::String (v, 1).trimCharactersAtEnd ("0").trimCharactersAtEnd ("."); }

    juce::String pathData (const juce::Path& path)
    {
        juce::String d;
        juce::Path::Iterator it (path);

        while (it.next())
        {
            using E = juce::Path::Iterator::PathElementType;
            switch (it.elementType)
            {
                case E::startNewSubPath:
                    d << "M" << number (it.x1) << " " << number (it.y1);
                    break;
                case E::lineTo:
                    d << "L" << number (it.x1) << " " << number (it.y1);
                    break;
                case E::quadraticTo:
                    d << "Q" << number (it.x1) << " " << number (it.y1) << " " << number (it.x2) << " "
                      << number (it.y2);
                    break;
                case E::cubicTo:
                    d << "C" << number (it.x1) << " " << number (it.y1) << " " << number (it.x2) << " "
                      << number (it.y2) << " " << number (it.x3) << " " << number (it.y3);
                    break;
                case E::closePath:
                    d << "Z";
                    break;
            }
        }

        return d;
    }

    juce::Path textPath (const juce::String& text, int style, float tracking)
    {
        juce::GlyphArrangement glyphs;
        {
            const std::scoped_lock lock (textMutex());
            glyphs.addLineOfText (tavu::font (style, 100.0f, tracking), text, 0.0f, 0.0f);
        }
        juce::Path path;
        glyphs.createPath (path);
        return path;
    }

    /** Fits a path's bounds to a cap height, left edge at x and baseline at y. */
    juce::Path placed (juce::Path path, float x, float baseline, float capHeight)
    {
        const auto b = path.getBounds();
        const auto k = capHeight / b.getHeight();
        path.applyTransform (
            juce::AffineTransform::translation (-b.getX(), -b.getBottom()).scaled (k).translated (x, baseline));
        return path;
    }
} // namespace

juce::String makerLogoSvg()
{
    // The mark: a ring holding three meter bars.
    juce::Path mark;
    mark.addEllipse (16.0f, 16.0f, 224.0f, 224.0f);
    mark.addEllipse (40.0f, 40.0f, 176.0f, 176.0f);
    mark.setUsingNonZeroWinding (false);
    juce::Path bars;
    bars.addRoundedRectangle (78.0f, 118.0f, 26.0f, 62.0f, 6.0f);
    bars.addRoundedRectangle (115.0f, 78.0f, 26.0f, 102.0f, 6.0f);
    bars.addRoundedRectangle (152.0f, 102.0f, 26.0f, 78.0f, 6.0f);

    const auto name = placed (textPath ("TAVU", tavu::condensedBlack, 0.04f), 292.0f, 196.0f, 136.0f);
    const auto dsp =
        placed (textPath ("DSP", tavu::condensedSemiBold, 0.08f), name.getBounds().getRight() + 34.0f, 196.0f, 136.0f);

    juce::String svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1062 256\" width=\"1062\" height=\"256\">\n"
        << "  <path fill=\"#F4F1EA\" fill-rule=\"evenodd\" d=\"" << pathData (mark) << "\"/>\n"
        << "  <path fill=\"#F4F1EA\" d=\"" << pathData (bars) << "\"/>\n"
        << "  <path fill=\"#F4F1EA\" d=\"" << pathData (name) << "\"/>\n"
        << "  <path fill=\"#F4F1EA\" d=\"" << pathData (dsp) << "\"/>\n"
        << "</svg>\n";
    return svg;
}
} // namespace artwork
