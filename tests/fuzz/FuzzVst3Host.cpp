#include "FuzzVst3Host.h"

#include "FuzzSupport.h"

namespace solvark::fuzz
{
namespace
{
    using Steinberg::kResultOk;

    class ComponentHandler final : public vst::IComponentHandler
    {
    public:
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID asked, void** object) override
        {
            using Steinberg::FUnknownPrivate::iidEqual;
            if (iidEqual (asked, Steinberg::FUnknown::iid) || iidEqual (asked, vst::IComponentHandler::iid))
            {
                *object = this;
                return kResultOk;
            }
            *object = nullptr;
            return Steinberg::kNoInterface;
        }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }
        Steinberg::tresult PLUGIN_API beginEdit (vst::ParamID) override { return kResultOk; }
        Steinberg::tresult PLUGIN_API performEdit (vst::ParamID, vst::ParamValue) override { return kResultOk; }
        Steinberg::tresult PLUGIN_API endEdit (vst::ParamID) override { return kResultOk; }
        Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override { return kResultOk; }
    };

    ComponentHandler handler;

    /** The module stays loaded from the first plug-in until the run ends. */
    const char* loadedModule()
    {
        static const bool unloadsAtEnd = []
        {
            releaseAtEnd (
                [] { check (testing::Vst3Plugin::unloadModule (SOLVARK_VST3_MODULE), "the module does not exit"); });
            return true;
        }();
        (void) unloadsAtEnd;
        return SOLVARK_VST3_MODULE;
    }
} // namespace

FuzzVst3Host::FuzzVst3Host() : plugin (loadedModule(), blockSize)
{
    check (plugin.loaded(), "the module does not make a plug-in");

    // The controller starts from the component's state, as in a host.
    testing::Vst3Stream state;
    check (component().getState (&state) == kResultOk, "no initial state");
    state.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
    controller().setComponentState (&state);
    controller().setComponentHandler (&handler);

    for (const auto& info : plugin.parameters())
        ids.push_back (info.id);

    check (plugin.activate(), "the plug-in does not activate");
}

FuzzVst3Host::~FuzzVst3Host() { controller().setComponentHandler (nullptr); }
} // namespace solvark::fuzz
