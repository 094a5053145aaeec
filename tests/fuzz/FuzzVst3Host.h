#pragma once

#include "support/Vst3ParameterChanges.h"
#include "support/Vst3Plugin.h"

#include <cstdint>
#include <vector>

namespace solvark::fuzz
{
namespace vst = Steinberg::Vst;

/** One plug-in of the built SOLVARK.vst3 (the test support's Vst3Plugin: the module loaded once
    per process, ModuleExit when the run ends), set up as a host sets it up (the controller
    started from the component's state, a component handler, stereo at 48 kHz, active and
    processing) and torn down in the destructor as a host tears it down. */
class FuzzVst3Host
{
public:
    FuzzVst3Host();
    ~FuzzVst3Host();

    vst::IComponent& component() const { return plugin.component(); }
    vst::IEditController& controller() const { return plugin.controller(); }
    const std::vector<vst::ParamID>& parameterIds() const { return ids; }

    static constexpr int blockSize = 256;

    /** One block of a loud sine through the plug-in with these changes; true when the output is finite. */
    bool process (vst::IParameterChanges* changes) { return plugin.process (changes, blockSize); }

    FuzzVst3Host (const FuzzVst3Host&) = delete;
    FuzzVst3Host& operator= (const FuzzVst3Host&) = delete;

private:
    testing::Vst3Plugin plugin;
    std::vector<vst::ParamID> ids;
};
} // namespace solvark::fuzz
