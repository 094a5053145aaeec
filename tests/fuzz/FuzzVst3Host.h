#pragma once

#include <cstdint>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <vector>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace solvark::fuzz
{
namespace vst = Steinberg::Vst;

/** Bytes as a host's stream hands them over: each read gets a piece whose size the byte at the
    read position chooses (or everything asked for), and the stream tells its size only when
    it offers ISizeableStream. */
class Vst3InputStream final : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    Vst3InputStream (const std::uint8_t* data, std::size_t size, bool inPieces, bool offersSize);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID asked, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 wanted, Steinberg::int32* done) override;
    Steinberg::tresult PLUGIN_API write (void*, Steinberg::int32, Steinberg::int32*) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 to, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* position) override;
    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& streamSize) override;
    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64) override;

private:
    const std::uint8_t* data;
    std::size_t size, position = 0;
    bool inPieces, offersSize;
};

/** The parameter changes of one block as a host sends them: a queue per parameter, its points
    in the order of their sample offsets. */
class Vst3ParameterChanges final : public vst::IParameterChanges
{
public:
    Vst3ParameterChanges();
    ~Vst3ParameterChanges();
    void add (vst::ParamID id, Steinberg::int32 sampleOffset, vst::ParamValue value);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID asked, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) queues.size(); }
    vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    vst::IParamValueQueue* PLUGIN_API addParameterData (const vst::ParamID&, Steinberg::int32&) override;

private:
    class Queue;
    std::vector<std::unique_ptr<Queue>> queues;
};

/** One plug-in of the built SOLVARK.vst3, loaded once per process as a host loads a module
    (ModuleEntry, the factory; ModuleExit when the run ends), set up as a host sets it up
    (component and controller initialised and connected, stereo at 48 kHz, active and
    processing) and torn down in the destructor as a host tears it down. */
class Vst3Plugin
{
public:
    Vst3Plugin();
    ~Vst3Plugin();

    vst::IComponent& component() const { return *componentPtr; }
    vst::IEditController& controller() const { return *controllerPtr; }
    const std::vector<vst::ParamID>& parameterIds() const { return ids; }

    static constexpr int blockSize = 256;

    /** One block of a loud sine through the plug-in with these changes; true when the output is finite. */
    bool process (vst::IParameterChanges* changes);

private:
    vst::IComponent* componentPtr = nullptr;
    vst::IEditController* controllerPtr = nullptr;
    vst::IAudioProcessor* processor = nullptr;
    vst::IConnectionPoint* componentPoint = nullptr;
    vst::IConnectionPoint* controllerPoint = nullptr;
    std::vector<vst::ParamID> ids;
    std::vector<std::vector<float>> channels;
    std::int64_t samplesDone = 0;
};
} // namespace solvark::fuzz
