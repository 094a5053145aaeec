#include "BareVst3Host.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <vector>

namespace solvark::testing
{
namespace
{
    using namespace Steinberg;

    /** Answers as IHostApplication only: no run loop, no messages. */
    class HostContext final : public Vst::IHostApplication
    {
    public:
        tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
        {
            if (std::memcmp (wanted, FUnknown_iid, sizeof (TUID)) == 0 ||
                std::memcmp (wanted, Vst::IHostApplication_iid, sizeof (TUID)) == 0)
            {
                *obj = this;
                return kResultOk;
            }
            *obj = nullptr;
            return kNoInterface;
        }
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        tresult PLUGIN_API getName (Vst::String128 name) override
        {
            const char16_t text[] = u"bare host";
            std::memcpy (name, text, sizeof (text));
            return kResultOk;
        }
        tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
        {
            *obj = nullptr;
            return kNotImplemented;
        }
    };

    template <typename Interface>
    Interface* query (FUnknown* object, const TUID iid)
    {
        void* found = nullptr;
        return object != nullptr && object->queryInterface (iid, &found) == kResultOk ? static_cast<Interface*> (found)
                                                                                      : nullptr;
    }
} // namespace

struct BareVst3Host::Module
{
    void* library = nullptr;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    HostContext context;
    size_t inputBuses = 0;
};

BareVst3Host::BareVst3Host (const std::string& bundlePath) : module (std::make_unique<Module>())
{
    const auto bundle = juce::File (bundlePath);
    const auto binary =
        bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    auto& m = *module;
    m.library = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    using Entry = bool (*) (void*);
    using GetFactory = IPluginFactory* (*) ();
    const auto entry = m.library != nullptr ? reinterpret_cast<Entry> (dlsym (m.library, "ModuleEntry")) : nullptr;
    const auto getFactory =
        m.library != nullptr ? reinterpret_cast<GetFactory> (dlsym (m.library, "GetPluginFactory")) : nullptr;
    if (entry == nullptr || getFactory == nullptr || !entry (m.library) || (m.factory = getFactory()) == nullptr)
    {
        error = "no module at " + binary.getFullPathName().toStdString();
        return;
    }
    if (auto* third = query<IPluginFactory3> (m.factory, IPluginFactory3_iid))
    {
        third->setHostContext (&m.context);
        third->release();
    }
    for (int32 i = 0; i < m.factory->countClasses() && m.component == nullptr; ++i)
    {
        PClassInfo info{};
        void* made = nullptr;
        if (m.factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0 &&
            m.factory->createInstance (info.cid, Vst::IComponent_iid, &made) == kResultOk)
            m.component = static_cast<Vst::IComponent*> (made);
    }
    if (m.component == nullptr || m.component->initialize (&m.context) != kResultOk ||
        (m.processor = query<Vst::IAudioProcessor> (m.component, Vst::IAudioProcessor_iid)) == nullptr)
    {
        error = "no audio component";
        return;
    }
    m.inputBuses = (size_t) std::max (0, (int) m.component->getBusCount (Vst::kAudio, Vst::kInput));
    for (size_t bus = 0; bus < m.inputBuses; ++bus)
        m.component->activateBus (Vst::kAudio, Vst::kInput, (int32) bus, bus == 0);
    m.component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 512, 48000.0};
    if (m.processor->setupProcessing (setup) != kResultOk || m.component->setActive (true) != kResultOk)
        error = "not activated";
    m.processor->setProcessing (true);
}

bool BareVst3Host::process (juce::AudioBuffer<float>& block)
{
    auto& m = *module;
    if (m.processor == nullptr)
        return false;
    const auto samples = block.getNumSamples();
    // The main input carries the block; the side chain stays off, as the bus was left inactive.
    std::vector<float*> inputPointers;
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        inputPointers.push_back (block.getWritePointer (ch));
    std::vector<Vst::AudioBusBuffers> inputs (m.inputBuses);
    if (!inputs.empty())
    {
        inputs[0].numChannels = (int32) inputPointers.size();
        inputs[0].channelBuffers32 = inputPointers.data();
    }
    juce::AudioBuffer<float> out (block.getNumChannels(), samples);
    std::vector<float*> outPointers;
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        outPointers.push_back (out.getWritePointer (ch));
    Vst::AudioBusBuffers output{};
    output.numChannels = out.getNumChannels();
    output.channelBuffers32 = outPointers.data();

    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = samples;
    data.numInputs = (int32) inputs.size();
    data.inputs = inputs.data();
    data.numOutputs = 1;
    data.outputs = &output;
    if (m.processor->process (data) != kResultOk)
        return false;
    block.makeCopyOf (out);
    return true;
}

void BareVst3Host::destroy()
{
    auto& m = *module;
    if (m.processor != nullptr)
    {
        m.processor->setProcessing (false);
        m.component->setActive (false);
        m.processor->release();
        m.processor = nullptr;
    }
    if (m.component != nullptr)
    {
        m.component->terminate();
        m.component->release();
        m.component = nullptr;
    }
}

BareVst3Host::~BareVst3Host()
{
    destroy();
    auto& m = *module;
    if (m.factory != nullptr)
        m.factory->release();
    if (m.library != nullptr)
    {
        if (const auto exit = reinterpret_cast<bool (*)()> (dlsym (m.library, "ModuleExit")))
            exit();
        dlclose (m.library);
    }
}
} // namespace solvark::testing
