#include "PluginTestHelpers.h"
#include "support/FileOpenWatch.h"
#include "support/FuzzCorpus.h"

#include <thread>

using namespace solvark::testing;
using solvark::PresetKind;

namespace
{
const std::pair<const char*, float> nonDefaults[] = {
    {"mode", 5.0f},  {"amount", 7.25f}, {"snap", 0.8f},  {"mix", 62.5f},  {"output", -3.5f}, {"hot", 1.0f},
    {"delta", 1.0f}, {"bypass", 1.0f},  {"scHpf", 3.0f}, {"scExt", 1.0f}, {"os", 2.0f},      {"osOffline", 0.0f},
};

void setNonDefaults (SolvarkProcessor& p)
{
    for (const auto& [id, value] : nonDefaults)
        setParameter (p, id, value);
    p.platform.setIdentity ({"Night Drive", PresetKind::user, 1}, false);
    p.platform.setUiScale (1.5f);
    auto midi = juce::ValueTree ("MIDI");
    midi.appendChild (juce::ValueTree ("CC", {{"cc", 7}, {"param", "amount"}}), nullptr);
    midi.appendChild (juce::ValueTree ("CC", {{"cc", 11}, {"param", "mix"}}), nullptr);
    p.platform.midiLearn.fromValueTree (midi);
}

/** The state XML of a default instance with one edit applied. */
juce::MemoryBlock editedState (const std::function<void (juce::XmlElement&)>& edit)
{
    SolvarkProcessor source;
    auto xml = stateXml (source);
    edit (*xml);
    return stateFromXml (*xml);
}

/** The binary form around an XML text, as the framework writes it. */
juce::MemoryBlock stateFromText (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
    out << text;
    out.writeByte (0);
    return block;
}

/** The XML text of a state the product wrote. */
juce::String stateText (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8,
                                   static_cast<int> (block.getSize()) - 9);
}

juce::XmlElement* paramElement (juce::XmlElement& root, const juce::String& id)
{
    for (auto* child : root.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return child;
    return nullptr;
}
} // namespace

TEST (State, RoundTripsIntoAFreshInstance)
{
    SolvarkProcessor source;
    setNonDefaults (source);
    const auto state = stateOf (source);

    SolvarkProcessor target;
    loadState (target, state);
    for (const auto& [id, value] : nonDefaults)
        EXPECT_FLOAT_EQ (parameterValue (target, id), value) << id;
    EXPECT_EQ (target.platform.currentName(), "Night Drive");
    EXPECT_EQ (target.platform.currentKind(), PresetKind::user);
    EXPECT_EQ (target.platform.currentSlot(), 0);
    EXPECT_EQ (target.platform.getUiScale(), 1.5f);
    EXPECT_EQ (target.platform.midiLearn.ccFor ("amount"), 7);
    EXPECT_EQ (target.platform.midiLearn.ccFor ("mix"), 11);
    EXPECT_FALSE (target.platform.canUndo());
}

TEST (State, SaveLoadSaveIsByteIdentical)
{
    SolvarkProcessor source;
    setNonDefaults (source);
    const auto first = stateOf (source);

    SolvarkProcessor target;
    loadState (target, first);
    EXPECT_EQ (stateOf (target), first);

    // A stored value with more digits than the parameter keeps survives too.
    const auto precise = editedState ([] (juce::XmlElement& root)
                                      { paramElement (root, "snap")->setAttribute ("value", "0.6000000238418579"); });
    SolvarkProcessor fresh;
    loadState (fresh, precise);
    EXPECT_EQ (stateOf (fresh), precise);
}

TEST (State, LayoutOfTheXml)
{
    SolvarkProcessor p;
    auto xml = stateXml (p);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "SOLVARK");
    EXPECT_EQ (xml->getAttributeName (0), "stateVersion");
    EXPECT_EQ (xml->getIntAttribute ("stateVersion"), 1);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Default");
    EXPECT_EQ (xml->getStringAttribute ("presetBank"), "factory");
    EXPECT_FALSE (xml->hasAttribute ("uiSize")) << "no uiSize while unset";
    ASSERT_EQ (xml->getNumChildElements(), 13);
    int index = 0;
    for (auto* param : p.getParameters())
        EXPECT_EQ (xml->getChildElement (index++)->getStringAttribute ("id"),
                   dynamic_cast<juce::AudioProcessorParameterWithID*> (param)->paramID);
    EXPECT_EQ (xml->getChildElement (12)->getTagName(), "MIDI");
    EXPECT_EQ (paramElement (*xml, "mix")->getDoubleAttribute ("value"), 100.0);

    const auto block = stateOf (p);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4) + 9, block.getSize());
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
}

TEST (State, ClampsDropsNonFiniteAndDefaultsMissingValues)
{
    const struct
    {
        const char* value; // nullptr: no PARAM child at all
        float expected;
    } cases[] = {{"12", 10.0f}, {"-4", 0.0f}, {"nan", 3.0f}, {"inf", 3.0f}, {nullptr, 3.0f}, {"7.5", 7.5f}};
    for (const auto& c : cases)
    {
        const auto state = editedState (
            [&] (juce::XmlElement& root)
            {
                auto* amount = paramElement (root, "amount");
                if (c.value == nullptr)
                    root.removeChildElement (amount, true);
                else
                    amount->setAttribute ("value", c.value);
            });
        SolvarkProcessor p;
        setParameter (p, "amount", 1.0f);
        loadState (p, state);
        EXPECT_FLOAT_EQ (parameterValue (p, "amount"), c.expected) << (c.value != nullptr ? c.value : "missing");
    }

    const auto nanState = editedState ([] (juce::XmlElement& root)
                                       { paramElement (root, "output")->setAttribute ("value", std::nan ("")); });
    SolvarkProcessor p;
    loadState (p, nanState);
    EXPECT_EQ (parameterValue (p, "output"), 0.0f);
}

TEST (State, UnknownParamChildrenSurviveASave)
{
    const auto state = editedState (
        [] (juce::XmlElement& root)
        {
            auto* extra = new juce::XmlElement ("PARAM");
            extra->setAttribute ("id", "futureKnob");
            extra->setAttribute ("value", "0.25");
            root.insertChildElement (extra, 0);
            root.createNewChildElement ("OTHER")->setAttribute ("id", "x");
        });
    SolvarkProcessor p;
    loadState (p, state);
    auto xml = stateXml (p);
    ASSERT_EQ (xml->getNumChildElements(), 14);
    EXPECT_EQ (xml->getChildElement (12)->getStringAttribute ("id"), "futureKnob");
    EXPECT_EQ (xml->getChildElement (12)->getStringAttribute ("value"), "0.25");
    EXPECT_EQ (xml->getChildElement (13)->getTagName(), "MIDI");
}

TEST (State, IdentityAndScaleAttributes)
{
    const struct
    {
        const char *bank, *name;
        PresetKind kind;
        const char* expectedName;
    } cases[] = {{"user", "Gone Preset", PresetKind::user, "Gone Preset"},
                 {"file", "Somewhere", PresetKind::file, "Somewhere"},
                 {"bogus", "Lead Vocal", PresetKind::factory, "Lead Vocal"},
                 {nullptr, nullptr, PresetKind::factory, "Default"}};
    for (const auto& c : cases)
    {
        const auto state = editedState (
            [&] (juce::XmlElement& root)
            {
                root.removeAttribute ("presetBank");
                root.removeAttribute ("presetName");
                if (c.bank != nullptr)
                    root.setAttribute ("presetBank", c.bank);
                if (c.name != nullptr)
                    root.setAttribute ("presetName", c.name);
            });
        SolvarkProcessor p;
        p.platform.setUiScale (1.25f);
        loadState (p, state);
        EXPECT_EQ (p.platform.currentName(), c.expectedName);
        EXPECT_EQ (p.platform.currentKind(), c.kind);
        EXPECT_EQ (p.platform.getUiScale(), 1.25f) << "a state without uiSize keeps the scale";
    }

    SolvarkProcessor p;
    loadState (p, editedState ([] (juce::XmlElement& root) { root.setAttribute ("presetName", "Lead Vocal"); }));
    EXPECT_EQ (p.getCurrentProgram(), 1);
    loadState (p, editedState ([] (juce::XmlElement& root) { root.setAttribute ("uiSize", 5.0); }));
    EXPECT_EQ (p.platform.getUiScale(), 2.0f);
}

TEST (State, LoadingDropsAWaitingPresetSwitchAndTheSlots)
{
    SolvarkProcessor p;
    const auto saved = stateOf (p);
    p.platform.selectSlot (1);

    OfflineHost host (p);
    host.prepare (48000.0, 256);
    auto block = makeNoise (2, 256);
    host.process (block);
    ASSERT_TRUE (p.platform.loadFactory (13, false));
    ASSERT_EQ (p.platform.currentName(), "Default");

    loadState (p, saved);
    for (int i = 0; i < 20; ++i)
    {
        host.process (block);
        OfflineHost::pumpMessages (5);
    }
    EXPECT_EQ (p.platform.currentName(), "Default");
    EXPECT_EQ (p.platform.currentSlot(), 0);
    EXPECT_FLOAT_EQ (parameterValue (p, "amount"), 3.0f);
    EXPECT_EQ (p.platform.fader.applied.load(), p.platform.fader.requested.load());
    EXPECT_GT (block.getMagnitude (0, block.getNumSamples()), 0.0f) << "the fade returns";
}

TEST (State, ParametersTakeTheLoadedValuesBeforeTheTreeIsReplaced)
{
    // A gesture on the message thread holds the parameter's listener lock and
    // then flushes the tree under the tree's lock. A load that notified a
    // parameter from inside the tree's replacement would take the two locks
    // the other way round and could deadlock against it on a host thread.
    struct Notifications : juce::AudioProcessorParameter::Listener
    {
        explicit Notifications (SolvarkProcessor& owner) : processor (owner), before (owner.parameters.state) {}
        void parameterValueChanged (int, float) override
        {
            ++count;
            if (processor.parameters.state != before)
                ++afterReplacement;
        }
        void parameterGestureChanged (int, bool) override {}
        SolvarkProcessor& processor;
        juce::ValueTree before;
        int count = 0, afterReplacement = 0;
    };

    SolvarkProcessor source;
    setNonDefaults (source);
    const auto state = stateOf (source);

    SolvarkProcessor p;
    Notifications notifications (p);
    for (auto* param : p.getParameters())
        param->addListener (&notifications);
    loadState (p, state);
    for (auto* param : p.getParameters())
        param->removeListener (&notifications);

    EXPECT_GT (notifications.count, 0);
    EXPECT_EQ (notifications.afterReplacement, 0);
    for (const auto& [id, value] : nonDefaults)
        EXPECT_FLOAT_EQ (parameterValue (p, id), value) << id;
    EXPECT_FALSE (p.platform.canUndo());
    EXPECT_EQ (stateOf (p), state);
}

TEST (State, LoadsFromAHostThread)
{
    SolvarkProcessor source;
    setNonDefaults (source);
    const auto state = stateOf (source);

    SolvarkProcessor p;
    std::thread host ([&] { loadState (p, state); });
    host.join();
    for (const auto& [id, value] : nonDefaults)
        EXPECT_FLOAT_EQ (parameterValue (p, id), value) << id;
    EXPECT_EQ (p.platform.currentName(), "Night Drive");
    OfflineHost::pumpMessages (20);
    EXPECT_EQ (stateOf (p), state);
}

TEST (State, RejectsBrokenStatesWithoutChangingAnything)
{
    SolvarkProcessor p;
    setNonDefaults (p);
    const auto before = stateOf (p);

    const auto valid = stateOf (p);
    const auto withBytes = [&] (std::function<void (juce::MemoryBlock&)> edit)
    {
        auto copy = valid;
        edit (copy);
        return copy;
    };
    const auto fromText = [] (const juce::String& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt (static_cast<int> (text.getNumBytesAsUTF8() + 1));
        out << text;
        out.writeByte (0);
        return block;
    };

    std::vector<juce::MemoryBlock> broken = {
        {},
        juce::MemoryBlock (8, true),
        withBytes ([] (juce::MemoryBlock& b) { b[0] = 'X'; }),
        withBytes ([] (juce::MemoryBlock& b) { b[4] = b[5] = b[6] = b[7] = 0; }),
        withBytes ([] (juce::MemoryBlock& b) { b[7] = static_cast<char> (0x80); }),
        withBytes ([] (juce::MemoryBlock& b) { b.setSize (b.getSize() / 2); }),
        withBytes ([] (juce::MemoryBlock& b) { b.setSize (9); }),
        fromText ("<SOLVARK stateVersion=\"1\"><PARAM id=\"amount\" value=\"1\"/>"),
        fromText ("<FOREIGN presetName=\"x\"/>"),
        fromText ("not xml at all"),
    };
    // Truncated inside a multi-byte character at the very end of the block.
    {
        juce::MemoryBlock b;
        juce::MemoryOutputStream out (b, false);
        out.writeInt (0x21324356);
        out.writeInt (100);
        out.write ("\xf0", 1);
        broken.push_back (b);
    }
    juce::Random random (99);
    for (int i = 0; i < 200; ++i)
    {
        auto b = valid;
        for (int k = 0; k < 4; ++k)
            b[static_cast<size_t> (random.nextInt (static_cast<int> (b.getSize())))] =
                static_cast<char> (random.nextInt (256));
        b[0] = 0x56, b[1] = 0x43, b[2] = 0x32, b[3] = 0x21;
        broken.push_back (b);
    }

    for (size_t i = 0; i < 11; ++i)
    {
        loadState (p, broken[i]);
        EXPECT_EQ (stateOf (p), before) << "case " << i;
    }
    // Random damage must never crash; whatever parses is a valid state.
    for (size_t i = 11; i < broken.size(); ++i)
    {
        loadState (p, broken[i]);
        for (auto* param : p.getParameters())
            ASSERT_TRUE (std::isfinite (param->getValue()));
    }
}

TEST (State, AStoredStateStillLoadsIdentically)
{
    const auto stored = stateFromText (
        R"(<?xml version="1.0" encoding="UTF-8"?> <SOLVARK stateVersion="1" presetName="Caf&#233; &amp; )"
        R"(&quot;Bus&quot; &lt;2&gt; &#128512;" presetBank="user" uiSize="1.5"><PARAM id="mode" value="5.0"/>)"
        R"(<PARAM id="amount" value="7.25"/><PARAM id="snap" value="0.800000011920929"/><PARAM id="mix" )"
        R"(value="62.5"/><PARAM id="output" value="-3.5"/><PARAM id="hot" value="1.0"/><PARAM id="delta" )"
        R"(value="1.0"/><PARAM id="bypass" value="1.0"/><PARAM id="scHpf" value="3.0"/><PARAM id="scExt" )"
        R"(value="1.0"/><PARAM id="os" value="2.0"/><PARAM id="osOffline" value="0.0"/><MIDI><CC cc="7" )"
        R"(param="amount"/><CC cc="11" param="mix"/></MIDI></SOLVARK>)");

    SolvarkProcessor p;
    loadState (p, stored);
    EXPECT_EQ (p.platform.currentName(), juce::String::fromUTF8 ("Caf\xc3\xa9 & \"Bus\" <2> \xf0\x9f\x98\x80"));
    EXPECT_EQ (p.platform.currentKind(), PresetKind::user);
    for (const auto& [id, value] : nonDefaults)
        EXPECT_FLOAT_EQ (parameterValue (p, id), value) << id;
    EXPECT_EQ (p.platform.midiLearn.ccFor ("mix"), 11);
    EXPECT_EQ (stateOf (p), stored);
}

TEST (State, DamagedStatesLoadAsFailuresAndChangeNothing)
{
    SolvarkProcessor p;
    setNonDefaults (p);
    const auto before = stateOf (p);

    const auto withValue = [] (const char* id, const char* value)
    { return editedState ([=] (juce::XmlElement& root) { paramElement (root, id)->setAttribute ("value", value); }); };
    const auto withMidiCc = [] (const char* cc)
    {
        return editedState ([=] (juce::XmlElement& root)
                            { root.getChildByName ("MIDI")->createNewChildElement ("CC")->setAttribute ("cc", cc); });
    };

    std::vector<std::pair<juce::String, juce::MemoryBlock>> damaged;
    for (const auto* name : {"state-invalid-utf8.bin", "state-segv-release.bin", "state-hang.bin",
                             "state-text-after-instruction-hang.bin", "state-duplicate-value-unloadable-save.bin"})
        damaged.emplace_back (name, corpusBytes ("state", name));
    damaged.emplace_back ("exponent overflow", withValue ("amount", "1e9999999999"));
    damaged.emplace_back ("smallest int", withMidiCc ("-2147483648"));
    damaged.emplace_back ("document type", stateFromText ("<!DOCTYPE SOLVARK [<!ENTITY e \"x\">]><SOLVARK/>"));
    damaged.emplace_back ("cut-off reference", stateFromText ("<SOLVARK presetName=\"&#x"));
    damaged.emplace_back ("repeated value", stateFromText ("<SOLVARK><PARAM id=\"amount\" value=\"1\" value=\"2\"/>"
                                                           "</SOLVARK>"));
    damaged.emplace_back ("repeated id", stateFromText ("<SOLVARK><PARAM id=\"amount\" value=\"1\" id=\"mix\"/>"
                                                        "</SOLVARK>"));
    damaged.emplace_back ("repeated root attribute",
                          stateFromText ("<SOLVARK presetName=\"a\" presetName=\"b\"></SOLVARK>"));
    damaged.emplace_back ("deep nesting", stateFromText ("<SOLVARK>" + juce::String::repeatedString ("<a>", 100000)));

    for (const auto& [name, block] : damaged)
    {
        EXPECT_FALSE (solvark::Platform::isState (block.getData(), static_cast<int> (block.getSize()))) << name;
        loadState (p, block);
        EXPECT_EQ (stateOf (p), before) << name;
    }
}

TEST (State, WhatTheFormatNeverWritesIsDroppedAndWhatLoadsSavesTheSame)
{
    const auto midi = R"(<MIDI><CC cc="7" param="amount"/></MIDI>)";
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        {"state-base64-negative-size.bin", corpusBytes ("state", "state-base64-negative-size.bin")},
        {"huge base64 sizes",
         stateFromText (R"(<SOLVARK base64:a="1000000000.A" presetName="named"><PARAM id="amount" )"
                        R"(value="5" base64:v="1000000000.A"/><MIDI base64:m="1000000000.A"/>)"
                        R"(</SOLVARK>)")},
        {"unknown attributes", stateFromText (juce::String (R"(<SOLVARK stateVersion="1" extra="1"><PARAM id="mix" )"
                                                            R"(value="40" unit="%"/>)") +
                                              midi + "</SOLVARK>")},
        {"unknown elements", stateFromText (R"(<SOLVARK><OTHER id="amount" value="9"/><PARAM id="amount" value="4">)"
                                            R"(<PARAM id="x" value="1"/></PARAM><MIDI><CC cc="7" param="mix">)"
                                            R"(<CC cc="8" param="amount"/></CC><X/></MIDI><MIDI><CC cc="9" )"
                                            R"(param="output"/></MIDI></SOLVARK>)")},
        {"repeated ids", stateFromText (R"(<SOLVARK><PARAM id="amount" value="4"/><PARAM id="amount" value="6"/>)"
                                        R"(<PARAM id="zzz" value="1"/><PARAM id="zzz" value="2"/><PARAM value="3"/>)"
                                        R"(</SOLVARK>)")},
    };

    for (const auto& [name, block] : cases)
    {
        SolvarkProcessor p;
        ASSERT_TRUE (solvark::Platform::isState (block.getData(), static_cast<int> (block.getSize()))) << name;
        loadState (p, block);
        const auto saved = stateOf (p);
        const auto text = stateText (saved);
        for (const auto* never : {"base64", "extra", "unit", "OTHER", "<X", "\"x\"", "\"3\""})
            EXPECT_FALSE (text.contains (never)) << name << ": " << text;

        SolvarkProcessor again;
        loadState (again, saved);
        EXPECT_EQ (stateOf (again), saved) << name;
    }

    SolvarkProcessor p;
    loadState (p, cases[3].second);
    EXPECT_FLOAT_EQ (parameterValue (p, "amount"), 4.0f);
    EXPECT_EQ (p.platform.midiLearn.ccFor ("mix"), 7);
    EXPECT_EQ (p.platform.midiLearn.ccFor ("output"), -1) << "only the first MIDI element counts";
    loadState (p, cases[4].second);
    EXPECT_FLOAT_EQ (parameterValue (p, "amount"), 4.0f) << "the first PARAM of an id counts";
    const auto text = stateText (stateOf (p));
    EXPECT_TRUE (text.contains (R"(<PARAM id="zzz" value="1"/>)") && !text.contains ("\"2\"")) << text;
}

TEST (State, NoFileNamedByAStateIsOpened)
{
    juce::TemporaryFile named ("named.xml");
    ASSERT_TRUE (named.getFile().replaceWithText ("<SOLVARK presetName=\"named\"/>"));
    const auto documents =
        solvark::testing::documentsNaming (named.getFile(), "SOLVARK", "<SOLVARK presetName=\"&ref;\"/>");

    solvark::testing::FileOpenWatch watch (named.getFile());
    ASSERT_TRUE (watch.isWatching());
    SolvarkProcessor p;
    const auto before = stateOf (p);
    for (const auto& document : documents)
    {
        loadState (p, stateFromText (document));
        EXPECT_EQ (stateOf (p), before) << document;
        EXPECT_FALSE (watch.wasOpened()) << document;
    }
}
