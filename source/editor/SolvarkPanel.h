#pragma once

#include "editor/NeedleMotion.h"
#include "editor/PanelImageStore.h"
#include "editor/PanelImages.h"
#include "editor/PanelStaticLayer.h"
#include "plugin/SolvarkProcessor.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

namespace solvark::ui
{
/** The 960 x 300 front panel: a photograph of the unit with film-strip knobs, keys, lamps and a
    VU meter that shows the gain reduction. The controls are transparent children that only take
    the mouse; the panel paints every image itself. Its 60 Hz tick repaints only the areas whose
    pixels would change (the needle's meter, a control the host moved, the learn ring), and a paint
    copies what does not move from a layer composed once per scale.

    The ticks ride on the window's own frame callback, which JUCE runs at the screen's rate anyway:
    a timer of the panel's own would wake the process 60 more times a second.

    Message thread only. It reads the processor's meter atomics and the parameters' values without
    locks; every parameter write goes through a host gesture, so one drag or click is one undo step. */
class SolvarkPanel : public juce::Component
{
public:
    class Control;
    using TooltipFunction = std::function<juce::String (const juce::String&)>;

    /** The tooltip function is asked once per control and not kept. */
    SolvarkPanel (SolvarkProcessor& processor, TooltipFunction tooltipFor);
    ~SolvarkPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent&) override { endValueEntry(); }

    /** The same picture drawn part by part, without the composed layer: what paint must match. */
    void paintUncached (juce::Graphics& g);

    /** Opens the value field on the first control of the parameter. */
    void showValueEditor (const juce::String& paramId);

    /** Gives the keyboard focus back to a value field still open, which lost it with the window. */
    void resumeValueEntry();

    /** What the MIDI-learn map holds: the armed target (empty for none) and the mappings. */
    void setMidiMappings (juce::String learnTargetId, std::vector<solvark::MidiMapping> mappings);

    /** Applies a typed value as one gesture; false for an unknown parameter or blank text. */
    bool setValueFromText (const juce::String& paramId, const juce::String& text);

    /** One animation step at the given time in seconds; the window's frames call it 60 times a second. */
    void tick (double nowSeconds);

    /** The window's frame callback, at the screen's rate: ticks when a 60th of a second is due and the
        panel is animating, else looks for anything that would move. */
    void onFrame (double nowSeconds);

    /** Repaints the areas whose pixels differ from what was last asked for: the tick calls it, and
        so does a control that moved its parameter. True when it asked for any repaint. */
    bool repaintChanges();

    /** True while the animation ticks; it rests once nothing has moved for a while. */
    bool isTicking() const { return ticking; }

    const std::vector<std::unique_ptr<Control>>& getControls() const { return controls; }
    const NeedleMotion& getNeedle() const { return needle; }
    juce::TextEditor* getValueEditor() const { return valueEditor.get(); }
    const juce::String& getScaleTag() const { return scaleTag; }
    int getFrameCount() const { return frameCount; }
    const PanelStaticLayer& getStaticLayer() const { return staticLayer; }
    /** Where the needle can draw: the meter's face less its bottom, in panel units. */
    juce::Rectangle<int> meterArea() const;

    /** Called with a parameter ID on a right click; set by the editor. */
    std::function<void (const juce::String&)> onControlMenu;

private:
    /** Everything a paint's pixels depend on. */
    struct Look
    {
        std::vector<float> parts; // the static layer's entries: one per control, then the face light
        float needleAngle = 0.0f;
        juce::int64 pulse = 0; // the learn ring's colour, 0 without a target, -1 for a stale paint
        std::vector<juce::Rectangle<float>> bubbles; // per control, empty while it is not dragged
        juce::StringArray bubbleTexts;
    };

    /** What drives the needle and the face light, as the processor reports it. */
    struct MeterInputs
    {
        float gainReductionDb = 0.0f;
        float inputLevelDb = 0.0f;
        bool active = true;
        /** Exact: any change of what the processor reports counts. */
        bool operator== (const MeterInputs& other) const
        {
            const std::equal_to<float> same;
            return same (gainReductionDb, other.gainReductionDb) && same (inputLevelDb, other.inputLevelDb) &&
                   active == other.active;
        }
    };

    MeterInputs meterInputs() const;
    void startTicking();
    void watchWhileResting (double nowSeconds);
    /** Whether a control's value or drag, or a paint, may have changed the look since the last call:
        a frame at rest compares a few numbers and builds no look. */
    bool mayHaveChangedAtRest();
    Look currentLook() const;
    /** Marks what a paint drew differently from the last look asked for, so the next tick repaints it. */
    void noteDrawn (const Look& drawn);
    juce::Point<float> physicalOrigin (float physicalScale) const;
    juce::Rectangle<float> bubbleBounds (const Control& control, const juce::String& text) const;
    juce::Colour pulseColour() const;
    void drawStatic (juce::Graphics& g);
    void drawFixedParts (juce::Graphics& g);
    bool isActive() const;
    float rawValue (const char* paramId) const;
    void closeValueEditor();
    /** A press elsewhere on the panel closes the value field at once, though what it presses takes no
        keyboard focus: the focus, and the keys, would otherwise stay in the field. */
    void endValueEntry();
    void commitValueEditor (juce::RangedAudioParameter& parameter);

    void drawFrame (juce::Graphics& g, const juce::String& name, int frame, float alpha);
    void drawNeedle (juce::Graphics& g);
    void drawKnobs (juce::Graphics& g);
    void drawLearnState (juce::Graphics& g);
    void drawValueBubbles (juce::Graphics& g);

    std::shared_ptr<PanelImageStore> imageStore; // keeps the process's decoded images while the panel lives
    std::unique_ptr<ImageCache> imageCache;
    SolvarkProcessor& processor;
    std::vector<std::unique_ptr<Control>> controls;
    std::unique_ptr<juce::TextEditor> valueEditor;
    const juce::TextEditor* closingField = nullptr; // asked to close, gone soon: it takes the focus no more
    juce::String learnTargetId;
    std::vector<solvark::MidiMapping> mappings;
    NeedleMotion needle;
    juce::Random random;
    double lastTickSeconds = 0.0;
    double nextTickSeconds = 0.0; // when the next 60th of a second is due
    bool ticking = false;
    juce::String scaleTag{"1x"};
    int frameCount = 0;
    std::vector<juce::Rectangle<float>> partAreas; // the static layer's entries' areas
    std::vector<int> knobFrames;                   // per control: its film strip's frames (knobs)
    PanelStaticLayer staticLayer;
    Look shown;                       // what the last repaints asked for
    int quietTicks = 0;               // ticks in a row that asked for no repaint
    MeterInputs restingInputs;        // what the meter showed when the ticks stopped
    std::vector<float> restingValues; // per control: its parameter's value when last looked at rest
    bool paintedOtherLook = false;    // a paint drew values the last repaints did not ask for
    /** Ticks while something moves; at rest, looks for anything that would move. */
    juce::VBlankAttachment screenFrames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SolvarkPanel)
};

/** One knob, key or switch of the panel: a transparent child that turns the mouse into
    parameter changes and never paints. Its component name is its image part in the layout file. */
class SolvarkPanel::Control : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum Kind
    {
        knob = 0,
        key = 1,
        toggle = 2
    };

    Control (SolvarkPanel& owner, juce::RangedAudioParameter& parameter, Kind kind, juce::String name, int index);
    ~Control() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;

    /** Moves the parameter (only when it really changes) and repaints what that changes. */
    void setValue (float normalised);

    /** Whether a key or switch shows its other look. */
    bool isOn() const;

    juce::RangedAudioParameter& getParameter() const { return parameter; }
    Kind getKind() const { return kind; }
    int getIndex() const { return index; }
    bool isMoved() const { return moved; }

private:
    /** Ends the gesture a press began. */
    void endGesture();

    SolvarkPanel& panel;
    juce::RangedAudioParameter& parameter;
    Kind kind;
    int index; // a mode key's choice, else -1
    bool pressed = false;
    bool moved = false;
    float startValue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Control)
};
} // namespace solvark::ui
