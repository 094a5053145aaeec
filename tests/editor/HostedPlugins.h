#pragma once

#include "ClapTestHost.h"
#include "EmbeddedEditor.h"
#include "MenuRowChoice.h"
#include "X11Input.h"
#include "editor/EditorScale.h"
#include "kit/KitTestSupport.h"
#include "plugin/SolvarkProcessor.h"
#include "support/MessageLoop.h"
#include "support/Vst3Bundle.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <optional>

namespace solvark::testing
{
/** Where a user clicks, in editor units (the editor is 960 x 340 at 100 %). */
namespace spot
{
    const juce::Point<float> presetName{250.0f, 19.0f};
    const juce::Point<float> saveAsKey{555.0f, 19.0f};
    const juce::Point<float> menuKey{933.0f, 19.0f};
    const juce::Point<float> amountKnob{430.0f, 180.0f};
    const juce::Point<float> vuFace{800.0f, 100.0f};     // lit; dark under an overlay or dimmed by the plate
    const juce::Point<float> panelCorner{12.0f, 330.0f}; // no control there

    /** A point of the glass overlay's content, which is centred in the view and scaled to fit. */
    inline juce::Point<float> inOverlay (juce::Point<int> contentSize, juce::Point<float> inContent)
    {
        const auto placement = solvark::ui::overlayPlacement (contentSize);
        const juce::Point<float> origin ((float) (placement.bounds.getWidth() / 2 - contentSize.x / 2),
                                         (float) (placement.bounds.getHeight() / 2 - contentSize.y / 2));
        return (origin + inContent) * placement.k;
    }

    const juce::Point<int> browserSize{1020, 490};
    const auto searchField = inOverlay (browserSize, {406.0f, 75.0f});
    const auto firstRow = inOverlay (browserSize, {462.0f, 159.0f});

    /** The save-as plate lies over the view at 16/15; its name field's middle. */
    const juce::Point<float> plateNameField{393.0f, 115.0f};
} // namespace spot

/** A framework-built host's plug-in window: a top-level window the window manager places, maps and
    focuses, with the plug-in's own window embedded in it through the framework's XEmbed host. */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& content, std::optional<juce::Point<int>> position = {})
    {
        addAndMakeVisible (content);
        setSize (content.getWidth(), content.getHeight());
        if (position.has_value())
            setTopLeftPosition (*position);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
        toFront (true);
    }

    ~HostWindow() override { removeFromDesktop(); }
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
        host that remembers its window does. False when the plug-in refused a step of it. */
    virtual bool open (float scale, std::optional<juce::Point<int>> hostSize = {}) = 0;
    virtual void close() = 0;
    /** The open editor's size in host pixels. */
    virtual juce::Point<int> editorSize() = 0;
    /** False when the plug-in refused the state (the framework's VST3 hosting never tells). */
    virtual bool loadState (const juce::MemoryBlock& block) = 0;
    virtual void pump (int milliseconds) = 0;
    virtual juce::MemoryBlock state() = 0;
    virtual std::uintptr_t window() = 0;

    /** Where the host's window goes on the screen (the window manager's choice without one). */
    std::optional<juce::Point<int>> position;

    /** A window of the host's own that the editor goes straight into, as a host that gives the plug-in
        a child of its window does; without one, the editor opens in a HostWindow. */
    std::uintptr_t parentWindow = 0;

    /** Whether the CLAP host's embedding window passes the keyboard focus on to the plug-in's window, as
        most hosts' do. Its focus messages wake the plug-in's X connection whenever the host window gets
        the focus back; a host without them lets the plug-in show events left waiting on its own. */
    bool embedTakesFocus = true;

    bool waitFor (const std::function<bool()>& done, int milliseconds = 30000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (std::uint32_t) milliseconds;
        while (!done() && juce::Time::getMillisecondCounter() < end)
            pump (10);
        return done();
    }

    /** The state the plug-in reports, read back by a processor of this process. */
    std::unique_ptr<SolvarkProcessor> readState()
    {
        auto probe = std::make_unique<SolvarkProcessor>();
        const auto block = state();
        probe->setStateInformation (block.getData(), (int) block.getSize());
        return probe;
    }
};

class Vst3Host final : public PluginHost
{
public:
    Vst3Host()
    {
        juce::String error;
        plugin = loadVst3Bundle (juce::File (SOLVARK_VST3_PATH), error);
        if (plugin != nullptr)
            plugin->prepareToPlay (48000.0, 512);
    }

    ~Vst3Host() override { close(); }

    const char* name() const override { return "vst3"; }
    bool loaded() override { return plugin != nullptr; }

    bool open (float scale, std::optional<juce::Point<int>> hostSize) override
    {
        auto* made = plugin->createEditorIfNeeded();
        if (made == nullptr)
            return false;
        made->setScaleFactor (scale);
        if (parentWindow != 0)
        {
            embedded = std::make_unique<EmbeddedEditor> (made, parentWindow);
            return true;
        }
        editor.reset (made);
        hostWindow = std::make_unique<HostWindow> (*editor, position);
        if (hostSize.has_value())
        {
            editor->setSize (hostSize->x, hostSize->y);
            hostWindow->setSize (hostSize->x, hostSize->y);
        }
        return true;
    }

    juce::Point<int> editorSize() override
    {
        const auto* shown = embedded != nullptr ? embedded->editor.get() : editor.get();
        return {shown->getWidth(), shown->getHeight()};
    }

    bool loadState (const juce::MemoryBlock& block) override
    {
        juce::XmlElement xml ("VST3PluginState");
        xml.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
        juce::MemoryBlock wrapped;
        juce::AudioProcessor::copyXmlToBinary (xml, wrapped);
        plugin->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
        return true;
    }

    void close() override
    {
        embedded.reset();
        if (editor == nullptr)
            return;
        hostWindow->removeChildComponent (editor.get());
        editor->processor.editorBeingDeleted (editor.get());
        editor.reset();
        hostWindow.reset();
    }

    /** Plays as well: a preset change completes on the audio thread. */
    void pump (int milliseconds) override
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
        runMessageLoop (milliseconds);
    }

    /** The plug-in's own state, out of the framework host's wrapping of it. */
    juce::MemoryBlock state() override
    {
        juce::MemoryBlock block, own;
        plugin->getStateInformation (block);
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
            if (const auto* component = xml->getChildByName ("IComponent"))
                own.fromBase64Encoding (component->getAllSubText());
        return own;
    }

    std::uintptr_t window() override { return hostWindow != nullptr ? hostWindow->handle() : parentWindow; }

private:
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> hostWindow;
    std::unique_ptr<EmbeddedEditor> embedded;
};

class ClapHost final : public PluginHost
{
public:
    ClapHost()
    {
        // As a host's loop calls them, not on every turn of the test's pump.
        host.timersAtTheirPeriod = true;
        if (host.loadError.empty() && host.createPlugin ("com.tavudsp.solvark") != nullptr &&
            host.activate (48000.0, 512))
            gui = host.ext<abi::PluginGui> (abi::ext::gui);
    }

    ~ClapHost() override
    {
        close();
        pump (50);
        host.deactivate();
    }

    const char* name() const override { return "clap"; }
    bool loaded() override { return gui != nullptr; }

    bool open (float scale, std::optional<juce::Point<int>> hostSize) override
    {
        const auto* p = host.plugin();
        created = gui->create (p, "x11", false);
        const auto took = created && gui->setScale (p, scale);
        if (parentWindow != 0)
        {
            const abi::Window parent{"x11", {.x11 = parentWindow}};
            const auto placed = gui->setParent (p, &parent);
            return gui->show (p) && placed && took;
        }
        std::uint32_t w = 0, h = 0;
        gui->getSize (p, &w, &h);
        if (hostSize.has_value())
        {
            w = (std::uint32_t) hostSize->x;
            h = (std::uint32_t) hostSize->y;
            gui->adjustSize (p, &w, &h);
        }
        embed = std::make_unique<juce::XEmbedComponent> (embedTakesFocus, false);
        embed->setSize ((int) w, (int) h);
        hostWindow = std::make_unique<HostWindow> (*embed, position);
        const abi::Window parent{"x11", {.x11 = embed->getHostWindowID()}};
        const auto placed = gui->setParent (p, &parent);
        if (hostSize.has_value())
            gui->setSize (p, w, h);
        return gui->show (p) && placed && took;
    }

    juce::Point<int> editorSize() override
    {
        std::uint32_t w = 0, h = 0;
        gui->getSize (host.plugin(), &w, &h);
        return {(int) w, (int) h};
    }

    bool loadState (const juce::MemoryBlock& block) override
    {
        return host.loadState (block.getData(), block.getSize());
    }

    void close() override
    {
        if (!created)
            return;
        created = false;
        gui->hide (host.plugin());
        gui->destroy (host.plugin());
        if (hostWindow == nullptr)
            return;
        hostWindow->removeChildComponent (embed.get());
        // The framework's XEmbed host posts work for itself as its client goes; it stays until the end.
        retired.push_back (std::move (embed));
        hostWindow.reset();
    }

    void pump (int milliseconds) override
    {
        juce::AudioBuffer<float> in (2, 512), out (2, 512);
        in.clear();
        host.process ({&in}, {&out});
        const auto end = juce::Time::getMillisecondCounter() + (std::uint32_t) milliseconds;
        do
        {
            host.pump (1);
            runMessageLoop (1);
        } while (juce::Time::getMillisecondCounter() < end);
    }

    juce::MemoryBlock state() override
    {
        juce::MemoryBlock block;
        host.saveState (block);
        return block;
    }

    std::uintptr_t window() override { return hostWindow != nullptr ? hostWindow->handle() : parentWindow; }

private:
    ClapTestHost host{SOLVARK_CLAP_PATH};
    const abi::PluginGui* gui = nullptr;
    std::unique_ptr<juce::XEmbedComponent> embed;
    std::vector<std::unique_ptr<juce::XEmbedComponent>> retired;
    std::unique_ptr<HostWindow> hostWindow;
    bool created = false;
};

inline std::unique_ptr<PluginHost> makeHost (const std::string& format)
{
    if (format == "vst3")
        return std::make_unique<Vst3Host>();
    return std::make_unique<ClapHost>();
}

/** Why clicks and keys cannot go through the X server as on a desktop; nothing when they can. */
inline std::optional<std::string> desktopMissing (const X11Input& input)
{
    if (!input.isOpen())
        return "no X display with the XTest extension";
    // The window manager starts with the program's X server (tests/support/own-display.sh).
    if (!runMessageLoopUntil ([&] { return input.hasWindowManager(); }, 10000))
        return "no window manager on the display: install Debian's openbox package";
    return std::nullopt;
}

/** The editor of the format the test is given ("vst3" or "clap") in a host window on an X server with a
    window manager, with input and screen reading through the X server. */
class HostedEditorTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        if (const auto missing = desktopMissing (input))
            GTEST_SKIP() << *missing;
        startHost();
    }

    void TearDown() override
    {
        if (host != nullptr)
            host->close();
    }

    /** A new host, with a new plug-in instance. */
    void startHost()
    {
        host = makeHost (GetParam());
        host->embedTakesFocus = embedTakesFocus;
        ASSERT_TRUE (host->loaded());
    }

    /** Opens the editor and waits until the window manager has shown it and the panel is drawn. */
    void open (float scale)
    {
        uiScale = scale;
        host->open (scale);
        ASSERT_TRUE (host->waitFor ([this] { return pixel (spot::amountKnob) != juce::Colours::black; }))
            << "the editor never showed";
    }

    juce::Point<int> at (juce::Point<float> p) const { return (p * uiScale).roundToInt(); }
    juce::Colour pixel (juce::Point<float> p) { return input.pixel (host->window(), at (p)); }

    X11Input input;
    std::unique_ptr<PluginHost> host;
    float uiScale = 1.0f;
    /** For the hosts `startHost` makes. */
    bool embedTakesFocus = true;
};

} // namespace solvark::testing
