#include "plugin/PresetFile.h"

#include "plugin/PresetParameters.h"
#include "services/OutsideText.h"
#include "services/OutsideXml.h"

namespace solvark
{
namespace
{
    const char* const rootTag = "SOLVARKPRESET";
    const char* const nameAttribute = "presetName";
    const char* const categoryAttribute = "presetCategory";
    const char* const tagsAttribute = "presetTags";
    const char* const descriptionAttribute = "presetDescription";

    /** Far above any preset; a larger file is something else and is not read into memory. */
    constexpr juce::int64 maxPresetFileBytes = 1 << 20;

    bool isInformationAttribute (const juce::String& name)
    {
        return name == nameAttribute || name == categoryAttribute || name == tagsAttribute ||
               name == descriptionAttribute;
    }

    /** A blank category reads and writes as "User". */
    juce::String categoryOrUser (const juce::String& category)
    {
        const auto trimmed = category.trim();
        return trimmed.isEmpty() ? juce::String ("User") : trimmed;
    }

    bool looksNumeric (const juce::String& text)
    {
        return text.isNotEmpty() && text.containsOnly ("0123456789.-+eE") && text.containsAnyOf ("0123456789");
    }

    bool isReservedDeviceName (const juce::String& name)
    {
        static const juce::StringArray reserved{"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                                "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                                "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
        return reserved.contains (name, true);
    }

    /** What createLegalFileName drops, dropped here one character at a time, so that the spaces on either side
        of a dropped character do not end up side by side ("Vox / X" is "Vox X"). A run of spaces the user typed
        without anything dropped in it stays as it is: stored names may hold one. */
    juce::String dropIllegalCharacters (const juce::String& text)
    {
        juce::String kept;
        bool afterDrop = false;
        for (auto c : text)
        {
            const auto single = juce::String::charToString (c);
            if (juce::File::createLegalFileName (single).isEmpty())
            {
                afterDrop = true;
                continue;
            }
            if (afterDrop && juce::CharacterFunctions::isWhitespace (c) &&
                (kept.isEmpty() || juce::CharacterFunctions::isWhitespace (kept.getLastCharacter())))
                continue;
            afterDrop = false;
            kept += single;
        }
        return kept;
    }
} // namespace

juce::String sanitisePresetName (const juce::String& text)
{
    auto name = juce::File::createLegalFileName (dropIllegalCharacters (text.trim())).trim();
    while (name.endsWithChar ('.'))
        name = name.dropLastCharacters (1).trimEnd();
    return isReservedDeviceName (name) ? juce::String() : name;
}

juce::StringArray parseTags (const juce::String& text)
{
    juce::StringArray pieces;
    pieces.addTokens (text, ",;", "\"");

    juce::StringArray tags;
    for (const auto& piece : pieces)
    {
        const auto tag = piece.trim().trimCharactersAtStart ("#").trim().toLowerCase();
        if (tag.isNotEmpty() && !tags.contains (tag, false))
            tags.add (tag);
    }
    return tags;
}

bool writePresetFile (const juce::File& file, const PresetRecord& record)
{
    juce::XmlElement element (rootTag);

    for (const auto& entry : record.values)
    {
        const auto name = entry.name.toString();
        if (isExcludedFromPresets (name) || isInformationAttribute (name))
            continue;
        element.setAttribute (entry.name, static_cast<double> (entry.value));
    }

    element.setAttribute (nameAttribute, record.name.trim());
    element.setAttribute (categoryAttribute, categoryOrUser (record.meta.category));
    element.setAttribute (tagsAttribute, record.meta.tags.joinIntoString (", "));
    element.setAttribute (descriptionAttribute, record.meta.description.trim());

    // The temporary file is hidden, so a leftover is never listed as a preset, and
    // named here: the framework's own name starts with the target's and would leave
    // the folder for a name that starts with '~'.
    const auto folder = file.getParentDirectory();
    juce::TemporaryFile temporary (
        file, folder.getNonexistentChildFile (
                  ".preset-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()), ".tmp", false));
    {
        juce::FileOutputStream out (temporary.getFile());
        if (!out.openedOk())
            return false;
        element.writeTo (out, {});
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

std::optional<PresetRecord> readPresetFile (const juce::File& file)
{
    const auto element = tavu::outside::parseXmlFile (file, maxPresetFileBytes);
    if (element == nullptr || !element->getTagName().equalsIgnoreCase (rootTag))
        return std::nullopt;

    PresetRecord record;
    record.name = element->getStringAttribute (nameAttribute, file.getFileNameWithoutExtension());

    record.meta.category = categoryOrUser (element->getStringAttribute (categoryAttribute));
    record.meta.tags = parseTags (element->getStringAttribute (tagsAttribute));
    record.meta.description = element->getStringAttribute (descriptionAttribute).trim();

    for (int i = 0; i < element->getNumAttributes(); ++i)
    {
        const auto name = element->getAttributeName (i);
        if (isInformationAttribute (name))
            continue;
        const auto value = element->getAttributeValue (i).trim();
        if (looksNumeric (value))
            record.values.set (juce::Identifier (name), tavu::outside::readNumber (value));
    }

    return record;
}
} // namespace solvark
