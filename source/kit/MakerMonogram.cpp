#include "kit/MakerMonogram.h"

namespace tavu
{
juce::Path makerMonogram()
{
    // A "T" whose bar rests on two shoulders, with a wedge under its right arm: the maker's mark.
    juce::Path mark;
    mark.addRoundedRectangle (28.0f, 36.0f, 200.0f, 44.0f, 10.0f);
    mark.addRoundedRectangle (106.0f, 92.0f, 44.0f, 136.0f, 10.0f);
    mark.addTriangle (162.0f, 92.0f, 228.0f, 92.0f, 162.0f, 170.0f);
    mark.addTriangle (94.0f, 92.0f, 28.0f, 92.0f, 94.0f, 124.0f);
    return mark;
}
} // namespace tavu
