#include "QtractorRestart.h"

namespace solvark::testing
{
QtractorRestart::QtractorRestart (ClapTestHost& h, double sampleRate, std::uint32_t frames)
    : host (h), rate (sampleRate), maxFrames (frames)
{
    host.hostName = "qtractorClapPlugin";
    host.onRestartRequest = [this] { restart(); };
    host.onLatencyChanged = [this] { restart(); };
}

QtractorRestart::~QtractorRestart()
{
    host.onRestartRequest = nullptr;
    host.onLatencyChanged = nullptr;
    if (host.plugin() == nullptr)
        return;
    closeEditor();
    stopAndDeactivate();
}

bool QtractorRestart::switchOn()
{
    const auto* p = host.plugin();
    if (!clapActive)
        clapActive = p->activate (p, rate, 1, maxFrames);
    switchedOn = clapActive;
    return switchedOn;
}

void QtractorRestart::stopAndDeactivate()
{
    const auto* p = host.plugin();
    if (processing)
    {
        processing = false;
        p->stopProcessing (p);
    }
    if (clapActive)
    {
        clapActive = false;
        p->deactivate (p);
    }
}

bool QtractorRestart::reactivate()
{
    const auto* p = host.plugin();
    stopAndDeactivate();
    clapActive = p->activate (p, rate, 1, maxFrames);
    return clapActive;
}

bool QtractorRestart::openEditor (std::uintptr_t parent)
{
    const auto* gui = host.ext<abi::PluginGui> (abi::ext::gui);
    const auto* p = host.plugin();
    if (gui == nullptr || !gui->create (p, abi::windowApiX11, false))
        return false;
    const abi::Window window{abi::windowApiX11, {.x11 = parent}};
    editorOpen = gui->setParent (p, &window) && gui->show (p);
    return editorOpen;
}

void QtractorRestart::closeEditor()
{
    if (!editorOpen)
        return;
    editorOpen = false;
    const auto* gui = host.ext<abi::PluginGui> (abi::ext::gui);
    gui->destroy (host.plugin());
}

void QtractorRestart::process (juce::AudioBuffer<float>& io, const ClapEventList* events)
{
    if (!switchedOn || !clapActive)
        return;
    const auto* p = host.plugin();
    if (!processing)
        processing = p->startProcessing (p);
    juce::AudioBuffer<float> sidechain (2, io.getNumSamples());
    sidechain.clear();
    host.process ({&io, &sidechain}, {&io}, events);
}

void QtractorRestart::restart()
{
    ++restarts;
    const auto* p = host.plugin();
    stopAndDeactivate();
    if (editorOpen)
    {
        closeEditor();
        ++editorsClosedByRestart;
    }
    switchedOn = false;
    // A latency.changed() from this activate() runs a restart inside this one: it finds the
    // plug-in not yet active, and its own activate() is refused.
    const bool activated = p->activate (p, rate, 1, maxFrames);
    clapActive = clapActive || activated;
}
} // namespace solvark::testing
