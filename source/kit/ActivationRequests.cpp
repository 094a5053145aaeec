#include "kit/ActivationRequests.h"

#include <cstdlib>
#include <dlfcn.h>
#include <xcb/xcb.h>

namespace tavu
{
namespace
{
    constexpr std::uint32_t fromAPager = 2;
} // namespace

struct ActivationRequests::Connection
{
    /** The functions this needs from libxcb, which the framework's Xlib loads anyway; none when missing. */
    struct Library
    {
        void* handle = nullptr;
        decltype (&xcb_connect) connect = nullptr;
        decltype (&xcb_connection_has_error) hasError = nullptr;
        decltype (&xcb_disconnect) disconnect = nullptr;
        decltype (&xcb_flush) flush = nullptr;
        decltype (&xcb_poll_for_event) pollForEvent = nullptr;
        decltype (&xcb_generate_id) generateId = nullptr;
        decltype (&xcb_create_window) createWindow = nullptr;
        decltype (&xcb_change_window_attributes) changeWindowAttributes = nullptr;
        decltype (&xcb_change_property) changeProperty = nullptr;
        decltype (&xcb_get_input_focus) getInputFocus = nullptr;
        decltype (&xcb_get_input_focus_reply) getInputFocusReply = nullptr;
        decltype (&xcb_get_file_descriptor) getFileDescriptor = nullptr;

        Library()
        {
            handle = dlopen ("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
            if (handle == nullptr)
                return;
            const auto find = [this] (auto& function, const char* name)
            { function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (dlsym (handle, name)); };
            find (connect, "xcb_connect");
            find (hasError, "xcb_connection_has_error");
            find (disconnect, "xcb_disconnect");
            find (flush, "xcb_flush");
            find (pollForEvent, "xcb_poll_for_event");
            find (generateId, "xcb_generate_id");
            find (createWindow, "xcb_create_window");
            find (changeWindowAttributes, "xcb_change_window_attributes");
            find (changeProperty, "xcb_change_property");
            find (getInputFocus, "xcb_get_input_focus");
            find (getInputFocusReply, "xcb_get_input_focus_reply");
            find (getFileDescriptor, "xcb_get_file_descriptor");
        }

        ~Library()
        {
            if (handle != nullptr)
                dlclose (handle);
        }

        bool complete() const
        {
            return connect != nullptr && hasError != nullptr && disconnect != nullptr && flush != nullptr &&
                   pollForEvent != nullptr && generateId != nullptr && createWindow != nullptr &&
                   changeWindowAttributes != nullptr && changeProperty != nullptr && getInputFocus != nullptr &&
                   getInputFocusReply != nullptr && getFileDescriptor != nullptr;
        }
    };

    Library x;
    xcb_connection_t* server = nullptr;
    /** A window of this connection's own, never shown: a change of its property tells the server's time. */
    xcb_window_t clock = 0;
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = 0;
    /** Clock readings asked for and not yet read: what comes before the last is from before `listen`. */
    int readingsDue = 0;
    std::uint32_t listenedSince = 0;

    explicit Connection (xcb_window_t rootWindow) : root (rootWindow)
    {
        if (!x.complete())
            return;
        server = x.connect (nullptr, nullptr);
        if (x.hasError (server) != 0)
            return;
        clock = x.generateId (server);
        const std::uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
        x.createWindow (server, 0, clock, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, 0, XCB_CW_EVENT_MASK,
                        events);
    }

    ~Connection()
    {
        if (server != nullptr)
            x.disconnect (server);
    }

    bool usable() const { return server != nullptr && x.hasError (server) == 0; }

    void select (std::uint32_t mask)
    {
        x.changeWindowAttributes (server, root, XCB_CW_EVENT_MASK, &mask);
        x.flush (server);
    }
};

ActivationRequests::ActivationRequests() = default;

ActivationRequests::~ActivationRequests() = default;

bool ActivationRequests::listen (std::uint32_t rootWindow, std::uint32_t activeWindowAtom, bool activationsToo)
{
    if (rootWindow == 0)
        return false;
    if (connection == nullptr || connection->root != rootWindow)
        connection = std::make_unique<Connection> (rootWindow);
    auto& c = *connection;
    if (!c.usable())
        return false;

    c.activeWindow = activeWindowAtom;
    c.select ((std::uint32_t) (XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY) |
              (activationsToo ? (std::uint32_t) XCB_EVENT_MASK_PROPERTY_CHANGE : 0u));
    // A program sends its request to the root window for either kind of listener.
    c.x.changeProperty (c.server, XCB_PROP_MODE_APPEND, c.clock, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    // Once the server has answered, it has taken the selection: a request the host makes after this
    // returns reaches us, however the server orders its clients.
    std::free (c.x.getInputFocusReply (c.server, c.x.getInputFocus (c.server), nullptr));
    ++c.readingsDue;
    return c.usable();
}

void ActivationRequests::stop()
{
    // Not kept for the next click: with many editors open, a connection each would count against the
    // server's limit of clients.
    connection.reset();
}

std::vector<ActivationRequests::Request> ActivationRequests::take()
{
    std::vector<Request> requests;
    if (connection == nullptr || !connection->usable())
        return requests;
    auto& c = *connection;
    while (auto* event = c.x.pollForEvent (c.server))
    {
        const auto type = event->response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY)
        {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*> (event);
            if (change->window == c.clock && c.readingsDue > 0 && --c.readingsDue == 0)
                c.listenedSince = change->time;
            else if (change->window == c.root && change->atom == c.activeWindow && c.readingsDue == 0)
                requests.push_back ({0, false, false, change->time});
        }
        else if (type == XCB_CLIENT_MESSAGE && c.readingsDue == 0)
        {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*> (event);
            if (message->type == c.activeWindow && message->format == 32)
            {
                const auto source = message->data.data32[0], stamp = message->data.data32[1];
                requests.push_back ({message->window,
                                     source == fromAPager || (stamp != 0 && isLaterServerTime (stamp, c.listenedSince)),
                                     source == fromAPager});
            }
        }
        std::free (event);
    }
    return requests;
}

bool ActivationRequests::isListening() const { return connection != nullptr && connection->usable(); }

int ActivationRequests::fileDescriptor() const
{
    return isListening() ? connection->x.getFileDescriptor (connection->server) : -1;
}
} // namespace tavu
