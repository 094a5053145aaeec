#pragma once

#include "engine/EngineParams.h"

#include <array>
#include <cstdint>

namespace solvark
{
/** The user's controls, in plain values. */
struct VoicingInputs
{
    std::int32_t mode = 0; // VOX, VOX AIR, DRUMS, ROOM, BASS, GUITAR, BUS, MASTER
    float amount = 3.0f;   // 0..10
    float snap = 0.5f;     // 0 = slow, 1 = fast
    bool hot = false;
    std::int32_t scHpf = 0; // 0 = automatic, 1 = off, 2 = 60 Hz, 3 = 100 Hz, 4 = 150 Hz
};

/** The compressor settings that a set of controls stands for. */
struct VoicingResult
{
    float driveDb = 0.0f;
    float makeupDb = 0.0f;
    float attack = 250.0f;  // microseconds
    float release = 300.0f; // milliseconds
    float hpfHz = 0.0f;     // 0 = no detector filter
    float lookaheadMs = 0.0f;
    float wetScale = 1.0f;
    float shapeA = 0.3f;
    float shapeB = 0.3f;
    std::int32_t revision = 1;
    std::int32_t ratioCode = 1;
};

struct ModeRow
{
    const char* name;
    std::int32_t revision;
    std::int32_t ratioLow;
    std::int32_t ratioHigh;
    float ratioSwitchAmount; // 99 = the high ratio is never reached
    float attackBase;        // microseconds
    float releaseBase;       // milliseconds
    float autoHighPassHz;
    float lookaheadMs;
};

using AmountCurve = std::array<float, 11>;

struct AmountCurves
{
    std::array<AmountCurve, 8> makeupHot;
    std::array<AmountCurve, 8> makeupCold;
    std::array<AmountCurve, 8> drive; // before the hot bonus
};

extern const std::array<ModeRow, 8> ModeTable;
extern const AmountCurves amountCurves;

/** Pure: no state, no allocation, callable from any thread. */
VoicingResult computeVoicing (const VoicingInputs& inputs) noexcept;

/** Copies the voiced stage, drive, makeup and look-ahead values into `params`,
    leaving its other fields as they are. */
void applyVoicing (const VoicingResult& voicing, EngineParams& params) noexcept;

float interpolateAmountCurve (const AmountCurve& curve, float amount) noexcept;
float attackSnapCurve (float snap) noexcept;
float releaseSnapCurve (float snap) noexcept;
} // namespace solvark
