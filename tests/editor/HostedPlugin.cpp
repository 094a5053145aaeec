#include "HostedPlugin.h"

#include "ClapTestHost.h"
#include "plugin/SolvarkProcessor.h"
#include "support/MessageLoop.h"
#include "support/Vst3Bundle.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace solvark::testing
{
namespace abi = solvark::clap::abi;

HostWindow::HostWindow (juce::Component& content)
{
    addAndMakeVisible (content);
    setSize (content.getWidth(), content.getHeight());
    addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    setVisible (true);
    toFront (true);
}

HostWindow::~HostWindow() { removeFromDesktop(); }

bool PluginHost::waitFor (const std::function<bool()>& done, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (std::uint32_t) milliseconds;
    while (!done() && juce::Time::getMillisecondCounter() < end)
        pump (10);
    return done();
}

std::unique_ptr<SolvarkProcessor> PluginHost::readState()
{
    auto probe = std::make_unique<SolvarkProcessor>();
    const auto block = state();
    probe->setStateInformation (block.getData(), (int) block.getSize());
    return probe;
}

namespace
{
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

        void open (float scale, std::optional<juce::Point<int>> hostSize) override
        {
            editor.reset (plugin->createEditorIfNeeded());
            editor->setScaleFactor (scale);
            hostWindow = std::make_unique<HostWindow> (*editor);
            if (hostSize.has_value())
            {
                editor->setSize (hostSize->x, hostSize->y);
                hostWindow->setSize (hostSize->x, hostSize->y);
            }
        }

        void loadState (const juce::MemoryBlock& block) override
        {
            juce::XmlElement xml ("VST3PluginState");
            xml.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
            juce::MemoryBlock wrapped;
            juce::AudioProcessor::copyXmlToBinary (xml, wrapped);
            plugin->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
        }

        void close() override
        {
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

        std::uintptr_t window() override { return hostWindow != nullptr ? hostWindow->handle() : 0; }

    private:
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::unique_ptr<HostWindow> hostWindow;
    };

    class ClapHost final : public PluginHost
    {
    public:
        ClapHost()
        {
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

        void open (float scale, std::optional<juce::Point<int>> hostSize) override
        {
            const auto* p = host.plugin();
            created = gui->create (p, "x11", false);
            gui->setScale (p, scale);
            std::uint32_t w = 0, h = 0;
            gui->getSize (p, &w, &h);
            if (hostSize.has_value())
            {
                w = (std::uint32_t) hostSize->x;
                h = (std::uint32_t) hostSize->y;
                gui->adjustSize (p, &w, &h);
            }
            embed = std::make_unique<juce::XEmbedComponent> (true, false);
            embed->setSize ((int) w, (int) h);
            hostWindow = std::make_unique<HostWindow> (*embed);
            const abi::Window parent{"x11", {.x11 = embed->getHostWindowID()}};
            gui->setParent (p, &parent);
            if (hostSize.has_value())
                gui->setSize (p, w, h);
            gui->show (p);
        }

        void loadState (const juce::MemoryBlock& block) override { host.loadState (block.getData(), block.getSize()); }

        void close() override
        {
            if (!created)
                return;
            created = false;
            gui->hide (host.plugin());
            gui->destroy (host.plugin());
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

        std::uintptr_t window() override { return hostWindow != nullptr ? hostWindow->handle() : 0; }

    private:
        ClapTestHost host{SOLVARK_CLAP_PATH};
        const abi::PluginGui* gui = nullptr;
        std::unique_ptr<juce::XEmbedComponent> embed;
        std::vector<std::unique_ptr<juce::XEmbedComponent>> retired;
        std::unique_ptr<HostWindow> hostWindow;
        bool created = false;
    };
} // namespace

std::unique_ptr<PluginHost> makeHost (const std::string& format)
{
    if (format == "vst3")
        return std::make_unique<Vst3Host>();
    return std::make_unique<ClapHost>();
}

void HostedEditorTest::SetUp()
{
    if (!input.isOpen())
        GTEST_SKIP() << "no X display with the XTest extension";
    // The window manager starts with the program's X server (tests/support/own-display.sh).
    if (!runMessageLoopUntil ([this] { return input.hasWindowManager(); }, 10000))
        GTEST_SKIP() << "no window manager on the display: install Debian's openbox package";
    host = makeHost (GetParam());
    ASSERT_TRUE (host->loaded());
}

void HostedEditorTest::TearDown()
{
    if (host != nullptr)
        host->close();
}

void HostedEditorTest::open (float scale)
{
    // The amount knob, in editor units.
    const juce::Point<float> knob{430.0f, 180.0f};
    uiScale = scale;
    host->open (scale);
    ASSERT_TRUE (host->waitFor ([&] { return pixel (knob) != juce::Colours::black; })) << "the editor never showed";
}
} // namespace solvark::testing
