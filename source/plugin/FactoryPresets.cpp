#include "plugin/FactoryPresets.h"

namespace solvark
{
namespace
{
    enum Mode
    {
        vox,
        voxAir,
        drums,
        room,
        bass,
        guitar,
        bus,
        master
    };

    enum ScHpf
    {
        hpfAuto,
        hpfOff,
        hpf60,
        hpf100,
        hpf150
    };

    constexpr bool on = true, off = false;

    struct Row
    {
        const char* category;
        const char* name;
        Mode mode;
        float amount, snap, mix, output;
        bool hot;
        ScHpf scHpf;
        const char* tags;
        const char* description;
    };

    // clang-format off
const Row rows[] = {
    { "VOX", "Lead Vocal", vox, 3.5f, 0.5f, 100.0f, 0.0f, off, hpfAuto, "vocal lead smooth", "Smooth, forward lead vocal levelling." },
    { "VOX", "Vocal Grab", vox, 6.0f, 0.7f, 100.0f, 0.0f, off, hpfAuto, "vocal fast grab", "Fast grab that pins a dynamic vocal in place." },
    { "VOX", "Airy Backing", voxAir, 4.0f, 0.5f, 100.0f, 0.0f, off, hpfAuto, "vocal backing air bright", "Bright, de-thumped backing vocals." },
    { "VOX", "Rap Upfront", vox, 7.0f, 0.75f, 100.0f, 0.0f, off, hpfAuto, "vocal rap upfront hard", "Hard, upfront rap vocal." },
    { "VOX", "Gentle Ballad", vox, 2.5f, 0.3f, 100.0f, 0.0f, off, hpfAuto, "vocal ballad gentle soft", "Light, slow levelling that keeps a soft vocal breathing." },
    { "VOX", "Pop Polish", voxAir, 5.5f, 0.6f, 100.0f, 0.0f, off, hpfAuto, "vocal pop bright dense", "Dense, bright and even: a modern pop lead." },
    { "VOX", "Podcast Voice", vox, 6.0f, 0.55f, 100.0f, 0.0f, off, hpf150, "voice speech podcast spoken", "Steady spoken word with the lows kept out of the detector." },
    { "VOX", "Vocal Parallel", vox, 8.0f, 0.65f, 40.0f, 0.0f, off, hpfAuto, "vocal parallel weight", "Heavy compression tucked under the dry vocal: weight, dynamics kept." },
    { "VOX", "Choir Level", voxAir, 3.0f, 0.3f, 100.0f, 0.0f, off, hpfAuto, "vocal choir stack slow", "Slow, even levelling for stacks and choirs." },
    { "DRUMS", "Snare Snap", drums, 5.0f, 0.75f, 100.0f, 0.0f, off, hpfAuto, "drums snare snap punch", "Lets the stick through, then snaps the body." },
    { "DRUMS", "Kick Thump", drums, 4.5f, 0.4f, 100.0f, 0.0f, off, hpfAuto, "drums kick thump", "Rounder, heavier kick with the click kept." },
    { "DRUMS", "Room Smash", room, 7.0f, 0.5f, 60.0f, 0.0f, on, hpfAuto, "drums room smash parallel", "All buttons in on the room mics, blended in." },
    { "DRUMS", "Drum Bus Glue", drums, 3.0f, 0.4f, 100.0f, 0.0f, off, hpfAuto, "drums bus glue", "Gentle glue for the whole kit." },
    { "DRUMS", "Parallel Punch", drums, 8.0f, 0.6f, 45.0f, 0.0f, off, hpfAuto, "drums parallel punch", "Heavy compression blended under the dry kit." },
    { "DRUMS", "Overhead Tame", drums, 3.5f, 0.7f, 100.0f, 0.0f, off, hpf150, "drums overheads cymbals tame", "Keeps the cymbals in check on overheads." },
    { "DRUMS", "Tom Sustain", drums, 6.0f, 0.3f, 100.0f, 0.0f, off, hpfAuto, "drums toms sustain ring", "Slow attack, longer ring: fuller toms." },
    { "DRUMS", "Hat Softener", drums, 4.0f, 0.85f, 100.0f, 0.0f, off, hpf150, "drums hihat soft fast", "Fast and light: takes the spit off a hi-hat." },
    { "DRUMS", "Room Blend", room, 5.5f, 0.5f, 35.0f, 0.0f, off, hpfAuto, "drums room parallel size", "A squashed room tucked under the kit for size." },
    { "DRUMS", "Kick Click", drums, 6.5f, 0.2f, 100.0f, 0.0f, off, hpf60, "drums kick click attack", "Slow attack lifts the beater click above the body." },
    { "BASS", "Even Bass", bass, 4.0f, 0.5f, 100.0f, 0.0f, off, hpfAuto, "bass even di", "Even notes, the lows kept." },
    { "BASS", "Bass Growl", bass, 6.5f, 0.6f, 100.0f, 0.0f, on, hpfAuto, "bass growl drive", "Driven and grabby for a bass that growls." },
    { "BASS", "Finger Bass", bass, 3.0f, 0.4f, 100.0f, 0.0f, off, hpfAuto, "bass finger round light", "Light levelling that keeps a fingerstyle bass round." },
    { "BASS", "Pick Bass", bass, 5.0f, 0.75f, 100.0f, 0.0f, off, hpfAuto, "bass pick fast attack", "Fast grab for picked bass: the attack sits, the notes hold." },
    { "BASS", "Slap Control", bass, 7.0f, 0.85f, 100.0f, 0.0f, off, hpfAuto, "bass slap peaks fast", "Catches slap peaks quickly and evens the pops." },
    { "BASS", "Synth Bass Lock", bass, 5.5f, 0.5f, 100.0f, 0.0f, off, hpfAuto, "bass synth steady", "Locks a synth bass to one steady level." },
    { "BASS", "Sub Steady", bass, 4.5f, 0.3f, 100.0f, 0.0f, off, hpfOff, "bass sub low slow", "Slow release that holds sub-heavy lines without pumping." },
    { "BASS", "Bass Parallel", bass, 8.0f, 0.6f, 50.0f, 0.0f, off, hpfAuto, "bass parallel weight", "Dense compression blended under the dry bass for weight." },
    { "BASS", "Dub Pressure", bass, 7.5f, 0.4f, 100.0f, 0.0f, off, hpfAuto, "bass dub reggae heavy", "Heavy, warm and pressing: reggae and dub bass." },
    { "GUITAR", "Clean Strum", guitar, 3.5f, 0.5f, 100.0f, 0.0f, off, hpfAuto, "guitar acoustic clean strum", "Steady acoustic or clean electric strumming." },
    { "GUITAR", "Lead Sustain", guitar, 6.5f, 0.35f, 100.0f, 0.0f, off, hpfAuto, "guitar lead sustain", "More sustain for a lead line." },
    { "GUITAR", "Acoustic Body", guitar, 4.0f, 0.4f, 100.0f, 0.0f, off, hpf100, "guitar acoustic body", "Evens an acoustic and keeps its body." },
    { "GUITAR", "Funk Chops", guitar, 5.5f, 0.8f, 100.0f, 0.0f, off, hpfAuto, "guitar funk tight fast", "Fast and tight for funky single-note chops." },
    { "GUITAR", "Crunch Rhythm", guitar, 4.5f, 0.55f, 100.0f, 0.0f, off, hpfAuto, "guitar crunch rhythm", "Firms up a crunchy rhythm part." },
    { "GUITAR", "Arpeggio Even", guitar, 5.0f, 0.65f, 100.0f, 0.0f, off, hpfAuto, "guitar arpeggio even picking", "Every note of an arpeggio at the same level." },
    { "GUITAR", "Keys Smooth", guitar, 3.5f, 0.45f, 100.0f, 0.0f, off, hpfAuto, "keys piano pad smooth", "Smooth levelling for piano, keys and pads." },
    { "GUITAR", "Slide Sing", guitar, 6.0f, 0.3f, 100.0f, 0.0f, off, hpfAuto, "guitar slide sustain", "Long sustain that lets a slide guitar sing." },
    { "GUITAR", "Guitar Parallel", guitar, 7.5f, 0.6f, 45.0f, 0.0f, off, hpfAuto, "guitar parallel thick", "Heavy compression under the dry guitar: thicker, still dynamic." },
    { "BUS / MASTER", "Mix Glue", bus, 3.0f, 0.4f, 100.0f, 0.0f, off, hpfAuto, "bus mix glue", "Slow, gentle glue for a mix bus." },
    { "BUS / MASTER", "Master Touch", master, 4.0f, 0.4f, 100.0f, 0.0f, off, hpfAuto, "master gentle", "Barely-there levelling for a premaster." },
    { "BUS / MASTER", "Bus Punch", bus, 5.0f, 0.55f, 100.0f, 0.0f, off, hpfAuto, "bus punch rock pop", "Firmer glue with the transients kept: rock and pop buses." },
    { "BUS / MASTER", "Drum Group", bus, 6.0f, 0.6f, 100.0f, 0.0f, off, hpfAuto, "bus drums group", "Holds a drum group together." },
    { "BUS / MASTER", "Vocal Group", bus, 4.5f, 0.45f, 100.0f, 0.0f, off, hpf150, "bus vocals group blend", "Blends a vocal group into one voice." },
    { "BUS / MASTER", "Bus Parallel", bus, 8.0f, 0.5f, 35.0f, 0.0f, off, hpfAuto, "bus parallel density", "Dense bus compression blended in for density." },
    { "BUS / MASTER", "Master Warm", master, 6.0f, 0.4f, 100.0f, 0.0f, off, hpfAuto, "master warm colour", "A little more hold and colour on the master." },
    { "BUS / MASTER", "Master Loud", master, 9.0f, 0.5f, 100.0f, 0.0f, off, hpfAuto, "master loud dense", "The most MASTER holds: a denser, louder premaster." },
    { "BUS / MASTER", "Stem Level", bus, 4.0f, 0.3f, 100.0f, 0.0f, off, hpfAuto, "bus stem submix slow", "Slow levelling for stems and submixes." },
    { "HOT", "All In Vocal", vox, 5.0f, 0.5f, 50.0f, 0.0f, on, hpfAuto, "hot vocal grit parallel", "All buttons in, blended under a vocal for grit." },
    { "HOT", "Breakbeat Crunch", room, 8.5f, 0.6f, 100.0f, -3.5f, on, hpfAuto, "hot drums loop crunch", "Crushed, crunchy loop." },
    { "HOT", "Smashed Room", room, 9.5f, 0.6f, 50.0f, -1.0f, on, hpfAuto, "hot drums room smash", "The classic all-in room smash, half blended." },
    { "HOT", "Snare Explode", drums, 7.5f, 0.7f, 70.0f, 0.0f, on, hpfAuto, "hot drums snare tail", "All in on a snare: the tail jumps out." },
    { "HOT", "Bass Fuzz", bass, 7.0f, 0.55f, 100.0f, -1.0f, on, hpfAuto, "hot bass fuzz drive", "Driven, buzzy bass with all buttons in." },
    { "HOT", "Guitar Grit", guitar, 6.0f, 0.6f, 60.0f, 0.0f, on, hpfAuto, "hot guitar grit parallel", "Grit and attitude under a guitar part." },
    { "HOT", "Vocal Distort", vox, 8.5f, 0.7f, 100.0f, -2.0f, on, hpfAuto, "hot vocal effect distort", "Flat-out all-in vocal effect: aggressive and edgy." },
    { "HOT", "Drum Bus Heat", drums, 5.0f, 0.5f, 30.0f, 0.0f, on, hpfAuto, "hot drums bus parallel heat", "A little all-in heat under the drum bus." },
    { "HOT", "Lo-Fi Squash", room, 10.0f, 0.75f, 100.0f, -5.0f, on, hpfAuto, "hot lofi squash loop", "Everything flattened: lo-fi loops and textures." },
};
    // clang-format on

    juce::StringArray tagsFrom (const char* text)
    {
        auto tags = juce::StringArray::fromTokens (juce::String (text).toLowerCase(), " ", "");
        tags.removeEmptyStrings (false);
        return tags;
    }

    FactoryPreset build (const Row& row)
    {
        return {row.category,
                row.name,
                {{"mode", static_cast<float> (row.mode)},
                 {"amount", row.amount},
                 {"snap", row.snap},
                 {"mix", row.mix},
                 {"output", row.output},
                 {"hot", row.hot ? 1.0f : 0.0f},
                 {"scHpf", static_cast<float> (row.scHpf)}},
                row.description,
                tagsFrom (row.tags)};
    }

    std::vector<FactoryPreset> buildTable()
    {
        std::vector<FactoryPreset> table;
        table.reserve (std::size (rows) + 1);
        table.push_back (
            {"Init", "Default", {}, "Every control at its default: VOX mode, AMOUNT 3.", tagsFrom ("init default")});
        for (const auto& row : rows)
            table.push_back (build (row));
        return table;
    }
} // namespace

const std::vector<FactoryPreset>& factoryPresets()
{
    static const std::vector<FactoryPreset> table = buildTable();
    return table;
}

const juce::StringArray& factoryCategories()
{
    static const juce::StringArray categories{"VOX", "DRUMS", "BASS", "GUITAR", "BUS / MASTER", "HOT"};
    return categories;
}

const std::vector<QuickPick>& quickPicks()
{
    static const std::vector<QuickPick> picks{
        {"Vocal", "Smooth, forward lead vocal", "Lead Vocal"}, {"Drums", "Glue for the whole kit", "Drum Bus Glue"},
        {"Bass", "Even notes, the lows kept", "Even Bass"},    {"Mix Bus", "Slow, gentle glue", "Mix Glue"},
        {"All In", "The classic room smash", "Smashed Room"},
    };
    return picks;
}

juce::StringArray allFactoryTags()
{
    juce::StringArray tags;
    for (const auto& preset : factoryPresets())
        for (const auto& tag : preset.tags)
            tags.addIfNotAlreadyThere (tag, false);
    tags.sort (true);
    return tags;
}

int factoryIndexOf (const juce::String& name)
{
    const auto& table = factoryPresets();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name)
            return static_cast<int> (i);
    return -1;
}

juce::NamedValueSet factoryValues (const FactoryPreset& preset)
{
    juce::NamedValueSet values;
    for (const auto& value : preset.values)
        values.set (juce::Identifier (value.paramId), juce::var (static_cast<double> (value.value)));
    return values;
}
} // namespace solvark
