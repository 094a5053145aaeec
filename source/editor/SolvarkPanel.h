#pragma once

#include "editor/NeedleMotion.h"
#include "editor/PanelImages.h"
#include "plugin/SolvarkProcessor.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

namespace solvark::ui
{
/** The 960 x 300 front panel: a photograph of the unit with film-strip knobs, keys, lamps and a
    VU meter that shows the gain reduction. The controls are transparent children that only take
    the mouse; the panel paints every image itself and repaints completely every 16 ms.

    Message thread only. It reads the processor's meter atomics and the parameters' values without
    locks; every parameter write goes through a host gesture, so one drag or click is one undo step. */
class SolvarkPanel : public juce::Component, private juce::Timer
{
public:
    class Control;
    using TooltipFunction = std::function<juce::String (const juce::String&)>;

    /** The tooltip function is asked once per control and not kept. */
    SolvarkPanel (SolvarkProcessor& processor, TooltipFunction tooltipFor);
    ~SolvarkPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** Opens the value field on the first control of the parameter. */
    void showValueEditor (const juce::String& paramId);

    /** What the MIDI-learn map holds: the armed target (empty for none) and the mappings. */
    void setMidiMappings (juce::String learnTargetId, std::vector<solvark::MidiMapping> mappings);

    /** Applies a typed value as one gesture; false for an unknown parameter or blank text. */
    bool setValueFromText (const juce::String& paramId, const juce::String& text);

    /** One animation step at the given time in seconds; the timer calls it with the clock. */
    void tick (double nowSeconds);

    const std::vector<std::unique_ptr<Control>>& getControls() const { return controls; }
    const NeedleMotion& getNeedle() const { return needle; }
    juce::TextEditor* getValueEditor() const { return valueEditor.get(); }
    const juce::String& getScaleTag() const { return scaleTag; }
    int getFrameCount() const { return frameCount; }

    /** Called with a parameter ID on a right click; set by the editor. */
    std::function<void (const juce::String&)> onControlMenu;

private:
    void timerCallback() override;
    bool isActive() const;
    float rawValue (const char* paramId) const;
    void closeValueEditor();
    void commitValueEditor (juce::RangedAudioParameter& parameter);

    void drawFrame (juce::Graphics& g, const juce::String& name, int frame, float alpha);
    void drawNeedle (juce::Graphics& g);
    void drawKnobs (juce::Graphics& g);
    void drawLearnState (juce::Graphics& g);
    void drawValueBubbles (juce::Graphics& g);

    std::unique_ptr<ImageCache> imageCache;
    SolvarkProcessor& processor;
    std::vector<std::unique_ptr<Control>> controls;
    std::unique_ptr<juce::TextEditor> valueEditor;
    juce::String learnTargetId;
    std::vector<solvark::MidiMapping> mappings;
    NeedleMotion needle;
    juce::Random random;
    double lastTickSeconds = 0.0;
    juce::String scaleTag{"1x"};
    int frameCount = 0;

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

    /** Moves the parameter (only when it really changes) and repaints the panel. */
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
