#include "editor/ParamHelp.h"

#include <gtest/gtest.h>

namespace
{
using namespace solvark::ui;

const juce::String dot = juce::String::fromUTF8 (" \xc2\xb7 ");

TEST (ParamHelp, EveryParameterHasItsTitleAndSentence)
{
    SolvarkProcessor processor;
    for (auto* p : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
        const auto help = paramHelp (id);
        EXPECT_TRUE (help.contains (dot)) << id;
        EXPECT_TRUE (help.endsWithChar ('.')) << id;
        EXPECT_TRUE (juce::CharacterFunctions::isUpperCase (help[0])) << id;
    }

    EXPECT_EQ (paramHelp ("bypass"),
               "POWER" + dot + "Switches the unit off: the audio passes through untouched, the latency is kept.");
    EXPECT_EQ (paramHelp ("hot"),
               "HOT" + dot + "ALL IN" + dot +
                   "Every ratio button in at once, plus 3 dB more drive: the aggressive, smashed sound.");
    EXPECT_EQ (paramHelp ("Mode"), "");
    EXPECT_EQ (paramHelp (""), "");
    EXPECT_EQ (paramHelp ("os").getCharPointer(), paramHelp ("os").getCharPointer()) << "one table, built once";
    EXPECT_EQ (joinWithDot (nullptr, "x"), dot + "x");
    EXPECT_EQ (joinWithDot ("A", ""), "A" + dot);
}

TEST (ParamHelp, SupportTextIsNineLinesWithTheSetup)
{
    SolvarkProcessor processor;
    processor.parameters.getParameter ("mode")->setValueNotifyingHost (
        processor.parameters.getParameter ("mode")->convertTo0to1 (2.0f));
    const auto text = systemInfoText (processor);
    const auto lines = juce::StringArray::fromLines (text);

    ASSERT_EQ (lines.size(), 9) << text;
    EXPECT_FALSE (text.endsWithChar ('\n'));
    EXPECT_FALSE (text.containsChar ('\r'));
    EXPECT_TRUE (lines[7].startsWith ("Settings: ")) << lines[7];
    EXPECT_TRUE (lines[8].startsWith ("Log: ")) << lines[8];

    const auto value = [&] (const char* id) { return currentValueText (processor, id); };
    EXPECT_EQ (lines[6], "Setup: mode " + value ("mode") + ", amount " + value ("amount") + ", hot " + value ("hot") +
                             ", OS " + value ("os") + ", offline 4x " + value ("osOffline") + ", SC HPF " +
                             value ("scHpf") + ", ext SC " + value ("scExt"));
    EXPECT_EQ (value ("mode"), processor.parameters.getParameter ("mode")->getCurrentValueAsText());
    EXPECT_NE (value ("mode"), "2");
    EXPECT_EQ (value ("nothing"), "?");
}
} // namespace
