#pragma once

#include "FuzzClapPlugin.h"
#include "clap/ClapAbiExtensions.h"

#include <vector>

namespace solvark::fuzz
{
namespace abi = clap::abi;

/** One plug-in of the built SOLVARK.clap, whose entry is loaded and started once per process
    (and ended when the run ends), made, activated at 48 kHz and processing for its lifetime, in
    the silent host. */
class ClapModulePlugin
{
public:
    ClapModulePlugin();
    ~ClapModulePlugin();

    const abi::Plugin& plugin() const { return *instance; }
    const abi::PluginParams& params() const { return *paramsExtension; }
    const abi::PluginState& state() const { return *stateExtension; }

    static constexpr std::uint32_t blockSize = 256;

    /** One block of a loud sine through every input port with these events (or none); true when the output is finite.
     */
    bool process (const abi::InputEvents* events);

private:
    const abi::Plugin* instance = nullptr;
    const abi::PluginParams* paramsExtension = nullptr;
    const abi::PluginState* stateExtension = nullptr;
    const abi::PluginAudioPorts* ports = nullptr;
    std::int64_t samplesDone = 0;
};

/** A block's input events, kept in order of their time. */
class ClapEvents
{
public:
    void addParamValue (abi::Id id, std::uint32_t time, double value);
    const abi::InputEvents* input();

private:
    std::vector<abi::ParamValueEvent> events;
    abi::InputEvents list{};
};
} // namespace solvark::fuzz
