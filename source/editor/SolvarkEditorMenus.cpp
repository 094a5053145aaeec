#include "editor/ControlMenu.h"
#include "editor/ParamHelp.h"
#include "editor/SolvarkEditor.h"

juce::PopupMenu SolvarkEditor::buildControlMenu (const juce::String& paramId)
{
    return solvark::ui::buildControlMenu (*this, processor, paramId, solvark::ui::paramHelp (paramId),
                                          [this, paramId] { panel.showValueEditor (paramId); });
}

void SolvarkEditor::showControlMenu (const juce::String& paramId)
{
    auto menu = buildControlMenu (paramId);
    if (!solvark::ui::hasItems (menu))
        return;

    menu.setLookAndFeel (&menuLook);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&panel).withTargetScreenArea (
        juce::Rectangle<int>{}.withPosition (juce::Desktop::getMousePosition())));
}

bool SolvarkEditor::keyPressed (const juce::KeyPress& key)
{
    return solvark::ui::handleShortcut (key, processor.platform, [] {});
}
