#pragma once

#include "support/Vst3Stream.h"

#include <memory>

namespace solvark::testing
{
/** The parameter changes of one block as a host hands them over: a queue per parameter, its
    points in the order of their sample offsets (those at one offset in the order added). */
class Vst3ParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    Vst3ParameterChanges();
    ~Vst3ParameterChanges();

    void add (Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID asked, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&,
                                                                   Steinberg::int32&) override
    {
        return nullptr;
    }

private:
    class Queue;
    std::vector<std::unique_ptr<Queue>> queues;
};
} // namespace solvark::testing
