#include "PanelTestSupport.h"

using namespace solvark::testing;
using solvark::ui::SolvarkPanel;

namespace
{
const juce::File screenshots{SOLVARK_PANEL_SCREENSHOT_DIR};

juce::Image paintUncached (SolvarkPanel& panel, float scale)
{
    juce::Image image (juce::Image::RGB, juce::roundToInt (960 * scale), juce::roundToInt (300 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    panel.paintUncached (g);
    return image;
}

int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()));
        }
    return largest;
}

void writePng (const juce::Image& image, const juce::String& name)
{
    screenshots.createDirectory();
    const auto file = screenshots.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** A panel taken through the states that change the layer, one after the other, so that every
    state is a patch of the previous one. */
struct PanelStates
{
    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }

    void tickFor (double seconds)
    {
        for (const auto end = now + seconds; now < end;)
            panel.tick (now += 1.0 / 60.0);
    }

    struct State
    {
        const char* name;
        std::function<void (PanelStates&)> enter;
    };

    static std::vector<State> all()
    {
        return {
            {"usual", [] (PanelStates&) {}},
            {"knobs",
             [] (PanelStates& s)
             {
                 s.param ("amount").setValueNotifyingHost (0.83f);
                 s.param ("snap").setValueNotifyingHost (0.02f);
                 s.param ("mix").setValueNotifyingHost (0.5f);
                 s.param ("output").setValueNotifyingHost (1.0f);
             }},
            {"keys",
             [] (PanelStates& s)
             {
                 click (controlNamed (s.panel, "mode5"));
                 click (controlNamed (s.panel, "hot"));
                 click (controlNamed (s.panel, "delta"));
             }},
            {"fading",
             [] (PanelStates& s)
             {
                 s.param ("bypass").setValueNotifyingHost (1.0f);
                 s.tickFor (0.15);
             }},
            {"bypassed", [] (PanelStates& s) { s.tickFor (0.5); }},
            {"needle",
             [] (PanelStates& s)
             {
                 s.param ("bypass").setValueNotifyingHost (0.0f);
                 s.processor.gainReductionDb = 6.0f;
                 s.tickFor (0.12);
             }},
            {"pinned",
             [] (PanelStates& s)
             {
                 s.processor.gainReductionDb = 30.0f;
                 s.tickFor (1.0);
             }},
            {"learning",
             [] (PanelStates& s)
             {
                 s.panel.setMidiMappings ("amount", {{20, "mix"}, {7, "bypass"}});
                 auto& snap = controlNamed (s.panel, "snap");
                 snap.mouseDown (mouseEvent (snap, {25.0f, 25.0f}, leftButton()));
                 snap.mouseDrag (mouseEvent (snap, {25.0f, 5.0f}, leftButton(), juce::Point<float> (25.0f, 25.0f)));
             }},
        };
    }

    SolvarkProcessor processor;
    SolvarkPanel panel{processor, {}};
    double now = 100.0;
};

TEST (PanelStaticLayer, PaintsTheSamePixelsAsThePartByPartDrawingAtWholeScales)
{
    for (const auto scale : {1.0f, 2.0f})
    {
        PanelStates states;
        for (const auto& state : PanelStates::all())
        {
            state.enter (states);
            const auto layered = paintPanel (states.panel, scale);
            const auto direct = paintUncached (states.panel, scale);
            EXPECT_EQ (differingPixels (layered, direct, layered.getBounds()), 0) << state.name << " at " << scale;
        }
    }
}

TEST (PanelStaticLayer, AtOneAndAHalfDiffersOnlyByTheResamplersRounding)
{
    PanelStates states;
    int largest = 0;
    for (const auto& state : PanelStates::all())
    {
        state.enter (states);
        const auto layered = paintPanel (states.panel, 1.5f);
        const auto direct = paintUncached (states.panel, 1.5f);
        largest = juce::jmax (largest, largestDifference (layered, direct));

        if (juce::String (state.name) == "needle")
        {
            writePng (layered, "panel_150_layer.png");
            writePng (direct, "panel_150_direct.png");
        }
    }
    std::cout << "largest difference at 150 %: " << largest << " of 255\n";
    EXPECT_LE (largest, 2);
}

TEST (PanelStaticLayer, AMovedKnobComposesOnlyItsOwnArea)
{
    PanelStates states;
    paintPanel (states.panel);
    const auto first = states.panel.getStaticLayer().getComposedPixels();
    EXPECT_EQ (first, 960 * 300);

    paintPanel (states.panel);
    EXPECT_EQ (states.panel.getStaticLayer().getComposedPixels(), first) << "nothing changed";

    states.param ("snap").setValueNotifyingHost (0.9f);
    paintPanel (states.panel);
    const auto box = controlNamed (states.panel, "snap").getBounds().expanded (4);
    EXPECT_GT (states.panel.getStaticLayer().getComposedPixels(), first);
    EXPECT_LE (states.panel.getStaticLayer().getComposedPixels() - first, box.getWidth() * box.getHeight());
}
} // namespace
