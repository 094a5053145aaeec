#include "Shading.h"

#include <vector>

namespace artwork
{
std::mutex& textMutex()
{
    static std::mutex mutex;
    return mutex;
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification just)
{
    const std::scoped_lock lock (textMutex());
    g.drawText (text, area, just, false);
}

juce::Image brushedPanel (int width, int height, int density)
{
    const auto w = width * density;
    const auto h = height * density;
    juce::Image image (juce::Image::RGB, w, h, false);

    // Brushing: noise smeared along x with a running mean, varied per row.
    const auto run = 24 * density;
    std::vector<float> row ((size_t) w);
    std::vector<float> raw ((size_t) (w + run));

    const juce::Colour paint (0xff222d48);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < h; ++y)
    {
        for (size_t i = 0; i < raw.size(); ++i)
            raw[i] = hashNoise ((std::uint32_t) i, (std::uint32_t) y, 7u);

        float sum = 0.0f;
        for (int i = 0; i < run; ++i)
            sum += raw[(size_t) i];

        const auto rowTone = hashNoise (3u, (std::uint32_t) y, 11u) * 0.012f;

        for (int x = 0; x < w; ++x)
        {
            row[(size_t) x] = sum / (float) run;
            sum += raw[(size_t) (x + run)] - raw[(size_t) x];
        }

        const auto fy = ((float) y + 0.5f) / (float) h;

        for (int x = 0; x < w; ++x)
        {
            const auto fx = ((float) x + 0.5f) / (float) w;
            // Broad light falling from the top left, a little darker towards the far corner.
            const auto cx = fx - 0.45f;
            const auto cy = fy - 0.4f;
            const auto light = 1.16f - 0.16f * fx - 0.24f * fy - 0.22f * (cx * cx * 0.8f + cy * cy);
            const auto grain =
                row[(size_t) x] * 0.16f + rowTone + hashNoise ((std::uint32_t) x, (std::uint32_t) y, 5u) * 0.005f;
            data.setPixelColour (x, y, scaled (paint, light + grain));
        }
    }

    return image;
}
} // namespace artwork
