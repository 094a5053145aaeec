#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <memory>
#include <string>

namespace solvark::testing
{
/** A VST3 host with no run loop to offer, as a headless one is: the plug-in's framework runs its messages
    (and watches its X connection) on a thread of its own, while the host creates, plays and releases the
    plug-in from its own thread. Loads the first audio module of a bundle; stereo in and out, 48 kHz,
    blocks of up to 512. */
class BareVst3Host
{
public:
    explicit BareVst3Host (const std::string& bundlePath);
    ~BareVst3Host(); // unloads the module

    /** Empty when the plug-in is playing. */
    std::string error;

    /** One block in place. */
    bool process (juce::AudioBuffer<float>& block);

    /** Stops and releases the plug-in. */
    void destroy();

private:
    struct Module;
    std::unique_ptr<Module> module;
};
} // namespace solvark::testing
