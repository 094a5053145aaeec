#pragma once

#include <array>
#include <cstdint>

namespace solvark
{
/** One hardware revision of the modelled compressor. */
struct RevisionRow
{
    float driveOffsetDb;
    float evenOrderBase;
    float splitCornerBaseHz;
    float saturationScale;
    float bandCornerHz;
    float outputClipperScale;
    float outputClipperBias;
    float presenceHz;
    float presenceDb;
    float dcBlockerBaseHz;
    float releaseScale;
    float slowReleaseFactor;
    float slowAttackMs;
};

/** One ratio setting (row of a ratio table). */
struct RatioRow
{
    float ratio;
    float thresholdOffsetDb;
    float kneeDb;
    float attackFactor;
    float releaseFactor;
    float shapeFactor;
    float holdMs;
};

struct MeasuredRatioOverride
{
    float ratio;  // above 0 replaces R
    float offset; // above -50 replaces the threshold offset
};

inline constexpr std::array<RevisionRow, 4> RevisionTable{{
    {5.0f, -0.04f, 18.0f, 0.15f, 120.0f, 0.2f, 0.3f, 3000.0f, 0.0f, 10.0f, 1.0f, 4.0f, 0.0f},
    {0.0f, -0.036f, 10.0f, 0.1f, 110.0f, 0.08f, 0.18f, 3000.0f, 0.0f, 6.0f, 1.0f, 3.0f, 0.0f},
    {0.0f, -0.05f, 35.0f, 0.16f, 140.0f, 0.09f, 0.0f, 3500.0f, 1.5f, 20.0f, 1.4f, 3.5f, 0.0f},
    {0.0f, -0.03f, 15.0f, 0.09f, 110.0f, 0.07f, 0.15f, 3000.0f, 0.0f, 8.0f, 1.0f, 4.0f, 10.0f},
}};

inline constexpr std::array<float, 4> oddOrderFactorK2{-0.046f, -0.041f, -0.057f, -0.0135f};
inline constexpr float evenOrderFactorK1 = 0.1f;

/** [0] = revisions 0..2, [1] = revision 3. */
inline constexpr std::array<std::array<RatioRow, 16>, 2> RatioTable{{
    {{
        {1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
        {4.0f, 0.0f, 6.9f, 1.0f, 1.0f, 0.0f, 0.0f},
        {8.0f, 2.0f, 1.8f, 1.15f, 1.0f, 0.0f, 0.0f},
        {10.0f, 3.5f, 3.5f, 1.1f, 1.15f, 0.2f, 0.0f},
        {12.0f, 4.0f, 1.5f, 1.3f, 1.0f, 0.0f, 0.0f},
        {14.0f, 5.0f, 2.5f, 1.2f, 0.8f, 0.3f, 0.0f},
        {15.0f, 5.5f, 2.0f, 1.25f, 0.7f, 0.3f, 0.0f},
        {16.0f, 4.5f, 1.5f, 1.3f, 0.5f, 0.5f, 0.2f},
        {20.0f, 5.0f, 0.2f, 1.5f, 1.0f, 0.0f, 0.0f},
        {18.0f, 6.0f, 1.2f, 1.3f, 0.7f, 0.3f, 0.0f},
        {18.0f, 6.0f, 1.0f, 1.35f, 0.6f, 0.4f, 0.0f},
        {17.0f, 4.0f, 1.0f, 1.4f, 0.4f, 0.6f, 0.3f},
        {19.0f, 6.5f, 0.9f, 1.4f, 0.6f, 0.4f, 0.0f},
        {17.0f, 3.5f, 0.8f, 1.45f, 0.3f, 0.7f, 0.4f},
        {17.0f, 3.0f, 0.8f, 1.45f, 0.25f, 0.8f, 0.5f},
        {17.0f, 0.0f, 0.4f, 1.5f, 0.035f, 0.4f, 0.6f},
    }},
    {{
        {1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
        {2.0f, -1.0f, 12.0f, 0.9f, 1.0f, 0.0f, 0.0f},
        {4.0f, 0.0f, 6.9f, 1.0f, 1.0f, 0.0f, 0.0f},
        {5.0f, 0.5f, 6.0f, 1.0f, 1.1f, 0.1f, 0.0f},
        {8.0f, 2.0f, 1.8f, 1.15f, 1.0f, 0.0f, 0.0f},
        {9.0f, 3.0f, 3.5f, 1.1f, 1.1f, 0.2f, 0.0f},
        {10.0f, 3.5f, 3.5f, 1.1f, 1.15f, 0.2f, 0.0f},
        {12.0f, 4.0f, 2.0f, 1.25f, 0.6f, 0.4f, 0.1f},
        {20.0f, 5.0f, 0.2f, 1.5f, 1.0f, 0.0f, 0.0f},
        {18.0f, 6.0f, 1.2f, 1.3f, 0.8f, 0.2f, 0.0f},
        {18.0f, 6.0f, 1.2f, 1.3f, 0.7f, 0.3f, 0.0f},
        {17.0f, 4.5f, 1.0f, 1.4f, 0.45f, 0.5f, 0.3f},
        {18.0f, 6.0f, 1.0f, 1.35f, 0.6f, 0.4f, 0.0f},
        {17.0f, 4.0f, 0.9f, 1.4f, 0.35f, 0.6f, 0.4f},
        {17.0f, 4.0f, 1.0f, 1.4f, 0.4f, 0.6f, 0.3f},
        {17.0f, 0.0f, 0.4f, 1.5f, 0.035f, 0.4f, 0.6f},
    }},
}};

/** Multiply the nominal ratio; [0] = revisions 0..2, [1] = revision 3. */
inline constexpr std::array<std::array<float, 16>, 2> ratioCorrection{{
    {1.0f, 1.0f, 1.0f, 1.124f, 1.0f, 1.633f, 1.794f, 0.829f, 1.0f, 2.015f, 0.836f, 0.824f, 0.852f, 0.84f, 0.839f,
     1.22f},
    {1.0f, 1.053f, 0.975f, 1.0f, 1.0f, 1.0f, 1.0f, 0.948f, 0.945f, 1.047f, 1.044f, 0.923f, 1.069f, 0.903f, 0.912f,
     0.914f},
}};

inline constexpr std::array<MeasuredRatioOverride, 4> measuredRatioOverrides{{
    {0.0f, -100.0f},
    {5.26f, 0.69f},
    {6.6f, 1.37f},
    {8.71f, 2.77f},
}};

/** The override slot for a revision and ratio code, or -1 for none. */
constexpr int measuredRatioSlot (int revision, int code) noexcept
{
    if (revision == 3)
        return code == 2 ? 0 : code == 4 ? 1 : code == 8 ? 3 : -1;
    return code == 1 ? 0 : code == 2 ? 1 : code == 4 ? 2 : code == 8 ? 3 : -1;
}

inline constexpr std::array<float, 7> releaseCurve{0.8f, 0.853f, 0.922f, 1.038f, 1.258f, 1.524f, 1.338f};
} // namespace solvark
