#include "plugin/SolvarkProcessor.h"
#include "support/AllocationRefusal.h"
#include "support/Vst3ParameterChanges.h"
#include "support/Vst3Plugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace solvark::testing;

namespace
{
using Steinberg::kResultFalse;
using Steinberg::kResultTrue;

std::string modulePath() { return SOLVARK_VST3_MODULE; }

bool isMidiStandIn (const vst::ParameterInfo& info)
{
    const auto* title = reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title);
    return juce::String (juce::CharPointer_UTF16 (title)).startsWith ("MIDI CC ");
}

bool isNormalised (double v) { return std::isfinite (v) && v >= 0.0 && v <= 1.0; }

std::u16string utf16 (const char* ascii) { return {ascii, ascii + std::strlen (ascii)}; }

std::string describe (const std::u16string& text)
{
    std::string out;
    for (auto c : text)
        out +=
            (c >= 0x20 && c < 0x7f) ? std::string (1, (char) c) : juce::String::formatted ("\\u%04x", c).toStdString();
    return out;
}

/** A host's text-to-value on every parameter id: the call returns, and either refuses the text
    or answers a normalised value. The MIDI CC stand-ins refuse what isn't one. */
void checkTextOnEveryParameter (Vst3Plugin& plugin, const std::vector<std::u16string>& texts)
{
    for (const auto& info : plugin.parameters())
    {
        for (auto text : texts)
        {
            vst::ParamValue value = -7.0;
            const auto result = plugin.controller().getParamValueByString (info.id, text.data(), value);
            if (result == kResultTrue)
            {
                EXPECT_TRUE (isNormalised (value)) << info.id << " '" << describe (text) << "' gave " << value;
            }
            else
            {
                EXPECT_DOUBLE_EQ (value, -7.0) << info.id << " '" << describe (text) << "'";
            }
            if (isMidiStandIn (info))
            {
                EXPECT_EQ (result, kResultFalse) << info.id << " '" << describe (text) << "' gave " << value;
            }
        }
    }
}
} // namespace

TEST (Vst3Boundary, ModuleExposesItsParametersAndTheMidiStandIns)
{
    Vst3Plugin plugin (modulePath());
    ASSERT_TRUE (plugin.loaded());
    const auto all = plugin.parameters();
    const auto standIns = std::count_if (all.begin(), all.end(), isMidiStandIn);
    EXPECT_EQ (standIns, 16 * 130);
    EXPECT_GE (all.size() - (size_t) standIns, 12u);
}

TEST (Vst3Boundary, TextWithUnpairedSurrogatesIsRefusedOnEveryParameter)
{
    Vst3Plugin plugin (modulePath());
    ASSERT_TRUE (plugin.loaded());
    checkTextOnEveryParameter (plugin, {
                                           {char16_t (0xdc00)},
                                           {char16_t (0xd800)},
                                           {char16_t (0xd800), u'A'},
                                           {u'0', u'.', u'5', char16_t (0xdfff)},
                                           {char16_t (0xdbff), char16_t (0xdbff), u'1'},
                                       });
}

TEST (Vst3Boundary, NumbersThatAreNoNormalisedValueAreRefusedOnEveryParameter)
{
    Vst3Plugin plugin (modulePath());
    ASSERT_TRUE (plugin.loaded());
    std::vector<std::u16string> texts;
    for (const auto* t : {"nan", "NaN", "-nan", "inf", "-inf", "infinity", "5.5", "-3", "1.0000001", "-0.0001", "1e308",
                          "1e999", "-1e999", "0x1p+4", ""})
        texts.push_back (utf16 (t));
    checkTextOnEveryParameter (plugin, texts);
}

TEST (Vst3Boundary, MidiStandInsStillReadNormalisedValues)
{
    Vst3Plugin plugin (modulePath());
    ASSERT_TRUE (plugin.loaded());
    for (const auto& info : plugin.parameters())
    {
        if (!isMidiStandIn (info))
            continue;
        for (const auto& [text, expected] : {std::pair{"0", 0.0}, {"0.25", 0.25}, {"1", 1.0}})
        {
            auto t = utf16 (text);
            vst::ParamValue value = -1.0;
            ASSERT_EQ (plugin.controller().getParamValueByString (info.id, t.data(), value), kResultTrue) << info.id;
            EXPECT_DOUBLE_EQ (value, expected) << info.id;
        }
    }
}

TEST (Vst3Boundary, HostValuesStayNormalisedOnEveryParameter)
{
    Vst3Plugin plugin (modulePath());
    ASSERT_TRUE (plugin.loaded());
    constexpr auto inf = std::numeric_limits<double>::infinity();
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),  inf, -inf, -1.0, 2.0, 1.0e300, -1.0e300,
                             std::numeric_limits<double>::denorm_min(), 0.5};
    auto& controller = plugin.controller();
    for (const auto& info : plugin.parameters())
    {
        for (const auto v : values)
        {
            const auto before = controller.getParamNormalized (info.id);
            const auto result = controller.setParamNormalized (info.id, v);
            const auto after = controller.getParamNormalized (info.id);
            EXPECT_TRUE (isNormalised (after)) << info.id << " set to " << v << " holds " << after;
            if (result != kResultTrue)
            {
                EXPECT_DOUBLE_EQ (after, before) << info.id << " " << v;
            }

            vst::String128 text;
            std::fill (std::begin (text), std::end (text), u'x');
            if (controller.getParamStringByValue (info.id, v, text) == kResultTrue)
            {
                EXPECT_NE (std::find (std::begin (text), std::end (text), 0), std::end (text)) << info.id << " " << v;
            }

            const auto plain = controller.normalizedParamToPlain (info.id, v);
            EXPECT_TRUE (std::isfinite (plain)) << info.id << " " << v << " gave plain " << plain;
            const auto back = controller.plainParamToNormalized (info.id, plain);
            EXPECT_TRUE (isNormalised (back)) << info.id << " plain " << plain << " gave " << back;
            const auto direct = controller.plainParamToNormalized (info.id, v);
            EXPECT_TRUE (isNormalised (direct)) << info.id << " plain " << v << " gave " << direct;
        }
    }
}

namespace
{
constexpr std::size_t identifierSize = 15; // "JUCEPrivateData"

/** `state` with the size field of its private-data trailer replaced. */
std::vector<std::uint8_t> withTrailerSize (std::vector<std::uint8_t> state, std::uint64_t size)
{
    if (state.size() < identifierSize + sizeof (size))
        return state;
    const auto at = state.size() - identifierSize - sizeof (size);
    for (std::size_t i = 0; i < sizeof (size); ++i)
        state[at + i] = (std::uint8_t) (size >> (8 * i));
    return state;
}

std::vector<std::uint8_t> trailerOnly (std::size_t zeroesBefore, std::uint64_t size)
{
    std::vector<std::uint8_t> bytes (zeroesBefore + sizeof (size), 0);
    for (const char* c = "JUCEPrivateData"; *c != 0; ++c)
        bytes.push_back ((std::uint8_t) *c);
    return withTrailerSize (bytes, size);
}

/** A state unlike a fresh instance's: every parameter of the plug-in's own moved. */
std::vector<std::uint8_t> editedState()
{
    Vst3Plugin source (modulePath());
    for (const auto& info : source.parameters())
        if (!isMidiStandIn (info) && (info.flags & vst::ParameterInfo::kIsProgramChange) == 0)
            source.controller().setParamNormalized (info.id, 0.9);
    return source.state();
}

struct DamagedState
{
    const char* name;
    std::vector<std::uint8_t> bytes;
};

/** A state's header whose length (0x01010101) reaches far past a few bytes of text, then a
    trailer: no byte of it is zero, so a reader looking for one stops only where the size it is
    given ends. */
std::vector<std::uint8_t> textThenTrailer()
{
    std::vector<std::uint8_t> bytes{'V', 'C', '2', '!', 1, 1, 1, 1};
    for (const char* c = "<SOLVARK Amount=\"0.5\"xxxxxxxx"; *c != 0; ++c)
        bytes.push_back ((std::uint8_t) *c);
    bytes.resize (bytes.size() + sizeof (std::uint64_t), 1);
    for (const char* c = "JUCEPrivateData"; *c != 0; ++c)
        bytes.push_back ((std::uint8_t) *c);
    return bytes;
}

/** The trailer size, without a zero byte, that leaves the reader `remaining` bytes of `state`. */
std::uint64_t sizeLeaving (const std::vector<std::uint8_t>& state, std::uint32_t remaining)
{
    return (std::uint64_t{0x01010101} << 32) | (std::uint32_t) (state.size() - 31 - remaining);
}

std::vector<DamagedState> damagedStates()
{
    const auto real = editedState();
    const std::uint64_t n = real.size();
    const auto small = textThenTrailer();
    // The sizes the reader would subtract: each leaves the block, wraps round to a small or
    // a 16 MiB remainder, or leaves too little room for the marker before the private data.
    return {
        {"one more than the block", withTrailerSize (real, n + 1)},
        {"the block's size", withTrailerSize (real, n)},
        {"one more than fits", withTrailerSize (real, n - 30)},
        {"2^63", withTrailerSize (real, std::uint64_t{1} << 63)},
        {"2^64 - 1", withTrailerSize (real, ~std::uint64_t{0})},
        {"2^64 - 24", withTrailerSize (real, ~std::uint64_t{0} - 23)},
        {"wrapping to 16 MiB", withTrailerSize (real, n - 31 - (std::uint64_t{1} << 24))},
        {"text, leaving 0x01010101 bytes", withTrailerSize (small, sizeLeaving (small, 0x01010101))},
        {"text, one more than the block", withTrailerSize (small, small.size() + 1)},
        {"2^32 - 31", withTrailerSize (real, (std::uint64_t{1} << 32) - 31)},
        {"trailer without marker", trailerOnly (0, 0)},
        {"trailer with half a marker", trailerOnly (7, 0)},
        {"trailer claiming itself", trailerOnly (8, 23)},
    };
}

struct StreamKind
{
    const char* name;
    bool offersSize;
};
constexpr StreamKind streamKinds[] = {{"sized stream", true}, {"stream without size", false}};
} // namespace

TEST (Vst3Boundary, StatesWhoseTrailerDoesNotFitAreRefusedAndChangeNothing)
{
    Vst3Plugin plugin (modulePath());
    ASSERT_TRUE (plugin.loaded());
    const auto before = plugin.state();
    ASSERT_FALSE (before.empty());

    for (const auto& [name, bytes] : damagedStates())
    {
        for (const auto& kind : streamKinds)
        {
            Vst3Stream stream (bytes, kind.offersSize);
            EXPECT_EQ (plugin.component().setState (&stream), kResultFalse) << name << ", " << kind.name;
            EXPECT_EQ (plugin.state(), before) << name << ", " << kind.name;
        }
    }
}

TEST (Vst3Boundary, StatesWhoseTrailerFitsAreRead)
{
    const auto real = editedState();
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool loads;
    };
    const Case cases[] = {
        {"as written", real, true},
        {"private data filling the block", withTrailerSize (real, real.size() - 31), false},
        {"trailer alone", trailerOnly (8, 0), false},
    };

    for (const auto& c : cases)
    {
        for (const auto& kind : streamKinds)
        {
            Vst3Plugin plugin (modulePath());
            ASSERT_TRUE (plugin.loaded());
            const auto before = plugin.state();
            Vst3Stream stream (c.bytes, kind.offersSize);
            EXPECT_EQ (plugin.component().setState (&stream), kResultTrue) << c.name << ", " << kind.name;
            EXPECT_EQ (plugin.state(), c.loads ? real : before) << c.name << ", " << kind.name;
        }
    }
}

TEST (Vst3Boundary, StatesHandedOverInPiecesAreReadWhole)
{
    const auto real = editedState();
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{100}, real.size() - 1})
    {
        for (const auto& kind : streamKinds)
        {
            Vst3Plugin plugin (modulePath());
            ASSERT_TRUE (plugin.loaded());
            Vst3Stream stream (real, kind.offersSize, piece);
            EXPECT_EQ (plugin.component().setState (&stream), kResultTrue) << piece << ", " << kind.name;
            EXPECT_EQ (plugin.state(), real) << piece << ", " << kind.name;
        }
    }
}

TEST (Vst3Boundary, StateEndingInAPartialCharacterIsReadWithinItsBlock)
{
    Vst3Plugin plugin (modulePath());
    ASSERT_TRUE (plugin.loaded());
    const auto before = plugin.state();
    for (const std::uint8_t last : {0xc3, 0xe2, 0xf0, 0xf4})
    {
        std::vector<std::uint8_t> bytes (40, 'x');
        bytes.back() = last;
        for (const auto& kind : streamKinds)
        {
            Vst3Stream stream (bytes, kind.offersSize);
            plugin.component().setState (&stream);
            EXPECT_EQ (plugin.state(), before) << (int) last << ", " << kind.name;
        }
    }
}

TEST (Vst3Boundary, ProcessTimeChangesThatAreNoNumberChangeNothing)
{
    Vst3Plugin plugin (modulePath());
    ASSERT_TRUE (plugin.loaded());
    ASSERT_TRUE (plugin.process (nullptr));
    const auto before = plugin.state();
    constexpr auto inf = std::numeric_limits<double>::infinity();
    for (const auto v : {std::numeric_limits<double>::quiet_NaN(), inf, -inf})
    {
        Vst3ParameterChanges changes;
        for (const auto& info : plugin.parameters())
            changes.add (info.id, 0, v);
        EXPECT_TRUE (plugin.process (&changes)) << v;
        EXPECT_TRUE (plugin.process (nullptr)) << v;
        EXPECT_EQ (plugin.state(), before) << v;
    }
}

TEST (Vst3Boundary, ProcessingSetupsTheModuleCannotRunAreRefused)
{
    struct Setup
    {
        double rate;
        int maxBlock;
    };
    constexpr auto inf = std::numeric_limits<double>::infinity();
    const Setup setups[] = {{48000.0, std::numeric_limits<int>::max()},
                            {48000.0, (1 << 20) + 1},
                            {inf, 512},
                            {std::numeric_limits<double>::quiet_NaN(), 512},
                            {0.0, 512},
                            {-48000.0, 512},
                            {48000.0, 0},
                            {48000.0, -5},
                            {std::nextafter (SolvarkProcessor::minimumSampleRate, 0.0), 512},
                            {std::nextafter (SolvarkProcessor::maximumSampleRate, inf), 512},
                            {1.0e12, 512},
                            {1.0e300, 512},
                            {std::numeric_limits<double>::max(), 512},
                            {1.0e-300, 512},
                            {std::numeric_limits<double>::denorm_min(), 512},
                            {0.5, 512}};
    for (const auto& s : setups)
    {
        Vst3Plugin plugin (modulePath());
        ASSERT_TRUE (plugin.loaded());
        void* object = nullptr;
        ASSERT_EQ (plugin.component().queryInterface (vst::IAudioProcessor::iid, &object), Steinberg::kResultOk);
        auto* processor = static_cast<vst::IAudioProcessor*> (object);
        vst::ProcessSetup setup{vst::kRealtime, vst::kSample32, s.maxBlock, s.rate};
        EXPECT_EQ (processor->setupProcessing (setup), kResultFalse) << s.rate << " " << s.maxBlock;
        processor->release();
        EXPECT_TRUE (plugin.process (nullptr)) << "a good setup after it runs: " << s.rate << " " << s.maxBlock;
    }
}

TEST (Vst3Boundary, AnActivationThatRunsOutOfMemoryIsRefusedAndALaterOneRuns)
{
    if (!AllocationRefusal::available())
        GTEST_SKIP() << "a sanitizer owns the allocator, which cannot be made to refuse";
    // Memory gone altogether, and memory for the audio buffers only (the activation gets as far
    // as preparing them).
    for (const std::size_t refusedFrom : {std::size_t{0}, std::size_t{64} << 10})
    {
        Vst3Plugin plugin (modulePath());
        ASSERT_TRUE (plugin.loaded());
        void* object = nullptr;
        ASSERT_EQ (plugin.component().queryInterface (vst::IAudioProcessor::iid, &object), Steinberg::kResultOk);
        auto* processor = static_cast<vst::IAudioProcessor*> (object);
        vst::ProcessSetup setup{vst::kRealtime, vst::kSample32, 512, 48000.0};
        ASSERT_EQ (processor->setupProcessing (setup), kResultTrue);

        Steinberg::tresult result = kResultTrue;
        bool threw = false;
        {
            const AllocationRefusal outOfMemory (refusedFrom);
            try
            {
                result = plugin.component().setActive (true);
            }
            catch (...)
            {
                threw = true;
            }
        }
        processor->release();
        EXPECT_FALSE (threw) << "an exception left the module, refusing from " << refusedFrom;
        EXPECT_EQ (result, kResultFalse) << refusedFrom;
        EXPECT_TRUE (plugin.process (nullptr)) << refusedFrom;
    }
}

/** A host that prepares again for larger blocks can run out of memory on any large allocation of it;
    each is failed once in turn, and the instance must then run and tear down. */
TEST (Vst3Boundary, MemoryRunningOutWhilePreparingForLargerBlocksLeavesAnInstanceThatRuns)
{
    if (!AllocationRefusal::available())
        GTEST_SKIP() << "a sanitizer owns the allocator, which cannot be made to refuse";
    std::size_t refused = 0;
    for (std::size_t skipped = 0;; ++skipped)
    {
        Vst3Plugin plugin (modulePath(), 4096);
        ASSERT_TRUE (plugin.loaded());
        void* object = nullptr;
        ASSERT_EQ (plugin.component().queryInterface (vst::IAudioProcessor::iid, &object), Steinberg::kResultOk);
        auto* processor = static_cast<vst::IAudioProcessor*> (object);
        vst::ProcessSetup small{vst::kRealtime, vst::kSample32, 512, 48000.0};
        vst::ProcessSetup large{vst::kRealtime, vst::kSample32, 4096, 48000.0};
        ASSERT_EQ (processor->setupProcessing (small), kResultTrue);
        ASSERT_EQ (plugin.component().setActive (true), kResultTrue);
        ASSERT_EQ (plugin.component().setActive (false), kResultTrue);

        bool threw = false, active = false;
        std::size_t refusals = 0;
        {
            const auto outOfMemory = AllocationRefusal::onlyOne (skipped, 16 << 10);
            try
            {
                if (processor->setupProcessing (large) == kResultTrue)
                    active = plugin.component().setActive (true) == kResultTrue;
            }
            catch (...)
            {
                threw = true;
            }
            refusals = outOfMemory.refusals();
        }
        if (active)
            plugin.component().setActive (false);
        processor->release();
        EXPECT_FALSE (threw) << "an exception left the module at allocation " << skipped;
        EXPECT_TRUE (plugin.process (nullptr, 4096)) << "allocation " << skipped;
        if (refusals == 0)
            break;
        ++refused;
    }
    EXPECT_GT (refused, 10u);
}

TEST (Vst3Boundary, ProcessingSetupsAtTheEdgesOfTheSupportedRatesAreAccepted)
{
    for (const auto rate : {SolvarkProcessor::minimumSampleRate, SolvarkProcessor::maximumSampleRate})
    {
        Vst3Plugin plugin (modulePath());
        ASSERT_TRUE (plugin.loaded());
        void* object = nullptr;
        ASSERT_EQ (plugin.component().queryInterface (vst::IAudioProcessor::iid, &object), Steinberg::kResultOk);
        auto* processor = static_cast<vst::IAudioProcessor*> (object);
        vst::ProcessSetup setup{vst::kRealtime, vst::kSample32, 512, rate};
        EXPECT_EQ (processor->setupProcessing (setup), Steinberg::kResultTrue) << rate;
        EXPECT_EQ (plugin.component().setActive (true), Steinberg::kResultTrue) << rate;
        EXPECT_EQ (plugin.component().setActive (false), Steinberg::kResultTrue) << rate;
        processor->release();
    }
}
