#include "editor/ParamHelp.h"

#include "services/Diagnostics.h"

#include <map>

namespace solvark::ui
{
namespace
{
    constexpr int buildNumber = 20;

    struct HelpRow
    {
        const char* paramId;
        const char* title;
        const char* text;
    };

    // The title of "hot" holds the separator itself.
    constexpr HelpRow helpRows[] = {
        {"mode", "MODE",
         "Picks the job: each mode sets the ratio, attack, release, voice and sidechain filter behind AMOUNT."},
        {"amount", "AMOUNT",
         "How hard the mode compresses. 0 passes the signal untouched; the level stays about the same as you turn it."},
        {"snap", "SNAP", "Attack and release together: SLOW lets more punch through, FAST grabs and lets go quicker."},
        {"mix", "MIX", "Blends the dry signal back in, latency aligned: parallel compression."},
        {"output", "OUTPUT", "Final level, -12 to +12 dB, on top of the automatic make-up."},
        {"hot", "HOT \xc2\xb7 ALL IN",
         "Every ratio button in at once, plus 3 dB more drive: the aggressive, smashed sound."},
        {"delta", "DELTA", "Listen to what the compressor takes away (level matched)."},
        {"bypass", "POWER", "Switches the unit off: the audio passes through untouched, the latency is kept."},
        {"scHpf", "SIDECHAIN HIGH-PASS", "Keeps the lows from driving the compressor. AUTO follows the mode."},
        {"scExt", "EXTERNAL INPUT", "The compressor listens to the sidechain input instead of the signal itself."},
        {"os", "OVERSAMPLING", "1x, 2x or 4x: cleaner when driven hard, more CPU. 2x is the default."},
        {"osOffline", "OFFLINE RENDER 4x", "Bounces and exports run at 4x; the latency stays the same."},
    };

    const std::map<juce::String, juce::String>& helpTable()
    {
        static const auto table = []
        {
            std::map<juce::String, juce::String> t;
            for (const auto& row : helpRows)
                t.emplace (row.paramId, joinWithDot (row.title, row.text));
            return t;
        }();
        return table;
    }
} // namespace

juce::String joinWithDot (const char* title, const juce::String& text)
{
    return juce::String::fromUTF8 (title != nullptr ? title : "") + juce::String::fromUTF8 (" \xc2\xb7 ") + text;
}

juce::String paramHelp (const juce::String& paramId)
{
    const auto& table = helpTable();
    const auto found = table.find (paramId);
    return found != table.end() ? found->second : juce::String();
}

juce::String currentValueText (SolvarkProcessor& processor, const juce::String& paramId)
{
    const auto* parameter = processor.parameters.getParameter (paramId);
    return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String ("?");
}

juce::String systemInfoText (SolvarkProcessor& processor)
{
    auto lines = tavu::systemInfoLines (processor, processor.getHostName(), buildNumber);
    const auto value = [&] (const char* paramId) { return currentValueText (processor, paramId); };
    lines.add ("Setup: mode " + value ("mode") + ", amount " + value ("amount") + ", hot " + value ("hot") + ", OS " +
               value ("os") + ", offline 4x " + value ("osOffline") + ", SC HPF " + value ("scHpf") + ", ext SC " +
               value ("scExt"));
    lines.addArray (tavu::pathInfoLines());
    return lines.joinIntoString ("\n");
}
} // namespace solvark::ui
