#pragma once

#include "clap/ClapAbi.h"

#include <juce_core/juce_core.h>
#include <mutex>
#include <vector>

namespace solvark::clap
{
/** Parameter gestures and values made outside the audio thread (editor, state loads,
    the processor's own timers) waiting to be sent to the host from process() or flush().
    Producers serialise on a mutex; the single consumer (the audio thread, or the main
    thread in flush, never both at once) takes items without locking. */
class ClapOutgoingEvents
{
public:
    enum class Kind : std::uint8_t
    {
        gestureBegin,
        value,
        gestureEnd
    };

    struct Item
    {
        Kind kind = Kind::value;
        abi::Id id = abi::invalidId;
        double value = 0.0;
    };

    explicit ClapOutgoingEvents (int capacity = 4096);

    /** False when the queue is full (the item is dropped). */
    bool push (const Item& item);

    /** Pushes every waiting item to the host's list at `time`; stops at the first
        item the host refuses (it stays queued). */
    void drainTo (const abi::OutputEvents& out, std::uint32_t time) noexcept;

    /** Writes one item to the host's list. */
    static bool send (const abi::OutputEvents& out, const Item& item, std::uint32_t time) noexcept;

private:
    juce::AbstractFifo fifo;
    std::vector<Item> items;
    std::mutex producerLock;
};
} // namespace solvark::clap
