#include "kit/Backdrop.h"

#include <vector>

namespace tavu
{
namespace
{
    juce::Image halve (const juce::Image& source)
    {
        const auto width = source.getWidth() / 2, height = source.getHeight() / 2;
        juce::Image result (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());

        const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto* a = in.getPixelPointer (2 * x, 2 * y);
                const auto* b = in.getPixelPointer (2 * x + 1, 2 * y);
                const auto* c = in.getPixelPointer (2 * x, 2 * y + 1);
                const auto* d = in.getPixelPointer (2 * x + 1, 2 * y + 1);
                auto* o = out.getPixelPointer (x, y);

                for (int channel = 0; channel < 4; ++channel)
                    o[channel] = (juce::uint8) ((a[channel] + b[channel] + c[channel] + d[channel] + 2) >> 2);
            }

        return result;
    }

    /** One running-sum pass along a line of `length` pixels, `stride` bytes apart. */
    void blurLine (juce::uint8* line, int length, int stride, int radius, std::vector<int>& out)
    {
        const auto window = 2 * radius + 1;
        const auto at = [&] (int i, int channel)
        { return (int) line[juce::jlimit (0, length - 1, i) * stride + channel]; };

        for (int channel = 0; channel < 4; ++channel)
        {
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += at (i, channel);

            for (int i = 0; i < length; ++i)
            {
                out[(size_t) (i * 4 + channel)] = sum / window;
                sum += at (juce::jmin (i + radius + 1, length - 1), channel) - at (juce::jmax (i - radius, 0), channel);
            }
        }

        for (int i = 0; i < length; ++i)
            for (int channel = 0; channel < 4; ++channel)
                line[i * stride + channel] = (juce::uint8) out[(size_t) (i * 4 + channel)];
    }
} // namespace

juce::Image downscaleImage (const juce::Image& source, int targetWidth, int targetHeight)
{
    auto current = juce::SoftwareImageType().convert (source.convertedToFormat (juce::Image::ARGB));

    while (current.getWidth() >= 2 * targetWidth && current.getHeight() >= 2 * targetHeight)
        current = halve (current);

    if (current.getWidth() == targetWidth && current.getHeight() == targetHeight)
        return current == source ? current.createCopy() : current;

    juce::Image result (juce::Image::ARGB, targetWidth, targetHeight, true, juce::SoftwareImageType());
    juce::Graphics g (result);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (current, result.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    return result;
}

void boxBlur (juce::Image& image, int radius)
{
    if (!image.isValid() || image.getFormat() != juce::Image::ARGB)
        return;

    const auto width = image.getWidth(), height = image.getHeight();
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    std::vector<int> out ((size_t) juce::jmax (width, height) * 4);

    for (int y = 0; y < height; ++y)
        blurLine (data.getLinePointer (y), width, data.pixelStride, radius, out);

    for (int x = 0; x < width; ++x)
        blurLine (data.getPixelPointer (x, 0), height, data.lineStride, radius, out);
}

juce::Image makeGlassBackdrop (juce::Component& parent)
{
    const auto snapshot = parent.createComponentSnapshot (parent.getLocalBounds(), true, 1.0f);

    if (!snapshot.isValid())
        return {};

    auto image =
        downscaleImage (snapshot, juce::jmax (1, snapshot.getWidth() / 4), juce::jmax (1, snapshot.getHeight() / 4));

    for (int i = 0; i < 3; ++i)
        boxBlur (image, 4);

    return image;
}
} // namespace tavu
