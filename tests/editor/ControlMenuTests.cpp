#include "MenuInspection.h"
#include "editor/ControlMenu.h"
#include "editor/ParamHelp.h"
#include "kit/MenuLook.h"
#include "plugin/SolvarkProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace solvark::testing;
using solvark::ui::buildControlMenu;

class ControlMenu : public ::testing::Test
{
protected:
    juce::PopupMenu menu (const juce::String& id, const juce::String& help = "HELP: text")
    {
        return buildControlMenu (*editor, processor, id, help, [this] { ++typed; });
    }

    void bind (const juce::String& id, int cc)
    {
        auto& learn = processor.platform.midiLearn;
        learn.learn (id);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, 64), 0);
        learn.scanMidi (midi);
        learn.applyPending();
        ASSERT_EQ (learn.ccFor (id), cc);
    }

    float value (const char* id) { return processor.parameters.getParameter (id)->getValue(); }

    SolvarkProcessor processor;
    std::unique_ptr<juce::Component> editor = std::make_unique<juce::Component>();
    int typed = 0;
};

TEST_F (ControlMenu, AChoiceListsItsChoicesAndItsControllerBinding)
{
    bind ("os", 7);
    const auto m = menu ("os");
    EXPECT_EQ (textsOf (m).joinIntoString ("|"),
               "Oversampling|1x|2x|4x|-|MIDI learn (now CC 7)|Clear MIDI (CC 7)|-|HELP: text");
    const auto rows = rowsOf (m);
    EXPECT_TRUE (rows[0].header);
    EXPECT_FALSE (rows[1].ticked);
    EXPECT_TRUE (rows[2].ticked);
    EXPECT_FALSE (rows.back().enabled);

    rows[3].action();
    EXPECT_EQ (value ("os"), 1.0f);
    rowStarting (m, "Clear MIDI").action();
    EXPECT_EQ (processor.platform.midiLearn.ccFor ("os"), -1);
}

TEST_F (ControlMenu, ASwitchShowsOffAndOnWithOneTicked)
{
    for (const float v : {0.0f, 1.0f})
    {
        processor.parameters.getParameter ("hot")->setValueNotifyingHost (v);
        const auto m = menu ("hot", {});
        EXPECT_EQ (textsOf (m).joinIntoString ("|"), "Hot All In|Off|On|-|MIDI learn");
        EXPECT_EQ (rowStarting (m, "Off").ticked, v < 0.5f);
        EXPECT_EQ (rowStarting (m, "On").ticked, v > 0.5f);
    }
    rowStarting (menu ("hot"), "Off").action();
    EXPECT_EQ (value ("hot"), 0.0f);
}

TEST_F (ControlMenu, AContinuousParameterOffersItsDefaultAndATypedValue)
{
    auto& amount = *processor.parameters.getParameter ("amount");
    amount.setValueNotifyingHost (0.9f);

    const auto m = menu ("amount");
    const auto defaultRow = rowsOf (m)[1];
    EXPECT_EQ (defaultRow.text, "Default (" + amount.getText (amount.getDefaultValue(), 24) + ")");
    EXPECT_EQ (defaultRow.right, "Dbl-click");
    defaultRow.action();
    EXPECT_FLOAT_EQ (amount.getValue(), amount.getDefaultValue());

    rowStarting (m, utf8 ("Type a value…")).action();
    EXPECT_EQ (typed, 1);
}

TEST_F (ControlMenu, LearnItemsFollowTheArmedParameter)
{
    processor.platform.midiLearn.learn ("mix");
    EXPECT_TRUE (hasRowStarting (menu ("mix"), "Cancel MIDI learn"));
    EXPECT_FALSE (hasRowStarting (menu ("mix"), "MIDI learn"));
    EXPECT_TRUE (hasRowStarting (menu ("snap"), "MIDI learn"));

    rowStarting (menu ("snap"), "MIDI learn").action();
    EXPECT_EQ (processor.platform.midiLearn.learnTargetId(), "snap");
    rowStarting (menu ("snap"), "Cancel MIDI learn").action();
    EXPECT_TRUE (processor.platform.midiLearn.learnTargetId().isEmpty());
}

TEST_F (ControlMenu, NoHelpMeansNoTrailingSeparator)
{
    const auto rows = rowsOf (menu ("mix", {}));
    ASSERT_FALSE (rows.empty());
    EXPECT_EQ (rows.back().text, "MIDI learn");
}

TEST_F (ControlMenu, TheHelpIsWrappedOverRowsNoWiderThanAUsualMenu)
{
    tavu::MenuLook look; // the editor's
    editor->setLookAndFeel (&look);
    const auto widthOf = [&] (const juce::String& text)
    {
        int width = 0, height = 0;
        look.getIdealPopupMenuItemSizeWithOptions (text, false, -1, width, height, {});
        return width;
    };

    for (const auto* id :
         {"mode", "amount", "snap", "mix", "output", "hot", "delta", "bypass", "scHpf", "scExt", "os", "osOffline"})
    {
        SCOPED_TRACE (id);
        const auto help = solvark::ui::paramHelp (id);
        ASSERT_TRUE (help.isNotEmpty());
        const auto withHelp = menu (id, help);
        const auto without = menu (id, {});
        const auto usual = juce::jmax (tavu::widestRowWidth (without, look), 220);
        EXPECT_LE (tavu::widestRowWidth (withHelp, look), usual) << "the help widens the menu";

        // Every help row is disabled, and together they hold the help word for word.
        const auto rows = rowsOf (withHelp);
        const auto firstHelpRow = rowsOf (without).size() + 1;
        ASSERT_GT (rows.size(), firstHelpRow);
        EXPECT_TRUE (rows[firstHelpRow - 1].separator);
        juce::StringArray lines;
        for (auto i = firstHelpRow; i < rows.size(); ++i)
        {
            EXPECT_FALSE (rows[i].enabled);
            EXPECT_FALSE (rows[i].action);
            EXPECT_LE (widthOf (rows[i].text), usual);
            lines.add (rows[i].text);
        }
        EXPECT_EQ (lines.joinIntoString (" "), help);
        if (widthOf (help) > usual)
        {
            EXPECT_GT (lines.size(), 1);
        }
    }
    editor->setLookAndFeel (nullptr);
}

TEST_F (ControlMenu, AnUnknownIdentifierGivesNoMenu)
{
    EXPECT_FALSE (solvark::ui::hasItems (menu ("nope")));
    EXPECT_TRUE (solvark::ui::hasItems (menu ("mix")));
}

TEST_F (ControlMenu, EditorActionsDoNothingOnceTheEditorIsGone)
{
    const auto m = menu ("amount");
    editor.reset();
    rowStarting (m, utf8 ("Type a value…")).action();
    rowStarting (m, "MIDI learn").action();
    EXPECT_EQ (typed, 0);
    EXPECT_TRUE (processor.platform.midiLearn.learnTargetId().isEmpty());
}

TEST (Shortcuts, OnlyTheFourCtrlShortcutsAreHandled)
{
    SolvarkProcessor processor;
    auto& platform = processor.platform;
    auto& mix = *processor.parameters.getParameter ("mix");
    int copies = 0;
    const auto press = [&] (int modifiers, int key)
    {
        return solvark::ui::handleShortcut (juce::KeyPress (key, juce::ModifierKeys (modifiers), 0), platform,
                                            [&] { ++copies; });
    };

    constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
    constexpr int shift = juce::ModifierKeys::shiftModifier;
    constexpr int alt = juce::ModifierKeys::altModifier;

    mix.beginChangeGesture();
    mix.setValueNotifyingHost (0.25f);
    mix.endChangeGesture();

    EXPECT_TRUE (press (ctrl, 'z'));
    EXPECT_EQ (mix.getValue(), 1.0f);
    EXPECT_TRUE (press (ctrl | shift, 'Z'));
    EXPECT_EQ (mix.getValue(), 0.25f);
    EXPECT_TRUE (press (ctrl | alt, 'Z'));
    EXPECT_EQ (mix.getValue(), 1.0f);
    EXPECT_TRUE (press (ctrl, 'y'));
    EXPECT_EQ (mix.getValue(), 0.25f);

    EXPECT_TRUE (press (ctrl | shift, 'c'));
    EXPECT_EQ (copies, 1);

    EXPECT_FALSE (press (ctrl | shift, 'Y'));
    EXPECT_FALSE (press (ctrl, 'c'));
    EXPECT_FALSE (press (0, 'z'));
    EXPECT_FALSE (press (shift, 'Z'));
    EXPECT_EQ (copies, 1);
}
} // namespace
