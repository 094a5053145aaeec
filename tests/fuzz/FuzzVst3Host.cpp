#include "FuzzVst3Host.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

namespace solvark::fuzz
{
namespace
{
    using Steinberg::kResultFalse;
    using Steinberg::kResultOk;
    using Steinberg::FUnknownPrivate::iidEqual;

    template <typename Interface>
    Interface* queried (Steinberg::FUnknown* object)
    {
        void* result = nullptr;
        if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
            return nullptr;
        return static_cast<Interface*> (result);
    }

    /** FUnknown::queryInterface of an object that is one interface and counts no references. */
    template <typename Interface>
    Steinberg::tresult answer (Interface* self, const Steinberg::TUID iid, void** object)
    {
        if (iidEqual (iid, Steinberg::FUnknown::iid) || iidEqual (iid, Interface::iid))
        {
            *object = self;
            return kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    class ComponentHandler final : public vst::IComponentHandler
    {
    public:
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID asked, void** object) override
        {
            return answer<vst::IComponentHandler> (this, asked, object);
        }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }
        Steinberg::tresult PLUGIN_API beginEdit (vst::ParamID) override { return kResultOk; }
        Steinberg::tresult PLUGIN_API performEdit (vst::ParamID, vst::ParamValue) override { return kResultOk; }
        Steinberg::tresult PLUGIN_API endEdit (vst::ParamID) override { return kResultOk; }
        Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override { return kResultOk; }
    };

    /** The module, its factory and the audio effect's class, from the first plug-in until the run ends. */
    struct Module
    {
        void* library = nullptr;
        Steinberg::IPluginFactory* factory = nullptr;
        Steinberg::TUID effect{};
        vst::HostApplication* host = nullptr;
        ComponentHandler handler;
    };

    Module& module()
    {
        static Module* loaded = []
        {
            auto* m = new Module();
            m->library = dlopen (SOLVARK_VST3_MODULE, RTLD_NOW | RTLD_LOCAL);
            check (m->library != nullptr, "the module does not load");
            using Entry = bool (*) (void*);
            using GetFactory = Steinberg::IPluginFactory* (*) ();
            auto entry = reinterpret_cast<Entry> (dlsym (m->library, "ModuleEntry"));
            auto getFactory = reinterpret_cast<GetFactory> (dlsym (m->library, "GetPluginFactory"));
            check (entry != nullptr && getFactory != nullptr && entry (m->library), "the module does not start");
            m->factory = getFactory();
            check (m->factory != nullptr, "no factory");
            bool found = false;
            for (Steinberg::int32 i = 0; i < m->factory->countClasses() && !found; ++i)
            {
                Steinberg::PClassInfo info;
                if (m->factory->getClassInfo (i, &info) == kResultOk &&
                    std::strcmp (info.category, kVstAudioEffectClass) == 0)
                {
                    std::memcpy (m->effect, info.cid, sizeof (m->effect));
                    found = true;
                }
            }
            check (found, "no audio effect in the factory");
            m->host = new vst::HostApplication();
            releaseAtEnd (
                [m]
                {
                    m->factory->release();
                    using Exit = bool (*)();
                    auto exit = reinterpret_cast<Exit> (dlsym (m->library, "ModuleExit"));
                    check (exit != nullptr && exit(), "the module does not exit");
                    dlclose (m->library);
                    m->host->release();
                    delete m;
                });
            return m;
        }();
        return *loaded;
    }
} // namespace

Vst3InputStream::Vst3InputStream (const std::uint8_t* d, std::size_t n, bool pieces, bool withSize)
    : data (d), size (n), inPieces (pieces), offersSize (withSize)
{
}

Steinberg::tresult PLUGIN_API Vst3InputStream::queryInterface (const Steinberg::TUID asked, void** object)
{
    if (iidEqual (asked, Steinberg::FUnknown::iid) || iidEqual (asked, Steinberg::IBStream::iid))
    {
        *object = static_cast<Steinberg::IBStream*> (this);
        return kResultOk;
    }
    if (offersSize && iidEqual (asked, Steinberg::ISizeableStream::iid))
    {
        *object = static_cast<Steinberg::ISizeableStream*> (this);
        return kResultOk;
    }
    *object = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::tresult PLUGIN_API Vst3InputStream::read (void* buffer, Steinberg::int32 wanted, Steinberg::int32* done)
{
    std::size_t n = 0;
    if (wanted > 0 && position < size)
    {
        n = std::min ((std::size_t) wanted, size - position);
        if (inPieces)
            n = std::min<std::size_t> (n, 1u + data[position] % 512u);
        std::memcpy (buffer, data + position, n);
        position += n;
    }
    if (done != nullptr)
        *done = (Steinberg::int32) n;
    return kResultOk;
}

Steinberg::tresult PLUGIN_API Vst3InputStream::write (void*, Steinberg::int32, Steinberg::int32* done)
{
    if (done != nullptr)
        *done = 0;
    return kResultFalse;
}

Steinberg::tresult PLUGIN_API Vst3InputStream::seek (Steinberg::int64 to, Steinberg::int32 mode,
                                                     Steinberg::int64* result)
{
    const auto base = mode == kIBSeekSet   ? Steinberg::int64{0}
                      : mode == kIBSeekCur ? (Steinberg::int64) position
                      : mode == kIBSeekEnd ? (Steinberg::int64) size
                                           : Steinberg::int64{-1};
    if (base < 0 || to < -base || to > (Steinberg::int64) size - base)
        return kResultFalse;
    position = (std::size_t) (base + to);
    if (result != nullptr)
        *result = (Steinberg::int64) position;
    return kResultOk;
}

Steinberg::tresult PLUGIN_API Vst3InputStream::tell (Steinberg::int64* at)
{
    if (at == nullptr)
        return Steinberg::kInvalidArgument;
    *at = (Steinberg::int64) position;
    return kResultOk;
}

Steinberg::tresult PLUGIN_API Vst3InputStream::getStreamSize (Steinberg::int64& streamSize)
{
    streamSize = (Steinberg::int64) size;
    return kResultOk;
}

Steinberg::tresult PLUGIN_API Vst3InputStream::setStreamSize (Steinberg::int64) { return kResultFalse; }

class Vst3ParameterChanges::Queue final : public vst::IParamValueQueue
{
public:
    explicit Queue (vst::ParamID parameter) : id (parameter) {}

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID asked, void** object) override
    {
        return answer<vst::IParamValueQueue> (this, asked, object);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32) points.size(); }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                            vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kResultFalse;
        sampleOffset = points[(std::size_t) index].first;
        value = points[(std::size_t) index].second;
        return kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, vst::ParamValue, Steinberg::int32&) override
    {
        return kResultFalse;
    }

    void add (Steinberg::int32 sampleOffset, vst::ParamValue value)
    {
        const auto at = std::upper_bound (points.begin(), points.end(), sampleOffset,
                                          [] (Steinberg::int32 offset, const auto& p) { return offset < p.first; });
        points.insert (at, {sampleOffset, value});
    }

    const vst::ParamID id;

private:
    std::vector<std::pair<Steinberg::int32, vst::ParamValue>> points;
};

Vst3ParameterChanges::Vst3ParameterChanges() = default;
Vst3ParameterChanges::~Vst3ParameterChanges() = default;

void Vst3ParameterChanges::add (vst::ParamID id, Steinberg::int32 sampleOffset, vst::ParamValue value)
{
    auto it = std::find_if (queues.begin(), queues.end(), [id] (const auto& q) { return q->id == id; });
    if (it == queues.end())
        it = queues.insert (queues.end(), std::make_unique<Queue> (id));
    (*it)->add (sampleOffset, value);
}

Steinberg::tresult PLUGIN_API Vst3ParameterChanges::queryInterface (const Steinberg::TUID asked, void** object)
{
    return answer<vst::IParameterChanges> (this, asked, object);
}

vst::IParamValueQueue* PLUGIN_API Vst3ParameterChanges::getParameterData (Steinberg::int32 index)
{
    return index >= 0 && index < getParameterCount() ? queues[(std::size_t) index].get() : nullptr;
}

vst::IParamValueQueue* PLUGIN_API Vst3ParameterChanges::addParameterData (const vst::ParamID&, Steinberg::int32&)
{
    return nullptr;
}

Vst3Plugin::Vst3Plugin()
{
    auto& m = module();
    void* made = nullptr;
    check (m.factory->createInstance (m.effect, vst::IComponent::iid, &made) == kResultOk && made != nullptr,
           "no component");
    componentPtr = static_cast<vst::IComponent*> (made);
    check (componentPtr->initialize (m.host) == kResultOk, "the component does not start");

    Steinberg::TUID controllerClass{};
    check (componentPtr->getControllerClassId (controllerClass) == kResultOk, "no controller class");
    made = nullptr;
    check (m.factory->createInstance (controllerClass, vst::IEditController::iid, &made) == kResultOk &&
               made != nullptr,
           "no controller");
    controllerPtr = static_cast<vst::IEditController*> (made);
    check (controllerPtr->initialize (m.host) == kResultOk, "the controller does not start");

    componentPoint = queried<vst::IConnectionPoint> (componentPtr);
    controllerPoint = queried<vst::IConnectionPoint> (controllerPtr);
    check (componentPoint != nullptr && controllerPoint != nullptr, "no connection points");
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);

    // The controller starts from the component's state, as in a host.
    Steinberg::MemoryStream state;
    check (componentPtr->getState (&state) == kResultOk, "no initial state");
    state.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
    controllerPtr->setComponentState (&state);
    controllerPtr->setComponentHandler (&m.handler);

    for (Steinberg::int32 i = 0; i < controllerPtr->getParameterCount(); ++i)
    {
        vst::ParameterInfo info{};
        if (controllerPtr->getParameterInfo (i, info) == kResultOk)
            ids.push_back (info.id);
    }

    processor = queried<vst::IAudioProcessor> (componentPtr);
    check (processor != nullptr, "no audio processor");
    vst::ProcessSetup setup{vst::kRealtime, vst::kSample32, blockSize, 48000.0};
    check (processor->setupProcessing (setup) == kResultOk, "processing is not set up");
    componentPtr->activateBus (vst::kAudio, vst::kInput, 0, true);
    componentPtr->activateBus (vst::kAudio, vst::kOutput, 0, true);
    check (componentPtr->setActive (true) == kResultOk, "the component does not activate");
    processor->setProcessing (true);
}

Vst3Plugin::~Vst3Plugin()
{
    processor->setProcessing (false);
    componentPtr->setActive (false);
    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    controllerPtr->setComponentHandler (nullptr);
    componentPoint->release();
    controllerPoint->release();
    processor->release();
    check (controllerPtr->terminate() == kResultOk, "the controller does not end");
    check (componentPtr->terminate() == kResultOk, "the component does not end");
    controllerPtr->release();
    componentPtr->release();
}

bool Vst3Plugin::process (vst::IParameterChanges* changes)
{
    std::vector<vst::AudioBusBuffers> buses[2];
    std::vector<std::vector<float*>> pointers;
    channels.clear();
    for (const auto direction : {vst::kInput, vst::kOutput})
        for (Steinberg::int32 b = 0; b < componentPtr->getBusCount (vst::kAudio, direction); ++b)
        {
            vst::BusInfo info{};
            componentPtr->getBusInfo (vst::kAudio, direction, b, info);
            auto& list = pointers.emplace_back();
            for (Steinberg::int32 c = 0; c < info.channelCount; ++c)
            {
                auto& samples = channels.emplace_back (blockSize, 0.0f);
                if (direction == vst::kInput && b == 0)
                    for (int i = 0; i < blockSize; ++i)
                        samples[(std::size_t) i] = 0.9f * std::sin (0.05f * (float) (samplesDone + i) + (float) c);
                list.push_back (samples.data());
            }
            vst::AudioBusBuffers bus{};
            bus.numChannels = info.channelCount;
            bus.channelBuffers32 = list.data();
            buses[direction == vst::kInput ? 0 : 1].push_back (bus);
        }

    vst::ProcessData data{};
    data.processMode = vst::kRealtime;
    data.symbolicSampleSize = vst::kSample32;
    data.numSamples = blockSize;
    data.numInputs = (Steinberg::int32) buses[0].size();
    data.numOutputs = (Steinberg::int32) buses[1].size();
    data.inputs = buses[0].data();
    data.outputs = buses[1].data();
    data.inputParameterChanges = changes;
    processor->process (data);
    samplesDone += blockSize;

    for (const auto& bus : buses[1])
        for (Steinberg::int32 c = 0; c < bus.numChannels; ++c)
            for (int i = 0; i < blockSize; ++i)
                if (!std::isfinite (bus.channelBuffers32[c][i]))
                    return false;
    return true;
}
} // namespace solvark::fuzz
