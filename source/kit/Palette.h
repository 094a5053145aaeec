#pragma once

#include <juce_graphics/juce_graphics.h>

/** The maker's fixed colours; every surface of the kit and the editor is drawn from these. */
namespace tavu::palette
{
inline const juce::Colour background{0xff172036};
inline const juce::Colour panel{0xff222d48};
inline const juce::Colour deep{0xff0e1424};
inline const juce::Colour line{0xff323e5c};
inline const juce::Colour lineStrong{0xff4a5672};
inline const juce::Colour textDim{0xff68728a};
inline const juce::Colour textFaint{0xff8c95a8};
inline const juce::Colour textMuted{0xffb3b9c6};
inline const juce::Colour textSoft{0xffd5d8df};
inline const juce::Colour textBright{0xffebecef};
inline const juce::Colour text{0xfff4f1ea};
inline const juce::Colour accent{0xffe4a43c};
inline const juce::Colour accentLight{0xfff5deae};
inline const juce::Colour tooltipBackground{0xfff3ead3};
inline const juce::Colour tooltipText{0xff1d1a10};

/** A colour with its alpha replaced by a byte (0x00 to 0xFF). */
inline juce::Colour withAlphaByte (juce::Colour colour, juce::uint8 alpha) { return colour.withAlpha (alpha); }

/** White or black with an alpha byte. */
inline juce::Colour white (juce::uint8 alpha)
{
    return juce::Colour ((juce::uint32) (((juce::uint32) alpha << 24) | 0xffffffu));
}

inline juce::Colour black (juce::uint8 alpha) { return juce::Colour ((juce::uint32) alpha << 24); }
} // namespace tavu::palette
