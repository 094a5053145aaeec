#include "clap/ClapExtensionTables.h"

#include "clap/ClapBoundary.h"
#include "clap/ClapPluginInstance.h"

#include <cstring>

// C entry points: each finds its instance and refuses a null or foreign plug-in, and a call that
// throws (see refusingExceptions).
namespace solvark::clap::tables
{
namespace
{
    template <typename Result, typename Fn>
    Result with (const abi::Plugin* p, Result fallback, Fn&& fn) noexcept
    {
        auto* self = ClapPluginInstance::from (p);
        return self != nullptr ? refusingExceptions (fallback, [&] { return fn (*self); }) : fallback;
    }

    template <typename Fn>
    void with (const abi::Plugin* p, Fn&& fn) noexcept
    {
        with (p, 0,
              [&] (auto& s)
              {
                  fn (s);
                  return 0;
              });
    }

    /** A call the host makes on its main thread; see ClapMessageLoop::lockForHostCall. */
    template <typename Result, typename Fn>
    Result onMain (const abi::Plugin* p, Result fallback, Fn&& fn) noexcept
    {
        return with (p, fallback,
                     [&] (auto& s)
                     {
                         const auto lock = s.lockForHostCall();
                         return fn (s);
                     });
    }

    template <typename Fn>
    void onMain (const abi::Plugin* p, Fn&& fn) noexcept
    {
        onMain (p, 0,
                [&] (auto& s)
                {
                    fn (s);
                    return 0;
                });
    }

    template <typename Result, typename Fn>
    Result withEditor (const abi::Plugin* p, Result fallback, Fn&& fn) noexcept
    {
        return onMain (p, fallback,
                       [&] (auto& s)
                       {
                           auto* gui = s.editorHost();
                           return gui != nullptr ? fn (*gui) : fallback;
                       });
    }

    const abi::PluginAudioPorts audioPorts{
        [] (const abi::Plugin* p, bool in) { return onMain (p, 0u, [&] (auto& s) { return s.audioPortCount (in); }); },
        [] (const abi::Plugin* p, std::uint32_t i, bool in, abi::AudioPortInfo* info)
        { return onMain (p, false, [&] (auto& s) { return s.audioPortInfo (i, in, info); }); },
    };

    const abi::PluginAudioPortsConfig audioPortsConfig{
        [] (const abi::Plugin* p) { return onMain (p, 0u, [] (auto& s) { return s.audioPortsConfigCount(); }); },
        [] (const abi::Plugin* p, std::uint32_t i, abi::AudioPortsConfig* c)
        { return onMain (p, false, [&] (auto& s) { return s.audioPortsConfigInfo (i, c); }); },
        [] (const abi::Plugin* p, abi::Id id)
        { return onMain (p, false, [&] (auto& s) { return s.selectAudioPortsConfig (id); }); },
    };

    const abi::PluginConfigurableAudioPorts configurableAudioPorts{
        [] (const abi::Plugin* p, const abi::AudioPortConfigurationRequest* r, std::uint32_t n)
        { return onMain (p, false, [&] (auto& s) { return s.configureAudioPorts (r, n, true); }); },
        [] (const abi::Plugin* p, const abi::AudioPortConfigurationRequest* r, std::uint32_t n)
        { return onMain (p, false, [&] (auto& s) { return s.configureAudioPorts (r, n, false); }); },
    };

    const abi::PluginNotePorts notePorts{
        [] (const abi::Plugin* p, bool in) { return onMain (p, 0u, [&] (auto& s) { return s.notePortCount (in); }); },
        [] (const abi::Plugin* p, std::uint32_t i, bool in, abi::NotePortInfo* info)
        { return onMain (p, false, [&] (auto& s) { return s.notePortInfo (i, in, info); }); },
    };

    const abi::PluginParams params{
        [] (const abi::Plugin* p) { return onMain (p, 0u, [] (auto& s) { return s.paramCount(); }); },
        [] (const abi::Plugin* p, std::uint32_t i, abi::ParamInfo* info)
        { return onMain (p, false, [&] (auto& s) { return s.paramInfo (i, info); }); },
        [] (const abi::Plugin* p, abi::Id id, double* v)
        { return onMain (p, false, [&] (auto& s) { return s.paramValue (id, v); }); },
        [] (const abi::Plugin* p, abi::Id id, double v, char* out, std::uint32_t cap)
        { return onMain (p, false, [&] (auto& s) { return s.paramValueToText (id, v, out, cap); }); },
        [] (const abi::Plugin* p, abi::Id id, const char* text, double* v)
        { return onMain (p, false, [&] (auto& s) { return s.paramTextToValue (id, text, v); }); },
        [] (const abi::Plugin* p, const abi::InputEvents* in, const abi::OutputEvents* out)
        {
            // Flush runs on the audio thread while active and on the main thread otherwise.
            with (p,
                  [&] (auto& s)
                  {
                      const auto lock = s.isActive() ? nullptr : s.lockForHostCall();
                      s.paramFlush (in, out);
                  });
        },
    };

    const abi::PluginState state{
        [] (const abi::Plugin* p, const abi::OutputStream* o)
        { return onMain (p, false, [&] (auto& s) { return s.saveState (o); }); },
        [] (const abi::Plugin* p, const abi::InputStream* i)
        { return onMain (p, false, [&] (auto& s) { return s.loadState (i); }); },
    };

    const abi::PluginLatency latency{
        [] (const abi::Plugin* p) { return onMain (p, 0u, [] (auto& s) { return s.latency(); }); },
    };

    const abi::PluginRender render{
        [] (const abi::Plugin*) { return false; },
        [] (const abi::Plugin* p, std::int32_t mode)
        { return onMain (p, false, [&] (auto& s) { return s.setRenderMode (mode); }); },
    };

    const abi::PluginTail tail{
        [] (const abi::Plugin* p) { return with (p, 0u, [] (auto& s) { return s.tail(); }); },
    };

    const abi::PluginGui gui{
        [] (const abi::Plugin*, const char* api, bool floating)
        { return ClapEditorHost::isApiSupported (api, floating); },
        [] (const abi::Plugin*, const char** api, bool* floating)
        {
            if (api == nullptr || floating == nullptr)
                return false;
            *api = abi::windowApiX11;
            *floating = false;
            return true;
        },
        [] (const abi::Plugin* p, const char* api, bool floating)
        {
            return ClapEditorHost::isApiSupported (api, floating) &&
                   withEditor (p, false, [] (auto& g) { return g.create(); });
        },
        [] (const abi::Plugin* p)
        {
            withEditor (p, 0,
                        [] (auto& g)
                        {
                            g.destroy();
                            return 0;
                        });
        },
        [] (const abi::Plugin* p, double scale)
        { return withEditor (p, false, [&] (auto& g) { return g.setScale (scale); }); },
        [] (const abi::Plugin* p, std::uint32_t* w, std::uint32_t* h)
        { return w != nullptr && h != nullptr && withEditor (p, false, [&] (auto& g) { return g.getSize (*w, *h); }); },
        [] (const abi::Plugin* p) { return withEditor (p, false, [] (auto& g) { return g.canResize(); }); },
        [] (const abi::Plugin* p, abi::GuiResizeHints* hints)
        { return hints != nullptr && withEditor (p, false, [&] (auto& g) { return g.getResizeHints (*hints); }); },
        [] (const abi::Plugin* p, std::uint32_t* w, std::uint32_t* h) {
            return w != nullptr && h != nullptr &&
                   withEditor (p, false, [&] (auto& g) { return g.adjustSize (*w, *h); });
        },
        [] (const abi::Plugin* p, std::uint32_t w, std::uint32_t h)
        { return withEditor (p, false, [&] (auto& g) { return g.setSize (w, h); }); },
        [] (const abi::Plugin* p, const abi::Window* window)
        { return withEditor (p, false, [&] (auto& g) { return g.setParent (window); }); },
        [] (const abi::Plugin*, const abi::Window*) { return false; },
        [] (const abi::Plugin*, const char*) {},
        [] (const abi::Plugin* p) { return withEditor (p, false, [] (auto& g) { return g.show(); }); },
        [] (const abi::Plugin* p) { return withEditor (p, false, [] (auto& g) { return g.hide(); }); },
    };

    const abi::PluginTimerSupport timerSupport{
        [] (const abi::Plugin* p, abi::Id id) { with (p, [&] (auto& s) { s.onTimer (id); }); },
    };

    const abi::PluginPosixFdSupport posixFdSupport{
        [] (const abi::Plugin* p, int fd, std::uint32_t) { with (p, [&] (auto& s) { s.onFd (fd); }); },
    };

    struct Named
    {
        const char* id;
        const void* table;
    };

    const Named extensions[]{
        {abi::ext::audioPorts, &audioPorts},
        {abi::ext::audioPortsConfig, &audioPortsConfig},
        {abi::ext::configurableAudioPorts, &configurableAudioPorts},
        {abi::ext::configurableAudioPortsCompat, &configurableAudioPorts},
        {abi::ext::notePorts, &notePorts},
        {abi::ext::params, &params},
        {abi::ext::state, &state},
        {abi::ext::latency, &latency},
        {abi::ext::render, &render},
        {abi::ext::tail, &tail},
        {abi::ext::gui, &gui},
        {abi::ext::timerSupport, &timerSupport},
        {abi::ext::posixFdSupport, &posixFdSupport},
    };
} // namespace

const void* extension (const char* id) noexcept
{
    if (id == nullptr)
        return nullptr;
    for (const auto& e : extensions)
        if (std::strcmp (e.id, id) == 0)
            return e.table;
    return nullptr;
}

abi::Plugin pluginTemplate() noexcept
{
    abi::Plugin p{};
    p.init = [] (const abi::Plugin* self) { return with (self, false, [] (auto& s) { return s.init(); }); };
    p.destroy = [] (const abi::Plugin* self) { with (self, [] (auto& s) { s.destroy(); }); };
    p.activate = [] (const abi::Plugin* self, double rate, std::uint32_t minFrames, std::uint32_t maxFrames)
    { return onMain (self, false, [&] (auto& s) { return s.activate (rate, minFrames, maxFrames); }); };
    p.deactivate = [] (const abi::Plugin* self) { onMain (self, [] (auto& s) { s.deactivate(); }); };
    p.startProcessing = [] (const abi::Plugin* self)
    { return with (self, false, [] (auto& s) { return s.startProcessing(); }); };
    p.stopProcessing = [] (const abi::Plugin* self) { with (self, [] (auto& s) { s.stopProcessing(); }); };
    p.reset = [] (const abi::Plugin* self) { with (self, [] (auto& s) { s.reset(); }); };
    p.process = [] (const abi::Plugin* self, const abi::Process* process)
    {
        return process == nullptr ? abi::status::error
                                  : with (self, abi::status::error, [&] (auto& s) { return s.process (*process); });
    };
    p.getExtension = [] (const abi::Plugin* self, const char* id)
    { return self != nullptr ? extension (id) : nullptr; };
    p.onMainThread = [] (const abi::Plugin* self) { onMain (self, [] (auto& s) { s.onMainThread(); }); };
    return p;
}
} // namespace solvark::clap::tables
