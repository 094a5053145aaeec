#pragma once

#include "clap/ClapAudioBridge.h"
#include "clap/ClapEditorHost.h"
#include "clap/ClapMessageLoop.h"
#include "clap/ClapModule.h"
#include "clap/ClapOutgoingEvents.h"
#include "clap/ClapParameterMap.h"
#include "clap/ClapPlayHead.h"

#include <atomic>
#include <memory>

namespace solvark::clap
{
/** One CLAP plug-in instance wrapping one juce::AudioProcessor.

    Threads, as CLAP defines them: everything but process() (and flush() while active)
    runs on the host's main thread, which is also JUCE's message thread (see
    ClapMessageLoop). process() allocates nothing: buffers are sized in activate().
    A host parameter value is set and announced to the parameter's listeners at its
    sample, on the thread that delivers it, as JUCE's own wrappers do: processors built
    on AudioProcessorValueTreeState read the values those listeners keep, so this is
    what makes automation sample-accurate (JUCE's announcement takes the parameter's
    listener lock; nothing else on the audio path locks).

    Parameter changes made by the processor or its editor travel the other way:
    inside process() or flush() straight into the host's output list, from any other
    thread through ClapOutgoingEvents, which process() or flush() drains
    (request_flush when the host is not processing). Host values are never echoed.

    Latency: reported to the host when activate() ends (latency.changed if it differs
    from what the host last saw), and latency.get() keeps returning that value while
    active; a change while active asks for a restart from the main thread, so the host
    deactivates and re-activates and picks the new value up. Qtractor is not asked: its
    restart closes the editor and leaves the plug-in switched off, so there the new value
    waits for the host's next activation. */
class ClapPluginInstance final : private juce::AudioProcessorListener, private ClapMessageLoop::Client
{
public:
    static const abi::Plugin* create (const abi::Host& host, const abi::PluginDescriptor& descriptor,
                                      const PluginDefinition& definition);
    static ClapPluginInstance* from (const abi::Plugin* plugin) noexcept;

    // Core
    bool init();
    void destroy();
    bool activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    abi::ProcessStatus process (const abi::Process& p);
    void onMainThread();

    // Extensions
    std::uint32_t audioPortCount (bool isInput) const;
    bool audioPortInfo (std::uint32_t index, bool isInput, abi::AudioPortInfo* info) const;
    bool configureAudioPorts (const abi::AudioPortConfigurationRequest* requests, std::uint32_t count, bool dryRun);
    std::uint32_t audioPortsConfigCount() const;
    bool audioPortsConfigInfo (std::uint32_t index, abi::AudioPortsConfig* config) const;
    bool selectAudioPortsConfig (abi::Id id);
    std::uint32_t notePortCount (bool isInput) const;
    bool notePortInfo (std::uint32_t index, bool isInput, abi::NotePortInfo* info) const;

    std::uint32_t paramCount() const;
    bool paramInfo (std::uint32_t index, abi::ParamInfo* info) const;
    bool paramValue (abi::Id id, double* value) const;
    bool paramValueToText (abi::Id id, double value, char* out, std::uint32_t capacity) const;
    bool paramTextToValue (abi::Id id, const char* text, double* value) const;
    void paramFlush (const abi::InputEvents* in, const abi::OutputEvents* out);

    bool saveState (const abi::OutputStream* stream);
    bool loadState (const abi::InputStream* stream);
    std::uint32_t latency();
    bool setRenderMode (std::int32_t mode);
    std::uint32_t tail() const;

    ClapEditorHost* editorHost() { return gui.get(); }
    bool isActive() const noexcept { return active; }
    std::unique_ptr<juce::MessageManagerLock> lockForHostCall() const { return messageLoop->lockForHostCall(); }
    void onFd (int fd);
    void onTimer (abi::Id timerId);

private:
    ClapPluginInstance (const abi::Host& host, const abi::PluginDescriptor& descriptor,
                        const PluginDefinition& definition);
    ~ClapPluginInstance() override;

    abi::Plugin plugin{};
    const abi::Host& host;
    const PluginDefinition& definition;
    juce::Thread::ThreadID mainThread = nullptr;
    const bool hostTearsDownOnRestart; // see reportLatencyChange

    juce::SharedResourcePointer<juce::ScopedJuceInitialiser_GUI> juceLibrary;
    juce::SharedResourcePointer<ClapMessageLoop> messageLoop;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapParameterMap> params;
    std::unique_ptr<ClapAudioBridge> audio;
    std::unique_ptr<ClapEditorHost> gui;
    ClapOutgoingEvents outgoing;
    ClapPlayHead playHead;
    juce::MidiBuffer midi;
    static constexpr int midiCapacityBytes = 32768;

    struct HostExtensions
    {
        const abi::HostParams* params = nullptr;
        const abi::HostState* state = nullptr;
        const abi::HostLatency* latency = nullptr;
        const abi::HostTail* tail = nullptr;
        const abi::HostGui* gui = nullptr;
        const abi::HostTimerSupport* timers = nullptr;
        const abi::HostPosixFdSupport* fds = nullptr;
        const abi::HostThreadCheck* threadCheck = nullptr;
    } hostExt;

    double sampleRate = 44100.0;
    bool active = false, activating = false, inited = false, attachedToLoop = false;
    std::atomic<bool> processing{false};
    int hostLatency = 0; // what the host was last told; fixed while active

    // Other threads -> main thread hand-offs.
    std::atomic<bool> pendingFlush{false}, pendingDirty{false}, pendingLatency{false}, pendingRescan{false},
        callbackRequested{false};
    std::atomic<std::uint32_t> pendingRescanFlags{0};

    // Set while process() or flush() runs: changes made on that thread go to its output list.
    std::atomic<juce::Thread::ThreadID> dispatchThread{nullptr};
    const abi::OutputEvents* currentOut = nullptr;
    std::uint32_t currentTime = 0;
    bool applyingHostValue = false;        // on the dispatch thread
    std::atomic<bool> loadingState{false}; // set on the main thread

    bool isMainThread() const;
    void requestMainThreadCallback();
    /** Events in the host's list; a list without its functions counts as empty. */
    static std::uint32_t eventCount (const abi::InputEvents* events) noexcept;
    static bool isParamValue (const abi::EventHeader& header) noexcept;
    void applyEvent (const abi::EventHeader& header, std::uint32_t sliceStart, std::uint32_t eventTime);
    /** Drops the message once the buffer reserved in activate() is nearly full, so
        process() never grows it. */
    void addMidi (const std::uint8_t* bytes, int length, std::uint32_t sample);
    void renderSlice (std::uint32_t start, std::uint32_t end);
    void beginDispatch (const abi::OutputEvents* out) noexcept;
    void endDispatch() noexcept;
    void reportLatencyChange();
    // Main thread: host notifications, each skipped when the host lacks it.
    void markHostDirty();
    void rescanHostParams (std::uint32_t flags);
    void requestHostFlush(); // only while not processing: process() drains the queue itself
    void queueParameterEvent (int parameterIndex, ClapOutgoingEvents::Kind kind, float normalised);

    // juce::AudioProcessorListener
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    // ClapMessageLoop::Client
    bool hostHasFdSupport() const override;
    bool hostHasTimerSupport() const override;
    bool registerFd (int fd) override;
    void unregisterFd (int fd) override;
    bool registerTimer (std::uint32_t periodMs, abi::Id& id) override;
    void unregisterTimer (abi::Id id) override;

    JUCE_DECLARE_NON_COPYABLE (ClapPluginInstance)
};
} // namespace solvark::clap
