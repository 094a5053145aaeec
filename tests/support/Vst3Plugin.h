#pragma once

#include "support/Vst3Stream.h"

#include <optional>
#include <string>

namespace solvark::testing
{
namespace vst = Steinberg::Vst;

/** The audio effect of a built VST3 module, reached through its VST3 interfaces as a host reaches
    it: the module is loaded once per process (ModuleEntry, the factory) and stays loaded until
    unloadModule; each instance has its component and controller initialised and connected, and
    is torn down in the destructor as a host tears it down. */
class Vst3Plugin
{
public:
    /** `modulePath` is the shared object inside the bundle; `loaded()` says whether it worked.
        Blocks are at most `maxBlockSize` samples. */
    explicit Vst3Plugin (const std::string& modulePath, int maxBlockSize = 512);
    ~Vst3Plugin();

    /** Ends the module as a host does when its session ends (the factory released, ModuleExit,
        the library closed), once no plug-in of it is left; false when ModuleExit fails. */
    static bool unloadModule (const std::string& modulePath);

    /** The loaded module (loaded on first use) as a host holds it, for calls made on it directly;
        null when it did not load. */
    struct Module
    {
        void* library = nullptr;
        Steinberg::IPluginFactory* factory = nullptr;
        Steinberg::TUID effect{};
        Steinberg::FUnknown* host = nullptr;
    };
    static const Module* module (const std::string& modulePath);

    /** The name the host gives itself (IHostApplication::getName) from now on: up to the interface's
        128 UTF-16 units as they are, zero after them only where there is room; nothing: the SDK's
        example host's name. */
    static void setHostName (std::optional<std::u16string> units);

    bool loaded() const { return componentPtr != nullptr && controllerPtr != nullptr; }
    vst::IComponent& component() const { return *componentPtr; }
    vst::IEditController& controller() const { return *controllerPtr; }

    /** Every parameter the controller exposes, in its order. */
    std::vector<vst::ParameterInfo> parameters() const;

    /** The component's state as the host would store it. */
    std::vector<std::uint8_t> state() const;

    /** Sets processing up at 48 kHz, activates the plug-in and starts processing, once (process
        does it on its first call; teardown undoes it); true when all of it worked. */
    bool activate();

    /** One block of a loud sine on the main input (the sidechain silent) with these changes;
        true when the plug-in processed it and every output sample is finite. */
    bool process (vst::IParameterChanges* changes, int numSamples = 256);

    /** The block through the main bus in place (the sidechain silent); true when the plug-in processed it. */
    bool process (juce::AudioBuffer<float>& block);

    Vst3Plugin (const Vst3Plugin&) = delete;
    Vst3Plugin& operator= (const Vst3Plugin&) = delete;

private:
    /** One block of what the input buffers hold into the output buffers. */
    bool run (vst::IParameterChanges* changes, int numSamples);

    vst::IComponent* componentPtr = nullptr;
    vst::IEditController* controllerPtr = nullptr;
    vst::IConnectionPoint* componentPoint = nullptr;
    vst::IConnectionPoint* controllerPoint = nullptr;
    vst::IAudioProcessor* processor = nullptr;
    std::vector<std::vector<std::vector<float>>> inputs, outputs; // bus, channel, sample
    std::int64_t samplesDone = 0;
    int maxSamples;
};
} // namespace solvark::testing
