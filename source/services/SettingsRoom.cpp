#include "services/SettingsRoom.h"

#include "services/OutsideXml.h"
#include "services/Settings.h"

namespace tavu::settings
{
namespace
{
    constexpr size_t maxListBytes = maxFileBytes / 16;
    constexpr juce::uint64 maxListWork = outside::maxQuotedWork / 4;

    /** A VALUE element around its two attributes, with its indent, line end and a wrap before an attribute. */
    constexpr juce::uint64 elementBytes = 64;

    /** The most a list that fits takes of the written file: its text's bytes and at most 9 more for each
        character reference ("&#1114111;" for a character of one to four bytes). Every reference adds at
        least 4 to the length that the reader's work multiplies the references by, which bounds them. */
    constexpr juce::uint64 maxListReferences = 1 << 15;
    static_assert (4 * (maxListReferences + 1) * (maxListReferences + 1) > maxListWork);
    constexpr juce::uint64 listRoom = maxListBytes + 9 * maxListReferences + elementBytes;

    /** Our values besides the lists, as a save writes them: flags, the time of an update check, a notice
        shown for a version. */
    constexpr juce::uint64 smallValues = 64;
    constexpr juce::uint64 smallValueBytes = 256;

    /** Our values other than the lists: each takes little room. */
    bool isSmallOfOurs (const juce::String& key)
    {
        return key == keys::showHiddenPresets || key == keys::tooltips || key == keys::checkForUpdates ||
               key == keys::lastUpdateCheck || key.startsWith (keys::criticalShownPrefix);
    }

    struct Use
    {
        juce::uint64 values = 0, bytes = 0, work = 0;

        bool within (const Use& limit) const
        {
            return values <= limit.values && bytes <= limit.bytes && work <= limit.work;
        }
        Use operator+ (const Use& other) const
        {
            return {values + other.values, bytes + other.bytes, work + other.work};
        }
    };

    /** What the reader takes, less its XML declaration and root element, less the product's room. */
    constexpr Use shareOfOthers{(juce::uint64) outside::maxElements - 1 - 3 - smallValues,
                                maxFileBytes - 256 - 3 * listRoom - smallValues*(smallValueBytes + elementBytes),
                                outside::maxQuotedWork - 3 * maxListWork -
                                    smallValues * 4 * smallValueBytes* smallValueBytes};

    /** What a value takes of the written file; nothing when the reader would refuse it. */
    std::optional<Use> useOf (const juce::String& key, const juce::String& value)
    {
        const auto nameWork = outside::attributeWork (key);
        const auto valueWork = outside::attributeWork (value);
        if (!nameWork.has_value() || !valueWork.has_value())
            return std::nullopt;
        juce::XmlElement element ("VALUE");
        element.setAttribute ("name", key);
        element.setAttribute ("val", value);
        const auto text = element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        return Use{1, (juce::uint64) text.getNumBytesAsUTF8() + elementBytes, *nameWork + *valueWork};
    }
} // namespace

bool isList (const juce::String& key)
{
    return key == keys::favourites || key == keys::recentPresets || key == keys::hiddenPresets;
}

bool fitsAsList (const juce::String& storedText)
{
    const auto work = outside::attributeWork (storedText);
    return storedText.getNumBytesAsUTF8() <= maxListBytes && work.has_value() && *work <= maxListWork;
}

std::optional<juce::StringPairArray> writableShare (const juce::StringPairArray& values, juce::StringArray* notes)
{
    juce::Array<int> leftOut;
    Use others;
    juce::uint64 small = 0;
    for (int i = 0; i < values.size(); ++i)
    {
        const auto key = values.getAllKeys()[i];
        const auto value = values.getAllValues()[i];
        if (isList (key) && fitsAsList (value))
            continue;
        const auto use = useOf (key, value);
        if (!use.has_value())
            return std::nullopt;
        if (isSmallOfOurs (key) && use->bytes <= smallValueBytes + elementBytes && small < smallValues)
            ++small;
        else if (leftOut.isEmpty() && (others + *use).within (shareOfOthers))
            others = others + *use;
        else
            leftOut.add (i);
    }
    if (leftOut.isEmpty())
        return values;

    auto taken = values;
    for (int n = leftOut.size(); --n >= 0;) // from the back, where taking one out costs little
        taken.remove (leftOut[n]);
    if (notes != nullptr)
        notes->add ("The settings file holds more than a save can write back beside the product's own settings; " +
                    juce::String (leftOut.size()) + " values from " +
                    values.getAllKeys()[leftOut[0]].substring (0, 64).quoted() + " on are left out");
    return taken;
}
} // namespace tavu::settings
