#include "editor/ControlMenu.h"

#include "editor/WhileAlive.h"
#include "kit/MenuRows.h"

namespace solvark::ui
{
namespace
{
    /** The width help rows may take when the menu's other rows are narrower: about that of the main menu's. */
    constexpr int helpRowWidth = 220;

    /** Returns an action that makes one change inside a gesture, as a knob would. */
    std::function<void()> setTo (juce::RangedAudioParameter& parameter, float normalised)
    {
        return [&parameter, normalised]
        {
            parameter.beginChangeGesture();
            parameter.setValueNotifyingHost (normalised);
            parameter.endChangeGesture();
        };
    }

    void addValueItems (juce::PopupMenu& menu, juce::Component& editor, juce::RangedAudioParameter& parameter,
                        std::function<void()> typeValue)
    {
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        {
            const int current = choice->getIndex();
            for (int i = 0; i < choice->choices.size(); ++i)
                menu.addItem (tavu::menuItem (choice->choices[i], {},
                                              setTo (parameter, parameter.convertTo0to1 ((float) i)), true,
                                              i == current));
            return;
        }

        if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
        {
            const bool on = parameter.getValue() > 0.5f;
            menu.addItem (tavu::menuItem ("Off", {}, setTo (parameter, 0.0f), true, !on));
            menu.addItem (tavu::menuItem ("On", {}, setTo (parameter, 1.0f), true, on));
            return;
        }

        const float defaultValue = parameter.getDefaultValue();
        menu.addItem (tavu::menuItem ("Default (" + parameter.getText (defaultValue, 24) + ")", "Dbl-click",
                                      setTo (parameter, defaultValue)));
        menu.addItem (
            tavu::menuItem (juce::String::fromUTF8 ("Type a value…"), {}, whileAlive (editor, std::move (typeValue))));
    }
} // namespace

juce::PopupMenu buildControlMenu (juce::Component& editor, SolvarkProcessor& processor, const juce::String& paramId,
                                  const juce::String& helpText, std::function<void()> typeValue)
{
    juce::PopupMenu menu;
    auto* parameter = processor.parameters.getParameter (paramId);
    if (parameter == nullptr)
        return menu;

    menu.addSectionHeader (parameter->getName (40));
    addValueItems (menu, editor, *parameter, std::move (typeValue));
    menu.addSeparator();

    auto& learn = processor.platform.midiLearn;
    const int cc = learn.ccFor (paramId);
    if (learn.learnTargetId() == paramId)
        menu.addItem (tavu::menuItem ("Cancel MIDI learn", {}, whileAlive (editor, [&learn] { learn.cancelLearn(); })));
    else
        menu.addItem (
            tavu::menuItem (cc < 0 ? juce::String ("MIDI learn") : "MIDI learn (now CC " + juce::String (cc) + ")", {},
                            whileAlive (editor, [&learn, paramId] { learn.learn (paramId); })));

    if (cc >= 0)
        menu.addItem (tavu::menuItem ("Clear MIDI (CC " + juce::String (cc) + ")", {},
                                      whileAlive (editor, [&learn, paramId] { learn.forget (paramId); })));

    if (helpText.isNotEmpty())
    {
        // On one row the help made the menu several times as wide as its other rows.
        auto& look = editor.getLookAndFeel();
        const auto width = juce::jmax (tavu::widestRowWidth (menu, look), helpRowWidth);
        menu.addSeparator();
        tavu::addWrappedNote (menu, look, helpText, width);
    }
    return menu;
}

bool hasItems (const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (!it.getItem().isSeparator)
            return true;
    return false;
}

bool handleShortcut (const juce::KeyPress& key, solvark::Platform& platform, const std::function<void()>& copied)
{
    const auto modifiers = key.getModifiers();
    if (!modifiers.isCtrlDown())
        return false;

    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
    const bool shift = modifiers.isShiftDown();

    if (code == 'Z')
    {
        if (shift)
            platform.redo();
        else
            platform.undo();
        return true;
    }

    if (code == 'Y' && !shift)
    {
        platform.redo();
        return true;
    }

    if (code == 'C' && shift)
    {
        platform.copySlotToOther();
        if (copied)
            copied();
        return true;
    }

    return false;
}
} // namespace solvark::ui
