#pragma once

#include <cstddef>
#include <cstdint>

/** The subset of the CLAP 1.2 binary interface this adapter speaks: module entry,
    plug-in factory, plug-in and host objects, processing, events and streams.
    Written from the published ABI: every layout, identifier and constant here has to
    match it byte for byte, so the static_asserts at the end pin the sizes. */
namespace solvark::clap::abi
{
using Id = std::uint32_t;
inline constexpr Id invalidId = 0xffffffffu;
inline constexpr std::size_t nameSize = 256;
inline constexpr std::size_t pathSize = 1024;

struct Version
{
    std::uint32_t major, minor, revision;
};
inline constexpr Version currentVersion{1, 2, 2};

inline constexpr bool isCompatible (const Version& v) noexcept { return v.major >= 1; }

struct Host;
struct Plugin;
struct Process;

extern "C"
{
    struct PluginDescriptor
    {
        Version clapVersion;
        const char* id;
        const char* name;
        const char* vendor;
        const char* url;
        const char* manualUrl;
        const char* supportUrl;
        const char* version;
        const char* description;
        const char* const* features; // null-terminated
    };

    struct PluginEntry
    {
        Version clapVersion;
        bool (*init) (const char* pluginPath);
        void (*deinit)();
        const void* (*getFactory) (const char* factoryId);
    };

    struct PluginFactory
    {
        std::uint32_t (*getPluginCount) (const PluginFactory*);
        const PluginDescriptor* (*getPluginDescriptor) (const PluginFactory*, std::uint32_t index);
        const Plugin* (*createPlugin) (const PluginFactory*, const Host*, const char* pluginId);
    };

    struct Host
    {
        Version clapVersion;
        void* hostData;
        const char* name;
        const char* vendor;
        const char* url;
        const char* version;
        const void* (*getExtension) (const Host*, const char* extensionId);
        void (*requestRestart) (const Host*);
        void (*requestProcess) (const Host*);
        void (*requestCallback) (const Host*);
    };

    using ProcessStatus = std::int32_t;

    struct Plugin
    {
        const PluginDescriptor* desc;
        void* pluginData;
        bool (*init) (const Plugin*);
        void (*destroy) (const Plugin*);
        bool (*activate) (const Plugin*, double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
        void (*deactivate) (const Plugin*);
        bool (*startProcessing) (const Plugin*);
        void (*stopProcessing) (const Plugin*);
        void (*reset) (const Plugin*);
        ProcessStatus (*process) (const Plugin*, const Process*);
        const void* (*getExtension) (const Plugin*, const char* extensionId);
        void (*onMainThread) (const Plugin*);
    };

    struct EventHeader
    {
        std::uint32_t size; // of the whole event, header included
        std::uint32_t time; // sample offset within the block
        std::uint16_t spaceId;
        std::uint16_t type;
        std::uint32_t flags;
    };

    struct NoteEvent
    {
        EventHeader header;
        std::int32_t noteId;
        std::int16_t portIndex;
        std::int16_t channel;
        std::int16_t key;
        double velocity;
    };

    struct ParamValueEvent
    {
        EventHeader header;
        Id paramId;
        void* cookie;
        std::int32_t noteId;
        std::int16_t portIndex;
        std::int16_t channel;
        std::int16_t key;
        double value;
    };

    struct ParamModEvent
    {
        EventHeader header;
        Id paramId;
        void* cookie;
        std::int32_t noteId;
        std::int16_t portIndex;
        std::int16_t channel;
        std::int16_t key;
        double amount;
    };

    struct ParamGestureEvent
    {
        EventHeader header;
        Id paramId;
    };

    struct TransportEvent
    {
        EventHeader header;
        std::uint32_t flags;
        std::int64_t songPosBeats;   // fixed point, beatTimeFactor
        std::int64_t songPosSeconds; // fixed point, secTimeFactor
        double tempo;
        double tempoInc;
        std::int64_t loopStartBeats;
        std::int64_t loopEndBeats;
        std::int64_t loopStartSeconds;
        std::int64_t loopEndSeconds;
        std::int64_t barStart;
        std::int32_t barNumber;
        std::uint16_t timeSigNumerator;
        std::uint16_t timeSigDenominator;
    };

    struct MidiEvent
    {
        EventHeader header;
        std::uint16_t portIndex;
        std::uint8_t data[3];
    };

    struct InputEvents
    {
        void* ctx;
        std::uint32_t (*size) (const InputEvents*);
        const EventHeader* (*get) (const InputEvents*, std::uint32_t index);
    };

    struct OutputEvents
    {
        void* ctx;
        bool (*tryPush) (const OutputEvents*, const EventHeader*);
    };

    struct AudioBuffer
    {
        float** data32;
        double** data64;
        std::uint32_t channelCount;
        std::uint32_t latency;
        std::uint64_t constantMask;
    };

    struct Process
    {
        std::int64_t steadyTime; // -1 when unknown
        std::uint32_t framesCount;
        const TransportEvent* transport; // may be null (free running)
        const AudioBuffer* audioInputs;
        AudioBuffer* audioOutputs;
        std::uint32_t audioInputsCount;
        std::uint32_t audioOutputsCount;
        const InputEvents* inEvents;
        const OutputEvents* outEvents;
    };

    struct InputStream
    {
        void* ctx;
        std::int64_t (*read) (const InputStream*, void* buffer, std::uint64_t size); // 0 = end, <0 = error
    };

    struct OutputStream
    {
        void* ctx;
        std::int64_t (*write) (const OutputStream*, const void* buffer, std::uint64_t size); // <0 = error
    };
} // extern "C"

inline constexpr const char* pluginFactoryId = "clap.plugin-factory";

namespace status
{
    inline constexpr ProcessStatus error = 0, continuing = 1, continueIfNotQuiet = 2, tail = 3, sleep = 4;
}

inline constexpr std::uint16_t coreEventSpace = 0;

namespace event
{
    inline constexpr std::uint16_t noteOn = 0, noteOff = 1, noteChoke = 2, noteEnd = 3, noteExpression = 4,
                                   paramValue = 5, paramMod = 6, paramGestureBegin = 7, paramGestureEnd = 8,
                                   transport = 9, midi = 10, midiSysex = 11, midi2 = 12;
    inline constexpr std::uint32_t isLive = 1u << 0, dontRecord = 1u << 1;
} // namespace event

namespace transport
{
    inline constexpr std::uint32_t hasTempo = 1u << 0, hasBeatsTimeline = 1u << 1, hasSecondsTimeline = 1u << 2,
                                   hasTimeSignature = 1u << 3, isPlaying = 1u << 4, isRecording = 1u << 5,
                                   isLoopActive = 1u << 6, isWithinPreRoll = 1u << 7;
    inline constexpr double beatTimeFactor = 2147483648.0; // 1 << 31
    inline constexpr double secTimeFactor = 2147483648.0;
} // namespace transport

namespace feature
{
    inline constexpr const char* audioEffect = "audio-effect";
    inline constexpr const char* compressor = "compressor";
    inline constexpr const char* stereo = "stereo";
    inline constexpr const char* mono = "mono";
} // namespace feature

static_assert (sizeof (Version) == 12);
static_assert (sizeof (PluginDescriptor) == 88);
static_assert (sizeof (PluginEntry) == 40);
static_assert (sizeof (Host) == 88);
static_assert (sizeof (Plugin) == 96);
static_assert (sizeof (EventHeader) == 16);
static_assert (sizeof (NoteEvent) == 40);
static_assert (sizeof (ParamValueEvent) == 56 && offsetof (ParamValueEvent, value) == 48);
static_assert (sizeof (ParamGestureEvent) == 20);
static_assert (sizeof (TransportEvent) == 104 && offsetof (TransportEvent, barNumber) == 96);
static_assert (sizeof (MidiEvent) == 24 && offsetof (MidiEvent, data) == 18);
static_assert (sizeof (AudioBuffer) == 32);
static_assert (sizeof (Process) == 64);
} // namespace solvark::clap::abi
