#include "support/Vst3Stream.h"

#include <algorithm>
#include <cstring>

namespace solvark::testing
{
using Steinberg::kResultOk;
using Steinberg::FUnknownPrivate::iidEqual;

Vst3Stream::Vst3Stream (std::vector<std::uint8_t> initialBytes, bool offersSize, std::size_t pieceSize)
    : Vst3Stream (std::move (initialBytes), offersSize, [pieceSize] (std::uint8_t) { return pieceSize; })
{
}

Vst3Stream::Vst3Stream (std::vector<std::uint8_t> initialBytes, bool offersSize, PieceSize pieceSize)
    : data (std::move (initialBytes)), sized (offersSize), piece (std::move (pieceSize))
{
}

Steinberg::tresult PLUGIN_API Vst3Stream::queryInterface (const Steinberg::TUID asked, void** object)
{
    if (iidEqual (asked, Steinberg::FUnknown::iid) || iidEqual (asked, Steinberg::IBStream::iid))
    {
        *object = static_cast<Steinberg::IBStream*> (this);
        return kResultOk;
    }
    if (sized && iidEqual (asked, Steinberg::ISizeableStream::iid))
    {
        *object = static_cast<Steinberg::ISizeableStream*> (this);
        return kResultOk;
    }
    *object = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::tresult PLUGIN_API Vst3Stream::read (void* buffer, Steinberg::int32 wanted, Steinberg::int32* done)
{
    std::size_t n = 0;
    if (wanted > 0 && position < data.size())
    {
        n = std::min ({(std::size_t) wanted, data.size() - position, piece (data[position])});
        std::memcpy (buffer, data.data() + position, n);
        position += n;
    }
    if (done != nullptr)
        *done = (Steinberg::int32) n;
    return kResultOk;
}

Steinberg::tresult PLUGIN_API Vst3Stream::write (void* buffer, Steinberg::int32 count, Steinberg::int32* done)
{
    if (buffer == nullptr || count < 0)
        return Steinberg::kInvalidArgument;
    const auto* bytesIn = static_cast<const std::uint8_t*> (buffer);
    data.resize (std::max (data.size(), position + (std::size_t) count));
    std::copy (bytesIn, bytesIn + count, data.begin() + (std::ptrdiff_t) position);
    position += (std::size_t) count;
    if (done != nullptr)
        *done = count;
    return kResultOk;
}

Steinberg::tresult PLUGIN_API Vst3Stream::seek (Steinberg::int64 to, Steinberg::int32 mode, Steinberg::int64* result)
{
    const auto size = (Steinberg::int64) data.size();
    const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (Steinberg::int64) position : size;
    if (mode < kIBSeekSet || mode > kIBSeekEnd || to < -base || to > size - base)
        return Steinberg::kResultFalse;
    position = (std::size_t) (base + to);
    if (result != nullptr)
        *result = (Steinberg::int64) position;
    return kResultOk;
}

Steinberg::tresult PLUGIN_API Vst3Stream::tell (Steinberg::int64* at)
{
    if (at == nullptr)
        return Steinberg::kInvalidArgument;
    *at = (Steinberg::int64) position;
    return kResultOk;
}

Steinberg::tresult PLUGIN_API Vst3Stream::getStreamSize (Steinberg::int64& size)
{
    size = (Steinberg::int64) data.size();
    return kResultOk;
}
} // namespace solvark::testing
