#include "ParameterTestProcessor.h"
#include "plugin/MidiLearn.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
using solvark::MidiLearn;
using solvark::testing::ParameterTestProcessor;

struct Recorder final : juce::AudioProcessorListener, juce::ChangeListener
{
    int gestures = 0, hostChanges = 0, changeMessages = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++hostChanges; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changeMessages; }
};

struct Fixture
{
    ParameterTestProcessor processor;
    MidiLearn learn{processor};
    Recorder recorder;

    Fixture()
    {
        processor.addListener (&recorder);
        learn.addChangeListener (&recorder);
    }
    ~Fixture()
    {
        learn.removeChangeListener (&recorder);
        processor.removeListener (&recorder);
    }

    int flushChangeMessages()
    {
        learn.dispatchPendingMessages();
        return std::exchange (recorder.changeMessages, 0);
    }

    std::vector<std::pair<int, juce::String>> bindings() const
    {
        std::vector<std::pair<int, juce::String>> result;
        for (const auto& m : learn.mappings())
            result.emplace_back (m.cc, m.paramId);
        return result;
    }
};

juce::ValueTree midiTree (std::initializer_list<std::pair<juce::var, juce::var>> children)
{
    juce::ValueTree tree ("MIDI");
    for (const auto& [cc, param] : children)
    {
        juce::ValueTree child ("CC");
        if (!cc.isVoid())
            child.setProperty ("cc", cc, nullptr);
        if (!param.isVoid())
            child.setProperty ("param", param, nullptr);
        tree.appendChild (child, nullptr);
    }
    return tree;
}

juce::MidiMessage cc (int number, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent (channel, number, value);
}

struct LearnCase
{
    const char* what;
    std::vector<std::pair<int, const char*>> bound; // before the block
    const char* armed;                              // nullptr: nothing armed
    std::vector<juce::MidiMessage> block;
    std::vector<std::pair<int, juce::String>> boundAfter;
    const char* armedAfter;
    int changed; // parameters changed by applyPending
    const char* movedId;
    float movedTo; // normalised
};

TEST (MidiLearn, CaptureAndApplyCases)
{
    const std::vector<LearnCase> cases = {
        {"learn binds and applies", {}, "amount", {cc (7, 127)}, {{7, "amount"}}, "", 1, "amount", 1.0f},
        {"learning again moves the binding",
         {{7, "amount"}},
         "amount",
         {cc (8, 0)},
         {{8, "amount"}},
         "",
         1,
         "amount",
         0.0f},
        {"rebinding a CC unbinds the old parameter",
         {{7, "amount"}},
         "mix",
         {cc (7, 0)},
         {{7, "mix"}},
         "",
         1,
         "mix",
         0.0f},
        {"any channel", {}, "snap", {cc (1, 127, 16)}, {{1, "snap"}}, "", 1, "snap", 1.0f},
        {"channel mode, note and pitch bend ignored",
         {{7, "amount"}},
         "mix",
         {cc (120, 127), cc (127, 127), juce::MidiMessage::noteOn (1, 7, (juce::uint8) 127),
          juce::MidiMessage::pitchWheel (1, 16383)},
         {{7, "amount"}},
         "mix",
         0,
         "mix",
         1.0f},
        {"last value in a block wins",
         {{7, "amount"}},
         nullptr,
         {cc (7, 10), cc (7, 127), cc (7, 0)},
         {{7, "amount"}},
         "",
         1,
         "amount",
         0.0f},
        {"quantised no-op on a choice", {{3, "mode"}}, nullptr, {cc (3, 1)}, {{3, "mode"}}, "", 0, "mode", 0.0f},
        {"unbound CC moves nothing", {{7, "amount"}}, nullptr, {cc (9, 127)}, {{7, "amount"}}, "", 0, "amount", 0.3f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Fixture f;
        juce::ValueTree tree ("MIDI");
        for (const auto& [number, id] : c.bound)
            tree.appendChild (juce::ValueTree ("CC", {{"cc", number}, {"param", id}}), nullptr);
        f.learn.fromValueTree (tree);
        if (c.armed != nullptr)
            f.learn.learn (c.armed);
        f.flushChangeMessages();

        juce::MidiBuffer midi;
        int position = 0;
        for (const auto& message : c.block)
            midi.addEvent (message, position++);
        f.learn.scanMidi (midi);
        EXPECT_EQ (f.flushChangeMessages(), 0) << "the audio thread sends no message";

        EXPECT_EQ (f.bindings(), c.boundAfter);
        EXPECT_EQ (f.learn.learnTargetId(), c.armedAfter);
        EXPECT_EQ (f.learn.applyPending(), c.changed);
        EXPECT_EQ (f.recorder.gestures, c.changed);
        EXPECT_EQ (f.recorder.hostChanges, c.changed);
        EXPECT_FLOAT_EQ (f.processor.parameter (c.movedId).getValue(), c.movedTo);

        const bool learned = c.armed != nullptr && juce::String (c.armedAfter).isEmpty();
        EXPECT_EQ (f.flushChangeMessages(), learned ? 1 : 0);
        EXPECT_EQ (f.learn.applyPending(), 0) << "values are applied once";
    }
}

TEST (MidiLearn, MessageThreadOperations)
{
    Fixture f;
    f.learn.learn ("nothing");
    EXPECT_EQ (f.flushChangeMessages(), 0);
    f.learn.cancelLearn();
    EXPECT_EQ (f.flushChangeMessages(), 0) << "nothing was armed";
    f.learn.learn ("mix");
    f.learn.learn ("output");
    EXPECT_EQ (f.learn.learnTargetId(), "output");
    f.learn.cancelLearn();
    EXPECT_EQ (f.learn.learnTargetId(), "");
    EXPECT_GT (f.flushChangeMessages(), 0);

    f.learn.fromValueTree (midiTree ({{40, "mix"}, {5, "snap"}, {60, "osOffline"}}));
    EXPECT_EQ (f.bindings(), (std::vector<std::pair<int, juce::String>>{{5, "snap"}, {40, "mix"}, {60, "osOffline"}}));
    EXPECT_EQ (f.learn.ccFor ("mix"), 40);
    EXPECT_EQ (f.learn.ccFor ("amount"), -1);
    EXPECT_EQ (f.learn.ccFor ("nothing"), -1);
    EXPECT_EQ (f.learn.paramIdAt (0), "mode");
    EXPECT_EQ (f.learn.paramIdAt (11), "osOffline");
    EXPECT_EQ (f.learn.paramIdAt (12), "");
    EXPECT_EQ (f.learn.paramIdAt (-1), "");
    EXPECT_EQ (f.learn.indexOfParamId ("scHpf"), 8);

    f.flushChangeMessages();
    f.learn.forget ("amount");
    EXPECT_EQ (f.flushChangeMessages(), 0);
    f.learn.forget ("mix");
    EXPECT_EQ (f.flushChangeMessages(), 1);
    EXPECT_EQ (f.learn.ccFor ("mix"), -1);

    const auto tree = f.learn.toValueTree();
    EXPECT_EQ (tree.getType().toString(), "MIDI");
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_EQ (tree.getChild (0).getType().toString(), "CC");
    EXPECT_TRUE (tree.getChild (0).getProperty ("cc").isInt());
    EXPECT_EQ ((int) tree.getChild (0).getProperty ("cc"), 5);
    EXPECT_EQ (tree.getChild (0).getProperty ("param").toString(), "snap");
    EXPECT_EQ (tree.getChild (0).getNumProperties(), 2);

    f.learn.learn ("amount");
    f.learn.clearAll();
    EXPECT_EQ (f.learn.toValueTree().getNumChildren(), 0);
    EXPECT_EQ (f.learn.learnTargetId(), "");
}

TEST (MidiLearn, RestoreSkipsBadChildren)
{
    Fixture f;
    f.learn.fromValueTree (midiTree ({{1, "amount"}}));
    f.learn.learn ("mix");

    f.learn.fromValueTree (midiTree ({
        {130, "snap"},             // out of range
        {120, "snap"},             // a channel mode number
        {-1, "snap"},              // negative
        {4, {}},                   // no "param"
        {{}, "mix"},               // no "cc"
        {6, "retired"},            // no such parameter
        {10, "amount"},            // overridden below
        {11, "amount"},            // a later child wins for the parameter
        {12, "mix"},               //
        {12, "output"},            // and for the CC
        {juce::var ("13"), "hot"}, // as read back from XML
    }));
    EXPECT_EQ (f.bindings(), (std::vector<std::pair<int, juce::String>>{{11, "amount"}, {12, "output"}, {13, "hot"}}));
    EXPECT_EQ (f.learn.learnTargetId(), "");

    f.learn.fromValueTree (juce::ValueTree());
    EXPECT_TRUE (f.learn.mappings().empty());
    f.flushChangeMessages();
    f.learn.fromValueTree (juce::ValueTree());
    EXPECT_EQ (f.flushChangeMessages(), 1) << "a restore always announces itself";
}

TEST (MidiLearn, ScanMidiAllocatesNothing)
{
    Fixture f;
    juce::MidiBuffer midi;
    for (int i = 0; i < 64; ++i)
        midi.addEvent (cc (i % 128, i), i);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 70);
    f.learn.learn ("amount");

    {
        solvark::testing::AllocationCounter counter;
        f.learn.scanMidi (midi);
        f.learn.scanMidi (midi);
        EXPECT_EQ (counter.allocations(), 0u);
    }
    EXPECT_EQ (f.learn.ccFor ("amount"), 0);
}
} // namespace
