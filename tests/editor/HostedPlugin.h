#pragma once

#include "X11Input.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <optional>
#include <string>

class SolvarkProcessor;

namespace solvark::testing
{
/** A framework-built host's plug-in window: a top-level window the window manager places, maps and
    focuses, with the plug-in's own window embedded in it through the framework's XEmbed host. */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& content);
    ~HostWindow() override;
    std::uintptr_t handle() { return (std::uintptr_t) getWindowHandle(); }
};

/** One plug-in format in its host; the editor fills the host window from its top left. */
class PluginHost
{
public:
    virtual ~PluginHost() = default;
    virtual const char* name() const = 0;
    virtual bool loaded() = 0;
    /** Opens the editor; a host size is the host's own window size, set while the editor opens, as a
        host that remembers its window does. */
    virtual void open (float scale, std::optional<juce::Point<int>> hostSize = {}) = 0;
    virtual void close() = 0;
    virtual void loadState (const juce::MemoryBlock& block) = 0;
    /** Plays a block, then runs the host's loop for a while. */
    virtual void pump (int milliseconds) = 0;
    virtual juce::MemoryBlock state() = 0;
    virtual std::uintptr_t window() = 0;

    bool waitFor (const std::function<bool()>& done, int milliseconds = 30000);

    /** The state the plug-in reports, read back by a processor of this process. */
    std::unique_ptr<SolvarkProcessor> readState();
};

/** SOLVARK.vst3 in the framework's VST3 hosting, or SOLVARK.clap in the project's CLAP test host. */
std::unique_ptr<PluginHost> makeHost (const std::string& format);

/** The editor of the format the test is given ("vst3" or "clap") in a host window on an X server with a
    window manager, with input and screen reading through the X server. */
class HostedEditorTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Opens the editor and waits until the window manager has shown it and the panel is drawn. */
    void open (float scale);

    juce::Point<int> at (juce::Point<float> p) const { return (p * uiScale).roundToInt(); }
    juce::Colour pixel (juce::Point<float> p) { return input.pixel (host->window(), at (p)); }

    X11Input input;
    std::unique_ptr<PluginHost> host;
    float uiScale = 1.0f;
};
} // namespace solvark::testing
