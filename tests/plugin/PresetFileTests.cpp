#include "ParameterTestProcessor.h"
#include "plugin/PresetFile.h"
#include "plugin/PresetParameters.h"
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace
{
juce::File scratchFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("preset-file-tests");
    folder.createDirectory();
    return folder;
}

juce::File fileWith (const juce::String& name, const juce::String& content)
{
    auto file = scratchFolder().getChildFile (name);
    file.replaceWithText (content);
    return file;
}

TEST (PresetFile, DefaultStateWritesExactText)
{
    solvark::testing::ParameterTestProcessor processor;
    solvark::PresetRecord record{"  My preset ", {}, solvark::capturePresetValues (processor)};
    record.values.set ("bypass", 1.0);
    record.values.set ("presetName", 5.0);

    const auto file = scratchFolder().getChildFile ("default.solvark");
    ASSERT_TRUE (solvark::writePresetFile (file, record));

    EXPECT_EQ (file.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<SOLVARKPRESET mode=\"0.0\" amount=\"3.0\" snap=\"0.5\" mix=\"100.0\" output=\"0.0\" hot=\"0.0\"\r\n"
               "               scHpf=\"0.0\" presetName=\"My preset\" presetCategory=\"User\" presetTags=\"\"\r\n"
               "               presetDescription=\"\"/>\r\n");
}

TEST (PresetFile, NumberFormsAndInformation)
{
    solvark::PresetRecord record;
    record.name = "Forms";
    record.meta = {"  ", {"warm", "vocal"}, " Soft.  "};
    for (auto [name, value] :
         {std::pair<const char*, double>{"amount", 3.5}, {"output", -3.5}, {"snap", (double) 0.6f}, {"unknown", 7.0}})
        record.values.set (name, value);

    const auto file = scratchFolder().getChildFile ("forms.solvark");
    ASSERT_TRUE (solvark::writePresetFile (file, record));
    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("amount"), "3.5");
    EXPECT_EQ (xml->getStringAttribute ("output"), "-3.5");
    EXPECT_EQ (xml->getStringAttribute ("snap"), "0.6000000238418579");
    EXPECT_EQ (xml->getStringAttribute ("unknown"), "7.0");
    EXPECT_EQ (xml->getStringAttribute ("presetCategory"), "User");
    EXPECT_EQ (xml->getStringAttribute ("presetTags"), "warm, vocal");
    EXPECT_EQ (xml->getStringAttribute ("presetDescription"), "Soft.");

    const auto back = solvark::readPresetFile (file);
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->meta.tags, record.meta.tags);
    EXPECT_EQ ((double) back->values["snap"], (double) 0.6f);
}

TEST (PresetFile, WriteIntoMissingFolderFails)
{
    const auto file = scratchFolder().getChildFile ("missing").getChildFile ("x.solvark");
    EXPECT_FALSE (solvark::writePresetFile (file, {}));
    EXPECT_FALSE (file.getParentDirectory().exists());
}

TEST (PresetFile, LenientReading)
{
    const auto read = [] (const juce::String& content)
    { return solvark::readPresetFile (fileWith ("r.solvark", content)); };

    const auto lower = read ("<solvarkpreset amount=\"7\"/>");
    ASSERT_TRUE (lower.has_value());
    EXPECT_EQ (lower->name, "r");
    EXPECT_EQ (lower->meta.category, "User");
    EXPECT_TRUE (lower->meta.tags.isEmpty());
    EXPECT_EQ (lower->values.size(), 1);
    EXPECT_EQ ((double) lower->values["amount"], 7.0);

    EXPECT_FALSE (read ("<OTHERPRESET amount=\"7\"/>").has_value());
    EXPECT_FALSE (read ("not xml at all").has_value());
    EXPECT_FALSE (read ("").has_value());
    EXPECT_FALSE (solvark::readPresetFile (scratchFolder()).has_value()) << "a folder";
    EXPECT_FALSE (solvark::readPresetFile (scratchFolder().getChildFile ("none.solvark")).has_value());

    const auto odd = read ("<SOLVARKPRESET presetCategory=\"  \" presetName=\" Spaced \" presetTags=\"#B;a, b\""
                           " comma=\"1,5\" minus=\"-\" empty=\"\" letters=\"abc\" exp=\" 1e1 \" big=\"15\""
                           " bypass=\"1\" other=\"+2\" presetDescription=\"  d \"/>");
    ASSERT_TRUE (odd.has_value());
    EXPECT_EQ (odd->name, " Spaced ");
    EXPECT_EQ (odd->meta.category, "User");
    EXPECT_EQ (odd->meta.tags, juce::StringArray ({"b", "a"}));
    EXPECT_EQ (odd->meta.description, "d");

    juce::StringArray names;
    for (const auto& entry : odd->values)
        names.add (entry.name.toString());
    EXPECT_EQ (names, juce::StringArray ({"exp", "big", "bypass", "other"}));
    EXPECT_EQ ((double) odd->values["exp"], 10.0);
    EXPECT_EQ ((double) odd->values["other"], 2.0);

    const auto named = read ("<SOLVARKPRESET presetName=\"\"/>");
    ASSERT_TRUE (named.has_value());
    EXPECT_EQ (named->name, "") << "an empty stored name stays empty";
}

TEST (PresetFile, AStoredFileStillReadsTheSame)
{
    // As the framework writes it: CR LF, wrapped attributes, non-ASCII as references.
    const auto record = solvark::readPresetFile (
        fileWith ("stored.solvark",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SOLVARKPRESET mode=\"2.0\" amount=\"6.5\" "
                  "snap=\"0.6000000238418579\" mix=\"80.0\"\r\n               output=\"-1.5\" hot=\"1.0\" "
                  "scHpf=\"2.0\" presetName=\"Caf&#233; &amp; &quot;Bus&quot; &#128512;\"\r\n               "
                  "presetCategory=\"Drums\" presetTags=\"punch, &#252;ber\" presetDescription=\"Line 1&#13;&#10;Line 2 "
                  "&lt;3&gt;\"/>\r\n"));
    ASSERT_TRUE (record.has_value());
    EXPECT_EQ (record->name, juce::String::fromUTF8 ("Caf\xc3\xa9 & \"Bus\" \xf0\x9f\x98\x80"));
    EXPECT_EQ (record->meta.category, "Drums");
    const juce::String tags[] = {"punch", juce::String::fromUTF8 ("\xc3\xbc"
                                                                  "ber")};
    EXPECT_EQ (record->meta.tags, juce::StringArray (tags, 2));
    EXPECT_EQ (record->meta.description, "Line 1\r\nLine 2 <3>");
    const std::pair<const char*, double> values[] = {{"mode", 2.0}, {"amount", 6.5},  {"snap", 0.6000000238418579},
                                                     {"mix", 80.0}, {"output", -1.5}, {"hot", 1.0},
                                                     {"scHpf", 2.0}};
    ASSERT_EQ (record->values.size(), 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (record->values.getName (i).toString(), values[i].first);
        EXPECT_EQ ((double) record->values.getValueAt (i), values[i].second) << values[i].first;
    }
}

TEST (PresetFile, DamagedFilesReadAsFailures)
{
    const auto copyOf = [] (const char* name)
    {
        const auto file = scratchFolder().getChildFile (name);
        solvark::testing::corpusFile ("preset", name).copyFileTo (file);
        return file;
    };
    for (const auto* name : {"preset-tags-negative-size.solvark", "preset-tags-invalid-utf8-abort.solvark",
                             "preset-hang.solvark", "preset-text-after-instruction-hang.solvark"})
        EXPECT_FALSE (solvark::readPresetFile (copyOf (name)).has_value()) << name;

    const std::pair<const char*, std::string> crafted[] = {
        {"utf16 unpaired", std::string ("\xff\xfe<\0a\0 \0n\0=\0'\0=\xd8'\0/\0>\0", 22)},
        {"document type", "<!DOCTYPE SOLVARKPRESET [<!ENTITY e SYSTEM \"/etc/passwd\">]><SOLVARKPRESET a=\"&e;\"/>"},
        {"cut-off reference", "<SOLVARKPRESET presetTags=\"&#x"},
        {"no character", "<SOLVARKPRESET presetTags=\"&#x110000;\"/>"},
        {"deep", "<SOLVARKPRESET>" + juce::String::repeatedString ("<a>", 100000).toStdString()},
        {"too large", "<SOLVARKPRESET presetDescription=\"" + std::string (1 << 20, 'x') + "\"/>"},
    };
    for (const auto& [what, bytes] : crafted)
    {
        const auto file = scratchFolder().getChildFile ("crafted.solvark");
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        EXPECT_FALSE (solvark::readPresetFile (file).has_value()) << what;
    }

    // A number too large to read is still read as what it means: no value for the parameter.
    const auto huge = solvark::readPresetFile (copyOf ("preset-double-overflow.solvark"));
    ASSERT_TRUE (huge.has_value());
    EXPECT_TRUE (std::isinf ((double) huge->values["amount"]));
}

TEST (PresetFile, SanitisePresetName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"  Warm Vox  ", "Warm Vox"},
        {"Name...", "Name"},
        {"Name . . .", "Name"},
        {"...", ""},
        {" . ", ""},
        {"", ""},
        {"CON", ""},
        {"com1", ""},
        {"Lpt9", ""},
        {"nul ", ""},
        {"COM10", "COM10"},
        {"CONSOLE", "CONSOLE"},
        {"a/b\\c:d*e?", "abcde"},
        {"\"#@,;<>^|", ""},
        {"A.B", "A.B"},
        {" <CON> ", ""},
        // The spaces around a dropped character become one; spaces the user typed stay.
        {"Snappy Vox #2 / X", "Snappy Vox 2 X"},
        {"Lead : Warm", "Lead Warm"},
        {"Lead: Warm", "Lead Warm"},
        {"Lead :: Warm", "Lead Warm"},
        {"Lead  Warm", "Lead  Warm"},
        {"Lead  /  Warm", "Lead  Warm"},
        {"Lead\t/ Warm", "Lead\tWarm"},
        {"# Lead", "Lead"},
        {"Lead #", "Lead"},
        {"Lead #.", "Lead"},
        {"a / b / c", "a b c"},
    };
    for (const auto& [typed, clean] : cases)
        EXPECT_EQ (solvark::sanitisePresetName (typed), clean) << "\"" << typed << "\"";
}

TEST (PresetFile, ParseTags)
{
    const std::pair<const char*, juce::StringArray> cases[] = {
        {"Vocal, #Warm;vocal,,  ##bright ; WARM", {"vocal", "warm", "bright"}},
        {"", {}},
        {" , ;; # ", {}},
        {"a;b,c", {"a", "b", "c"}},
        {"\"x, y\", z", {"\"x, y\"", "z"}},
        {"Lo-Fi  Loop", {"lo-fi  loop"}},
    };
    for (const auto& [text, tags] : cases)
        EXPECT_EQ (solvark::parseTags (text), tags) << text;
}
} // namespace
