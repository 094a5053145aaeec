#include "engine/Voicing.h"

#include <algorithm>
#include <cmath>

namespace solvark
{
namespace
{
    // NaN falls to the lower end, so a broken control value still gives a usable setting.
    float clampValue (float x, float lo, float hi) noexcept { return x >= lo ? (x <= hi ? x : hi) : lo; }

    constexpr std::array<float, 5> sidechainChoiceHz{0.0f, 0.0f, 60.0f, 100.0f, 150.0f};
} // namespace

const std::array<ModeRow, 8> ModeTable{{
    {"VOX", 1, 1, 2, 6.0f, 120.0f, 300.0f, 100.0f, 0.0f},
    {"VOX AIR", 2, 1, 1, 99.0f, 250.0f, 100.0f, 150.0f, 0.0f},
    {"DRUMS", 1, 2, 4, 6.0f, 500.0f, 100.0f, 60.0f, 0.3f},
    {"ROOM", 0, 15, 15, 99.0f, 20.0f, 50.0f, 0.0f, 0.0f},
    {"BASS", 1, 1, 2, 6.0f, 250.0f, 600.0f, 0.0f, 0.5f},
    {"GUITAR", 2, 1, 2, 6.0f, 250.0f, 300.0f, 100.0f, 0.0f},
    {"BUS", 3, 2, 2, 99.0f, 500.0f, 450.0f, 100.0f, 0.3f},
    {"MASTER", 3, 2, 2, 99.0f, 800.0f, 700.0f, 150.0f, 0.5f},
}};

const AmountCurves amountCurves{
    // makeup, hot on
    {{
        {13.27f, 12.42f, 11.47f, 11.24f, 11.19f, 11.11f, 11.12f, 11.1f, 11.08f, 11.1f, 11.12f},
        {12.39f, 11.75f, 11.04f, 10.91f, 10.81f, 10.81f, 10.81f, 10.85f, 10.87f, 10.84f, 10.88f},
        {14.5f, 14.16f, 13.47f, 13.09f, 12.8f, 12.58f, 12.38f, 12.23f, 12.1f, 12.0f, 11.92f},
        {12.82f, 12.7f, 12.54f, 12.41f, 12.39f, 12.46f, 12.5f, 12.47f, 12.5f, 12.5f, 12.46f},
        {15.86f, 15.22f, 13.9f, 13.37f, 13.06f, 12.83f, 12.65f, 12.5f, 12.38f, 12.35f, 12.45f},
        {13.18f, 12.52f, 11.6f, 11.36f, 11.25f, 11.25f, 11.27f, 11.29f, 11.32f, 11.34f, 11.31f},
        {15.97f, 15.97f, 14.65f, 14.06f, 13.68f, 13.42f, 13.22f, 13.04f, 12.87f, 12.72f, 12.59f},
        {15.97f, 15.97f, 15.39f, 14.73f, 14.34f, 14.05f, 13.83f, 13.65f, 13.5f, 13.38f, 13.27f},
    }},
    // makeup, hot off
    {{
        {16.45f, 15.78f, 14.06f, 13.0f, 12.19f, 11.55f, 11.19f, 10.95f, 10.77f, 10.58f, 10.35f},
        {15.56f, 15.04f, 13.38f, 12.35f, 11.59f, 10.98f, 10.51f, 10.13f, 9.86f, 9.7f, 9.56f},
        {17.03f, 16.47f, 15.38f, 14.65f, 14.06f, 13.54f, 12.82f, 12.44f, 12.08f, 11.74f, 11.41f},
        {13.64f, 13.01f, 12.85f, 12.58f, 12.47f, 12.39f, 12.4f, 12.45f, 12.4f, 12.44f, 12.45f},
        {18.98f, 18.35f, 16.49f, 15.48f, 14.76f, 14.16f, 13.65f, 13.26f, 12.88f, 12.52f, 12.18f},
        {16.36f, 15.83f, 14.18f, 13.16f, 12.39f, 11.78f, 11.32f, 11.09f, 10.92f, 10.81f, 10.71f},
        {19.09f, 19.09f, 17.58f, 16.65f, 16.01f, 15.53f, 15.13f, 14.78f, 14.43f, 14.09f, 13.76f},
        {19.09f, 19.09f, 18.52f, 17.7f, 17.1f, 16.63f, 16.25f, 15.94f, 15.67f, 15.43f, 15.21f},
    }},
    // drive
    {{
        {8.43f, 9.3f, 12.09f, 14.43f, 16.61f, 18.72f, 20.61f, 22.48f, 24.35f, 26.26f, 28.28f},
        {9.34f, 10.0f, 12.59f, 14.7f, 16.65f, 18.52f, 20.33f, 22.09f, 23.82f, 25.5f, 27.2f},
        {7.85f, 8.63f, 10.84f, 12.92f, 15.02f, 17.17f, 19.62f, 21.81f, 24.06f, 26.37f, 28.73f},
        {6.44f, 7.3f, 9.17f, 11.38f, 13.68f, 16.15f, 18.63f, 21.16f, 23.82f, 26.57f, 29.55f},
        {5.89f, 6.65f, 9.36f, 11.38f, 13.22f, 15.04f, 16.8f, 18.54f, 20.32f, 22.14f, 23.99f},
        {8.55f, 9.22f, 11.81f, 13.92f, 15.89f, 17.77f, 19.54f, 21.16f, 22.78f, 24.38f, 26.02f},
        {5.97f, 5.97f, 7.87f, 9.3f, 10.47f, 11.51f, 12.53f, 13.54f, 14.56f, 15.6f, 16.65f},
        {5.97f, 5.97f, 6.65f, 7.71f, 8.58f, 9.33f, 10.0f, 10.62f, 11.22f, 11.79f, 12.36f},
    }},
};

float interpolateAmountCurve (const AmountCurve& curve, float amount) noexcept
{
    const float p = clampValue (amount, 0.0f, 10.0f) * 10.0f / 10.0f;
    const int i = std::min (static_cast<int> (p), 9);
    return curve[(size_t) i] + (p - static_cast<float> (i)) * (curve[(size_t) i + 1] - curve[(size_t) i]);
}

float attackSnapCurve (float snap) noexcept
{
    const float s = clampValue (snap, 0.0f, 1.0f);
    return s < 0.5f ? std::pow (2.0f, (0.5f - s) * 2.0f) : std::pow (0.4f, (s - 0.5f) * 2.0f);
}

float releaseSnapCurve (float snap) noexcept
{
    const float s = clampValue (snap, 0.0f, 1.0f);
    return s < 0.5f ? std::pow (1.6f, (0.5f - s) * 2.0f) : std::pow (0.6f, (s - 0.5f) * 2.0f);
}

VoicingResult computeVoicing (const VoicingInputs& inputs) noexcept
{
    const auto mode = (size_t) std::clamp (inputs.mode, 0, 7);
    const auto& row = ModeTable[mode];
    const float a = clampValue (inputs.amount, 0.0f, 10.0f);

    VoicingResult r;
    r.revision = row.revision;
    r.ratioCode = inputs.hot ? 15 : (a < row.ratioSwitchAmount ? row.ratioLow : row.ratioHigh);
    r.driveDb = interpolateAmountCurve (amountCurves.drive[mode], a) + (inputs.hot ? 3.0f : 0.0f);
    r.makeupDb = interpolateAmountCurve (inputs.hot ? amountCurves.makeupHot[mode] : amountCurves.makeupCold[mode], a);
    r.attack = std::clamp (row.attackBase * attackSnapCurve (inputs.snap), 20.0f, 800.0f);
    r.release = std::clamp (row.releaseBase * releaseSnapCurve (inputs.snap), 50.0f, 1100.0f);
    r.hpfHz = inputs.scHpf == 0 ? row.autoHighPassHz : sidechainChoiceHz[(size_t) std::clamp (inputs.scHpf, 0, 4)];
    r.lookaheadMs = row.lookaheadMs;
    r.wetScale = std::clamp (2.0f * a, 0.0f, 1.0f);
    const float hotBonus = inputs.hot ? 0.1f : 0.0f;
    r.shapeA = std::min (0.5f * a / 10.0f + 0.1f + hotBonus, 1.0f);
    r.shapeB = std::min (0.4f * a / 10.0f + 0.15f + hotBonus, 1.0f);
    return r;
}

void applyVoicing (const VoicingResult& voicing, EngineParams& params) noexcept
{
    params.stage.attack = voicing.attack;
    params.stage.release = voicing.release;
    params.stage.ratioCode = voicing.ratioCode;
    params.stage.revision = voicing.revision;
    params.stage.shapeA = voicing.shapeA;
    params.stage.shapeB = voicing.shapeB;
    params.stage.hpfHz = voicing.hpfHz;
    params.driveDb = voicing.driveDb;
    params.makeupDb = voicing.makeupDb;
    params.lookaheadMs = voicing.lookaheadMs;
}
} // namespace solvark
