#pragma once

#include "ClapTestHost.h"

namespace solvark::testing
{
/** Qtractor's side of one CLAP plug-in, as far as restarts go (0.9.31, qtractorClapPlugin.cpp and
    qtractorPlugin.cpp). Qtractor answers request_restart() and latency.changed() alike, on the spot
    inside the call, even the one a plug-in makes from activate() (Impl::plugin_request_restart):
    processing stops, the plug-in is deactivated, qtractorClapPlugin::restart() rebuilds Qtractor's
    record of it, whose cleanup() turns Qtractor's own switch for the plug-in off and whose
    setInstances(0) destroys the editor (closeEditor), and the plug-in is activated again. The
    switch, which decides whether Qtractor runs the plug-in at all and which sessions save, stays
    off. Construct it before the plug-in is created: it names the host as Qtractor does. */
class QtractorRestart
{
public:
    explicit QtractorRestart (ClapTestHost& host, double rate = 48000.0, std::uint32_t maxFrames = 1024);
    ~QtractorRestart();

    /** Activates the plug-in and then turns the switch on, as loading a session does. */
    bool switchOn();
    /** Deactivates and activates the plug-in again, the switch kept, as a reset of Qtractor's audio
        engine does (a new buffer size, the engine restarted). */
    bool reactivate();
    /** Creates the editor in the X11 window `parent` and shows it. */
    bool openEditor (std::uintptr_t parent);
    void closeEditor();
    /** One block in place, through the plug-in only while the switch is on, as Qtractor's chain does. */
    void process (juce::AudioBuffer<float>& io, const ClapEventList* events = nullptr);

    bool switchedOn = false, editorOpen = false;
    int restarts = 0, editorsClosedByRestart = 0;

private:
    void restart();
    void stopAndDeactivate();

    ClapTestHost& host;
    const double rate;
    const std::uint32_t maxFrames;
    bool clapActive = false, processing = false;
};
} // namespace solvark::testing
