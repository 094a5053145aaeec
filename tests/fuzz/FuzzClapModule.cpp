#include "FuzzClapModule.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <dlfcn.h>

namespace solvark::fuzz
{
namespace
{
    const abi::PluginFactory& factory()
    {
        static const abi::PluginFactory* loaded = []
        {
            void* library = dlopen (SOLVARK_CLAP_MODULE, RTLD_NOW | RTLD_LOCAL);
            check (library != nullptr, "the module does not load");
            const auto* entry = static_cast<const abi::PluginEntry*> (dlsym (library, "clap_entry"));
            check (entry != nullptr && entry->init (SOLVARK_CLAP_MODULE), "the entry does not start");
            const auto* made = static_cast<const abi::PluginFactory*> (entry->getFactory (abi::pluginFactoryId));
            check (made != nullptr, "no factory");
            releaseAtEnd (
                [library, entry]
                {
                    entry->deinit();
                    dlclose (library);
                });
            return made;
        }();
        return *loaded;
    }
} // namespace

ClapModulePlugin::ClapModulePlugin()
{
    const auto& f = factory();
    instance = f.createPlugin (&f, &silentClapHost(), "com.tavudsp.solvark");
    check (instance != nullptr && instance->init (instance), "no plug-in");
    paramsExtension = static_cast<const abi::PluginParams*> (instance->getExtension (instance, abi::ext::params));
    stateExtension = static_cast<const abi::PluginState*> (instance->getExtension (instance, abi::ext::state));
    ports = static_cast<const abi::PluginAudioPorts*> (instance->getExtension (instance, abi::ext::audioPorts));
    check (paramsExtension != nullptr && stateExtension != nullptr && ports != nullptr, "missing extensions");
    check (instance->activate (instance, 48000.0, 1, blockSize), "the plug-in does not activate");
    check (instance->startProcessing (instance), "the plug-in does not start processing");
}

ClapModulePlugin::~ClapModulePlugin()
{
    instance->stopProcessing (instance);
    instance->deactivate (instance);
    instance->destroy (instance);
}

bool ClapModulePlugin::process (const abi::InputEvents* events)
{
    std::vector<std::vector<float>> channels;
    std::vector<std::vector<float*>> pointers;
    std::vector<abi::AudioBuffer> buffers[2];
    for (const bool isInput : {true, false})
        for (std::uint32_t p = 0; p < ports->count (instance, isInput); ++p)
        {
            abi::AudioPortInfo info{};
            check (ports->get (instance, p, isInput, &info), "no port info");
            auto& list = pointers.emplace_back();
            for (std::uint32_t c = 0; c < info.channelCount; ++c)
            {
                auto& samples = channels.emplace_back (blockSize, 0.0f);
                if (isInput)
                    for (std::uint32_t i = 0; i < blockSize; ++i)
                        samples[i] = 0.9f * std::sin (0.05f * (float) (samplesDone + i) + (float) c);
                list.push_back (samples.data());
            }
            buffers[isInput ? 0 : 1].push_back ({list.data(), nullptr, info.channelCount, 0, 0});
        }

    const abi::OutputEvents out{nullptr, [] (const abi::OutputEvents*, const abi::EventHeader*) { return true; }};
    abi::Process call{};
    call.steadyTime = samplesDone;
    call.framesCount = blockSize;
    call.audioInputs = buffers[0].data();
    call.audioOutputs = buffers[1].data();
    call.audioInputsCount = (std::uint32_t) buffers[0].size();
    call.audioOutputsCount = (std::uint32_t) buffers[1].size();
    ClapEvents none;
    call.inEvents = events != nullptr ? events : none.input();
    call.outEvents = &out;
    const auto status = instance->process (instance, &call);
    samplesDone += blockSize;
    check (status != abi::status::error, "the plug-in refused to process");

    for (const auto& buffer : buffers[1])
        for (std::uint32_t c = 0; c < buffer.channelCount; ++c)
            for (std::uint32_t i = 0; i < blockSize; ++i)
                if (!std::isfinite (buffer.data32[c][i]))
                    return false;
    return true;
}

void ClapEvents::addParamValue (abi::Id id, std::uint32_t time, double value)
{
    abi::ParamValueEvent event{};
    event.header = {sizeof (abi::ParamValueEvent), time, abi::coreEventSpace, abi::event::paramValue, 0};
    event.paramId = id;
    event.noteId = -1;
    event.portIndex = event.channel = event.key = -1;
    event.value = value;
    const auto at = std::upper_bound (events.begin(), events.end(), time,
                                      [] (std::uint32_t t, const auto& e) { return t < e.header.time; });
    events.insert (at, event);
}

const abi::InputEvents* ClapEvents::input()
{
    list = {this,
            [] (const abi::InputEvents* l) { return (std::uint32_t) static_cast<ClapEvents*> (l->ctx)->events.size(); },
            [] (const abi::InputEvents* l, std::uint32_t index) -> const abi::EventHeader*
            {
                const auto& all = static_cast<ClapEvents*> (l->ctx)->events;
                return index < all.size() ? &all[index].header : nullptr;
            }};
    return &list;
}
} // namespace solvark::fuzz
