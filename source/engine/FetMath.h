#pragma once

#include "engine/Float4.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace solvark
{
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfloat-equal"
#endif
/** Deliberate exact comparison (a NaN never equals anything). */
constexpr bool exactlyEqual (float a, float b) noexcept { return a == b; }
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

/* The cubics are evaluated in Horner's form, operation for operation; the scalar and four-lane
   versions run the same operations, so they agree bit for bit. */

/** log2 from the exponent and a cubic in the mantissa; x must be above 0. */
inline float fastLog2 (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    const auto e = static_cast<float> (static_cast<int> ((bits >> 23) & 0xffu) - 127);
    bits = (bits & 0x007fffffu) | 0x3f800000u;
    float m;
    std::memcpy (&m, &bits, sizeof (m));
    return ((0.15824871f * m - 1.051875f) * m + 3.0478833f) * m + e - 2.1542463f;
}

inline Float4 fastLog2 (Float4 x) noexcept
{
    const Float4 e = exponentOf (x);
    const Float4 m = mantissaOf (x);
    return ((Float4 (0.15824871f) * m - Float4 (1.051875f)) * m + Float4 (3.0478833f)) * m + e - Float4 (2.1542463f);
}

/** Largest argument kept: the result stays finite (just under 2^128). */
inline constexpr float fastExp2Limit = 127.99999f;

/** 2^x from a cubic in the fraction and the exponent bits; 0 below -126 (and for NaN). */
inline float fastExp2 (float x) noexcept
{
    if (!(x >= -126.0f))
        return 0.0f;
    if (x > fastExp2Limit)
        x = fastExp2Limit;
    auto i = static_cast<int> (x);
    if (x < static_cast<float> (i))
        --i;
    const float f = x - static_cast<float> (i);
    const auto bits = static_cast<std::uint32_t> (i + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return (((0.07944154f * f + 0.22741236f) * f + 0.6931472f) * f + 1.0f) * scale;
}

inline Float4 fastExp2 (Float4 x) noexcept
{
    const Float4 valid = lessEqual (Float4 (-126.0f), x);
    x = min (x, Float4 (fastExp2Limit));
    const Float4 a = floorOf (x & valid);
    const Float4 f = x - a;
    const Float4 p = ((Float4 (0.07944154f) * f + Float4 (0.22741236f)) * f + Float4 (0.6931472f)) * f + Float4 (1.0f);
    return (p * powerOfTwo (a)) & valid;
}

/** Level in dB of an amplitude. */
inline float amplitudeToDb (float a) noexcept { return 6.0206f * fastLog2 (a + 1e-9f); }

inline Float4 amplitudeToDb (Float4 a) noexcept { return Float4 (6.0206f) * fastLog2 (a + Float4 (1e-9f)); }

/** Linear gain of a reduction of d dB. */
inline float reductionToGain (float d) noexcept { return fastExp2 (-d * 0.1660964f); }

/** gainComputer with its per-setting parts worked out once: the slope, half the knee and twice the knee. */
struct GainCurve
{
    float threshold = 0.0f, slope = 0.0f, halfKnee = 0.0f, twoKnee = 0.0f;
    bool knee = false;
    Float4 vThreshold, vHalfKnee, vTwoKnee;

    GainCurve() = default;
    GainCurve (float thresholdDb, float slopeValue, float kneeDb) noexcept
        : threshold (thresholdDb), slope (slopeValue), halfKnee (kneeDb * 0.5f), twoKnee (2.0f * kneeDb),
          knee (kneeDb > 0.0f), vThreshold (threshold), vHalfKnee (halfKnee), vTwoKnee (twoKnee)
    {
    }

    float operator() (float levelDb) const noexcept { return reduction (levelDb, slope); }

    /** The same curve with another slope (the stage's ratio moves with its reduction). */
    float reduction (float levelDb, float slopeValue) const noexcept
    {
        const float x = levelDb - threshold;
        const float k = x + halfKnee;
        if (knee && std::fabs (x) <= halfKnee)
            return slopeValue * (k * k) / twoKnee;
        return x > 0.0f ? slopeValue * x : 0.0f;
    }

    /** Several levels at once, each with its own slope. `lanes` marks the lanes that carry
        meaning (bit i for lane i): the stage uses lanes 0 and 1, the look-ahead all four. */
    Float4 reduction (Float4 levelDb, Float4 slopes, int lanes = 3) const noexcept
    {
        const Float4 x = levelDb - vThreshold;
        const Float4 above = (slopes * x) & lessThan (Float4 (0.0f), x);
        if (!knee)
            return above;
        const Float4 inside = lessEqual (abs (x), vHalfKnee);
        if ((laneBits (inside) & lanes) == 0)
            return above; // the division is slow: skip it when no meaningful lane is inside the knee
        const Float4 k = x + vHalfKnee;
        return select (inside, slopes * (k * k) / vTwoKnee, above);
    }
};

enum class GainComputerForm
{
    feedForward, // slope 1 - 1/R
    feedback     // slope R - 1: the detector sees the already reduced signal
};

/** Gain reduction in dB (0 or more) for a level, threshold, ratio and knee width. */
inline float gainComputer (float levelDb, float thresholdDb, float ratio, float kneeDb,
                           GainComputerForm form = GainComputerForm::feedForward) noexcept
{
    if (!(ratio > 1.0f))
        return 0.0f;
    const float slope = form == GainComputerForm::feedback ? ratio - 1.0f : 1.0f - 1.0f / ratio;
    const float x = levelDb - thresholdDb;
    if (kneeDb > 0.0f && std::fabs (x) <= kneeDb / 2.0f)
    {
        const float k = x + kneeDb / 2.0f;
        return slope * (k * k) / (2.0f * kneeDb);
    }
    return x > 0.0f ? slope * x : 0.0f;
}

/** Previous input and its antiderivative, per lane. */
struct ClipState
{
    Float4 previousInput;
    Float4 previousIntegral;
};

/* Halving is written as a product with 0.5 (exact either way); the divisions by 3 and 12 stay
   divisions, as their rounding differs from a product with the reciprocal. */
namespace clipDetail
{
    inline Float4 clip (Float4 x) noexcept
    {
        const Float4 inside = lessThan (abs (x), Float4 (1.0f));
        const Float4 limit = Float4 (2.0f / 3.0f) | (x & Float4 (-0.0f)); // 2/3 with the sign of x
        return select (inside, x - x * x * x / Float4 (3.0f), limit);
    }

    inline Float4 integral (Float4 x) noexcept
    {
        const Float4 ax = abs (x);
        const Float4 x2 = x * x;
        return select (lessThan (ax, Float4 (1.0f)), x2 * Float4 (0.5f) - x2 * x2 / Float4 (12.0f),
                       Float4 (2.0f) * ax / Float4 (3.0f) - Float4 (0.25f));
    }
} // namespace clipDetail

/** Cubic soft clipper on lanes 0 and 1; the antiderivative mode suppresses aliasing when the
    signal runs oversampled. Both modes keep the state, so the mode may change between samples. */
inline Float4 softClipAdaa (Float4 x, ClipState& state, bool antiderivative) noexcept
{
    using namespace clipDetail;
    const Float4 xp = state.previousInput;
    const Float4 fx = integral (x);
    Float4 out;
    if (!antiderivative)
    {
        out = clip (x);
    }
    else
    {
        const Float4 one (1.0f);
        const int inside = laneBits (lessThan (abs (x), one)) & laneBits (lessThan (abs (xp), one)) & 3;
        const Float4 sum = x + xp;
        if (inside == 3)
        {
            out = sum * Float4 (0.5f) - (xp * xp + x * x) * sum / Float4 (12.0f);
        }
        else
        {
            const Float4 d = x - xp;
            const Float4 close = lessThan (abs (d), Float4 (1e-4f));
            out = select (close, clip (sum * Float4 (0.5f)), (fx - state.previousIntegral) / select (close, one, d));
        }
    }
    state.previousInput = x;
    state.previousIntegral = fx;
    return out;
}

/** Antiderivative of the clipper, per lane (for seeding a clipper's state). */
inline Float4 softClipIntegral (Float4 x) noexcept { return clipDetail::integral (x); }

/** The detector's high-pass, both lanes at once: off, one-pole, or one or two zero-delay
    state-variable sections. */
class DetectorHighPass
{
public:
    /** order 0 = off, 1, 2 or 4; g = tan (pi fc / rate). */
    void setup (int newOrder, float onePoleCoefficient, float g, float floorFactor) noexcept
    {
        filterOrder = newOrder;
        onePole = onePoleCoefficient;
        floorGain = floorFactor;
        gain = g;
        twoGain = 2.0f * g;
        const float dampings[3] = {1.4142135f, 1.8477591f, 0.76536685f};
        for (int i = 0; i < 3; ++i)
        {
            gainPlusDamping[i] = g + dampings[i];
            denominator[i] = g * g + dampings[i] * g + 1.0f;
        }
    }

    int order() const noexcept { return filterOrder; }
    void clear() noexcept { s[0] = s[1] = s[2] = s[3] = Float4(); }

    /** Returns the filtered samples; `floor` receives the level floor (0 when off). */
    Float4 process (Float4 x, Float4& floor) noexcept
    {
        switch (filterOrder)
        {
            case 0:
                floor = Float4();
                return x;
            case 1:
                s[0] = (s[0] - x) * onePole + x;
                floor = abs (x) * floorGain;
                return x - s[0];
            case 2:
                floor = abs (x) * floorGain;
                return section (x, 0, s[0], s[1]);
            default:
                floor = abs (x) * floorGain;
                return section (section (x, 1, s[0], s[1]), 2, s[2], s[3]);
        }
    }

private:
    Float4 section (Float4 x, int i, Float4& s1, Float4& s2) const noexcept
    {
        const Float4 hp = (x - gainPlusDamping[i] * s1 - s2) / denominator[i];
        const Float4 bp = s1 + gain * hp;
        s1 = bp + gain * hp;
        s2 = s2 + twoGain * bp;
        return hp;
    }

    int filterOrder = 0;
    Float4 onePole, floorGain, gain, twoGain, gainPlusDamping[3], denominator[3];
    Float4 s[4];
};

} // namespace solvark
