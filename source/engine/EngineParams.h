#pragma once

#include <cstdint>

namespace solvark
{
/** What the FET stage itself consumes (FetStage::configure). Plain values, copied by value. */
struct FetStageParams
{
    float attack = 250.0f;  // microseconds
    float release = 300.0f; // milliseconds
    std::int32_t ratioCode = 1;
    std::int32_t revision = 1;
    float shapeA = 0.3f;
    float shapeB = 0.3f;
    float thresholdDb = -18.0f;
    float hpfHz = 0.0f;        // below 1 = no detector filter
    std::int32_t hpfOrder = 1; // 0 = first, 1 = second, anything else = fourth order
};

/** The engine's whole settings record, rebuilt by the processor every block.
    Changing revision, ratio code or high-pass order starts a settings cross-fade; every other
    field glides or switches on its own. */
struct EngineParams
{
    FetStageParams stage;
    float driveDb = 24.0f; // the engine applies driveDb - 24 + the revision's drive offset
    float makeupDb = 0.0f;
    std::int32_t oversampling = 1;        // 0 = 1x, 1 = 2x, 2 = 4x
    std::int32_t offlineOversampling = 0; // 0 = as realtime, 1 = 2x, 2 = 4x, 3 = 8x
    bool externalSidechain = false;
    float mix = 1.0f;
    float lookaheadMs = 0.0f;
    bool lookaheadAlways = false;
    bool delta = false;
};
} // namespace solvark
