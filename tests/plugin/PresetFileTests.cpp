#include "ParameterTestProcessor.h"
#include "plugin/PresetFile.h"
#include "plugin/PresetParameters.h"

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

    const auto padding = juce::String::repeatedString (" ", (int) solvark::maxPresetFileBytes);
    EXPECT_FALSE (read ("<SOLVARKPRESET amount=\"7\"/>" + padding).has_value()) << "over the size limit";
    EXPECT_TRUE (read ("<SOLVARKPRESET amount=\"7\"/>" + padding.substring (100)).has_value()) << "just under it";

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
