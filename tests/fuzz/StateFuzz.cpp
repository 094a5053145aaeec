#include "FuzzSupport.h"
#include "plugin/SolvarkProcessor.h"

/** The host's state block through setStateInformation: a block that is not a
    state changes nothing; one that is leaves finite parameters and a state
    that loads again and then saves the same bytes. */
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace solvark::fuzz;
    prepare();
    static auto* processor = keep (new SolvarkProcessor());

    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;
    juce::MemoryBlock before;
    processor->getStateInformation (before);

    processor->setStateInformation (data, (int) size);

    juce::MemoryBlock after;
    processor->getStateInformation (after);
    if (!solvark::Platform::isState (data, (int) size))
        check (sameBytes (before, after), "a refused state changed the instance");
    for (auto* parameter : processor->getParameters())
        check (std::isfinite (parameter->getValue()), "a parameter is not finite");
    check (solvark::Platform::isState (after.getData(), (int) after.getSize()), "the saved state does not load");

    processor->setStateInformation (after.getData(), (int) after.getSize());
    juce::MemoryBlock again;
    processor->getStateInformation (again);
    check (sameBytes (after, again), "the saved state saves different bytes after a load");
    return 0;
}
