#pragma once

#include "support/Vst3Stream.h"

#include <string>

namespace solvark::testing
{
namespace vst = Steinberg::Vst;

/** The audio effect of a built VST3 module, reached through its VST3 interfaces as a host reaches
    it: the module is loaded once per process (ModuleEntry, the factory) and stays loaded; each
    instance has its component and controller initialised and connected, and is torn down in
    the destructor as a host tears it down. */
class Vst3Plugin
{
public:
    /** `modulePath` is the shared object inside the bundle; `loaded()` says whether it worked. */
    explicit Vst3Plugin (const std::string& modulePath);
    ~Vst3Plugin();

    bool loaded() const { return componentPtr != nullptr && controllerPtr != nullptr; }
    vst::IComponent& component() const { return *componentPtr; }
    vst::IEditController& controller() const { return *controllerPtr; }

    /** Every parameter the controller exposes, in its order. */
    std::vector<vst::ParameterInfo> parameters() const;

    /** The component's state as the host would store it. */
    std::vector<std::uint8_t> state() const;

    /** One block of a loud sine with these changes, at 48 kHz (set up and activated on the first
        call, deactivated at teardown); true when every output sample is finite. */
    bool process (vst::IParameterChanges* changes, int numSamples = 256);

    Vst3Plugin (const Vst3Plugin&) = delete;
    Vst3Plugin& operator= (const Vst3Plugin&) = delete;

private:
    vst::IComponent* componentPtr = nullptr;
    vst::IEditController* controllerPtr = nullptr;
    vst::IConnectionPoint* componentPoint = nullptr;
    vst::IConnectionPoint* controllerPoint = nullptr;
    vst::IAudioProcessor* processor = nullptr;
    std::vector<std::vector<std::vector<float>>> inputs, outputs; // bus, channel, sample
    std::int64_t samplesDone = 0;
};
} // namespace solvark::testing
