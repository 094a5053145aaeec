#pragma once

namespace solvark::ui
{
/** The VU meter's moving parts: the needle on its spring, the random wobble that loud input
    gives it, and the light of the face. Advanced once per panel tick on the message thread. */
struct NeedleMotion
{
    float position = 0.0f; // dB of gain reduction the needle shows (0 = rest)
    float velocity = 0.0f; // dB per second
    float jitter = 0.0f;   // smoothed wobble in dB
    float light = 1.0f;    // brightness of the face, 0..1

    /** One tick of dt seconds: random is uniform in 0..1, active means the unit is switched on. */
    void advance (double dt, bool active, float gainReductionDb, float inputLevelDb, float random);
};

/** The time a tick covers: 1/60 s for the first tick (lastTick 0), else the time since the last one,
    at most 0.1 s so that a stalled editor does not fling the needle. */
double tickInterval (double nowSeconds, double lastTickSeconds);
} // namespace solvark::ui
