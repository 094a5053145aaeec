#include "KnobPainter.h"
#include "LogoSvg.h"
#include "MeterPainter.h"
#include "PanelGeometry.h"
#include "PanelPainter.h"
#include "Shading.h"

#include <atomic>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

namespace
{
using artwork::PanelGeometry;
using artwork::Part;

/** Everything of one density that the parts are cut from. */
struct Layers
{
    juce::Image base;  // the panel without any control
    juce::Image bg;    // plus every control in its usual look
    juce::Image scene; // plus the knob shadows, as the panel draws them
};

Layers renderLayers (const PanelGeometry& geo, int density)
{
    Layers layers;
    layers.base = artwork::brushedPanel (geo.width, geo.height, density);
    {
        juce::Graphics g (layers.base);
        g.addTransform (juce::AffineTransform::scale ((float) density));
        artwork::panel::paintBase (g, geo);
    }

    layers.bg = layers.base.createCopy();
    {
        juce::Graphics g (layers.bg);
        g.addTransform (juce::AffineTransform::scale ((float) density));

        for (const auto& part : geo.parts)
            if (part.frames == 2)
                artwork::panel::paintPart (g, geo, part, false);
    }

    layers.scene = layers.bg.createCopy();
    {
        juce::Graphics g (layers.scene);

        for (const auto& part : geo.parts)
            if (part.kind == "knob")
                g.drawImageAt (artwork::knobs::renderShadow (part, density), part.shadowBox.getX() * density,
                               part.shadowBox.getY() * density);
    }

    return layers;
}

/** Frame 0 is cut from the background itself; frame 1 repaints the part over the bare panel. */
juce::Image renderTwoFrames (const PanelGeometry& geo, const Part& part, int density, const Layers& layers)
{
    const auto area = part.frameArea();
    const auto fw = area.getWidth() * density;
    const auto fh = area.getHeight() * density;
    juce::Image strip (juce::Image::RGB, fw, 2 * fh, false);
    juce::Graphics g (strip);
    g.drawImageAt (layers.bg.getClippedImage (area * density), 0, 0);
    g.drawImageAt (layers.base.getClippedImage (area * density), 0, fh);
    g.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) (-area.getY() + area.getHeight()))
                        .scaled ((float) density));
    artwork::panel::paintPart (g, geo, part, true);
    return strip;
}

juce::Image renderNeedle (const PanelGeometry& geo, int density)
{
    const auto box = geo.needleBox;
    juce::Image image (juce::Image::ARGB, box.getWidth() * density, box.getHeight() * density, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) density));
    artwork::meter::paintNeedle (g, {(float) box.getWidth(), (float) box.getHeight()},
                                 geo.pivot.y - (float) box.getY());
    return image;
}

/** The background and the parts cut from it are saved finer than the knob strips, so they meet seamlessly. */
void save (const juce::Image& image, const juce::File& file, float quality = 0.95f)
{
    std::unique_ptr<juce::ImageFileFormat> format;

    if (file.hasFileExtension ("png"))
    {
        format = std::make_unique<juce::PNGImageFormat>();
    }
    else
    {
        auto jpeg = std::make_unique<juce::JPEGImageFormat>();
        jpeg->setQuality (quality);
        format = std::move (jpeg);
    }

    file.deleteFile();
    juce::FileOutputStream out (file);

    if (!out.openedOk() || !format->writeImageToStream (image, out))
        throw std::runtime_error (("cannot write " + file.getFullPathName()).toStdString());
}

void runInParallel (std::vector<std::function<void()>>& jobs)
{
    std::atomic<size_t> next{0};
    std::mutex errorLock;
    std::string error;
    std::vector<std::thread> threads;

    for (unsigned t = 0; t < juce::jlimit (1u, 4u, std::thread::hardware_concurrency()); ++t)
        threads.emplace_back (
            [&]
            {
                for (auto i = next++; i < jobs.size(); i = next++)
                {
                    try
                    {
                        jobs[i]();
                    }
                    catch (const std::exception& e)
                    {
                        const std::scoped_lock lock (errorLock);
                        error = e.what();
                    }
                }
            });

    for (auto& t : threads)
        t.join();

    if (!error.empty())
        throw std::runtime_error (error);
}
} // namespace

int main (int argc, char** argv)
{
    // JUCE's font caches are singletons that outlive main unless released.
    const struct ReleaseJuce
    {
        ~ReleaseJuce() { juce::DeletedAtShutdown::deleteAll(); }
    } releaseJuce;

    if (argc != 3)
    {
        std::cerr << "usage: solvark_artwork <ui_layout.json> <output folder>\n";
        return 2;
    }

    try
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        const auto geo = PanelGeometry::fromJson (juce::JSON::parse (juce::File (argv[1]).loadFileAsString()));
        const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

        if (!out.createDirectory())
            throw std::runtime_error ("cannot create the output folder");

        Layers layers[3];
        std::vector<std::function<void()>> jobs;

        for (int d = 1; d <= 3; ++d)
            jobs.emplace_back ([&, d] { layers[d - 1] = renderLayers (geo, d); });

        runInParallel (jobs);
        jobs.clear();

        const auto file = [&] (const juce::String& name, int d, const char* ext)
        { return out.getChildFile (name + "_" + juce::String (d) + "x." + ext); };

        // Largest first, so the threads finish together.
        for (int d = 3; d >= 1; --d)
        {
            const auto& l = layers[d - 1];

            for (const auto& part : geo.parts)
            {
                if (part.kind == "knob")
                {
                    jobs.emplace_back (
                        [&, d]
                        { save (artwork::knobs::renderStrip (part, d, l.scene), file (part.name, d, "jpg"), 0.9f); });
                    jobs.emplace_back (
                        [&, d]
                        { save (artwork::knobs::renderShadow (part, d), file (part.name + "_shadow", d, "png")); });
                }
                else if (part.frames == 2)
                {
                    jobs.emplace_back ([&, d]
                                       { save (renderTwoFrames (geo, part, d, l), file (part.name, d, "jpg")); });
                }
            }

            jobs.emplace_back ([&, d] { save (l.bg, file ("bg", d, "jpg")); });
            jobs.emplace_back ([&, d] { save (renderNeedle (geo, d), file ("needle", d, "png")); });
        }

        jobs.emplace_back (
            [&]
            {
                if (!out.getChildFile ("tavu-horizontal-reversed.svg").replaceWithText (artwork::makerLogoSvg()))
                    throw std::runtime_error ("cannot write the logo");
            });

        runInParallel (jobs);
        std::cout << "panel artwork rendered in "
                  << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - started) << " ms\n";
        return 0;
    }
    catch (const std::exception& e)
    {
        std::cerr << "solvark_artwork: " << e.what() << "\n";
        return 1;
    }
}
