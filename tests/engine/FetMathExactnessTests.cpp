#include "engine/FetMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace solvark;

// The building blocks must round exactly like their defining formulas, evaluated one operation at
// a time in single precision: rewritten forms (other grouping, products with reciprocals) drift by
// an ulp here and there, which the feedback loop then carries on.
namespace
{
std::uint32_t bitsOf (float x)
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof (b));
    return b;
}

float fromBits (std::uint32_t b)
{
    float x;
    std::memcpy (&x, &b, sizeof (x));
    return x;
}

float referenceLog2 (float x)
{
    const std::uint32_t bits = bitsOf (x);
    const float e = static_cast<float> (static_cast<int> ((bits >> 23) & 0xffu) - 127);
    const float m = fromBits ((bits & 0x007fffffu) | 0x3f800000u);
    return ((0.15824871f * m - 1.051875f) * m + 3.0478833f) * m + e - 2.1542463f;
}

float referenceExp2 (float x)
{
    if (x < -126.0f)
        return 0.0f;
    const float a = std::floor (x);
    const float f = x - a;
    return (((0.07944154f * f + 0.22741236f) * f + 0.6931472f) * f + 1.0f) * std::ldexp (1.0f, (int) a);
}

float referenceGainComputer (float level, float t, float r, float k, bool feedback)
{
    if (!(r > 1.0f))
        return 0.0f;
    const float s = feedback ? r - 1.0f : 1.0f - 1.0f / r;
    const float x = level - t;
    if (k > 0.0f && std::fabs (x) <= k / 2.0f)
        return s * ((x + k / 2.0f) * (x + k / 2.0f)) / (2.0f * k);
    return x > 0.0f ? s * x : 0.0f;
}

float referenceClip (float x)
{
    if (std::fabs (x) < 1.0f)
        return x - x * x * x / 3.0f;
    return x >= 1.0f ? 2.0f / 3.0f : -2.0f / 3.0f;
}

float referenceIntegral (float x)
{
    if (std::fabs (x) < 1.0f)
        return x * x / 2.0f - x * x * (x * x) / 12.0f;
    return 2.0f * std::fabs (x) / 3.0f - 1.0f / 4.0f;
}

/** Deterministic spread of test values over [lo, hi]. */
std::vector<float> spread (float lo, float hi, int count)
{
    std::vector<float> v;
    std::uint32_t state = 12345u;
    for (int i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        v.push_back (lo + (hi - lo) * static_cast<float> (state >> 8) / 16777216.0f);
    }
    return v;
}
} // namespace

TEST (FetMathExactness, FastLog2MatchesHornerForm)
{
    int mismatches = 0;
    for (float x : spread (1e-9f, 4.0f, 200000))
    {
        const float expected = referenceLog2 (x);
        mismatches += bitsOf (fastLog2 (x)) != bitsOf (expected);
        mismatches += bitsOf (fastLog2 (Float4 (x)).lane0()) != bitsOf (expected);
    }
    EXPECT_EQ (mismatches, 0);
}

TEST (FetMathExactness, AmplitudeToDbLanesMatchScalar)
{
    int mismatches = 0;
    for (float x : spread (0.0f, 4.0f, 200000))
        mismatches += bitsOf (amplitudeToDb (Float4 (x)).lane0()) != bitsOf (amplitudeToDb (x));
    EXPECT_EQ (mismatches, 0);
}

TEST (FetMathExactness, FastExp2MatchesHornerForm)
{
    int mismatches = 0;
    for (float x : spread (-130.0f, 20.0f, 200000))
    {
        const float expected = referenceExp2 (x);
        mismatches += bitsOf (fastExp2 (x)) != bitsOf (expected);
        mismatches += bitsOf (fastExp2 (Float4 (x)).lane0()) != bitsOf (expected);
    }
    EXPECT_EQ (mismatches, 0);
    // Near the top the result stays finite instead of overflowing the exponent.
    EXPECT_TRUE (std::isfinite (fastExp2 (200.0f)));
    EXPECT_EQ (bitsOf (fastExp2 (127.5f)), bitsOf (referenceExp2 (127.5f)));
}

TEST (FetMathExactness, GainComputerMatchesWrittenForm)
{
    int mismatches = 0;
    const auto levels = spread (-40.0f, 10.0f, 20000);
    for (float knee : {0.4f, 0.9f, 1.8f, 3.5f, 6.9f, 12.0f})
        for (float ratio : {3.79f, 5.26f, 15.555f})
            for (bool feedback : {false, true})
            {
                const float slope = feedback ? ratio - 1.0f : 1.0f - 1.0f / ratio;
                const GainCurve curve (-24.0f, slope, knee);
                for (float level : levels)
                {
                    const float expected = referenceGainComputer (level, -24.0f, ratio, knee, feedback);
                    const auto form = feedback ? GainComputerForm::feedback : GainComputerForm::feedForward;
                    mismatches += bitsOf (gainComputer (level, -24.0f, ratio, knee, form)) != bitsOf (expected);
                    mismatches += bitsOf (curve (level)) != bitsOf (expected);
                    mismatches +=
                        bitsOf (curve.reduction (Float4 (level), Float4 (slope)).lane0()) != bitsOf (expected);
                }
            }
    EXPECT_EQ (mismatches, 0);
}

TEST (FetMathExactness, SoftClipAdaaMatchesWrittenForm)
{
    int mismatches = 0;
    for (bool antiderivative : {false, true})
    {
        ClipState state{};
        float xp = 0.0f, fp = 0.0f;
        for (float x : spread (-1.6f, 1.6f, 100000))
        {
            float expected;
            if (!antiderivative)
                expected = referenceClip (x);
            else if (std::fabs (x) < 1.0f && std::fabs (xp) < 1.0f)
                expected = (x + xp) / 2.0f - (xp * xp + x * x) * (x + xp) / 12.0f;
            else if (std::fabs (x - xp) < 1e-4f)
                expected = referenceClip ((x + xp) / 2.0f);
            else
                expected = (referenceIntegral (x) - fp) / (x - xp);
            mismatches += bitsOf (softClipAdaa (Float4 (x), state, antiderivative).lane0()) != bitsOf (expected);
            mismatches += bitsOf (state.previousIntegral.lane0()) != bitsOf (referenceIntegral (x));
            xp = x;
            fp = referenceIntegral (x);
        }
    }
    EXPECT_EQ (mismatches, 0);
}

TEST (FetMathExactness, DetectorHighPassMatchesWrittenForm)
{
    const float dampings[] = {1.4142135f, 1.8477591f, 0.76536685f};
    for (int order : {2, 4})
        for (float g : {0.0039f, 0.0098f, 0.1f, 0.7f})
        {
            DetectorHighPass filter;
            filter.setup (order, 0.0f, g, 0.5f);
            float s[4]{};
            const auto section = [g] (float x, float k, float& s1, float& s2)
            {
                const float hp = (x - (g + k) * s1 - s2) / (g * g + k * g + 1.0f);
                const float bp = s1 + g * hp;
                s1 = bp + g * hp;
                s2 = s2 + 2.0f * g * bp;
                return hp;
            };
            int mismatches = 0;
            for (float x : spread (-1.0f, 1.0f, 20000))
            {
                const float expected = order == 2
                                           ? section (x, dampings[0], s[0], s[1])
                                           : section (section (x, dampings[1], s[0], s[1]), dampings[2], s[2], s[3]);
                Float4 floor;
                mismatches += bitsOf (filter.process (Float4 (x), floor).lane0()) != bitsOf (expected);
            }
            EXPECT_EQ (mismatches, 0) << order << " " << g;
        }
}
