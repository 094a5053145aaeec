#include "support/Vst3Plugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <public.sdk/source/vst/hosting/hostclasses.h>

namespace solvark::testing
{
namespace
{
    using Steinberg::kResultOk;

    template <typename Interface>
    Interface* queried (Steinberg::FUnknown* object)
    {
        void* result = nullptr;
        if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
            return nullptr;
        return static_cast<Interface*> (result);
    }

    using Module = Vst3Plugin::Module;

    std::optional<std::u16string>& hostName()
    {
        static std::optional<std::u16string> name;
        return name;
    }

    /** The SDK's example host under the name a test gives it. */
    class NamedHostApplication : public vst::HostApplication
    {
    public:
        Steinberg::tresult PLUGIN_API getName (vst::String128 name) override
        {
            if (!hostName().has_value())
                return vst::HostApplication::getName (name);
            const auto& units = *hostName();
            const auto count = std::min<size_t> (units.size(), 128);
            std::copy_n (units.begin(), count, name);
            if (count < 128)
                name[count] = 0;
            return kResultOk;
        }
    };

    /** Never destroyed: what the loaded modules made stays theirs until unloadModule, as in a host. */
    std::map<std::string, Module>& modules()
    {
        static auto* loaded = new std::map<std::string, Module>();
        return *loaded;
    }

    /** Loaded on first use and kept until unloadModule: a host keeps a module for its whole session. */
    const Module* moduleAt (const std::string& path)
    {
        if (auto found = modules().find (path); found != modules().end())
            return found->second.factory != nullptr ? &found->second : nullptr;

        auto& m = modules()[path];
        auto* library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return nullptr;
        m.library = library;
        using Entry = bool (*) (void*);
        using GetFactory = Steinberg::IPluginFactory* (*) ();
        auto entry = reinterpret_cast<Entry> (dlsym (library, "ModuleEntry"));
        auto getFactory = reinterpret_cast<GetFactory> (dlsym (library, "GetPluginFactory"));
        if (entry == nullptr || getFactory == nullptr || !entry (library))
            return nullptr;
        auto* factory = getFactory();
        for (Steinberg::int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info;
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                std::memcpy (m.effect, info.cid, sizeof (m.effect));
                m.host = new NamedHostApplication();
                m.factory = factory;
                return &m;
            }
        }
        return nullptr;
    }
} // namespace

const Vst3Plugin::Module* Vst3Plugin::module (const std::string& modulePath) { return moduleAt (modulePath); }

void Vst3Plugin::setHostName (std::optional<std::u16string> units) { hostName() = std::move (units); }

bool Vst3Plugin::unloadModule (const std::string& modulePath)
{
    const auto found = modules().find (modulePath);
    if (found == modules().end())
        return true;
    auto m = found->second;
    modules().erase (found);
    if (m.library == nullptr)
        return true;
    if (m.factory != nullptr)
        m.factory->release();
    using Exit = bool (*)();
    auto exit = reinterpret_cast<Exit> (dlsym (m.library, "ModuleExit"));
    const bool exited = exit != nullptr && exit();
    dlclose (m.library);
    // The SDK's host object counts no references (its release never deletes it): the module's host owns it.
    delete static_cast<vst::HostApplication*> (m.host);
    return exited;
}

Vst3Plugin::Vst3Plugin (const std::string& modulePath, int maxBlockSize) : maxSamples (maxBlockSize)
{
    const auto* module = moduleAt (modulePath);
    if (module == nullptr)
        return;

    void* object = nullptr;
    if (module->factory->createInstance (module->effect, vst::IComponent::iid, &object) != kResultOk)
        return;
    auto* component = static_cast<vst::IComponent*> (object);
    Steinberg::TUID controllerClass;
    if (component->initialize (module->host) != kResultOk ||
        component->getControllerClassId (controllerClass) != kResultOk ||
        module->factory->createInstance (controllerClass, vst::IEditController::iid, &object) != kResultOk)
    {
        component->terminate();
        component->release();
        return;
    }
    componentPtr = component;
    controllerPtr = static_cast<vst::IEditController*> (object);
    controllerPtr->initialize (module->host);

    componentPoint = queried<vst::IConnectionPoint> (componentPtr);
    controllerPoint = queried<vst::IConnectionPoint> (controllerPtr);
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }
}

Vst3Plugin::~Vst3Plugin()
{
    if (processor != nullptr)
    {
        processor->setProcessing (false);
        componentPtr->setActive (false);
        processor->release();
    }
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }
    for (auto* point : {componentPoint, controllerPoint})
        if (point != nullptr)
            point->release();
    if (controllerPtr != nullptr)
    {
        controllerPtr->terminate();
        controllerPtr->release();
    }
    if (componentPtr != nullptr)
    {
        componentPtr->terminate();
        componentPtr->release();
    }
}

std::vector<vst::ParameterInfo> Vst3Plugin::parameters() const
{
    std::vector<vst::ParameterInfo> all;
    for (Steinberg::int32 i = 0; i < controllerPtr->getParameterCount(); ++i)
    {
        vst::ParameterInfo info{};
        if (controllerPtr->getParameterInfo (i, info) == kResultOk)
            all.push_back (info);
    }
    return all;
}

std::vector<std::uint8_t> Vst3Plugin::state() const
{
    Vst3Stream stream;
    return componentPtr->getState (&stream) == kResultOk ? stream.bytes() : std::vector<std::uint8_t>{};
}
} // namespace solvark::testing

namespace solvark::testing
{
bool Vst3Plugin::activate()
{
    if (processor != nullptr)
        return true;
    processor = queried<vst::IAudioProcessor> (componentPtr);
    if (processor == nullptr)
        return false;
    vst::ProcessSetup setup{vst::kRealtime, vst::kSample32, maxSamples, 48000.0};
    const bool setUp = processor->setupProcessing (setup) == kResultOk;
    for (auto [direction, buses] : {std::pair{vst::kInput, &inputs}, {vst::kOutput, &outputs}})
    {
        for (Steinberg::int32 b = 0; b < componentPtr->getBusCount (vst::kAudio, direction); ++b)
        {
            vst::BusInfo info{};
            componentPtr->getBusInfo (vst::kAudio, direction, b, info);
            buses->emplace_back ((size_t) info.channelCount, std::vector<float> ((size_t) maxSamples));
        }
        componentPtr->activateBus (vst::kAudio, direction, 0, true);
    }
    const bool active = componentPtr->setActive (true) == kResultOk;
    processor->setProcessing (true);
    return setUp && active;
}

bool Vst3Plugin::process (vst::IParameterChanges* changes, int numSamples)
{
    if (processor == nullptr && !activate())
        return false;
    for (size_t c = 0; !inputs.empty() && c < inputs[0].size(); ++c)
        for (int i = 0; i < numSamples; ++i)
            inputs[0][c][(size_t) i] = 0.9f * std::sin (0.05f * (float) (samplesDone + i) + (float) c);
    if (!run (changes, numSamples))
        return false;

    for (const auto& bus : outputs)
        for (const auto& channel : bus)
            for (int i = 0; i < numSamples; ++i)
                if (!std::isfinite (channel[(size_t) i]))
                    return false;
    return true;
}

bool Vst3Plugin::process (juce::AudioBuffer<float>& block)
{
    const auto numSamples = block.getNumSamples();
    if ((processor == nullptr && !activate()) || inputs.empty() || outputs.empty() || numSamples > maxSamples)
        return false;
    for (size_t c = 0; c < inputs[0].size(); ++c)
        if ((int) c < block.getNumChannels())
            std::copy_n (block.getReadPointer ((int) c), numSamples, inputs[0][c].begin());
        else
            std::fill_n (inputs[0][c].begin(), numSamples, 0.0f);
    if (!run (nullptr, numSamples))
        return false;
    for (size_t c = 0; c < outputs[0].size() && (int) c < block.getNumChannels(); ++c)
        std::copy_n (outputs[0][c].begin(), numSamples, block.getWritePointer ((int) c));
    return true;
}

bool Vst3Plugin::run (vst::IParameterChanges* changes, int numSamples)
{
    std::vector<std::vector<float*>> pointers;
    auto busBuffers = [&] (std::vector<std::vector<std::vector<float>>>& buses)
    {
        std::vector<vst::AudioBusBuffers> result (buses.size());
        for (size_t b = 0; b < buses.size(); ++b)
        {
            auto& channels = pointers.emplace_back();
            for (auto& c : buses[b])
                channels.push_back (c.data());
            result[b].numChannels = (Steinberg::int32) channels.size();
            result[b].channelBuffers32 = channels.data();
        }
        return result;
    };
    pointers.reserve (inputs.size() + outputs.size());
    auto in = busBuffers (inputs), out = busBuffers (outputs);

    vst::ProcessData data;
    data.processMode = vst::kRealtime;
    data.symbolicSampleSize = vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = (Steinberg::int32) in.size();
    data.numOutputs = (Steinberg::int32) out.size();
    data.inputs = in.data();
    data.outputs = out.data();
    data.inputParameterChanges = changes;
    if (processor->process (data) != kResultOk)
        return false;
    samplesDone += numSamples;
    return true;
}
} // namespace solvark::testing
