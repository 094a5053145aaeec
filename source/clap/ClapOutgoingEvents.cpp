#include "clap/ClapOutgoingEvents.h"

namespace solvark::clap
{
ClapOutgoingEvents::ClapOutgoingEvents (int capacity) : fifo (capacity), items ((std::size_t) capacity) {}

bool ClapOutgoingEvents::push (const Item& item)
{
    const std::scoped_lock lock (producerLock);
    const auto scope = fifo.write (1);
    if (scope.blockSize1 + scope.blockSize2 == 0)
        return false;
    items[(std::size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = item;
    return true;
}

void ClapOutgoingEvents::drainTo (const abi::OutputEvents& out, std::uint32_t time) noexcept
{
    while (fifo.getNumReady() > 0)
    {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToRead (1, start1, size1, start2, size2);
        if (!send (out, items[(std::size_t) (size1 > 0 ? start1 : start2)], time))
            return;
        fifo.finishedRead (1);
    }
}

bool ClapOutgoingEvents::send (const abi::OutputEvents& out, const Item& item, std::uint32_t time) noexcept
{
    if (out.tryPush == nullptr)
        return false;

    if (item.kind == Kind::value)
    {
        abi::ParamValueEvent e{};
        e.header = {sizeof (e), time, abi::coreEventSpace, abi::event::paramValue, 0};
        e.paramId = item.id;
        e.noteId = -1;
        e.portIndex = e.channel = e.key = -1;
        e.value = item.value;
        return out.tryPush (&out, &e.header);
    }

    abi::ParamGestureEvent e{};
    const auto type = item.kind == Kind::gestureBegin ? abi::event::paramGestureBegin : abi::event::paramGestureEnd;
    e.header = {sizeof (e), time, abi::coreEventSpace, type, 0};
    e.paramId = item.id;
    return out.tryPush (&out, &e.header);
}
} // namespace solvark::clap
