#include "editor/EditorScale.h"

namespace solvark::ui
{
namespace
{
    constexpr int marginWidth = 40;
    constexpr int marginHeight = 120;
    constexpr float fitSizes[] = {0.75f, 1.0f, 1.25f, 1.5f, 2.0f};

    bool fits (float scale, int screenWidth, int screenHeight)
    {
        return (float) editorWidth * scale <= (float) (screenWidth - marginWidth) &&
               (float) editorHeight * scale <= (float) (screenHeight - marginHeight);
    }
} // namespace

float usableUiScale (float scale)
{
    if (!(scale > 0.0f))
        return 1.0f;

    return juce::jlimit (minUiScale, maxUiScale, scale);
}

float fitUiScale (float scale, int screenWidth, int screenHeight)
{
    if (scale <= 1.0f || fits (scale, screenWidth, screenHeight))
        return scale;

    auto best = fitSizes[0];

    for (const auto size : fitSizes)
        if (size <= scale + 0.0001f && fits (size, screenWidth, screenHeight))
            best = size;

    return juce::jmax (best, 1.0f);
}

OverlayPlacement overlayPlacement (juce::Point<int> contentSize)
{
    const auto k = juce::jmin ((float) (editorWidth - 8) / (float) juce::jmax (1, contentSize.x),
                               (float) (editorHeight - 8) / (float) juce::jmax (1, contentSize.y), 1.0f);
    return {k, {0, 0, juce::roundToInt ((float) editorWidth / k), juce::roundToInt ((float) editorHeight / k)}};
}
} // namespace solvark::ui
