#pragma once

#include "clap/ClapAbiExtensions.h"

#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace solvark::clap
{
/** The processor's editor embedded in a host X11 window (the CLAP gui extension).
    Sizes to and from the host are physical pixels: the editor's size times the host's
    scale (set_scale) times the display's own scale. Main thread only. */
class ClapEditorHost final : private juce::ComponentListener
{
public:
    using ResizeRequest = std::function<void (std::uint32_t width, std::uint32_t height)>;

    ClapEditorHost (juce::AudioProcessor& processor, ResizeRequest onEditorResized);
    ~ClapEditorHost() override;

    /** Embedded X11, whatever the host offers: a host that can embed the window sees
        the editor, even one (such as a plug-in scanner) that never opens it. */
    static bool isApiSupported (const char* api, bool isFloating);

    /** Refused unless the calling thread is JUCE's message thread: without the host's
        run loop JUCE's messages run on a private thread, and an editor made and moved
        from the host's thread would race it or wait on it. */
    bool create();
    void destroy();

    bool setScale (double scale);
    bool getSize (std::uint32_t& width, std::uint32_t& height) const;
    bool canResize() const;
    bool getResizeHints (abi::GuiResizeHints& hints) const;
    bool adjustSize (std::uint32_t& width, std::uint32_t& height) const;
    bool setSize (std::uint32_t width, std::uint32_t height);
    bool setParent (const abi::Window* window);
    bool show();
    bool hide();

private:
    class Holder;

    juce::AudioProcessor& processor;
    ResizeRequest onResized;
    std::unique_ptr<Holder> holder;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    double hostScale = 1.0;
    bool settingSize = false;

    double pixelsPerUnit() const; // physical pixels per editor unit
    juce::Rectangle<int> logicalFor (std::uint32_t width, std::uint32_t height) const;
    void physicalFor (juce::Rectangle<int> logical, std::uint32_t& width, std::uint32_t& height) const;
    void fitHolder();
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
};
} // namespace solvark::clap
