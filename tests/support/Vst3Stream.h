#pragma once

#include <cstdint>
#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace solvark::testing
{
/** Bytes in memory as a host's stream: reads what is left (at most `piece` bytes a call, as a
    stream may), writes append, and it tells its size only when `offersSize` (a host's stream need not). */
class Vst3Stream final : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    /** The most one read hands over, given the byte at the read position. */
    using PieceSize = std::function<std::size_t (std::uint8_t next)>;

    explicit Vst3Stream (std::vector<std::uint8_t> initialBytes = {}, bool offersSize = true,
                         std::size_t piece = SIZE_MAX);
    Vst3Stream (std::vector<std::uint8_t> initialBytes, bool offersSize, PieceSize piece);

    const std::vector<std::uint8_t>& bytes() const { return data; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID asked, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 wanted, Steinberg::int32* done) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 count, Steinberg::int32* done) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 to, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* at) override;
    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64) override { return Steinberg::kResultFalse; }

private:
    std::vector<std::uint8_t> data;
    std::size_t position = 0;
    bool sized;
    PieceSize piece;
};
} // namespace solvark::testing
