#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tavu
{
/** Whether X server time a comes after b (the 32-bit millisecond count wraps). */
inline bool isLaterServerTime (std::uint32_t a, std::uint32_t b) { return (std::int32_t) (a - b) > 0; }

/** The requests programs send the window manager to activate one of their windows (_NET_ACTIVE_WINDOW),
    read while listening, each with whether the user made it after listening began; and, when asked for,
    the window manager's changes of the active window in order with them.

    A request carries the X server's time of the input it answers: a toolkit that handles a click late
    asks with the time of that click, older than anything the user did since; a click into a host's
    window after that is asked for with its own, newer time; a pager or task bar asks for the user.

    It reads on an X connection of its own (through libxcb, loaded at run time), so the framework's event
    handling is untouched and a broken connection ends nothing; and only between `listen` and `stop`, so
    an idle window gets no events. Message thread; only `listen` waits for the server, once. */
class ActivationRequests final
{
public:
    ActivationRequests();
    ~ActivationRequests();

    struct Request
    {
        std::uint32_t window = 0;
        /** From a pager or task bar, or stamped later than the moment listening began. */
        bool byTheUser = false;
        bool fromAPager = false;
        /** Not a request: the window manager made a window the active one at this server time. */
        std::uint32_t activatedAt = 0;
    };

    /** Listens from now on (again), forgetting what came before; false when there is no connection to
        listen on. `activeWindowAtom` is the server's _NET_ACTIVE_WINDOW. With `activationsToo`, the
        window manager's changes of the active window come in order with the requests. */
    bool listen (std::uint32_t rootWindow, std::uint32_t activeWindowAtom, bool activationsToo = false);

    /** Stops listening, and closes the connection. */
    void stop();

    /** The requests (and changes) that came since the last call, in order. */
    std::vector<Request> take();

    /** Whether the connection is there and unbroken. */
    bool isListening() const;
    /** The connection's socket, to wait on; -1 without one. */
    int fileDescriptor() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
} // namespace tavu
