#include "clap/ClapEditorHost.h"

#include <cmath>
#include <cstring>
#include <numeric>

namespace solvark::clap
{
/** The desktop-level component; the editor sits inside it, scaled by the host's scale. */
class ClapEditorHost::Holder final : public juce::Component
{
public:
    Holder() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

ClapEditorHost::ClapEditorHost (juce::AudioProcessor& p, ResizeRequest onEditorResized)
    : processor (p), onResized (std::move (onEditorResized))
{
}

ClapEditorHost::~ClapEditorHost() { destroy(); }

bool ClapEditorHost::isApiSupported (const char* api, bool isFloating)
{
    return !isFloating && api != nullptr && std::strcmp (api, abi::windowApiX11) == 0;
}

bool ClapEditorHost::create()
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return false;
    if (editor != nullptr)
        return true;
    if (!processor.hasEditor())
        return false;

    editor.reset (processor.createEditorIfNeeded());
    if (editor == nullptr)
        return false;

    holder = std::make_unique<Holder>();
    holder->addAndMakeVisible (*editor);
    if (!juce::approximatelyEqual (hostScale, 1.0))
        editor->setScaleFactor ((float) hostScale);
    editor->addComponentListener (this);
    fitHolder();
    return true;
}

void ClapEditorHost::destroy()
{
    if (editor == nullptr)
        return;
    editor->removeComponentListener (this);
    holder->removeFromDesktop();
    holder->removeChildComponent (editor.get());
    // The processor forgets its active editor before the editor goes, as JUCE requires.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    holder.reset();
}

double ClapEditorHost::pixelsPerUnit() const
{
    double platform = 1.0;
    if (auto* peer = holder != nullptr ? holder->getPeer() : nullptr)
        platform = peer->getPlatformScaleFactor();
    else if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        platform = display->scale;
    return platform * (double) juce::Desktop::getInstance().getGlobalScaleFactor();
}

bool ClapEditorHost::setScale (double scale)
{
    if (!std::isfinite (scale) || scale <= 0.0 || scale > 16.0)
        return false;
    hostScale = scale;
    if (editor != nullptr)
    {
        editor->setScaleFactor ((float) scale);
        fitHolder();
    }
    return true;
}

bool ClapEditorHost::getSize (std::uint32_t& width, std::uint32_t& height) const
{
    if (editor == nullptr)
        return false;
    // From the editor's own size, rounded as adjustSize rounds: the holder's size is
    // rounded outwards and would not give back a size the host set.
    physicalFor (editor->getLocalBounds(), width, height);
    return true;
}

bool ClapEditorHost::canResize() const { return editor != nullptr && editor->isResizable(); }

bool ClapEditorHost::getResizeHints (abi::GuiResizeHints& hints) const
{
    if (editor == nullptr)
        return false;
    std::memset (&hints, 0, sizeof (hints));
    hints.canResizeHorizontally = hints.canResizeVertically = editor->isResizable();
    if (auto* constrainer = editor->getConstrainer();
        constrainer != nullptr && constrainer->getFixedAspectRatio() > 0.0)
    {
        // The ratio as a fraction over 10000, reduced.
        auto w = (std::uint32_t) std::lround (constrainer->getFixedAspectRatio() * 10000.0);
        std::uint32_t h = 10000;
        const auto d = std::gcd (w, h);
        hints.preserveAspectRatio = true;
        hints.aspectRatioWidth = w / juce::jmax (1u, d);
        hints.aspectRatioHeight = h / juce::jmax (1u, d);
    }
    return true;
}

juce::Rectangle<int> ClapEditorHost::logicalFor (std::uint32_t width, std::uint32_t height) const
{
    const auto unitsPerPixel = 1.0 / (pixelsPerUnit() * hostScale);
    return {(int) std::lround (width * unitsPerPixel), (int) std::lround (height * unitsPerPixel)};
}

void ClapEditorHost::physicalFor (juce::Rectangle<int> logical, std::uint32_t& width, std::uint32_t& height) const
{
    const auto ppu = pixelsPerUnit() * hostScale;
    width = (std::uint32_t) std::lround (logical.getWidth() * ppu);
    height = (std::uint32_t) std::lround (logical.getHeight() * ppu);
}

bool ClapEditorHost::adjustSize (std::uint32_t& width, std::uint32_t& height) const
{
    if (editor == nullptr || !editor->isResizable())
        return false;

    auto bounds = logicalFor (width, height);
    if (auto* constrainer = editor->getConstrainer())
    {
        const auto ratio = constrainer->getFixedAspectRatio();
        if (ratio <= 0.0)
        {
            const auto offered = bounds;
            constrainer->checkBounds (bounds, offered, {0, 0, 1 << 15, 1 << 15}, false, false, true, true);
        }
        else
        {
            // The largest size of the ratio inside the offered one, whatever the current
            // size: the width is the smallest whole width for the height, so adjusting
            // an adjusted size gives it back unchanged.
            const auto w =
                juce::jlimit (constrainer->getMinimumWidth(), constrainer->getMaximumWidth(), bounds.getWidth());
            auto h =
                juce::jlimit (constrainer->getMinimumHeight(), constrainer->getMaximumHeight(), bounds.getHeight());
            h = juce::jmax (1, juce::jmin (h, (int) std::floor (w / ratio + 1.0e-9)));
            bounds.setSize ((int) std::ceil (h * ratio - 1.0e-9), h);
        }
    }
    physicalFor (bounds, width, height);
    return true;
}

bool ClapEditorHost::setSize (std::uint32_t width, std::uint32_t height)
{
    if (editor == nullptr || !editor->isResizable())
        return false;
    auto w = width, h = height;
    adjustSize (w, h);
    const auto bounds = logicalFor (w, h);
    const juce::ScopedValueSetter<bool> guard (settingSize, true);
    editor->setSize (bounds.getWidth(), bounds.getHeight());
    fitHolder();
    return true;
}

bool ClapEditorHost::setParent (const abi::Window* window)
{
    if (holder == nullptr || window == nullptr || window->api == nullptr ||
        std::strcmp (window->api, abi::windowApiX11) != 0 || window->x11 == 0)
        return false;

    holder->setVisible (false);
    holder->addToDesktop (0, reinterpret_cast<void*> (window->x11));
    fitHolder();
    holder->setVisible (true);
    return true;
}

bool ClapEditorHost::show()
{
    if (holder == nullptr)
        return false;
    holder->setVisible (true);
    return true;
}

bool ClapEditorHost::hide()
{
    if (holder == nullptr)
        return false;
    holder->setVisible (false);
    return true;
}

void ClapEditorHost::fitHolder()
{
    if (holder == nullptr || editor == nullptr)
        return;
    editor->setTopLeftPosition (0, 0);
    const auto area = editor->getBoundsInParent();
    holder->setSize (area.getWidth(), area.getHeight());
}

void ClapEditorHost::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (!wasResized || holder == nullptr)
        return;
    fitHolder();
    if (!settingSize && onResized)
    {
        std::uint32_t w = 0, h = 0;
        getSize (w, h);
        onResized (w, h);
    }
}
} // namespace solvark::clap
