#pragma once

#include "kit/ToolKey.h"

#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>

namespace tavu
{
/** The colours an owner gives the top bar in place of the palette. */
struct TopBarColours
{
    juce::Colour barTop, barMiddle, barBottom, barShade, barHighlight;
    juce::Colour keyText, saveKeyText, slotOnFill, slotOnText, keyHoverOutline;
    juce::Colour nameFill, nameShadow, nameEdge, nameHoverOutline;
    juce::Colour presetNameText, kindText, badgeText;
};

/** The 40-pixel strip across the top of an editor: product mark, preset name box with kind label and badge,
    and eleven keys. It holds no product logic: keys and clicks fire the callbacks, and the owner pushes
    the state to show through the setters. Message thread only. */
class TopBar : public juce::Component, public juce::TooltipClient
{
public:
    explicit TopBar (juce::String productName);
    ~TopBar() override;

    std::function<void()> onPrev, onNext, onDefault, onSave, onSaveAs, onUndo, onRedo, onCopy, onMenu, onPresetName,
        onBadge;
    std::function<void (int slot)> onSlot;

    /** Repaints the name box only when the name or the kind changes. */
    void setPreset (juce::String name, juce::String kind);
    /** An empty text hides the badge. */
    void setBadge (juce::String text);
    /** Lights slot 0 (A) or 1 (B) and stores the copy key's label. */
    void setSlot (int slot, juce::String copyLabel);
    void setUndoRedoEnabled (bool undo, bool redo);
    /** Either may be null, which brings back the drawn monogram or product name. */
    void setImages (std::unique_ptr<juce::Drawable> icon, std::unique_ptr<juce::Drawable> wordmark);
    void setColours (const TopBarColours& colours);
    /** The copy key reads "COPIED" for 900 ms. */
    void showCopied();
    juce::Button& menuKey();

    const juce::String& presetName() const { return preset; }
    const juce::String& presetKind() const { return kind; }
    const juce::String& badgeText() const { return badge; }
    int slot() const { return currentSlot; }
    /** The bar background as last rendered, at the display's pixel scale. */
    const juce::Image& cachedBackground() const { return background; }

    /** Where the preset name box lies, and the badge inside it (empty without a badge text). */
    static juce::Rectangle<float> nameBox();
    juce::Rectangle<float> badgeBounds() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    juce::String getTooltip() override;

private:
    void updateHover (juce::Point<float> position);
    void repaintNameBox();
    void rebuildBackground (float scale);

    juce::String product, preset{"Default"}, kind{"FACTORY"}, badge, copyLabel;
    int currentSlot = 0;
    bool nameHover = false;
    std::unique_ptr<juce::Drawable> icon, wordmark;
    std::optional<TopBarColours> colours;
    juce::Image background;
    float backgroundScale = 0.0f;

    parts::ToolKey prevKey{"prev", false}, nextKey{"next", false}, defaultKey{"default", false}, saveKey{"SAVE", false},
        saveAsKey{"SAVE AS", false}, undoKey{"undo", false}, redoKey{"redo", false}, slotAKey{"A", true},
        slotBKey{"B", true}, copyKey{"A > B", false}, menuButton{"menu", false};

    std::array<parts::ToolKey*, 11> keys()
    {
        return {&prevKey, &nextKey,  &defaultKey, &saveKey, &saveAsKey, &undoKey,
                &redoKey, &slotAKey, &slotBKey,   &copyKey, &menuButton};
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};
} // namespace tavu
