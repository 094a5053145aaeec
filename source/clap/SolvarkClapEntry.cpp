#include "clap/ClapBoundary.h"
#include "clap/ClapModule.h"
#include "plugin/FailureLog.h"
#include "plugin/Platform.h"
#include "plugin/SolvarkProcessor.h"

namespace
{
const solvark::clap::PluginDefinition& solvarkPlugin()
{
    static const solvark::clap::PluginDefinition definition{
        "com.tavudsp.solvark",
        "SOLVARK",
        "Tavu DSP",
        "https://www.tavudsp.com/solvark",
        "https://www.tavudsp.com/solvark/manual",
        "https://www.tavudsp.com/support",
        "1.0.1",
        "Stereo FET-style character compressor",
        {"audio-effect", "compressor", "stereo"},
        [] (const juce::String& host) -> juce::AudioProcessor* { return new SolvarkProcessor (host); },
        [] (const void* data, std::size_t size)
        {
            const bool loadable = size <= (std::size_t) INT32_MAX && solvark::Platform::isState (data, (int) size);
            if (!loadable) // the host's main thread
                solvark::failureLog::refusedState (size);
            return loadable;
        },
        SolvarkProcessor::minimumSampleRate,
        SolvarkProcessor::maximumSampleRate,
    };
    return definition;
}
} // namespace

extern "C" __attribute__ ((visibility ("default"))) const solvark::clap::abi::PluginEntry clap_entry{
    solvark::clap::abi::currentVersion,
    [] (const char* path)
    {
        return solvark::clap::refusingExceptions (false,
                                                  [&] { return solvark::clap::module::init (solvarkPlugin(), path); });
    },
    [] { solvark::clap::module::deinit(); },
    [] (const char* id) { return solvark::clap::module::getFactory (id); },
};
