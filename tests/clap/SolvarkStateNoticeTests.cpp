#include "ClapTestHost.h"
#include "clap/ClapModule.h"
#include "plugin/FactoryPresets.h"
#include "plugin/PresetParameters.h"
#include "plugin/SolvarkProcessor.h"
#include "plugin/UserPresetLibrary.h"

#include <gtest/gtest.h>

// The host's project holds more than the parameters: the preset's name and kind, the UI size and the MIDI
// map. A CLAP host hears of a change to them through its state extension's mark_dirty.
namespace
{
using namespace solvark::testing;
namespace abi = solvark::clap::abi;

constexpr const char* pluginId = "com.tavudsp.solvark.notices";
std::atomic<SolvarkProcessor*> lastCreated{nullptr};

/** The product's processor behind the CLAP adapter, in this process, so a test can drive its Platform. */
const abi::PluginEntry& solvarkEntry()
{
    static const solvark::clap::PluginDefinition definition{
        pluginId,
        "SOLVARK",
        "Tavu DSP",
        "https://www.tavudsp.com",
        "",
        "",
        "1.0.1",
        "",
        {"audio-effect", "compressor", "stereo"},
        [] (const juce::String& host) -> juce::AudioProcessor*
        {
            auto* processor = new SolvarkProcessor (host);
            lastCreated = processor;
            return processor;
        },
        [] (const void* data, std::size_t size)
        { return size <= (std::size_t) INT32_MAX && solvark::Platform::isState (data, (int) size); },
    };
    static const abi::PluginEntry entry{
        abi::currentVersion,
        [] (const char* path) { return solvark::clap::module::init (definition, path); },
        [] { solvark::clap::module::deinit(); },
        [] (const char* id) { return solvark::clap::module::getFactory (id); },
    };
    return entry;
}

/** A state as the plug-in writes it, with a preset identity, a UI size and CC 20 bound to "amount". */
juce::MemoryBlock stateNamed (const juce::String& name, double uiSize)
{
    juce::XmlElement root ("SOLVARK");
    root.setAttribute ("stateVersion", 1);
    root.setAttribute ("presetName", name);
    root.setAttribute ("presetBank", "user");
    root.setAttribute ("uiSize", uiSize);
    auto* cc = root.createNewChildElement ("MIDI")->createNewChildElement ("CC");
    cc->setAttribute ("cc", 20);
    cc->setAttribute ("param", "amount");
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (root, state);
    return state;
}

class StateNotices : public ::testing::Test
{
public: // the table of changes reaches in through a reference
    void SetUp() override
    {
        solvark::presetsFolder().deleteRecursively();
        host = std::make_unique<ClapTestHost> (solvarkEntry());
        ASSERT_NE (host->createPlugin (pluginId), nullptr);
        processor = lastCreated.exchange (nullptr);
        ASSERT_NE (processor, nullptr);
    }

    void TearDown() override { host.reset(); }

    solvark::Platform& platform() { return processor->platform; }

    /** Lets everything the last step posted (change messages, main-thread requests) run: a message
        posted now runs after them. */
    void settle()
    {
        auto ran = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([ran] { *ran = true; });
        ASSERT_TRUE (host->pumpUntil ([&] { return ran->load(); }));
        host->pump();
    }

    /** Binds CC 20 to a parameter the way a user does: arm it, then move the controller (to a value that
        leaves the parameter where it is, so only the map changes). */
    void learnController (const juce::String& paramId, std::uint8_t value)
    {
        platform().midiLearn.learn (paramId);
        juce::AudioBuffer<float> io (2, 256), sidechain (2, 256);
        io.clear(), sidechain.clear();
        ClapEventList events;
        events.addMidi (0xb0, 20, value);
        ASSERT_TRUE (host->activate (48000.0, 256));
        host->process ({&io, &sidechain}, {&io}, &events);
        ASSERT_TRUE (host->pumpUntil ([&] { return platform().midiLearn.ccFor (paramId) == 20; }));
    }

    std::unique_ptr<ClapTestHost> host;
    SolvarkProcessor* processor = nullptr;
};

TEST_F (StateNotices, EachChangeOfWhatTheStateHoldsMarksTheHostsProjectOnce)
{
    struct Change
    {
        const char* what;
        std::function<void (StateNotices&)> before;
        /** Makes the change; returns the marks the host should see. */
        std::function<int (StateNotices&)> change;
    };
    const auto none = [] (StateNotices&) {};
    const auto savedMine = [] (StateNotices& t) { ASSERT_EQ (t.platform().saveUserPreset ("Mine", {}, false), 0); };
    const auto mapped = [] (StateNotices& t)
    {
        const auto state = stateNamed ("Default", 1.0);
        ASSERT_TRUE (t.host->loadState (state.getData(), state.getSize()));
    };

    const Change changes[] = {
        {"saving a user preset", none,
         [] (StateNotices& t) { return t.platform().saveUserPreset ("Vox", {}, false) == 0 ? 1 : -1; }},
        {"saving the current user preset again", savedMine,
         [] (StateNotices& t) { return t.platform().resaveUserPreset() == 0 ? 0 : -1; }},
        {"loading a preset that sounds like the current one", savedMine,
         [] (StateNotices& t) { return t.platform().loadInitPreset() ? 1 : -1; }},
        {"loading a preset that moves parameters (each move marks it)", none,
         [] (StateNotices& t)
         {
             const auto values = solvark::factoryValues (solvark::factoryPresets()[5]);
             const int moved = solvark::countPresetDifferences (*t.processor, values);
             return moved > 0 && t.platform().loadFactory (5, false) ? moved : -1;
         }},
        {"undoing a load that only changed the name",
         [] (StateNotices& t)
         {
             ASSERT_EQ (t.platform().saveUserPreset ("Mine", {}, false), 0);
             ASSERT_TRUE (t.platform().loadInitPreset());
         },
         [] (StateNotices& t)
         {
             t.platform().undo();
             return t.platform().currentName() == "Mine" ? 1 : -1;
         }},
        {"renaming the current user preset", savedMine,
         [] (StateNotices& t) { return t.platform().renameUserPreset ("Mine", "Yours") ? 1 : -1; }},
        {"renaming another user preset",
         [] (StateNotices& t)
         {
             ASSERT_EQ (t.platform().saveUserPreset ("Other", {}, false), 0);
             ASSERT_TRUE (t.platform().loadInitPreset());
         },
         [] (StateNotices& t) { return t.platform().renameUserPreset ("Other", "Another") ? 0 : -1; }},
        {"deleting the current user preset", savedMine,
         [] (StateNotices& t) { return t.platform().deleteUserPreset ("Mine") ? 1 : -1; }},
        {"saving a preset file into the user presets folder", none,
         [] (StateNotices& t)
         {
             solvark::presetsFolder().createDirectory();
             return t.platform().savePresetFile (solvark::presetsFolder().getChildFile ("Filed.solvark")) ? 1 : -1;
         }},
        {"saving a preset file elsewhere", none,
         [] (StateNotices& t)
         {
             const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Out.solvark");
             return t.platform().savePresetFile (file) ? 0 : -1;
         }},
        {"choosing a UI size", none,
         [] (StateNotices& t)
         {
             t.platform().setUiScale (1.5f);
             return 1;
         }},
        {"choosing the UI size it has", [] (StateNotices& t) { t.platform().setUiScale (1.5f); },
         [] (StateNotices& t)
         {
             t.platform().setUiScale (1.5f);
             return 0;
         }},
        {"arming MIDI learn", none,
         [] (StateNotices& t)
         {
             t.platform().midiLearn.learn ("amount");
             return 0;
         }},
        {"learning a controller", none,
         [] (StateNotices& t)
         {
             t.learnController ("bypass", 0);
             return 1;
         }},
        {"clearing a controller", mapped,
         [] (StateNotices& t)
         {
             t.platform().midiLearn.forget ("amount");
             return 1;
         }},
        {"clearing all controllers", mapped,
         [] (StateNotices& t)
         {
             t.platform().midiLearn.clearAll();
             return 1;
         }},
        {"clearing all controllers when none is bound", none,
         [] (StateNotices& t)
         {
             t.platform().midiLearn.clearAll();
             return 0;
         }},
        {"switching to the empty slot B (the state holds no slots)", none,
         [] (StateNotices& t)
         {
             t.platform().selectSlot (1);
             return t.platform().currentSlot() == 1 ? 0 : -1;
         }},
        {"switching to a slot that holds another preset name",
         [] (StateNotices& t)
         {
             t.platform().selectSlot (1);
             ASSERT_EQ (t.platform().saveUserPreset ("Mine", {}, false), 0);
         },
         [] (StateNotices& t)
         {
             t.platform().selectSlot (0);
             return t.platform().currentName() == "Default" ? 1 : -1;
         }},
        {"copying a slot to the other (the state holds no slots)", none,
         [] (StateNotices& t)
         {
             t.platform().copySlotToOther();
             return 0;
         }},
        {"the host loading a state with another name, size and MIDI map", none,
         [] (StateNotices& t)
         {
             const auto state = stateNamed ("Stored", 1.25);
             return t.host->loadState (state.getData(), state.getSize()) ? 0 : -1;
         }},
    };

    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        TearDown();
        SetUp();
        c.before (*this);
        settle();
        ASSERT_FALSE (HasFatalFailure());

        const int before = host->dirtyMarks;
        const int expected = c.change (*this);
        ASSERT_GE (expected, 0) << "the change itself failed";
        if (expected > 0)
        {
            EXPECT_TRUE (host->pumpUntil ([&] { return host->dirtyMarks - before >= expected; }));
        }
        settle();
        EXPECT_EQ (host->dirtyMarks - before, expected);
        EXPECT_EQ (host->wrongThreadCalls, 0);
    }
}
} // namespace
