#pragma once

#include "clap/ClapAbi.h"

/** The CLAP 1.2 extensions the adapter offers (plug-in side) or uses (host side). */
namespace solvark::clap::abi
{
namespace ext
{
    inline constexpr const char* audioPorts = "clap.audio-ports";
    inline constexpr const char* audioPortsConfig = "clap.audio-ports-config";
    inline constexpr const char* configurableAudioPorts = "clap.configurable-audio-ports/1";
    inline constexpr const char* configurableAudioPortsCompat = "clap.configurable-audio-ports.draft1";
    inline constexpr const char* notePorts = "clap.note-ports";
    inline constexpr const char* params = "clap.params";
    inline constexpr const char* state = "clap.state";
    inline constexpr const char* latency = "clap.latency";
    inline constexpr const char* render = "clap.render";
    inline constexpr const char* tail = "clap.tail";
    inline constexpr const char* gui = "clap.gui";
    inline constexpr const char* timerSupport = "clap.timer-support";
    inline constexpr const char* posixFdSupport = "clap.posix-fd-support";
    inline constexpr const char* threadCheck = "clap.thread-check";
    inline constexpr const char* log = "clap.log";
} // namespace ext

inline constexpr const char* portMono = "mono";
inline constexpr const char* portStereo = "stereo";
inline constexpr const char* windowApiX11 = "x11";

namespace audioPort
{
    inline constexpr std::uint32_t isMain = 1u << 0, supports64Bits = 1u << 1, prefers64Bits = 1u << 2,
                                   requiresCommonSampleSize = 1u << 3;
    inline constexpr std::uint32_t rescanNames = 1u << 0, rescanFlags = 1u << 1, rescanChannelCount = 1u << 2,
                                   rescanPortType = 1u << 3, rescanInPlacePair = 1u << 4, rescanList = 1u << 5;
} // namespace audioPort

namespace noteDialect
{
    inline constexpr std::uint32_t clap = 1u << 0, midi = 1u << 1, midiMpe = 1u << 2, midi2 = 1u << 3;
}

namespace paramFlag
{
    inline constexpr std::uint32_t isStepped = 1u << 0, isPeriodic = 1u << 1, isHidden = 1u << 2, isReadonly = 1u << 3,
                                   isBypass = 1u << 4, isAutomatable = 1u << 5, requiresProcess = 1u << 15,
                                   isEnum = 1u << 16;
}

namespace paramRescan
{
    inline constexpr std::uint32_t values = 1u << 0, text = 1u << 1, info = 1u << 2, all = 1u << 3;
}

namespace renderMode
{
    inline constexpr std::int32_t realtime = 0, offline = 1;
}

namespace fdFlag
{
    inline constexpr std::uint32_t read = 1u << 0, write = 1u << 1, error = 1u << 2;
}

namespace logSeverity
{
    inline constexpr std::int32_t debug = 0, info = 1, warning = 2, error = 3, fatal = 4, hostMisbehaving = 5,
                                  pluginMisbehaving = 6;
}

extern "C"
{
    struct AudioPortInfo
    {
        Id id;
        char name[nameSize];
        std::uint32_t flags;
        std::uint32_t channelCount;
        const char* portType;
        Id inPlacePair;
    };

    struct PluginAudioPorts
    {
        std::uint32_t (*count) (const Plugin*, bool isInput);
        bool (*get) (const Plugin*, std::uint32_t index, bool isInput, AudioPortInfo* info);
    };

    struct HostAudioPorts
    {
        bool (*isRescanFlagSupported) (const Host*, std::uint32_t flag);
        void (*rescan) (const Host*, std::uint32_t flags);
    };

    struct AudioPortsConfig
    {
        Id id;
        char name[nameSize];
        std::uint32_t inputPortCount;
        std::uint32_t outputPortCount;
        bool hasMainInput;
        std::uint32_t mainInputChannelCount;
        const char* mainInputPortType;
        bool hasMainOutput;
        std::uint32_t mainOutputChannelCount;
        const char* mainOutputPortType;
    };

    struct PluginAudioPortsConfig
    {
        std::uint32_t (*count) (const Plugin*);
        bool (*get) (const Plugin*, std::uint32_t index, AudioPortsConfig* config);
        bool (*select) (const Plugin*, Id configId);
    };

    struct AudioPortConfigurationRequest
    {
        bool isInput;
        std::uint32_t portIndex;
        std::uint32_t channelCount;
        const char* portType;
        const void* portDetails;
    };

    struct PluginConfigurableAudioPorts
    {
        bool (*canApplyConfiguration) (const Plugin*, const AudioPortConfigurationRequest* requests,
                                       std::uint32_t count);
        bool (*applyConfiguration) (const Plugin*, const AudioPortConfigurationRequest* requests, std::uint32_t count);
    };

    struct NotePortInfo
    {
        Id id;
        std::uint32_t supportedDialects;
        std::uint32_t preferredDialect;
        char name[nameSize];
    };

    struct PluginNotePorts
    {
        std::uint32_t (*count) (const Plugin*, bool isInput);
        bool (*get) (const Plugin*, std::uint32_t index, bool isInput, NotePortInfo* info);
    };

    struct HostNotePorts
    {
        std::uint32_t (*supportedDialects) (const Host*);
        void (*rescan) (const Host*, std::uint32_t flags);
    };

    struct ParamInfo
    {
        Id id;
        std::uint32_t flags;
        void* cookie;
        char name[nameSize];
        char module[pathSize];
        double minValue;
        double maxValue;
        double defaultValue;
    };

    struct PluginParams
    {
        std::uint32_t (*count) (const Plugin*);
        bool (*getInfo) (const Plugin*, std::uint32_t index, ParamInfo* info);
        bool (*getValue) (const Plugin*, Id paramId, double* value);
        bool (*valueToText) (const Plugin*, Id paramId, double value, char* out, std::uint32_t capacity);
        bool (*textToValue) (const Plugin*, Id paramId, const char* text, double* value);
        void (*flush) (const Plugin*, const InputEvents* in, const OutputEvents* out);
    };

    struct HostParams
    {
        void (*rescan) (const Host*, std::uint32_t flags);
        void (*clear) (const Host*, Id paramId, std::uint32_t flags);
        void (*requestFlush) (const Host*);
    };

    struct PluginState
    {
        bool (*save) (const Plugin*, const OutputStream*);
        bool (*load) (const Plugin*, const InputStream*);
    };

    struct HostState
    {
        void (*markDirty) (const Host*);
    };

    struct PluginLatency
    {
        std::uint32_t (*get) (const Plugin*);
    };

    struct HostLatency
    {
        void (*changed) (const Host*);
    };

    struct PluginRender
    {
        bool (*hasHardRealtimeRequirement) (const Plugin*);
        bool (*set) (const Plugin*, std::int32_t mode);
    };

    struct PluginTail
    {
        std::uint32_t (*get) (const Plugin*);
    };

    struct HostTail
    {
        void (*changed) (const Host*);
    };

    struct Window
    {
        const char* api;
        union
        {
            void* cocoa;
            std::uintptr_t x11;
            void* win32;
            void* ptr;
        };
    };

    struct GuiResizeHints
    {
        bool canResizeHorizontally;
        bool canResizeVertically;
        bool preserveAspectRatio;
        std::uint32_t aspectRatioWidth;
        std::uint32_t aspectRatioHeight;
    };

    struct PluginGui
    {
        bool (*isApiSupported) (const Plugin*, const char* api, bool isFloating);
        bool (*getPreferredApi) (const Plugin*, const char** api, bool* isFloating);
        bool (*create) (const Plugin*, const char* api, bool isFloating);
        void (*destroy) (const Plugin*);
        bool (*setScale) (const Plugin*, double scale);
        bool (*getSize) (const Plugin*, std::uint32_t* width, std::uint32_t* height);
        bool (*canResize) (const Plugin*);
        bool (*getResizeHints) (const Plugin*, GuiResizeHints* hints);
        bool (*adjustSize) (const Plugin*, std::uint32_t* width, std::uint32_t* height);
        bool (*setSize) (const Plugin*, std::uint32_t width, std::uint32_t height);
        bool (*setParent) (const Plugin*, const Window* window);
        bool (*setTransient) (const Plugin*, const Window* window);
        void (*suggestTitle) (const Plugin*, const char* title);
        bool (*show) (const Plugin*);
        bool (*hide) (const Plugin*);
    };

    struct HostGui
    {
        void (*resizeHintsChanged) (const Host*);
        bool (*requestResize) (const Host*, std::uint32_t width, std::uint32_t height);
        bool (*requestShow) (const Host*);
        bool (*requestHide) (const Host*);
        void (*closed) (const Host*, bool wasDestroyed);
    };

    struct PluginTimerSupport
    {
        void (*onTimer) (const Plugin*, Id timerId);
    };

    struct HostTimerSupport
    {
        bool (*registerTimer) (const Host*, std::uint32_t periodMs, Id* timerId);
        bool (*unregisterTimer) (const Host*, Id timerId);
    };

    struct PluginPosixFdSupport
    {
        void (*onFd) (const Plugin*, int fd, std::uint32_t flags);
    };

    struct HostPosixFdSupport
    {
        bool (*registerFd) (const Host*, int fd, std::uint32_t flags);
        bool (*modifyFd) (const Host*, int fd, std::uint32_t flags);
        bool (*unregisterFd) (const Host*, int fd);
    };

    struct HostThreadCheck
    {
        bool (*isMainThread) (const Host*);
        bool (*isAudioThread) (const Host*);
    };

    struct HostLog
    {
        void (*log) (const Host*, std::int32_t severity, const char* message);
    };
} // extern "C"

static_assert (sizeof (AudioPortInfo) == 288 && offsetof (AudioPortInfo, portType) == 272);
static_assert (sizeof (AudioPortsConfig) == 304);
static_assert (sizeof (AudioPortConfigurationRequest) == 32);
static_assert (sizeof (NotePortInfo) == 268);
static_assert (sizeof (ParamInfo) == 1320 && offsetof (ParamInfo, minValue) == 1296);
static_assert (sizeof (Window) == 16);
static_assert (sizeof (GuiResizeHints) == 12);
} // namespace solvark::clap::abi
