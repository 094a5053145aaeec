#include "PanelTestSupport.h"
#include "editor/PanelLayoutFile.h"
#include "kit/KitTestSupport.h"
#include "support/AllocationCounter.h"

#include <optional>

using namespace solvark::testing;
using solvark::ui::SolvarkPanel;
using tavu::testing::RepaintRequests;

namespace
{
/** A panel in a window of its own, its repaint requests recorded and its ticks driven by the test (the
    window's frames tick it too: with nothing changing it must not matter). The editor around it adds
    nothing that repaints the panel while idle, and its top bar has a repaint test of its own. */
class PanelRepaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        requests = &RepaintRequests::attach (panel());
        panelInWindow.addToDesktop (0);
        panelInWindow.setVisible (true);
        // Shown and painted once: the window's frames run, and the first paint has taken every image it needs.
        ASSERT_TRUE (runMessageLoopUntil (
            [this] { return panel().isShowing() && panel().getStaticLayer().getImage().isValid(); }, 30000));
        requests->areas.clear();
    }

    SolvarkPanel& panel() { return panelInWindow; }
    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }

    /** n ticks a 60th of a second apart; the repaints they ask for are recorded as they ask. */
    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            panel().tick (now += 1.0 / 60.0);
            runMessageLoop (16);
        }
    }

    SolvarkProcessor processor;
    SolvarkPanel panelInWindow{processor, {}};
    RepaintRequests* requests = nullptr; // the panel's
    double now = 1000.0;
};

TEST_F (PanelRepaintTest, AnIdlePanelAsksForNoRepaintsOverASecondOfTicks)
{
    ticks (60);
    EXPECT_EQ (requests->count(), 0) << requests->areas.getBounds().toString();
}

TEST_F (PanelRepaintTest, ANeedleMoveRepaintsOnlyTheMeter)
{
    processor.gainReductionDb = 8.0f;
    ticks (10);
    EXPECT_GT (requests->count(), 0);
    EXPECT_TRUE (panel().meterArea().expanded (1).contains (requests->areas.getBounds()))
        << requests->areas.getBounds().toString();

    // Back at rest the needle stops asking.
    processor.gainReductionDb = 0.0f;
    ticks (120);
    requests->areas.clear();
    ticks (30);
    EXPECT_EQ (requests->count(), 0);
}

TEST_F (PanelRepaintTest, AHostsParameterChangeRepaintsItsControlOnly)
{
    struct Case
    {
        const char* paramId;
        float value;
        const char* control; // the part whose area must repaint
        const char* untouched;
    };
    const Case cases[] = {
        {"snap", 0.9f, "snap", "amount"}, {"amount", 0.1f, "amount", "mix"},
        {"mode", 0.5f, "mode0", "power"}, // the new key goes down and key 0 comes up
        {"hot", 1.0f, "hot", "mode0"},    {"delta", 1.0f, "delta", "amount"},
    };

    for (const auto& c : cases)
    {
        requests->areas.clear();
        // The host writes outside any gesture; the editor only finds out on its next tick.
        param (c.paramId).setValueNotifyingHost (c.value);
        ticks (3);
        const auto painted = requests->areas;
        EXPECT_TRUE (painted.containsRectangle (controlNamed (panel(), c.control).getBounds())) << c.paramId;
        EXPECT_FALSE (painted.intersects (controlNamed (panel(), c.untouched).getBounds())) << c.paramId;
    }
}

TEST_F (PanelRepaintTest, TheLearnRingRepaintsAroundItsControlOnly)
{
    panel().setMidiMappings ("snap", {});
    ticks (3);
    requests->areas.clear();
    ticks (20);
    const auto snap = controlNamed (panel(), "snap").getBounds();
    EXPECT_GT (requests->count(), 0);
    EXPECT_TRUE (snap.expanded (7).contains (requests->areas.getBounds())) << requests->areas.getBounds().toString();
}

/** The window's frames alone drive the panel here: no test ticks. */
TEST_F (PanelRepaintTest, ItsTicksRestWhileNothingMovesAndWakeForWhatWouldMove)
{
    struct Case
    {
        const char* what;
        std::function<void()> change, undo;
    };
    const Case cases[] = {
        {"gain reduction", [this] { processor.gainReductionDb = 8.0f; }, [this] { processor.gainReductionDb = 0.0f; }},
        {"bypass", [this] { param ("bypass").setValueNotifyingHost (1.0f); },
         [this] { param ("bypass").setValueNotifyingHost (0.0f); }},
        {"host's knob change", [this] { param ("amount").setValueNotifyingHost (0.1f); },
         [this] { param ("amount").setValueNotifyingHost (0.5f); }},
        {"learn target", [this] { panel().setMidiMappings ("snap", {}); },
         [this] { panel().setMidiMappings ({}, {}); }},
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (runMessageLoopUntil ([this] { return !panel().isTicking(); }, 20000)) << c.what;
        const auto frames = panel().getFrameCount();
        runMessageLoop (200);
        EXPECT_EQ (panel().getFrameCount(), frames) << c.what;

        c.change();
        EXPECT_TRUE (runMessageLoopUntil ([this] { return panel().isTicking(); }, 20000)) << c.what;
        c.undo();
    }
}

/** The window's frames come at the screen's rate whether the panel moves or not: at rest each one only
    compares the meter and the controls' values with what they were. */
TEST_F (PanelRepaintTest, ItsFramesAtRestAllocateNothingAndAskForNoRepaint)
{
    ASSERT_TRUE (runMessageLoopUntil ([this] { return !panel().isTicking(); }, 20000));
    requests->areas.clear();
    const AllocationCounter counter;
    for (int frame = 0; frame < 120; ++frame)
        panel().onFrame (now += 1.0 / 60.0);
    EXPECT_EQ (counter.allocations(), 0u);
    EXPECT_EQ (requests->count(), 0);
    EXPECT_FALSE (panel().isTicking());
}

TEST_F (PanelRepaintTest, AtRestAPaintOfAValueThatWentBackIsRepaintedAtTheNextFrame)
{
    ASSERT_TRUE (runMessageLoopUntil ([this] { return !panel().isTicking(); }, 20000));
    auto& amount = param ("amount");
    const auto was = amount.getValue();
    requests->areas.clear();

    // Between two frames the host moves the knob, a paint shows it there, and the host moves it back.
    amount.setValueNotifyingHost (0.1f);
    tavu::testing::paintImage (960, 300, [this] (juce::Graphics& g) { panel().paint (g); });
    amount.setValueNotifyingHost (was);
    panel().onFrame (now += 1.0 / 60.0);

    EXPECT_TRUE (requests->areas.containsRectangle (controlNamed (panel(), "amount").getBounds()))
        << requests->areas.getBounds().toString();
}

TEST_F (PanelRepaintTest, TheWokenNeedleMovesAsItWouldHaveFromRest)
{
    ASSERT_TRUE (runMessageLoopUntil ([this] { return !panel().isTicking(); }, 20000));
    // The needle as the waking tick leaves it, however soon a busy machine's late frames follow.
    const auto rested = panel().getFrameCount();
    std::optional<float> woken;
    const juce::VBlankAttachment watch (&panel(),
                                        [&]
                                        {
                                            if (!woken.has_value() && panel().getFrameCount() == rested + 1)
                                                woken = panel().getNeedle().position;
                                        });
    processor.gainReductionDb = 8.0f;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return woken.has_value(); }, 20000));
    // The first tick after the rest covers its frame, not the whole rest (a tick covers 0.1 s at most).
    solvark::ui::NeedleMotion jump;
    jump.advance (0.1, true, 8.0f, processor.inputLevelDb.load(), 0.5f);
    EXPECT_LT (*woken, jump.position / 2.0f);
    EXPECT_TRUE (runMessageLoopUntil ([this] { return panel().getNeedle().position > 6.0f; }, 20000));
}
} // namespace
