#include "support/AllocationRefusal.h"
#include "support/Vst3Plugin.h"
#include "support/Vst3Stream.h"

#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

using namespace solvark::testing;

namespace
{
using Steinberg::kResultOk;
using Steinberg::tresult;

std::string modulePath() { return SOLVARK_VST3_MODULE; }

/** Runs one entry point while the thread's allocations (from a size on) fail, as a host's would
    when memory runs out; remembers whether an exception left the module. */
struct Refused
{
    std::size_t from = 0;
    bool threw = false;

    tresult operator() (const std::function<tresult()>& call)
    {
        const AllocationRefusal outOfMemory (from);
        try
        {
            return call();
        }
        catch (...)
        {
            threw = true;
            return Steinberg::kInternalError;
        }
    }
};

/** A component and its controller as a host makes them, made outside any refusal; initialised
    and connected only as far as asked. */
struct Instance
{
    enum class Stage
    {
        created,
        initialised,
        connected
    };

    Instance (const Vst3Plugin::Module& module, Stage stage)
    {
        void* object = nullptr;
        if (module.factory->createInstance (module.effect, vst::IComponent::iid, &object) != kResultOk)
            return;
        component = static_cast<vst::IComponent*> (object);
        Steinberg::TUID controllerClass;
        component->getControllerClassId (controllerClass);
        if (module.factory->createInstance (controllerClass, vst::IEditController::iid, &object) != kResultOk)
            return;
        controller = static_cast<vst::IEditController*> (object);
        if (stage == Stage::created)
            return;
        initialised =
            component->initialize (module.host) == kResultOk && controller->initialize (module.host) == kResultOk;
        if (stage == Stage::connected)
            connect();
    }

    tresult connect()
    {
        componentPoint = Steinberg::FUnknownPtr<vst::IConnectionPoint> (component).take();
        controllerPoint = Steinberg::FUnknownPtr<vst::IConnectionPoint> (controller).take();
        if (componentPoint == nullptr || controllerPoint == nullptr)
            return Steinberg::kNoInterface;
        const auto one = componentPoint->connect (controllerPoint);
        const auto other = controllerPoint->connect (componentPoint);
        return one == kResultOk ? other : one;
    }

    ~Instance()
    {
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        for (Steinberg::FUnknown* object :
             {(Steinberg::FUnknown*) componentPoint, (Steinberg::FUnknown*) controllerPoint})
            if (object != nullptr)
                object->release();
        for (Steinberg::IPluginBase* part : {(Steinberg::IPluginBase*) controller, (Steinberg::IPluginBase*) component})
        {
            if (part == nullptr)
                continue;
            part->terminate();
            part->release();
        }
    }

    /** The component's state as a host hands it back. */
    Vst3Stream savedState() const
    {
        Vst3Stream stored;
        component->getState (&stored);
        return Vst3Stream (stored.bytes());
    }

    vst::IAudioProcessor* processor() const { return Steinberg::FUnknownPtr<vst::IAudioProcessor> (component).take(); }

    vst::IComponent* component = nullptr;
    vst::IEditController* controller = nullptr;
    vst::IConnectionPoint* componentPoint = nullptr;
    vst::IConnectionPoint* controllerPoint = nullptr;
    bool initialised = false;
};

/** What a factory call answers must agree with what it hands over. */
tresult created (const tresult result, void* object, const char* what)
{
    EXPECT_EQ (result == kResultOk, object != nullptr) << what << " answered " << result;
    if (object != nullptr)
        static_cast<Steinberg::FUnknown*> (object)->release();
    return result;
}

using Stage = Instance::Stage;

struct EntryPoint
{
    const char* name;
    std::function<tresult (const Vst3Plugin::Module&, Refused&)> call;
    /** False where the framework's containers, given null by malloc itself, write through it. */
    bool withNoMemoryAtAll = true;
};

const std::vector<EntryPoint>& entryPoints()
{
    static const std::vector<EntryPoint> all{
        {"GetPluginFactory",
         [] (const Vst3Plugin::Module& m, Refused& refused)
         {
             using GetFactory = Steinberg::IPluginFactory* (*) ();
             auto getFactory = reinterpret_cast<GetFactory> (dlsym (m.library, "GetPluginFactory"));
             Steinberg::IPluginFactory* factory = nullptr;
             const auto result = refused (
                 [&]
                 {
                     factory = getFactory();
                     return factory != nullptr ? kResultOk : Steinberg::kOutOfMemory;
                 });
             if (factory != nullptr)
                 factory->release();
             return result;
         }},
        {"factory createInstance (component)",
         [] (const Vst3Plugin::Module& m, Refused& refused)
         {
             void* object = nullptr;
             const auto result =
                 refused ([&] { return m.factory->createInstance (m.effect, vst::IComponent::iid, &object); });
             return created (result, object, "component");
         }},
        {"factory createInstance (controller)",
         [] (const Vst3Plugin::Module& m, Refused& refused)
         {
             Steinberg::TUID controllerClass;
             {
                 const Instance made (m, Stage::created);
                 made.component->getControllerClassId (controllerClass);
             }
             void* object = nullptr;
             const auto result = refused (
                 [&] { return m.factory->createInstance (controllerClass, vst::IEditController::iid, &object); });
             return created (result, object, "controller");
         }},
        {"component initialize",
         [] (const Vst3Plugin::Module& m, Refused& refused)
         {
             const Instance made (m, Stage::created);
             return refused ([&] { return made.component->initialize (m.host); });
         }},
        {"controller initialize",
         [] (const Vst3Plugin::Module& m, Refused& refused)
         {
             const Instance made (m, Stage::created);
             made.component->initialize (m.host);
             return refused ([&] { return made.controller->initialize (m.host); });
         }},
        {"connect",
         [] (const Vst3Plugin::Module& m, Refused& refused)
         {
             Instance made (m, Stage::initialised);
             return refused ([&] { return made.connect(); });
         }},
        {"setupProcessing",
         [] (const Vst3Plugin::Module& m, Refused& refused)
         {
             const Instance made (m, Stage::connected);
             auto* processor = made.processor();
             vst::ProcessSetup setup{vst::kRealtime, vst::kSample32, 512, 48000.0};
             const auto result = refused ([&] { return processor->setupProcessing (setup); });
             processor->release();
             return result;
         },
         false},
        {"setActive",
         [] (const Vst3Plugin::Module& m, Refused& refused)
         {
             const Instance made (m, Stage::connected);
             const auto result = refused ([&] { return made.component->setActive (true); });
             made.component->setActive (false);
             return result;
         }},
        {"setState",
         [] (const Vst3Plugin::Module& m, Refused& refused)
         {
             const Instance made (m, Stage::connected);
             auto stream = made.savedState();
             return refused ([&] { return made.component->setState (&stream); });
         }},
        {"setComponentState",
         [] (const Vst3Plugin::Module& m, Refused& refused)
         {
             const Instance made (m, Stage::connected);
             auto stream = made.savedState();
             return refused ([&] { return made.controller->setComponentState (&stream); });
         }},
    };
    return all;
}
} // namespace

/** Memory gone altogether, and only large blocks refused (a call gets further before it fails):
    no entry point lets the exception reach the host, and the module works for a later instance. */
TEST (Vst3OutOfMemory, EveryEntryPointRefusesAndTheModuleWorksAfterwards)
{
    if (!AllocationRefusal::available())
        GTEST_SKIP() << "a sanitizer owns the allocator, which cannot be made to refuse";
    const auto* module = Vst3Plugin::module (modulePath());
    ASSERT_NE (module, nullptr);

    for (const auto& entry : entryPoints())
    {
        for (const std::size_t refusedFrom : {std::size_t{0}, std::size_t{64} << 10})
        {
            if (refusedFrom == 0 && !entry.withNoMemoryAtAll)
                continue;
            Refused refused{refusedFrom};
            entry.call (*module, refused);
            EXPECT_FALSE (refused.threw) << entry.name << ": an exception left the module, refusing from "
                                         << refusedFrom;

            Vst3Plugin later (modulePath());
            ASSERT_TRUE (later.loaded()) << "after " << entry.name << ", refusing from " << refusedFrom;
            EXPECT_TRUE (later.process (nullptr)) << "after " << entry.name << ", refusing from " << refusedFrom;
        }
    }
}
