#pragma once

#include <functional>
#include <string>
#include <vector>

namespace solvark::testing
{
/** What a host sees of the X connections in its process when the server goes away. Like a host that sets
    Xlib's process-wide I/O error handler after a plug-in has set its own, it meets every connection that
    breaks. The host's own connections survive the loss (the framework's one is no longer polled); any
    other is the plug-in's, handed on to the plug-in's handler, and
    its request counter is read: a request made after the loss is never sent, it only fills Xlib's buffer.
    One at a time; the handler is put back as it was when the watch ends. */
class XConnectionWatch
{
public:
    /** `hostConnections`: the host's own Xlib displays (null entries are ignored); `hostFramework` is the
        one of the host's framework, no longer polled once it breaks. */
    XConnectionWatch (std::vector<void*> hostConnections, void* hostFramework);
    ~XConnectionWatch();

    /** Installs the handler once the one before it is the plug-in's (a function of the module at
        `pluginPath`), stepping `pump` meanwhile for up to `milliseconds`; whether the plug-in had one. */
    bool installAfterPlugin (const std::string& pluginPath, const std::function<void()>& pump, int milliseconds);

    /** The plug-in's connections that broke so far. */
    int broken() const;

    /** Requests made so far on the plug-in's broken connections, in all (Xlib's request counters). */
    unsigned long requests() const;
};
} // namespace solvark::testing
