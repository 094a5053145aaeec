#include "EmbeddedEditor.h"
#include "HostedPlugins.h"
#include "X11Screenshot.h"
#include "X11TestWindow.h"
#include "editor/SolvarkEditor.h"
#include "plugin/FactoryPresets.h"
#include "plugin/PresetLists.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
using namespace solvark::testing;

constexpr std::int64_t megabyte = 1 << 20;

/** The sanitizers' runtimes grow the resident size on their own (AddressSanitizer holds freed memory back,
    ThreadSanitizer keeps shadow memory and histories); the leak check stands in for the bound there. */
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::int64_t allowedGrowth = 512 * megabyte;
#else
constexpr std::int64_t allowedGrowth = 12 * megabyte;
#endif
const juce::File screenshots{SOLVARK_SCREENSHOT_DIR};

void pumpJuce (int milliseconds) { solvark::testing::runMessageLoop (milliseconds); }

juce::String percent (double scale) { return juce::String (juce::roundToInt (scale * 100.0)); }

/** The VU face's brightness at (800, 100): lit while the unit is active, dark while it is bypassed. */
constexpr float litFace = 0.5f;

/** The window's contents once they show what is wanted: a loaded machine may take seconds to decode the
    images, paint and get the frames onto the screen, so the wait is for the pixels, not for a time. */
juce::Image captureWhen (const X11TestWindow& window, const std::function<bool (const juce::Image&)>& shows,
                         const std::function<void()>& pump)
{
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    auto shot = captureX11Window (window.handle());
    while (!(shot.isValid() && shows (shot)) && juce::Time::getMillisecondCounter() < end)
    {
        pump();
        shot = captureX11Window (window.handle());
    }
    return shot;
}

/** The window's contents once the editor has painted its panel there, its VU face lit or dark. */
juce::Image captureWhenDrawn (const X11TestWindow& window, double scale, const std::function<void()>& pump,
                              bool vuLit = true)
{
    return captureWhen (
        window,
        [&] (const juce::Image& shot)
        {
            const auto at = [&] (int x, int y)
            { return shot.getPixelAt (juce::roundToInt (x * scale), juce::roundToInt (y * scale)); };
            return at (430, 180) != juce::Colours::black && (at (800, 100).getBrightness() > litFace) == vuLit;
        },
        pump);
}

/** The panel area of a screenshot: not black, not one flat colour. */
void expectPanelDrawn (const juce::Image& shot, double scale, bool vuLit = true)
{
    ASSERT_TRUE (shot.isValid());
    const auto at = [&] (int x, int y)
    { return shot.getPixelAt (juce::roundToInt (x * scale), juce::roundToInt (y * scale)); };
    EXPECT_NE (at (430, 180), juce::Colours::black) << "the amount knob";
    EXPECT_NE (at (430, 180), at (100, 300)) << "knob and panel differ";
    if (vuLit)
    {
        EXPECT_GT (at (800, 100).getBrightness(), litFace) << "the lit VU face";
    }
}

/** The SOLVARK.clap module in the project's CLAP host, its editor in an X11 window. */
class HostedClap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!parent.isOpen())
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE (host.loaded());
        host.parentWindow = parent.handle();
    }

    void TearDown() override
    {
        if (parent.isOpen())
        {
            EXPECT_EQ (parent.errors(), 0);
        }
    }

    /** Opens the editor at a host scale; returns its size in host pixels. */
    juce::Point<int> open (double scale)
    {
        EXPECT_TRUE (host.open ((float) scale, std::nullopt));
        return host.editorSize();
    }

    void close()
    {
        host.close();
        host.pump (20);
    }

    /** Loads a state made on a processor of this process. */
    void loadState (const std::function<void (SolvarkProcessor&)>& edit)
    {
        SolvarkProcessor source;
        edit (source);
        juce::MemoryBlock state;
        source.getStateInformation (state);
        ASSERT_TRUE (host.loadState (state));
        host.pump (50);
    }

    X11TestWindow parent{1920, 700};
    ClapHost host;
};

void setValue (SolvarkProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

TEST_F (HostedClap, EditorHasItsSizeAtBothScales)
{
    for (const auto scale : {1.0, 2.0})
    {
        const auto size = open (scale);
        EXPECT_EQ (size, (juce::Point<double> (960.0, 340.0) * scale).toInt());
        const auto shot = captureWhenDrawn (parent, scale, [this] { host.pump (20); });
        EXPECT_GE (parent.childCount(), 1);
        expectPanelDrawn (shot, scale);
        EXPECT_TRUE (writePng (shot.getClippedImage ({size.x, size.y}),
                               screenshots.getChildFile ("clap_default_" + percent (scale) + ".png")));
        close();
        EXPECT_EQ (parent.childCount(), 0);
    }
}

TEST_F (HostedClap, OpensAndClosesTwentyTimesWithoutGrowing)
{
    for (int i = 0; i < 3; ++i) // warm-up: images decoded at both densities, the panel painted with them
    {
        const auto scale = i % 2 == 0 ? 1.0 : 2.0;
        open (scale);
        expectPanelDrawn (captureWhenDrawn (parent, scale, [this] { host.pump (20); }), scale);
        close();
    }
    const auto before = residentBytes();
    for (int i = 0; i < 20; ++i)
    {
        open (i % 2 == 0 ? 1.0 : 2.0);
        host.pump (40);
        close();
        ASSERT_EQ (parent.childCount(), 0) << i;
    }
    const auto grown = residentBytes() - before;
    RecordProperty ("residentGrowthKiB", (int) (grown / 1024));
    EXPECT_LT (grown, allowedGrowth);
}

TEST_F (HostedClap, ScreenshotsOfTheStatesThatMatter)
{
    struct Look
    {
        const char* name;
        std::function<void (SolvarkProcessor&)> edit;
    };
    const Look looks[] = {
        {"mode_hot_delta",
         [] (SolvarkProcessor& p)
         {
             setValue (p, "mode", 3.0f);
             setValue (p, "hot", 1.0f);
             setValue (p, "delta", 1.0f);
             setValue (p, "amount", 8.0f);
         }},
        {"bypass", [] (SolvarkProcessor& p) { setValue (p, "bypass", 1.0f); }},
        {"midi_badges",
         [] (SolvarkProcessor& p)
         {
             juce::ValueTree midi ("MIDI");
             for (const auto& [cc, id] :
                  {std::pair{20, "mix"}, std::pair{21, "mix"}, std::pair{7, "amount"}, std::pair{64, "bypass"}})
                 midi.appendChild (juce::ValueTree ("CC", {{"cc", cc}, {"param", id}}), nullptr);
             p.platform.midiLearn.fromValueTree (midi);
         }},
    };

    std::map<juce::String, juce::Image> shots;
    for (const auto scale : {1.0, 2.0})
    {
        loadState ([] (SolvarkProcessor&) {});
        open (scale);
        shots["default"] = captureWhenDrawn (parent, scale, [this] { host.pump (20); });
        close();

        for (const auto& look : looks)
        {
            loadState (look.edit);
            const auto size = open (scale);
            const auto vuLit = juce::String (look.name) != "bypass";
            const auto shot = captureWhenDrawn (
                parent, scale, [this] { host.pump (20); }, vuLit);
            expectPanelDrawn (shot, scale, vuLit);
            EXPECT_TRUE (writePng (
                shot.getClippedImage ({size.x, size.y}),
                screenshots.getChildFile (juce::String ("clap_") + look.name + "_" + percent (scale) + ".png")));
            shots[look.name] = shot;
            close();
        }

        const auto at = [&] (const char* look, int x, int y)
        { return shots[look].getPixelAt (juce::roundToInt (x * scale), juce::roundToInt (y * scale)); };
        EXPECT_LT (at ("bypass", 780, 100).getBrightness(), at ("default", 780, 100).getBrightness() - 0.2f)
            << "the VU face is dark while bypassed";
        EXPECT_NE (at ("mode_hot_delta", 690, 246), at ("default", 690, 246)) << "HOT lit";
    }
}

TEST (HostedVst3, EditorHasItsSizeAtBothScalesAndOpensTwentyTimes)
{
    const X11TestWindow parent (1920, 700);
    if (!parent.isOpen())
        GTEST_SKIP() << "no X display";

    {
        Vst3Host host;
        ASSERT_TRUE (host.loaded()) << SOLVARK_VST3_PATH;
        host.parentWindow = parent.handle();

        const auto openClose = [&] (float scale, bool check)
        {
            ASSERT_TRUE (host.open (scale, std::nullopt));
            if (!check)
            {
                host.pump (40);
                host.close();
                return;
            }
            const auto size = host.editorSize();
            EXPECT_EQ (size, juce::Point<int> (juce::roundToInt (960 * scale), juce::roundToInt (340 * scale)));
            EXPECT_GE (parent.childCount(), 1);
            const auto shot = captureWhenDrawn (parent, scale, [&] { host.pump (20); });
            expectPanelDrawn (shot, scale);
            EXPECT_TRUE (writePng (shot.getClippedImage ({size.x, size.y}),
                                   screenshots.getChildFile ("vst3_default_" + percent (scale) + ".png")));
            host.close();
        };

        openClose (1.0f, true);
        openClose (2.0f, true);
        openClose (1.0f, false);
        const auto before = residentBytes();
        for (int i = 0; i < 20; ++i)
            openClose (i % 2 == 0 ? 1.0f : 2.0f, false);
        const auto grown = residentBytes() - before;
        RecordProperty ("residentGrowthKiB", (int) (grown / 1024));
        EXPECT_LT (grown, allowedGrowth);
        EXPECT_EQ (parent.childCount(), 0);
    }
    EXPECT_EQ (parent.errors(), 0);
}

TEST (InProcessEditor, ScreenshotsOfTheLearnRing)
{
    const X11TestWindow parent (1920, 700);
    if (!parent.isOpen())
        GTEST_SKIP() << "no X display";

    {
        SolvarkProcessor processor;
        juce::ValueTree midi ("MIDI");
        midi.appendChild (juce::ValueTree ("CC", {{"cc", 20}, {"param", "mix"}}), nullptr);
        processor.platform.midiLearn.fromValueTree (midi);
        processor.platform.midiLearn.learn ("amount");

        for (const auto scale : {1.0f, 2.0f})
        {
            auto* editor = processor.createEditorIfNeeded();
            editor->setScaleFactor (scale);
            const EmbeddedEditor embedded (editor, parent.handle());
            const auto shot = captureWhenDrawn (parent, scale, [] { pumpJuce (20); });
            expectPanelDrawn (shot, scale);
            EXPECT_TRUE (writePng (shot.getClippedImage (editor->getBoundsInParent()),
                                   screenshots.getChildFile ("learn_ring_" + percent (scale) + ".png")));
        }
    }
    EXPECT_EQ (parent.errors(), 0);
}

TEST (InProcessEditor, ScreenshotsOfTheOpenPresetBrowser)
{
    const X11TestWindow parent (1920, 700);
    if (!parent.isOpen())
        GTEST_SKIP() << "no X display";

    {
        SolvarkProcessor processor;
        processor.platform.loadFactory (solvark::factoryIndexOf ("Pop Polish"), false);
        solvark::setFavourites ({"F:Vocal Grab", "F:Pop Polish"});

        for (const auto scale : {1.0f, 2.0f})
        {
            auto* editor = dynamic_cast<SolvarkEditor*> (processor.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            editor->setScaleFactor (scale);
            const EmbeddedEditor embedded (editor, parent.handle());
            const auto before = captureWhenDrawn (parent, scale, [] { pumpJuce (20); });

            // A category, a search and the selected row with its chip.
            editor->showPresetBrowser (true);
            auto* browser = editor->getBrowser();
            ASSERT_NE (browser, nullptr);
            browser->setCategory ("VOX");
            browser->getSearchField().setText ("vocal", true);
            browser->setSelectedKey ("F:Rap Upfront");
            ASSERT_EQ (browser->visibleItems().size(), 8u);

            const auto dimmedAt = [&] (const juce::Image& shot)
            { return shot.getPixelAt (juce::roundToInt (100 * scale), juce::roundToInt (300 * scale)); };
            const auto shot = captureWhen (
                parent, [&] (const juce::Image& now) { return dimmedAt (now) != dimmedAt (before); },
                [] { pumpJuce (20); });
            ASSERT_TRUE (shot.isValid());
            EXPECT_LT (dimmedAt (shot).getBrightness(), dimmedAt (before).getBrightness())
                << "the panel is dimmed behind the glass";
            EXPECT_TRUE (writePng (shot.getClippedImage (editor->getBoundsInParent()),
                                   screenshots.getChildFile ("preset_browser_" + percent (scale) + ".png")));
        }
    }
    EXPECT_EQ (parent.errors(), 0);
}
} // namespace
