#include "PanelTestSupport.h"
#include "editor/PanelLayoutFile.h"
#include "kit/KitTestSupport.h"
#include "kit/MenuLook.h"

using namespace solvark::testing;
using solvark::ui::SolvarkPanel;

namespace
{
class PanelTest : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }

    void SetUp() override { panel.setVisible (true); }

    SolvarkProcessor processor;
    SolvarkPanel panel{processor, [] (const juce::String& id) { return "help " + id; }};
};

TEST_F (PanelTest, SixteenControlsInCreationOrderWithTheirBounds)
{
    struct Row
    {
        const char* name;
        const char* paramId;
        Control::Kind kind;
        int index;
        juce::Rectangle<int> bounds;
    };
    const Row rows[] = {
        {"amount", "amount", Control::knob, -1, {356, 66, 148, 148}},
        {"snap", "snap", Control::knob, -1, {565, 67, 50, 50}},
        {"output", "output", Control::knob, -1, {565, 185, 50, 50}},
        {"mix", "mix", Control::knob, -1, {665, 67, 50, 50}},
        {"mode0", "mode", Control::key, 0, {44, 156, 52, 30}},
        {"mode1", "mode", Control::key, 1, {105, 156, 52, 30}},
        {"mode2", "mode", Control::key, 2, {166, 156, 52, 30}},
        {"mode3", "mode", Control::key, 3, {227, 156, 52, 30}},
        {"mode4", "mode", Control::key, 4, {44, 200, 52, 30}},
        {"mode5", "mode", Control::key, 5, {105, 200, 52, 30}},
        {"mode6", "mode", Control::key, 6, {166, 200, 52, 30}},
        {"mode7", "mode", Control::key, 7, {227, 200, 52, 30}},
        {"delta", "delta", Control::key, -1, {770, 158, 40, 20}},
        {"hot", "hot", Control::toggle, -1, {673, 189, 34, 34}},
        {"power", "bypass", Control::toggle, -1, {852, 180, 36, 60}},
        {"lamp", "bypass", Control::toggle, -1, {774, 194, 32, 32}},
    };

    const auto& controls = panel.getControls();
    ASSERT_EQ (controls.size(), std::size (rows));
    for (size_t i = 0; i < controls.size(); ++i)
    {
        auto& c = *controls[i];
        const auto& row = rows[i];
        EXPECT_EQ (c.getName(), row.name) << i;
        EXPECT_EQ (c.getParameter().getParameterID(), row.paramId) << row.name;
        EXPECT_EQ (c.getKind(), row.kind) << row.name;
        EXPECT_EQ (c.getIndex(), row.index) << row.name;
        EXPECT_EQ (c.getBounds(), row.bounds) << row.name;
        EXPECT_EQ (c.getTooltip(), juce::String ("help ") + row.paramId) << row.name;
        EXPECT_FALSE (c.isOpaque()) << row.name;
        EXPECT_EQ (c.getParentComponent(), &panel);
    }
    EXPECT_TRUE (panel.isOpaque());
}

TEST_F (PanelTest, KnobsTakeOnlyTheirCircleKeysTheirWholeBox)
{
    auto& amount = controlNamed (panel, "amount");
    EXPECT_TRUE (amount.hitTest (74, 74));
    EXPECT_TRUE (amount.hitTest (74, 0));
    EXPECT_FALSE (amount.hitTest (2, 2)) << "the corner of the square";
    EXPECT_FALSE (amount.hitTest (145, 145));

    for (const auto* name : {"mode3", "delta", "hot", "power", "lamp"})
    {
        auto& c = controlNamed (panel, name);
        EXPECT_TRUE (c.hitTest (0, 0)) << name;
        EXPECT_TRUE (c.hitTest (c.getWidth() - 1, c.getHeight() - 1)) << name;
    }

    // A click at the corner never reaches the knob.
    EXPECT_EQ (panel.getComponentAt (amount.getPosition() + juce::Point<int> (1, 1)), &panel);
    EXPECT_EQ (panel.getComponentAt (amount.getBounds().getCentre()), &amount);
}

TEST_F (PanelTest, DraggingAKnobUpRaisesItAndShiftMakesItFine)
{
    auto& amount = controlNamed (panel, "amount");
    auto& p = amount.getParameter();
    const juce::Point<float> down (74.0f, 74.0f);

    struct Step
    {
        int dy;
        int modifiers;
        float expected;
    };
    const std::vector<std::vector<Step>> drags = {
        {{-100, 0, 0.75f}},
        {{-500, juce::ModifierKeys::shiftModifier, 0.75f}},
        {{-100, juce::ModifierKeys::shiftModifier, 0.35f}, {-100, 0, 0.75f}}, // Shift let go mid-drag
        {{100, 0, 0.0f}},
        {{-400, 0, 1.0f}},
    };

    for (const auto& drag : drags)
    {
        p.setValueNotifyingHost (0.25f);
        GestureCounter gestures (processor);
        amount.mouseDown (mouseEvent (amount, down, leftButton()));
        for (const auto& step : drag)
        {
            amount.mouseDrag (
                mouseEvent (amount, down.translated (0.0f, (float) step.dy), leftButton (step.modifiers), down));
            EXPECT_NEAR (p.getValue(), step.expected, 1.0e-5f) << step.dy;
            EXPECT_TRUE (amount.isMoved());
        }
        amount.mouseUp (mouseEvent (amount, down, {}, down));
        EXPECT_FALSE (amount.isMoved());
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
    }
}

TEST_F (PanelTest, OneDragIsOneGestureAndOneUndoStep)
{
    auto& mix = controlNamed (panel, "mix");
    const auto before = param ("mix").getValue();
    const juce::Point<float> down (25.0f, 25.0f);
    GestureCounter gestures (processor);

    mix.mouseDown (mouseEvent (mix, down, leftButton()));
    for (int dy = 5; dy <= 60; dy += 5)
        mix.mouseDrag (mouseEvent (mix, down.translated (0.0f, (float) dy), leftButton(), down));
    mix.mouseUp (mouseEvent (mix, down.translated (0.0f, 60.0f), {}, down));

    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.changes, 12);
    EXPECT_NEAR (param ("mix").getValue(), before - 0.3f, 1.0e-5f);
    ASSERT_TRUE (processor.platform.canUndo());
    processor.platform.undo();
    EXPECT_FLOAT_EQ (param ("mix").getValue(), before);
    EXPECT_FALSE (processor.platform.canUndo());
}

TEST_F (PanelTest, WheelMovesByFixedStepsOneGestureEach)
{
    auto& snap = controlNamed (panel, "snap");
    auto& p = snap.getParameter();
    const juce::Point<float> at (25.0f, 25.0f);

    struct Case
    {
        float dx, dy;
        bool reversed;
        int modifiers;
        float expected;
        int gestures;
    };
    const Case cases[] = {
        {0.0f, 0.3f, false, 0, 0.52f, 1},   {0.0f, 5.0f, false, 0, 0.52f, 1},
        {0.0f, -0.01f, false, 0, 0.48f, 1}, {0.0f, 0.3f, true, 0, 0.48f, 1},
        {-1.0f, 0.0f, false, 0, 0.48f, 1},  {0.0f, 0.3f, false, juce::ModifierKeys::shiftModifier, 0.504f, 1},
        {0.0f, 0.0f, false, 0, 0.5f, 0},
    };
    for (const auto& c : cases)
    {
        p.setValueNotifyingHost (0.5f);
        GestureCounter gestures (processor);
        juce::MouseWheelDetails wheel{c.dx, c.dy, c.reversed, false, false};
        snap.mouseWheelMove (mouseEvent (snap, at, juce::ModifierKeys (c.modifiers)), wheel);
        EXPECT_NEAR (p.getValue(), c.expected, 1.0e-6f) << c.dx << " " << c.dy;
        EXPECT_EQ (gestures.begins, c.gestures);
        EXPECT_EQ (gestures.ends, c.gestures);
    }

    p.setValueNotifyingHost (0.99f);
    snap.mouseWheelMove (mouseEvent (snap, at, {}), {0.0f, 1.0f, false, false, false});
    EXPECT_FLOAT_EQ (p.getValue(), 1.0f);
}

TEST_F (PanelTest, ARealDoubleClickGoesBackToTheDefaultInOneGesturePerClick)
{
    // Through the window's peer, so JUCE itself turns two quick clicks into its double-click.
    panel.addToDesktop (0);
    auto* peer = panel.getPeer();
    ASSERT_NE (peer, nullptr);
    auto& output = controlNamed (panel, "output");
    auto& p = output.getParameter();
    const auto at = output.getBounds().getCentre().toFloat();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    auto time = juce::Time::currentTimeMillis();
    const auto send = [&] (juce::ModifierKeys buttons)
    {
        time += 40; // well inside the double-click interval
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time);
    };

    struct Case
    {
        juce::ModifierKeys button;
        juce::String gestures; // what the host sees
        bool backToDefault;
    };
    const Case cases[] = {{left, "()(v)", true}, {right, "", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button.isLeftButtonDown() ? "left" : "right");
        p.setValueNotifyingHost (0.9f);
        send ({});
        GestureCounter gestures (processor);
        for (int click = 0; click < 2; ++click)
        {
            send (c.button);
            send ({});
        }
        EXPECT_EQ (gestures.sequence, c.gestures);
        EXPECT_FLOAT_EQ (p.getValue(), c.backToDefault ? p.getDefaultValue() : 0.9f);
        time += 1000; // the next case starts a new click count
    }
    panel.removeFromDesktop();
}

TEST_F (PanelTest, ModeKeysSelectTheirModeAndOnlyThatKeyIsDown)
{
    auto& mode5 = controlNamed (panel, "mode5");
    GestureCounter gestures (processor);
    click (mode5);
    EXPECT_FLOAT_EQ (param ("mode").getValue(), param ("mode").convertTo0to1 (5.0f));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (controlNamed (panel, "mode" + juce::String (i)).isOn(), i == 5) << i;

    // Ctrl+click on a key is a plain click.
    click (controlNamed (panel, "mode2"), juce::ModifierKeys::ctrlModifier);
    EXPECT_FLOAT_EQ (param ("mode").convertFrom0to1 (param ("mode").getValue()), 2.0f);
    EXPECT_EQ (panel.getValueEditor(), nullptr);
}

TEST_F (PanelTest, DeltaHotAndPowerToggle)
{
    const std::pair<const char*, const char*> switches[] = {
        {"delta", "delta"}, {"hot", "hot"}, {"power", "bypass"}, {"lamp", "bypass"}};
    for (const auto& [name, id] : switches)
    {
        auto& c = controlNamed (panel, name);
        EXPECT_FLOAT_EQ (param (id).getValue(), 0.0f) << name;
        click (c);
        EXPECT_FLOAT_EQ (param (id).getValue(), 1.0f) << name;
        EXPECT_TRUE (c.isOn()) << name;
        click (c);
        EXPECT_FLOAT_EQ (param (id).getValue(), 0.0f) << name;
    }
}

TEST_F (PanelTest, RightClickAsksForTheControlMenuAndNothingElse)
{
    juce::StringArray asked;
    panel.onControlMenu = [&] (const juce::String& id) { asked.add (id); };
    GestureCounter gestures (processor);

    for (const auto* name : {"amount", "mode4", "lamp"})
    {
        auto& c = controlNamed (panel, name);
        c.mouseDown (mouseEvent (c, {5.0f, 5.0f}, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        c.mouseUp (mouseEvent (c, {5.0f, 5.0f}, {}));
    }
    EXPECT_EQ (asked, juce::StringArray ({"amount", "mode", "bypass"}));
    EXPECT_EQ (gestures.begins + gestures.ends + gestures.changes, 0);
}

TEST_F (PanelTest, CtrlClickOnAKnobOpensTheValueFieldWithoutAGesture)
{
    auto& output = controlNamed (panel, "output");
    GestureCounter gestures (processor);
    click (output, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (gestures.begins, 0);

    auto* field = panel.getValueEditor();
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getParentComponent(), &panel);
    EXPECT_EQ (field->getBounds(), juce::Rectangle<int> (550, 199, 80, 22));
    EXPECT_EQ (field->getText(), param ("output").getCurrentValueAsText());
    EXPECT_EQ (field->getHighlightedRegion().getLength(), field->getText().length());
}

TEST_F (PanelTest, TheValueFieldsSelectedTextIsReadable)
{
    tavu::MenuLook look; // the editor's look, which the panel inherits inside it
    panel.setLookAndFeel (&look);
    panel.showValueEditor ("output");
    auto* field = panel.getValueEditor();
    ASSERT_NE (field, nullptr);
    const auto selection = field->getHighlightedRegion();
    ASSERT_EQ (selection.getLength(), field->getTotalNumChars()) << "opens with its text selected";

    const auto image = tavu::testing::paintComponent (*field);
    EXPECT_GE (tavu::testing::textContrast (image, field->getTextBounds (selection).getBounds()), 4.5);

    const auto shot = juce::File (SOLVARK_PANEL_SCREENSHOT_DIR).getChildFile ("value_field_selected.png");
    shot.getParentDirectory().createDirectory();
    shot.deleteFile();
    if (auto stream = shot.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image.rescaled (image.getWidth() * 4, image.getHeight() * 4),
                                                   *stream);
    panel.setLookAndFeel (nullptr);
}

TEST_F (PanelTest, TheValueFieldOutlivesTheWindowLosingTheKeyboardButNotAClickElsewhere)
{
    panel.addToDesktop (0);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return panel.isShowing(); }, 20000));
    panel.showValueEditor ("amount");
    auto* field = panel.getValueEditor();
    ASSERT_NE (field, nullptr);
    ASSERT_TRUE (field->hasKeyboardFocus (false));

    // As the window system reports a focus that leaves the window and comes back, with the pointer
    // resting over the window.
    juce::Desktop::setMousePosition (panel.getScreenBounds().getCentre());
    ASSERT_TRUE (runMessageLoopUntil (
        [this] { return panel.getScreenBounds().contains (juce::Desktop::getMousePosition()); }, 5000));
    panel.getPeer()->handleFocusLoss();
    pump();
    ASSERT_EQ (panel.getValueEditor(), field);
    panel.getPeer()->handleFocusGain();
    EXPECT_TRUE (field->hasKeyboardFocus (false));

    // With the pointer elsewhere the user clicked elsewhere: the window's losing the keyboard closes it.
    juce::Desktop::setMousePosition (panel.getScreenBounds().getBottomRight() + juce::Point<int> (50, 50));
    ASSERT_TRUE (runMessageLoopUntil (
        [this] { return !panel.getScreenBounds().contains (juce::Desktop::getMousePosition()); }, 5000));
    panel.getPeer()->handleFocusLoss();
    pump();
    EXPECT_EQ (panel.getValueEditor(), nullptr);
    panel.getPeer()->handleFocusGain();
    panel.showValueEditor ("amount");
    field = panel.getValueEditor();
    ASSERT_NE (field, nullptr);

    // Focus moving to another component inside closes it.
    controlNamed (panel, "snap").setWantsKeyboardFocus (true);
    controlNamed (panel, "snap").grabKeyboardFocus();
    pump();
    EXPECT_EQ (panel.getValueEditor(), nullptr);
    panel.removeFromDesktop();
}

/** Knobs, keys and the panel itself take no keyboard focus, so a press on them leaves the focus where it
    was: the press itself closes the field, or the keys would still go into it. */
TEST_F (PanelTest, APressOnWhatTakesNoFocusClosesTheValueField)
{
    panel.addToDesktop (0);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return panel.isShowing(); }, 20000));
    auto* peer = panel.getPeer();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    auto time = juce::Time::currentTimeMillis();
    const auto centreOf = [this] (const char* name)
    { return controlNamed (panel, name).getBounds().getCentre().toFloat(); };

    const std::pair<const char*, juce::Point<float>> presses[] = {
        {"amount knob beside the field", centreOf ("amount").translated (0.0f, -40.0f)},
        {"snap knob", centreOf ("snap")},
        {"mode key", centreOf ("mode3")},
        {"panel", {20.0f, 20.0f}}};
    for (const auto& [what, at] : presses)
    {
        SCOPED_TRACE (what);
        panel.showValueEditor ("amount");
        auto* field = panel.getValueEditor();
        ASSERT_NE (field, nullptr);
        ASSERT_TRUE (field->hasKeyboardFocus (false));
        ASSERT_FALSE (field->getBounds().toFloat().contains (at));

        time += 1000; // no double-click
        for (const auto buttons : {left, juce::ModifierKeys()})
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    time);
        EXPECT_FALSE (field->hasKeyboardFocus (false));
        pump();
        EXPECT_EQ (panel.getValueEditor(), nullptr);
    }
    panel.removeFromDesktop();
}

TEST_F (PanelTest, TypedValuesAreOneGestureAndBlankTextChangesNothing)
{
    struct Case
    {
        const char* text;
        float expectedOutputDb;
        int gestures;
    };
    // Texts without a finite number change nothing either.
    const Case cases[] = {{"6", 6.0f, 1}, {"-3.5 dB", -3.5f, 1}, {"40", 12.0f, 1},   {"   ", 12.0f, 0},
                          {"", 12.0f, 0}, {"nan", 12.0f, 0},     {"-inf", 12.0f, 0}, {"1e9999999999", 12.0f, 0}};

    for (const auto& c : cases)
    {
        panel.showValueEditor ("output");
        auto* field = panel.getValueEditor();
        ASSERT_NE (field, nullptr);
        field->setText (c.text);
        GestureCounter gestures (processor);
        field->onReturnKey();
        EXPECT_FLOAT_EQ (param ("output").convertFrom0to1 (param ("output").getValue()), c.expectedOutputDb) << c.text;
        EXPECT_EQ (gestures.begins, c.gestures) << c.text;
        EXPECT_NE (panel.getValueEditor(), nullptr) << "closed later, never inside its own callback";
        pump();
        EXPECT_EQ (panel.getValueEditor(), nullptr) << c.text;
    }

    EXPECT_FALSE (panel.setValueFromText ("nothing", "1"));
    EXPECT_FALSE (panel.setValueFromText ("mix", " \t"));
    const auto snap = param ("snap").getValue();
    EXPECT_FALSE (panel.setValueFromText ("snap", "nan"));
    EXPECT_EQ (param ("snap").getValue(), snap);
    EXPECT_TRUE (panel.setValueFromText ("mix", "0.25"));
    EXPECT_FLOAT_EQ (param ("mix").getValue(), param ("mix").convertTo0to1 (param ("mix").convertFrom0to1 (
                                                   param ("mix").getValueForText ("0.25"))));

    panel.showValueEditor ("nothing");
    EXPECT_EQ (panel.getValueEditor(), nullptr);

    // Escape closes without a change; a field opened before the close runs stays open.
    panel.showValueEditor ("amount");
    panel.getValueEditor()->onEscapeKey();
    panel.showValueEditor ("snap");
    pump();
    ASSERT_NE (panel.getValueEditor(), nullptr);
    EXPECT_EQ (panel.getValueEditor()->getText(), param ("snap").getCurrentValueAsText());
}

TEST_F (PanelTest, NeedleSpringTakesTheFirstTickAsASixtiethAndAStallAsATenth)
{
    processor.gainReductionDb = 10.0f;
    processor.inputLevelDb = -100.0f; // no wobble
    solvark::ui::NeedleMotion reference;

    panel.tick (1000.0);
    reference.advance (1.0 / 60.0, true, 10.0f, -100.0f, 0.5f);
    EXPECT_FLOAT_EQ (panel.getNeedle().position, reference.position);
    EXPECT_GT (reference.position, 0.0f);

    panel.tick (1002.0);
    reference.advance (0.1, true, 10.0f, -100.0f, 0.5f);
    EXPECT_FLOAT_EQ (panel.getNeedle().position, reference.position);
    EXPECT_FLOAT_EQ (panel.getNeedle().velocity, reference.velocity);
    EXPECT_EQ (panel.getFrameCount(), 2);
}

TEST_F (PanelTest, MovingNeedleTicksSixtyTimesASecondAtAnyScreenRate)
{
    struct Case
    {
        double frameHz;
        int ticks; // over one second
    };
    // A screen slower than 60 Hz ticks with every frame, each covering its longer time.
    for (const auto c : {Case{30.0, 30}, Case{60.0, 60}, Case{75.0, 60}, Case{100.0, 60}, Case{144.0, 60}})
    {
        SolvarkPanel moving (processor, {});
        processor.gainReductionDb = 10.0f;
        moving.onFrame (100.0);
        ASSERT_TRUE (moving.isTicking());
        const auto before = moving.getFrameCount();
        // Frames arrive up to half a millisecond late, as a busy message thread delivers them.
        juce::Random jitter (7);
        for (int frame = 1; frame <= (int) c.frameHz; ++frame)
            moving.onFrame (100.0 + frame / c.frameHz + jitter.nextDouble() * 0.0005);
        EXPECT_NEAR (moving.getFrameCount() - before, c.ticks, 1) << c.frameHz << " Hz";
    }
}

TEST_F (PanelTest, VuLightFadesWithBypassOverAThirdOfASecond)
{
    EXPECT_FLOAT_EQ (panel.getNeedle().light, 1.0f);
    param ("bypass").setValueNotifyingHost (1.0f);

    double now = 500.0;
    panel.tick (now);
    for (int i = 0; i < 5; ++i)
        panel.tick (now += 0.05);
    EXPECT_NEAR (panel.getNeedle().light, 1.0f - (1.0f / 60.0f + 0.25f) / 0.3f, 1.0e-4f);
    panel.tick (now += 0.05);
    EXPECT_FLOAT_EQ (panel.getNeedle().light, 0.0f);

    param ("bypass").setValueNotifyingHost (0.0f);
    for (int i = 0; i < 3; ++i)
        panel.tick (now += 0.05);
    EXPECT_NEAR (panel.getNeedle().light, 0.5f, 1.0e-4f);
    for (int i = 0; i < 3; ++i)
        panel.tick (now += 0.05);
    EXPECT_FLOAT_EQ (panel.getNeedle().light, 1.0f);

    // A panel opened while bypassed starts dark.
    SolvarkPanel dark (processor, {});
    param ("bypass").setValueNotifyingHost (1.0f);
    SolvarkPanel bypassed (processor, {});
    EXPECT_FLOAT_EQ (bypassed.getNeedle().light, 0.0f);
}

TEST_F (PanelTest, PaintChoosesTheImagesOfThePixelDensity)
{
    const std::pair<float, const char*> cases[] = {{1.0f, "1x"}, {1.5f, "2x"}, {2.0f, "2x"}, {3.0f, "3x"}};
    for (const auto& [scale, tag] : cases)
    {
        const auto image = paintPanel (panel, scale);
        EXPECT_EQ (panel.getScaleTag(), tag) << scale;
        EXPECT_NE (image.getPixelAt (10, 10), juce::Colours::black) << "the background is drawn";
    }
}

TEST_F (PanelTest, PressedKeysLampsAndBubblesShowWhereTheyBelong)
{
    const auto usual = paintPanel (panel);
    const auto area = [&] (const char* name) { return controlNamed (panel, name).getBounds(); };

    click (controlNamed (panel, "mode5"));
    const auto mode5 = paintPanel (panel);
    EXPECT_GT (differingPixels (usual, mode5, area ("mode5")), 200);
    EXPECT_EQ (differingPixels (usual, mode5, area ("mode4")), 0);
    EXPECT_EQ (differingPixels (usual, mode5, area ("mode6")), 0);
    EXPECT_GT (differingPixels (usual, mode5, area ("mode0")), 200) << "key 0, the default, comes up";

    click (controlNamed (panel, "hot"));
    click (controlNamed (panel, "delta"));
    const auto lit = paintPanel (panel);
    EXPECT_GT (differingPixels (mode5, lit, area ("hot")), 200);
    EXPECT_GT (differingPixels (mode5, lit, area ("delta")), 100);

    // While a knob is dragged its value sits in a bubble above it.
    auto& snap = controlNamed (panel, "snap");
    const juce::Rectangle<int> bubbleArea (snap.getX(), snap.getY() - 26, snap.getWidth(), 20);
    snap.mouseDown (mouseEvent (snap, {25.0f, 25.0f}, leftButton()));
    snap.mouseDrag (mouseEvent (snap, {25.0f, 5.0f}, leftButton(), juce::Point<float> (25.0f, 25.0f)));
    const auto dragging = paintPanel (panel);
    snap.mouseUp (mouseEvent (snap, {25.0f, 5.0f}, {}, juce::Point<float> (25.0f, 25.0f)));
    const auto released = paintPanel (panel);
    EXPECT_GT (differingPixels (released, dragging, bubbleArea), 300);
    EXPECT_LT (dragging.getPixelAt (snap.getBounds().getCentreX(), snap.getY() - 24).getBrightness(), 0.3f)
        << "dark bubble fill";
}

TEST_F (PanelTest, LearnRingPulsesOnTheTargetsFirstKeyAndBadgesSitUnderTheFirstControl)
{
    const auto plain = paintPanel (panel);
    const auto ring = [&] (const char* name, float grow)
    { return controlNamed (panel, name).getBounds().expanded (juce::roundToInt (grow)); };

    panel.setMidiMappings ("mode", {});
    const auto mode = paintPanel (panel);
    EXPECT_GT (differingPixels (plain, mode, ring ("mode0", 4)), 100);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ (differingPixels (plain, mode, ring (("mode" + juce::String (i)).toRawUTF8(), 0)), 0) << i;

    panel.setMidiMappings ("bypass", {});
    const auto bypass = paintPanel (panel);
    EXPECT_GT (differingPixels (plain, bypass, ring ("power", 4)), 50);
    EXPECT_GT (differingPixels (plain, bypass, ring ("lamp", 4)), 50);

    panel.setMidiMappings ("amount", {});
    const auto amount = paintPanel (panel);
    const auto amountBox = controlNamed (panel, "amount").getBounds();
    EXPECT_GT (differingPixels (plain, amount, amountBox.expanded (5)), 100) << "an ellipse around the knob";

    // Badges: under the first control of the parameter, several CCs in one place.
    const auto& mixBox = controlNamed (panel, "mix").getBounds();
    const juce::Rectangle<int> under (mixBox.getX(), mixBox.getBottom() - 1, mixBox.getWidth(), 12);
    panel.setMidiMappings ({}, {{20, "mix"}});
    const auto one = paintPanel (panel);
    panel.setMidiMappings ({}, {{20, "mix"}, {21, "mix"}, {7, "bypass"}});
    const auto two = paintPanel (panel);
    EXPECT_GT (differingPixels (plain, one, under), 10);
    EXPECT_GT (differingPixels (one, two, under), 0) << "CC 21 drawn over CC 20";
    EXPECT_EQ (differingPixels (plain, two, under.translated (0, 13)), 0);
    const auto& power = controlNamed (panel, "power").getBounds();
    const auto& lamp = controlNamed (panel, "lamp").getBounds();
    EXPECT_GT (differingPixels (one, two, {power.getX(), power.getBottom() - 1, power.getWidth(), 12}), 10);
    EXPECT_EQ (differingPixels (one, two, {lamp.getX(), lamp.getBottom() - 1, lamp.getWidth(), 12}), 0)
        << "the lamp is the second control of bypass";
}
} // namespace

namespace
{
using solvark::ui::NeedleMotion;

TEST (NeedleMotion, TickIntervals)
{
    EXPECT_DOUBLE_EQ (solvark::ui::tickInterval (1000.0, 0.0), 1.0 / 60.0);
    EXPECT_DOUBLE_EQ (solvark::ui::tickInterval (1000.016, 1000.0), 1000.016 - 1000.0);
    EXPECT_DOUBLE_EQ (solvark::ui::tickInterval (1002.0, 1000.0), 0.1);
    EXPECT_DOUBLE_EQ (solvark::ui::tickInterval (999.0, 1000.0), 0.0);
}

TEST (NeedleMotion, SpringSettlesOnTheGainReductionWithoutOvershootingMuch)
{
    NeedleMotion m;
    float peak = 0.0f;
    for (int i = 0; i < 120; ++i)
    {
        m.advance (1.0 / 60.0, true, 6.0f, -100.0f, 0.5f);
        peak = juce::jmax (peak, m.position);
    }
    EXPECT_NEAR (m.position, 6.0f, 0.01f);
    EXPECT_LT (peak, 6.0f * 1.1f);

    // Bypassed, it falls back to rest.
    for (int i = 0; i < 120; ++i)
        m.advance (1.0 / 60.0, false, 6.0f, -100.0f, 0.5f);
    EXPECT_NEAR (m.position, 0.0f, 0.01f);

    // No time, no movement.
    NeedleMotion still;
    still.advance (0.0, true, 10.0f, -100.0f, 0.5f);
    EXPECT_FLOAT_EQ (still.position, 0.0f);
}

TEST (NeedleMotion, WobbleNeedsRealGainReductionAndLoudInput)
{
    const auto settle = [] (float gr, float inputDb)
    {
        NeedleMotion m;
        for (int i = 0; i < 400; ++i)
            m.advance (1.0 / 60.0, true, gr, inputDb, 1.0f); // the largest wobble every tick
        return m;
    };

    // At 0 dBFS the wobble settles at 0.15 / 0.25 = 0.6 dB.
    EXPECT_NEAR (settle (1.0f, 0.0f).position, 1.6f, 0.01f);
    EXPECT_NEAR (settle (0.05f, 0.0f).position, 0.05f, 0.01f) << "0.05 dB or less shows no wobble";
    EXPECT_NEAR (settle (1.0f, -60.0f).position, 1.0f, 0.01f) << "no wobble at -60 dBFS";
    EXPECT_NEAR (settle (1.0f, -30.0f).jitter, 0.3f, 1.0e-4f);

    NeedleMotion decaying;
    decaying.jitter = 0.4f;
    decaying.advance (1.0 / 60.0, true, 1.0f, -80.0f, 1.0f);
    EXPECT_FLOAT_EQ (decaying.jitter, 0.3f);
}
} // namespace
