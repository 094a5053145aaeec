#include "PanelTestSupport.h"
#include "PointerMove.h"
#include "editor/EditorScale.h"
#include "editor/ParamHelp.h"
#include "editor/SolvarkEditor.h"

#include <algorithm>
#include <vector>
// Last: Xlib's macros (None, Bool) clash with names above.

using namespace solvark::testing;
using namespace solvark::ui;

namespace
{
juce::Rectangle<int> primaryUserArea()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int> (1920, 1040);
}

/** The state of a fresh processor with "uiSize" set to a text, as a damaged project might hold it. */
juce::MemoryBlock stateWithUiSize (const juce::String& uiSize)
{
    SolvarkProcessor source;
    juce::MemoryBlock block;
    source.getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    xml->setAttribute ("uiSize", uiSize);
    juce::MemoryBlock damaged;
    juce::AudioProcessor::copyXmlToBinary (*xml, damaged);
    return damaged;
}

/** Wake-ups a second of the message loop, run as a host runs it, with the window on the screen and
    settled (mapped, painted, the needle at rest): the median of five short spans, as a busy machine
    sometimes runs a span's frames late and merges them. */
double idleWakesPerSecond (juce::Component& window)
{
    window.addToDesktop (0);
    window.setVisible (true);
    runMessageLoop (1500);
    std::vector<double> spans;
    for (int i = 0; i < 5; ++i)
        spans.push_back (countLoopWakes (600) / 0.6);
    window.removeFromDesktop();
    std::sort (spans.begin(), spans.end());
    return spans[2];
}

/** The framework runs frames for every window of its own; what an idle editor checks periodically
    rides on them instead of waking the process itself. */
TEST (EditorIdle, AnIdleEditorWakesTheProcessAboutAsOftenAsAnEmptyWindow)
{
    SolvarkProcessor processor;
    juce::Component empty;
    empty.setOpaque (true);
    empty.setSize (960, 340);
    const auto floor = idleWakesPerSecond (empty);
    SolvarkEditor editor (processor);
    ASSERT_TRUE (editor.areTooltipsShown());
    movePointerTo ({1900, 1000}); // elsewhere
    const auto idle = idleWakesPerSecond (editor);
    EXPECT_LT (idle, floor + 8.0) << "an empty window: " << floor;
}

TEST (EditorIdle, TheTooltipWindowLooksForTheMouseOnlyWhileItIsOverTheEditor)
{
    SolvarkProcessor processor;
    SolvarkEditor editor (processor);
    editor.addToDesktop (0);
    editor.setVisible (true);
    editor.toFront (true); // the framework shows tips only while a window of the process has the keyboard
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.isShowing(); }, 10000));
    const auto knob = editor.getPanel().getControls().front()->getScreenBounds().getCentre();

    movePointerTo (knob);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getTooltipWindow() != nullptr; }, 10000));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return editor.getTooltipWindow()->isVisible(); }, 10000))
        << "the knob's tip shows";

    movePointerTo ({1900, 1000});
    EXPECT_TRUE (runMessageLoopUntil ([&] { return editor.getTooltipWindow() == nullptr; }, 10000));

    editor.setTooltipsShown (false);
    movePointerTo (knob);
    runMessageLoop (1000);
    EXPECT_EQ (editor.getTooltipWindow(), nullptr) << "tooltips turned off";
    editor.setTooltipsShown (true);
    EXPECT_NE (editor.getTooltipWindow(), nullptr) << "turned on with the mouse over the editor";
    editor.removeFromDesktop();
}

TEST (EditorScale, FitExamples)
{
    struct Case
    {
        float scale;
        int w, h;
        float expected;
    };
    const Case cases[] = {
        {2.0f, 1920, 1040, 1.5f}, {1.25f, 800, 600, 1.0f},  {0.8f, 800, 600, 0.8f},
        {2.0f, 2560, 1400, 2.0f}, {1.5f, 1920, 1040, 1.5f}, {2.0f, 1400, 800, 1.25f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (fitUiScale (c.scale, c.w, c.h), c.expected) << c.scale << " on " << c.w << "x" << c.h;

    const std::pair<float, float> stored[] = {{0.0f, 1.0f},  {-1.0f, 1.0f}, {std::nanf (""), 1.0f}, {5.0f, 2.0f},
                                              {0.5f, 0.75f}, {0.8f, 0.8f},  {1.25f, 1.25f},         {INFINITY, 2.0f}};
    for (const auto& [in, out] : stored)
        EXPECT_FLOAT_EQ (usableUiScale (in), out) << in;
}

TEST (EditorScale, OverlaysCoverTheViewWithTheirContentInside)
{
    const auto browser = overlayPlacement ({1020, 490});
    EXPECT_NEAR (browser.k, 0.67755f, 1.0e-5f);
    EXPECT_EQ (browser.bounds, juce::Rectangle<int> (0, 0, 1417, 502));

    const auto about = overlayPlacement ({960, 420});
    EXPECT_NEAR (about.k, 0.79048f, 1.0e-5f);
    EXPECT_EQ (about.bounds, juce::Rectangle<int> (0, 0, 1214, 430));

    const auto small = overlayPlacement ({400, 200});
    EXPECT_FLOAT_EQ (small.k, 1.0f);
    EXPECT_EQ (small.bounds, juce::Rectangle<int> (0, 0, 960, 340));
}

TEST (Editor, BuildsTheWindowAndLeavesTheStoredScaleAlone)
{
    SolvarkProcessor processor;
    SolvarkEditor editor (processor);

    EXPECT_EQ (editor.getWidth(), 960);
    EXPECT_EQ (editor.getHeight(), 340);
    EXPECT_FLOAT_EQ (editor.getUiScale(), 1.0f);
    EXPECT_EQ (editor.getView().getBounds(), juce::Rectangle<int> (0, 0, 960, 340));
    EXPECT_EQ (editor.getPanel().getBounds(), juce::Rectangle<int> (0, 0, 960, 300));
    EXPECT_EQ (editor.getPanel().getScreenPosition() - editor.getScreenPosition(), juce::Point<int> (0, 40));
    EXPECT_TRUE (editor.isResizable());
    EXPECT_DOUBLE_EQ (editor.getConstrainer()->getFixedAspectRatio(), 960.0 / 340.0);
    EXPECT_EQ (editor.getConstrainer()->getMinimumWidth(), 720);
    EXPECT_EQ (editor.getConstrainer()->getMaximumHeight(), 680);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor.getMenuLook());
    EXPECT_EQ (&editor.getLookAndFeel(), &editor.getMenuLook());
    EXPECT_TRUE (editor.areTooltipsShown()) << "tooltips are on by default";
    EXPECT_EQ (editor.getPanel().getControls().front()->getTooltip(), paramHelp ("amount"));
    EXPECT_FLOAT_EQ (processor.platform.getUiScale(), 0.0f);

    editor.setTooltipsShown (false);
    EXPECT_FALSE (editor.areTooltipsShown());
    EXPECT_EQ (editor.getTooltipWindow(), nullptr);
    editor.setTooltipsShown (true);
    EXPECT_TRUE (editor.areTooltipsShown());
}

TEST (Editor, TopBarFollowsThePlatformAndDrivesIt)
{
    SolvarkProcessor processor;
    SolvarkEditor editor (processor);
    auto& bar = editor.getTopBar();
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 960, 40));
    EXPECT_EQ (bar.presetName(), processor.platform.currentName());
    EXPECT_EQ (bar.presetKind(), "FACTORY");
    EXPECT_EQ (bar.slot(), 0);

    bar.onNext();
    pump (60);
    EXPECT_NE (processor.platform.currentName(), "Default");
    EXPECT_EQ (bar.presetName(), processor.platform.currentName()) << "refreshed by the Platform's change message";

    bar.onPrev();
    pump (60);
    EXPECT_EQ (bar.presetName(), "Default");

    bar.onSlot (1);
    pump (60);
    EXPECT_EQ (processor.platform.currentSlot(), 1);
    EXPECT_EQ (bar.slot(), 1);

    bar.onUndo();
    pump (60);
    EXPECT_EQ (bar.slot(), processor.platform.currentSlot());

    bar.onDefault();
    pump (60);
    EXPECT_EQ (bar.presetName(), "Default");
}

TEST (Editor, DefaultLookStaysWithTheNewestEditorWhicheverCloses)
{
    for (const bool firstClosesFirst : {true, false})
    {
        SolvarkProcessor one, two;
        auto first = std::make_unique<SolvarkEditor> (one);
        auto second = std::make_unique<SolvarkEditor> (two);
        auto* secondLook = &second->getMenuLook();
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), secondLook);

        if (firstClosesFirst)
        {
            first.reset();
            EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), secondLook);
            second.reset();
        }
        else
        {
            second.reset();
            EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), secondLook);
            first.reset();
        }

        // Whatever is left is a look that still exists.
        juce::Label probe;
        EXPECT_NO_THROW (probe.getLookAndFeel().findColour (juce::Label::textColourId));
    }
}

TEST (Editor, ClosingWithAnAlertOpenClosesTheAlertFirst)
{
    // The alert is drawn with the closing editor's look: its own while another editor holds the default look.
    const auto frontAlert = []() -> juce::AlertWindow*
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
                return alert;
        return nullptr;
    };
    tavu::online::UpdateInfo update;
    update.latest = "9.0.0";
    update.download = "https://www.tavudsp.com/get/solvark";

    struct Case
    {
        const char* name;
        std::function<void (SolvarkEditor&)> open;
    };
    const Case cases[] = {
        {"message", [] (SolvarkEditor& editor) { editor.showMessage ("The preset file could not be written."); }},
        {"update notice", [&] (SolvarkEditor& editor) { editor.getUpdateNotices().showUpdate (update); }},
    };
    for (const auto& c : cases)
        for (const bool newerEditorOpen : {false, true})
        {
            SCOPED_TRACE (juce::String (c.name) + (newerEditorOpen ? ", beside a newer editor" : ", alone"));
            SolvarkProcessor processor, other;
            auto editor = std::make_unique<SolvarkEditor> (processor);
            editor->addToDesktop (0);
            editor->setVisible (true);
            std::unique_ptr<SolvarkEditor> newer;
            if (newerEditorOpen)
                newer = std::make_unique<SolvarkEditor> (other);

            c.open (*editor);
            juce::Component::SafePointer<juce::AlertWindow> alert (frontAlert());
            ASSERT_NE (alert, nullptr);
            editor.reset();
            EXPECT_TRUE (runMessageLoopUntil ([&] { return alert == nullptr; }, 20000)) << "it goes with the editor";
            newer.reset();
        }
}

TEST (Editor, ListenersGoWithTheEditor)
{
    SolvarkProcessor processor;
    {
        SolvarkEditor editor (processor);
        processor.platform.midiLearn.learn ("mix");
        pump (60);
    }
    processor.platform.changeBroadcaster.sendSynchronousChangeMessage();
    processor.undoManager.sendSynchronousChangeMessage();
    processor.platform.midiLearn.sendSynchronousChangeMessage();
    SUCCEED();
}

TEST (Editor, MidiLearnReachesThePanel)
{
    SolvarkProcessor processor;
    SolvarkEditor editor (processor);
    const auto plain = paintPanel (editor.getPanel());
    processor.platform.midiLearn.learn ("amount");
    pump (60);
    const auto armed = paintPanel (editor.getPanel());
    EXPECT_GT (differingPixels (plain, armed, controlNamed (editor.getPanel(), "amount").getBounds().expanded (5)),
               100);
}

TEST (Editor, StoredScalesOpenClampedAndFitted)
{
    const auto area = primaryUserArea();
    struct Case
    {
        const char* uiSize;
        float expected;
    };
    const Case cases[] = {{"0", 1.0f},
                          {"NaN", 1.0f},
                          {"5", fitUiScale (2.0f, area.getWidth(), area.getHeight())},
                          {"0.8", 0.8f},
                          {"1.25", fitUiScale (1.25f, area.getWidth(), area.getHeight())}};

    for (const auto& c : cases)
    {
        SolvarkProcessor processor;
        const auto state = stateWithUiSize (c.uiSize);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        SolvarkEditor editor (processor);
        EXPECT_FLOAT_EQ (editor.getUiScale(), c.expected) << c.uiSize;
        EXPECT_EQ (editor.getWidth(), juce::roundToInt (960.0f * c.expected)) << c.uiSize;
        EXPECT_EQ (editor.getHeight(), juce::roundToInt (340.0f * c.expected)) << c.uiSize;
        EXPECT_TRUE (editor.getView().getTransform().isOnlyTranslationOrScale()) << c.uiSize;
        EXPECT_FLOAT_EQ (editor.getView().getTransform().mat00, c.expected) << c.uiSize;
    }
}

TEST (Editor, AHostSizeSetBeforeTheEditorShowsIsFittedButNotStored)
{
    SolvarkProcessor processor;
    processor.platform.setUiScale (1.25f);
    SolvarkEditor editor (processor);
    editor.setSize (720, 255); // a host window still at a size of its own
    EXPECT_FLOAT_EQ (editor.getView().getTransform().mat00, 0.75f);
    EXPECT_FLOAT_EQ (processor.platform.getUiScale(), 1.25f);
    EXPECT_FALSE (editor.hasBeenShownAtItsSize());
}

TEST (Editor, AHostResizeStoresTheScaleOnce)
{
    SolvarkProcessor processor;
    SolvarkEditor editor (processor);
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.hasBeenShownAtItsSize(); }, 20000));
    editor.setSize (1440, 510);
    EXPECT_FLOAT_EQ (editor.getUiScale(), 1.5f);
    EXPECT_FLOAT_EQ (editor.getView().getTransform().mat00, 1.5f);
    EXPECT_FLOAT_EQ (processor.platform.getUiScale(), 1.5f);

    processor.platform.setUiScale (1.25f);
    editor.setSize (1440, 511);
    EXPECT_FLOAT_EQ (processor.platform.getUiScale(), 1.25f) << "the same width stores nothing";

    // The editor's own scaling never stores.
    editor.setUiScale (1.0f, false);
    EXPECT_EQ (editor.getWidth(), 960);
    EXPECT_FLOAT_EQ (processor.platform.getUiScale(), 1.25f);
}
} // namespace
