#include "FuzzSupport.h"
#include "plugin/PresetFile.h"
#include "plugin/SolvarkProcessor.h"
#include "plugin/UserPresetLibrary.h"

#include <cstring>

/** A preset file, as a user preset and as an imported file: read, loaded,
    renamed and given new information. A file that does not read is never
    loaded or rewritten; one that does survives a rewrite. */
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace solvark::fuzz;
    prepare();
    static auto* processor = keep (new SolvarkProcessor());
    static const bool folder = solvark::presetsFolder().createDirectory();
    check (folder, "no presets folder");

    const auto file = solvark::presetFileFor ("Fuzz");
    solvark::presetFileFor ("Renamed").deleteFile();
    check (file.replaceWithData (data, size), "cannot write the input");
    if (size == 0) // an empty input leaves no file at all
    {
        check (!solvark::readPresetFile (file).has_value(), "a missing file was read");
        return 0;
    }

    const auto record = solvark::readPresetFile (file);

    juce::MemoryBlock before;
    processor->getStateInformation (before);
    const bool loaded = processor->platform.loadPresetFile (file);
    check (loaded == record.has_value(), "loading and reading disagree");
    juce::MemoryBlock after;
    processor->getStateInformation (after);
    if (!loaded)
        check (sameBytes (before, after), "a file that does not read changed the instance");

    const auto renamed = solvark::renameUserPresetFile ("Fuzz", "Renamed");
    check (renamed.isEmpty() != record.has_value(), "renaming and reading disagree");
    if (!record.has_value())
    {
        juce::MemoryBlock stored;
        check (file.loadFileAsData (stored) && stored.getSize() == size &&
                   std::memcmp (stored.getData(), data, size) == 0,
               "a file that does not read was rewritten");
        return 0;
    }

    solvark::PresetMeta meta;
    meta.tags = record->meta.tags;
    meta.description = record->meta.description;
    check (solvark::updatePresetMeta ("Renamed", meta), "a read file was not rewritten");
    const auto reread = solvark::readPresetFile (solvark::presetFileFor ("Renamed"));
    check (reread.has_value() && reread->name == "Renamed", "a rewritten file does not read");
    return 0;
}
