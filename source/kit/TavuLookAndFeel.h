#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavu
{
/** JUCE's V4 look with the palette as its colour scheme and the palette's slider, toggle and tooltip colours. */
class TavuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TavuLookAndFeel();
};

/** Only for the editor's tooltip window: JUCE's default scheme with the palette's tooltip colours. */
class TooltipLook : public juce::LookAndFeel_V4
{
public:
    TooltipLook();
};
} // namespace tavu
