#include "TestProcessor.h"

#include "clap/ClapModule.h"

#include <stdexcept>

namespace solvark::testing
{
namespace
{
    class TestEditor final : public juce::AudioProcessorEditor
    {
    public:
        explicit TestEditor (juce::AudioProcessor& p) : AudioProcessorEditor (p)
        {
            setResizable (true, false);
            setResizeLimits (200, 100, 800, 400);
            getConstrainer()->setFixedAspectRatio (2.0);
            setSize (400, 200);
        }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    };
} // namespace

TestProcessor::TestProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                          .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false))
{
    using namespace juce;
    addParameter (gain = new AudioParameterFloat (ParameterID{"gain", 1}, "Gain",
                                                  NormalisableRange<float> (-24.0f, 24.0f, 0.1f), 0.0f,
                                                  AudioParameterFloatAttributes().withStringFromValueFunction (
                                                      [] (float v, int) { return String (v, 1) + " dB"; })));
    addParameter (
        mode = new AudioParameterChoice (ParameterID{"mode", 1}, "Mode", StringArray{"Clean", "Warm", "Hot"}, 1));
    addParameter (enabled = new AudioParameterBool (ParameterID{"enabled", 1}, "Enabled", true));
    addParameter (steps = new AudioParameterInt (ParameterID{"steps", 1}, "Steps", 0, 10, 3));
    addParameter (latency = new AudioParameterInt (ParameterID{"latency", 1}, "Latency", 0, 1024, 64));
    addParameter (bypass = new AudioParameterBool (ParameterID{"bypass", 1}, "Bypass", false));
    addParameter (learned = new AudioParameterFloat (ParameterID{"learned", 1}, "Learned", 0.0f, 1.0f, 0.0f));
    setLatencySamples (64);
    last = this;
    startTimer (20);
}

TestProcessor::~TestProcessor()
{
    stopTimer();
    if (last == this)
        last = nullptr;
}

bool TestProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto monoOrStereo = [] (const juce::AudioChannelSet& s)
    { return s == juce::AudioChannelSet::mono() || s == juce::AudioChannelSet::stereo(); };
    const auto in = layouts.getMainInputChannelSet(), out = layouts.getMainOutputChannelSet();
    if (!monoOrStereo (out) ||
        !(in == out || (in == juce::AudioChannelSet::mono() && out == juce::AudioChannelSet::stereo())))
        return false;
    if (layouts.inputBuses.size() > 1)
        return layouts.inputBuses[1].isDisabled() || monoOrStereo (layouts.inputBuses[1]);
    return true;
}

void TestProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    throwIfAsked();
    preparedRate = sampleRate;
    preparedBlock = maximumBlockSize;
    pendingLatency = -1;
    if (getLatencySamples() != latency->get())
        setLatencySamples (latency->get());
}

void TestProcessor::throwIfAsked() const
{
    if (throwing)
        throw std::runtime_error ("asked to throw");
}

void TestProcessor::timerCallback()
{
    const auto wanted = pendingLatency.exchange (-1);
    if (wanted >= 0 && wanted != getLatencySamples())
        setLatencySamples (wanted);
}

void TestProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    throwIfAsked();
    juce::ScopedNoDenormals noDenormals;
    const auto n = buffer.getNumSamples();
    largestBlock = juce::jmax (largestBlock.load(), n);
    if (isNonRealtime())
        sawNonRealtime = true;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
        {
            lastBpm = position->getBpm().orFallback (0.0);
            lastPpq = position->getPpqPosition().orFallback (-1.0);
            sawPlaying = position->getIsPlaying();
        }
    if (latency->get() != getLatencySamples())
        pendingLatency = latency->get();

    for (const auto m : midi)
    {
        const auto msg = m.getMessage();
        if (msg.isController())
        {
            ++ccCount;
            lastCcNumber = msg.getControllerNumber();
            lastCcValue = msg.getControllerValue();
            midiSamplePosition = m.samplePosition;
            if (msg.getControllerNumber() == 7)
                learned->setValueNotifyingHost ((float) msg.getControllerValue() / 127.0f);
        }
    }

    const auto numIn = getMainBusNumInputChannels(), numOut = getMainBusNumOutputChannels();
    const auto numSc = getBusCount (true) > 1 ? getChannelCountOfBus (true, 1) : 0;
    const auto g = bypass->get() ? 1.0f : juce::Decibels::decibelsToGain (gain->get());
    const auto scMix = bypass->get() ? 0.0f : 0.25f;

    for (int i = 0; i < n; ++i)
    {
        float in[2]{}, sc[2]{};
        for (int ch = 0; ch < numIn; ++ch)
            in[ch] = buffer.getSample (getChannelIndexInProcessBlockBuffer (true, 0, ch), i);
        for (int ch = 0; ch < numSc; ++ch)
        {
            sc[ch] = buffer.getSample (getChannelIndexInProcessBlockBuffer (true, 1, ch), i);
            if (std::abs (sc[ch]) > 0.0f)
                sawSidechain = true;
        }
        for (int ch = 0; ch < numOut; ++ch)
        {
            const auto source = in[juce::jmin (ch, numIn - 1)];
            const auto side = numSc > 0 ? sc[juce::jmin (ch, numSc - 1)] : 0.0f;
            buffer.setSample (ch, i, source * g + side * scMix);
        }
    }

    // Scribble over the sidechain channels a host must never see written.
    for (int ch = 0; ch < numSc; ++ch)
        if (const auto index = getChannelIndexInProcessBlockBuffer (true, 1, ch); index >= numOut)
            buffer.clear (index, 0, n);
}

juce::AudioProcessorEditor* TestProcessor::createEditor() { return new TestEditor (*this); }

void TestProcessor::getStateInformation (juce::MemoryBlock& data)
{
    throwIfAsked();
    juce::MemoryOutputStream out (data, false);
    out.writeString ("TESTSTATE");
    for (auto* p : getParameters())
        out.writeFloat (p->getValue());
}

void TestProcessor::setStateInformation (const void* data, int size)
{
    throwIfAsked();
    juce::MemoryInputStream in (data, (size_t) size, false);
    if (in.readString() != "TESTSTATE")
        return;
    for (auto* p : getParameters())
    {
        if (in.getNumBytesRemaining() < 4)
            return;
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, in.readFloat()));
    }
}

const clap::abi::PluginEntry& testModuleEntry()
{
    static const clap::PluginDefinition definition{
        testPluginId,
        "Adapter Test",
        "Tavu DSP",
        "https://www.tavudsp.com",
        "",
        "",
        "0.1",
        "",
        {"audio-effect", "stereo"},
        [] (const juce::String&) -> juce::AudioProcessor* { return new TestProcessor(); },
        nullptr,
        testMinRate,
        testMaxRate,
    };
    static const clap::abi::PluginEntry entry{
        clap::abi::currentVersion,
        [] (const char* path) { return clap::module::init (definition, path); },
        [] { clap::module::deinit(); },
        [] (const char* id) { return clap::module::getFactory (id); },
    };
    return entry;
}
} // namespace solvark::testing
