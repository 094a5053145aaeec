#include "PluginTestHelpers.h"
#include "support/LogLines.h"
#include "support/Vst3Bundle.h"

#include <juce_audio_processors/juce_audio_processors.h>

using namespace solvark::testing;

namespace
{
juce::File bundle() { return juce::File (SOLVARK_VST3_BINARY_DIR).getParentDirectory().getParentDirectory(); }

/** Loads the built module through the framework's own VST3 hosting. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
{
    juce::String error;
    auto instance = loadVst3Bundle (bundle(), error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

/** The hosted parameter with this name among the plug-in's own ones. */
juce::AudioProcessorParameter* hostedParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

void processAll (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (juce::jmax (2, plugin.getTotalNumInputChannels()), blockSize);
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, audio.getNumSamples() - start);
        block.setSize (block.getNumChannels(), n, false, false, true);
        block.clear();
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, audio, ch, start, n);
        plugin.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, start, block, ch, 0, n);
        midi.clear();
    }
}

/** Loud part of each kick beat over its quiet tail, averaged: a compressor
    brings the two closer together. */
float kickContrast (const juce::AudioBuffer<float>& audio)
{
    constexpr int beat = 12000; // the drum loop's beat at 48 kHz
    float sum = 0.0f;
    int count = 0;
    for (int start = 2 * beat; start + beat <= audio.getNumSamples(); start += 2 * beat, ++count)
        sum += audio.getRMSLevel (0, start, 3000) / juce::jmax (1.0e-9f, audio.getRMSLevel (0, start + 9000, 3000));
    return sum / static_cast<float> (juce::jmax (1, count));
}

/** Counts what the module tells the host's component handler is changed in its state besides its
    parameters: the framework's host passes the handler's setDirty on as a non-parameter state change. */
struct StateChangeCounter final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++marks;
    }
    std::atomic<int> marks{0};
};

/** Lets what the last step posted run: a message posted now runs after it. */
void settle()
{
    auto ran = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([ran] { *ran = true; });
    EXPECT_TRUE (OfflineHost::pumpMessagesUntil ([&] { return ran->load(); }));
}

/** A state, as the host stores it, of an instance that loaded a program and then had every parameter set
    back to its default by the host: the name of the program over the sound of "Default". */
juce::MemoryBlock programNameOverTheDefaultSound (int program)
{
    auto donor = loadPlugin();
    if (donor == nullptr)
        return {};
    donor->setCurrentProgram (program);
    EXPECT_TRUE (OfflineHost::pumpMessagesUntil (
        [&] {
            return std::abs (donor->getParameters()[1]->getValue() - donor->getParameters()[1]->getDefaultValue()) >
                   1.0e-3f;
        }));
    for (int i = 0; i < 12; ++i)
        donor->getParameters()[i]->setValueNotifyingHost (donor->getParameters()[i]->getDefaultValue());
    settle();
    juce::MemoryBlock state;
    donor->getStateInformation (state);
    return state;
}
} // namespace

TEST (Vst3Host, ModuleExists) { EXPECT_TRUE (bundle().isDirectory()) << bundle().getFullPathName(); }

TEST (Vst3Host, ExposesTheTwelveParametersAndTheFactoryPrograms)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "SOLVARK");

    SolvarkProcessor reference;
    const auto& own = reference.getParameters();
    ASSERT_EQ (own.size(), 12);
    const auto& hosted = plugin->getParameters();
    ASSERT_GE (hosted.size(), 12);
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (hosted[i]->getName (64), own[i]->getName (64)) << i;
        // The framework's VST3 wrapper numbers parameters by the hash of their identifier.
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (own[i])->paramID;
        const auto expectedId = static_cast<juce::uint32> (id.hashCode()) & 0x7fffffffu;
        EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter*> (hosted[i])->getParameterID(),
                   juce::String (expectedId))
            << id;
        EXPECT_NEAR (hosted[i]->getDefaultValue(), own[i]->getDefaultValue(), 1.0e-6f) << i;
        EXPECT_NEAR (hosted[i]->getValue(), own[i]->getDefaultValue(), 1.0e-6f) << i;
        EXPECT_EQ (hosted[i]->getText (hosted[i]->getValue(), 64), own[i]->getText (own[i]->getValue(), 64)) << i;
    }
    ASSERT_NE (plugin->getBypassParameter(), nullptr);
    EXPECT_EQ (plugin->getBypassParameter()->getName (64), "Bypass");

    ASSERT_EQ (plugin->getNumPrograms(), 56);
    for (int i = 0; i < 56; ++i)
        EXPECT_EQ (plugin->getProgramName (i), reference.getProgramName (i)) << i;
}

TEST (Vst3Host, ReportsTheEngineLatencyAt48k)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    SolvarkProcessor reference;
    OfflineHost host (reference);
    host.prepare (48000.0, 512);
    EXPECT_GT (reference.getLatencySamples(), 96);
    EXPECT_EQ (plugin->getLatencySamples(), reference.getLatencySamples());
    plugin->releaseResources();
}

TEST (Vst3Host, StateTravelsBetweenTwoHostedInstances)
{
    auto first = loadPlugin();
    auto second = loadPlugin();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const std::pair<const char*, float> edits[] = {
        {"Amount", 0.8f}, {"Mix", 0.5f}, {"Mode", 3.0f / 7.0f}, {"Hot All In", 1.0f}};
    for (const auto& [name, value] : edits)
    {
        auto* p = hostedParameter (*first, name);
        ASSERT_NE (p, nullptr) << name;
        p->setValueNotifyingHost (value);
    }
    OfflineHost::pumpMessages (50);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    OfflineHost::pumpMessages (50);

    for (const auto& [name, value] : edits)
        EXPECT_NEAR (hostedParameter (*second, name)->getValue(), value, 1.0e-3f) << name;
}

TEST (Vst3Host, HostBypassPassesTheInputDelayedByTheLatency)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 480);
    const int delay = plugin->getLatencySamples();
    plugin->getBypassParameter()->setValueNotifyingHost (1.0f);

    const auto input = makeDrumLoop (48000.0, 48000, 2);
    auto output = input;
    processAll (*plugin, output, 480);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 4800; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - delay)) << ch << " " << i;
    plugin->releaseResources();
}

TEST (Vst3Host, CompressesADrumLoopAtTheDefaultSetting)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    const auto input = makeDrumLoop (48000.0, 96000, 2, 0.9f);
    auto output = input;
    processAll (*plugin, output, 512);
    ASSERT_TRUE (allFinite (output));
    EXPECT_GT (output.getRMSLevel (0, 4800, 91200), 0.01f);
    EXPECT_LT (kickContrast (output), 0.85f * kickContrast (input));
    plugin->releaseResources();
}

TEST (Vst3Host, TheHostHearsOfStateChangesBesidesParametersButNotOfItsOwnLoad)
{
    constexpr int program = 5;
    SolvarkProcessor reference;
    ASSERT_TRUE (reference.platform.loadFactory (program, false));
    const auto hasTheProgramsSound = [&reference] (juce::AudioPluginInstance& plugin, int)
    {
        for (int i = 0; i < reference.getParameters().size(); ++i)
            if (std::abs (plugin.getParameters()[i]->getValue() - reference.getParameters()[i]->getValue()) > 1.0e-4f)
                return false;
        return true;
    };

    struct Step
    {
        const char* what;
        std::function<void (juce::AudioPluginInstance&)> run;
        /** What shows that the module has done the step. */
        std::function<bool (juce::AudioPluginInstance&, int marks)> done;
        int marks;
    };
    const Step steps[] = {
        {"the host loads a state of an instance with another program and sound",
         [] (juce::AudioPluginInstance& plugin)
         {
             const auto state = programNameOverTheDefaultSound (program);
             plugin.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
         },
         [] (juce::AudioPluginInstance& plugin, int) { return plugin.getCurrentProgram() == program; }, 0},
        {"the host picks a program that moves parameters (they tell it)",
         [] (juce::AudioPluginInstance& plugin) { plugin.setCurrentProgram (program); }, hasTheProgramsSound, 0},
        {"the host picks the program \"Default\" of the sound it has: only the name changes",
         [] (juce::AudioPluginInstance& plugin)
         {
             const auto state = programNameOverTheDefaultSound (program);
             plugin.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
             settle();
             plugin.setCurrentProgram (0);
         },
         [] (juce::AudioPluginInstance&, int marks) { return marks > 0; }, 1},
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        settle();
        StateChangeCounter counter;
        plugin->addListener (&counter);
        step.run (*plugin);
        EXPECT_TRUE (OfflineHost::pumpMessagesUntil ([&] { return step.done (*plugin, counter.marks); }));
        settle();
        EXPECT_EQ (counter.marks, step.marks);
        plugin->removeListener (&counter);
    }
}

TEST (Vst3Host, AHostedSessionLogsItsFormatOneLineForRepeatedPreparationsAndARefusedState)
{
    clearLog();
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);

    // The framework's host hands the component's part of its own state block to the module as it is.
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")
        ->addTextElement (juce::MemoryBlock ("not a state", 11).toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (hostState, block);
    plugin->setStateInformation (block.getData(), (int) block.getSize());
    OfflineHost::pumpMessages (100);
    plugin->releaseResources();

    const auto lines = logLines();
    const auto text = lines.joinIntoString ("\n");
    ASSERT_EQ (lines.size(), 3) << text;
    EXPECT_TRUE (lines[0].startsWith ("VST3 instance ") && lines[0].contains (" started: SOLVARK 1.0.1, host "))
        << text;
    EXPECT_TRUE (lines[1].endsWith (" plays at 48000 Hz, blocks of up to 512 samples, latency " +
                                    juce::String (plugin->getLatencySamples()) + " samples"))
        << text;
    EXPECT_TRUE (lines.contains (
        "A saved state of 11 bytes could not be loaded: it is no SOLVARK state; the instance keeps its settings"))
        << text;
    clearLog();
}
