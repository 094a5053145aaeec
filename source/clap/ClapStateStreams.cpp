#include "clap/ClapStateStreams.h"

namespace solvark::clap::stateStreams
{
bool writeAll (const abi::OutputStream* stream, const juce::MemoryBlock& data)
{
    if (stream == nullptr || stream->write == nullptr)
        return false;

    const auto* bytes = static_cast<const char*> (data.getData());
    std::size_t done = 0;
    while (done < data.getSize())
    {
        const auto n = stream->write (stream, bytes + done, (std::uint64_t) (data.getSize() - done));
        if (n <= 0 || (std::uint64_t) n > data.getSize() - done)
            return false;
        done += (std::size_t) n;
    }
    return true;
}

bool readAll (const abi::InputStream* stream, juce::MemoryBlock& data, std::size_t maxBytes)
{
    if (stream == nullptr || stream->read == nullptr)
        return false;

    data.reset();
    {
        // The stream grows the block in steps, so a host that hands over a few
        // bytes per call costs no more than one that hands over everything.
        juce::MemoryOutputStream out (data, false);
        char chunk[4096];
        for (;;)
        {
            const auto n = stream->read (stream, chunk, sizeof (chunk));
            if (n < 0 || n > (std::int64_t) sizeof (chunk))
                return false;
            if (n == 0)
                break;
            if (out.getDataSize() + (std::size_t) n > maxBytes)
                return false;
            out.write (chunk, (std::size_t) n);
        }
    }
    return data.getSize() > 0;
}
} // namespace solvark::clap::stateStreams
