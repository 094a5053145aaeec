#include "plugin/PresetIdentity.h"

namespace solvark
{
juce::String presetKindToText (PresetKind kind)
{
    switch (kind)
    {
        case PresetKind::user:
            return "user";
        case PresetKind::file:
            return "file";
        case PresetKind::factory:
            break;
    }
    return "factory";
}

PresetKind presetKindFromText (const juce::String& text)
{
    if (text == "user")
        return PresetKind::user;
    if (text == "file")
        return PresetKind::file;
    return PresetKind::factory;
}
} // namespace solvark
