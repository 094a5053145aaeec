#include "plugin/Parameters.h"

#include "services/OutsideText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace solvark
{
namespace
{
    using ValueToText = std::function<juce::String (float, int)>;
    using TextToValue = std::function<float (const juce::String&)>;

    constexpr float refused = std::numeric_limits<float>::quiet_NaN();

    /** Every number read from a typed text goes through the one safe reader; a
        value beyond a float's range is held at its edge (the range clamps it
        anyway) rather than converted with undefined behaviour. */
    float readNumber (const juce::String& text)
    {
        const auto number = tavu::outside::readTypedNumber (text);
        if (!number)
            return refused;
        constexpr auto largest = (double) std::numeric_limits<float>::max();
        return static_cast<float> (juce::jlimit (-largest, largest, *number));
    }

    float parseSignedNumber (const juce::String& text) { return readNumber (text.retainCharacters ("0123456789.-+")); }

    /** A parameter whose text-to-value leaves the value as it is when the text
        is not strict UTF-8, or when its number overflows or is not finite: the
        host's text-to-value (VST3) and the editor's value field cannot pass on
        a refusal as anything but a value. `readPlain` gives the real value of
        a text, NaN when it reads none. */
    template <typename Base>
    class TypedTextParameter final : public Base
    {
    public:
        template <typename... Args>
        explicit TypedTextParameter (TextToValue reader, Args&&... args)
            : Base (std::forward<Args> (args)...), readPlain (std::move (reader))
        {
        }

        float getValueForText (const juce::String& text) const override
        {
            // The framework keeps getValue private in the parameter classes.
            const auto current = static_cast<const juce::AudioProcessorParameter&> (*this).getValue();
            if (!tavu::outside::readTypedNumber (text))
                return current;
            const auto plain = readPlain (text);
            return std::isfinite (plain) ? this->convertTo0to1 (plain) : current;
        }

    private:
        const TextToValue readPlain;
    };

    /** The framework's reading of a switch's text, through the safe number reader. */
    float switchFromText (const juce::String& text)
    {
        const auto word = text.trim().toLowerCase();
        if (word == "on" || word == "yes" || word == "true")
            return 1.0f;
        if (word == "off" || word == "no" || word == "false")
            return 0.0f;
        const auto number = readNumber (text);
        return std::isfinite (number) ? (std::abs (std::trunc (number)) >= 1.0f ? 1.0f : 0.0f) : refused;
    }

    juce::AudioParameterFloatAttributes withText (ValueToText valueToText, const juce::String& label,
                                                  TextToValue textToValue)
    {
        if (!textToValue)
            textToValue = parseSignedNumber;

        return juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction (std::move (valueToText))
            .withLabel (label)
            .withValueFromStringFunction (std::move (textToValue));
    }

    /** Locale-independent formatting: hosts may run with a decimal-comma locale. */
    juce::String formatNumber (float value, std::chars_format format, int precision)
    {
        char text[64];
        const auto result = std::to_chars (text, text + sizeof (text), static_cast<double> (value), format, precision);
        return juce::String (text, static_cast<size_t> (result.ptr - text));
    }

    juce::String oneDecimal (float value) { return formatNumber (value, std::chars_format::fixed, 1); }

    juce::String amountText (float value, int) { return oneDecimal (value); }

    juce::String snapText (float value, int)
    {
        const float d = std::abs (value - 0.5f);
        if (d < 0.005f)
            return "Centre";
        return oneDecimal (d * 200.0f) + (value < 0.5f ? " % slow" : " % fast");
    }

    juce::String mixText (float value, int) { return formatNumber (value, std::chars_format::general, 6); }

    juce::String outputText (float value, int) { return (value > 0.0f ? "+" : "") + oneDecimal (value); }

    float snapFromText (const juce::String& text)
    {
        const float x = readNumber (text.retainCharacters ("0123456789.")) * 0.005f;
        if (text.containsIgnoreCase ("slow"))
            return 0.5f - x;
        if (text.containsIgnoreCase ("fast"))
            return 0.5f + x;
        if (text.containsIgnoreCase ("centre"))
            return 0.5f;
        return readNumber (text);
    }

    juce::ParameterID idOf (const char* identifier) { return {identifier, 1}; }

    std::unique_ptr<juce::AudioParameterFloat> floatParameter (const char* identifier, const char* name, float start,
                                                               float end, float interval, float defaultValue,
                                                               juce::AudioParameterFloatAttributes attributes)
    {
        auto reader = attributes.getValueFromStringFunction();
        return std::make_unique<TypedTextParameter<juce::AudioParameterFloat>> (
            std::move (reader), idOf (identifier), name,
            juce::NormalisableRange<float> (start, end, interval, 1.0f, false), defaultValue, std::move (attributes));
    }

    std::unique_ptr<juce::AudioParameterBool> switchParameter (const char* identifier, const char* name,
                                                               bool defaultValue)
    {
        return std::make_unique<TypedTextParameter<juce::AudioParameterBool>> (switchFromText, idOf (identifier), name,
                                                                               defaultValue);
    }

    std::unique_ptr<juce::AudioParameterChoice> choiceParameter (const char* identifier, const char* name,
                                                                 const juce::StringArray& choices, int defaultIndex)
    {
        // An unknown text reads as index -1, which the range clamps to the first choice.
        const auto reader = [choices] (const juce::String& text)
        { return static_cast<float> (choices.indexOf (text)); };
        return std::make_unique<TypedTextParameter<juce::AudioParameterChoice>> (reader, idOf (identifier), name,
                                                                                 choices, defaultIndex);
    }
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (
        choiceParameter ("mode", "Mode", {"VOX", "VOX AIR", "DRUMS", "ROOM", "BASS", "GUITAR", "BUS", "MASTER"}, 0));
    layout.add (floatParameter ("amount", "Amount", 0.0f, 10.0f, 0.01f, 3.0f, withText (amountText, {}, {})));
    layout.add (floatParameter ("snap", "Snap", 0.0f, 1.0f, 0.001f, 0.5f, withText (snapText, {}, snapFromText)));
    layout.add (floatParameter ("mix", "Mix", 0.0f, 100.0f, 0.1f, 100.0f, withText (mixText, "%", {})));
    layout.add (floatParameter ("output", "Output", -12.0f, 12.0f, 0.01f, 0.0f, withText (outputText, "dB", {})));
    layout.add (switchParameter ("hot", "Hot All In", false));
    layout.add (switchParameter ("delta", "Delta", false));
    layout.add (switchParameter ("bypass", "Bypass", false));
    layout.add (choiceParameter ("scHpf", "SC HPF", {"Auto", "Off", "60 Hz", "100 Hz", "150 Hz"}, 0));
    layout.add (switchParameter ("scExt", "External Sidechain", false));
    layout.add (choiceParameter ("os", "Oversampling", {"1x", "2x", "4x"}, 1));
    layout.add (switchParameter ("osOffline", "Offline Render 4x", true));

    return layout;
}
} // namespace solvark
