#include "plugin/DisplayConnection.h"

#include <array>
#include <cstring>

/** The plug-in modules link with --wrap=getenv, so every getenv of the code linked into them, the
    framework's included, comes here. JUCE connects to ":0.0" when DISPLAY is unset or empty, and its VST3
    wrapper does so from its message thread as soon as the first instance is made, before any of our code
    runs; told of a display Xlib cannot parse instead, it dials nothing. Other names read as they are. */
extern "C" char* __real_getenv (const char* name);
extern "C" char* __wrap_getenv (const char* name);

extern "C" char* __wrap_getenv (const char* name)
{
    auto* value = __real_getenv (name);
    if ((value == nullptr || *value == 0) && name != nullptr && std::strcmp (name, "DISPLAY") == 0)
    {
        static auto unnamed = []
        {
            std::array<char, 16> text{};
            std::strncpy (text.data(), solvark::DisplayConnection::unnamed, text.size() - 1);
            return text;
        }();
        return unnamed.data();
    }
    return value;
}
