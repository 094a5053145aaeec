#include "support/Vst3ParameterChanges.h"

#include <algorithm>

namespace solvark::testing
{
using Steinberg::kResultOk;
using Steinberg::FUnknownPrivate::iidEqual;
namespace vst = Steinberg::Vst;

class Vst3ParameterChanges::Queue final : public vst::IParamValueQueue
{
public:
    explicit Queue (vst::ParamID parameter) : id (parameter) {}

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID asked, void** object) override
    {
        if (iidEqual (asked, Steinberg::FUnknown::iid) || iidEqual (asked, vst::IParamValueQueue::iid))
        {
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32) points.size(); }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                            vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return Steinberg::kResultFalse;
        sampleOffset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, vst::ParamValue, Steinberg::int32&) override
    {
        return Steinberg::kResultFalse;
    }

    const vst::ParamID id;
    std::vector<std::pair<Steinberg::int32, vst::ParamValue>> points;
};

Vst3ParameterChanges::Vst3ParameterChanges() = default;
Vst3ParameterChanges::~Vst3ParameterChanges() = default;

void Vst3ParameterChanges::add (vst::ParamID id, Steinberg::int32 sampleOffset, vst::ParamValue value)
{
    auto found = std::find_if (queues.begin(), queues.end(), [id] (const auto& q) { return q->id == id; });
    if (found == queues.end())
        found = queues.insert (queues.end(), std::make_unique<Queue> (id));
    auto& points = (*found)->points;
    const auto after = std::upper_bound (points.begin(), points.end(), sampleOffset,
                                         [] (Steinberg::int32 offset, const auto& p) { return offset < p.first; });
    points.insert (after, {sampleOffset, value});
}

Steinberg::tresult PLUGIN_API Vst3ParameterChanges::queryInterface (const Steinberg::TUID asked, void** object)
{
    if (iidEqual (asked, Steinberg::FUnknown::iid) || iidEqual (asked, vst::IParameterChanges::iid))
    {
        *object = this;
        return kResultOk;
    }
    *object = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::int32 PLUGIN_API Vst3ParameterChanges::getParameterCount() { return (Steinberg::int32) queues.size(); }

vst::IParamValueQueue* PLUGIN_API Vst3ParameterChanges::getParameterData (Steinberg::int32 index)
{
    return index >= 0 && index < getParameterCount() ? queues[(size_t) index].get() : nullptr;
}
} // namespace solvark::testing
