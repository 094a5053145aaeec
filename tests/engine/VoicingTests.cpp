#include "engine/Voicing.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace solvark;

namespace
{
struct VoicingCase
{
    const char* name;
    VoicingInputs in;
    VoicingResult expected;
};

void expectClose (float actual, float expected, const char* field, const char* name)
{
    EXPECT_NEAR (actual, expected, 1e-4f * std::max (1.0f, std::fabs (expected))) << name << ": " << field;
}

// { drive, makeup, attack, release, hpf, lookahead, wetScale, shapeA, shapeB, revision, ratioCode }
const VoicingCase voicingCases[] = {
    {"VOX worked example",
     {0, 3.0f, 0.5f, false, 0},
     {14.43f, 13.0f, 120.0f, 300.0f, 100.0f, 0.0f, 1.0f, 0.25f, 0.27f, 1, 1}},
    {"MASTER worked example",
     {7, 10.0f, 1.0f, true, 0},
     {15.36f, 13.27f, 320.0f, 420.0f, 150.0f, 0.5f, 1.0f, 0.7f, 0.65f, 3, 15}},
    {"amount below range acts as 0",
     {0, -5.0f, 0.5f, false, 0},
     {8.43f, 16.45f, 120.0f, 300.0f, 100.0f, 0.0f, 0.0f, 0.1f, 0.15f, 1, 1}},
    {"amount above range acts as 10",
     {0, 15.0f, 0.5f, false, 0},
     {28.28f, 10.35f, 120.0f, 300.0f, 100.0f, 0.0f, 1.0f, 0.6f, 0.55f, 1, 2}},
    {"snap below range acts as slow",
     {0, 3.0f, -1.0f, false, 0},
     {14.43f, 13.0f, 240.0f, 480.0f, 100.0f, 0.0f, 1.0f, 0.25f, 0.27f, 1, 1}},
    {"snap above range acts as fast",
     {0, 3.0f, 2.0f, false, 0},
     {14.43f, 13.0f, 48.0f, 180.0f, 100.0f, 0.0f, 1.0f, 0.25f, 0.27f, 1, 1}},
    {"mode below range is VOX",
     {-3, 3.0f, 0.5f, false, 0},
     {14.43f, 13.0f, 120.0f, 300.0f, 100.0f, 0.0f, 1.0f, 0.25f, 0.27f, 1, 1}},
    {"mode above range is MASTER",
     {12, 3.0f, 0.5f, false, 0},
     {7.71f, 17.7f, 800.0f, 700.0f, 150.0f, 0.5f, 1.0f, 0.25f, 0.27f, 3, 2}},
    {"switch amount takes the high ratio",
     {0, 6.0f, 0.5f, false, 0},
     {20.61f, 11.19f, 120.0f, 300.0f, 100.0f, 0.0f, 1.0f, 0.4f, 0.39f, 1, 2}},
    {"just below the switch amount",
     {0, 5.99f, 0.5f, false, 0},
     {20.5911f, 11.1936f, 120.0f, 300.0f, 100.0f, 0.0f, 1.0f, 0.3995f, 0.3896f, 1, 1}},
    {"DRUMS switches to ratio 4",
     {2, 6.0f, 0.5f, false, 0},
     {19.62f, 12.82f, 500.0f, 100.0f, 60.0f, 0.3f, 1.0f, 0.4f, 0.39f, 1, 4}},
    {"ROOM attack floor and release floor",
     {3, 3.0f, 1.0f, false, 0},
     {11.38f, 12.58f, 20.0f, 50.0f, 0.0f, 0.0f, 1.0f, 0.25f, 0.27f, 0, 15}},
    {"MASTER attack and release ceilings",
     {7, 3.0f, 0.0f, false, 0},
     {7.71f, 17.7f, 800.0f, 1100.0f, 150.0f, 0.5f, 1.0f, 0.25f, 0.27f, 3, 2}},
    {"sidechain filter off",
     {0, 3.0f, 0.5f, false, 1},
     {14.43f, 13.0f, 120.0f, 300.0f, 0.0f, 0.0f, 1.0f, 0.25f, 0.27f, 1, 1}},
    {"BASS automatic filter is none",
     {4, 3.0f, 0.5f, false, 0},
     {11.38f, 15.48f, 250.0f, 600.0f, 0.0f, 0.5f, 1.0f, 0.25f, 0.27f, 1, 1}},
    {"sidechain 60 Hz",
     {5, 3.0f, 0.5f, false, 2},
     {13.92f, 13.16f, 250.0f, 300.0f, 60.0f, 0.0f, 1.0f, 0.25f, 0.27f, 2, 1}},
    {"sidechain choice above range is 150 Hz",
     {3, 3.0f, 0.5f, false, 9},
     {11.38f, 12.58f, 20.0f, 50.0f, 150.0f, 0.0f, 1.0f, 0.25f, 0.27f, 0, 15}},
    {"sidechain choice below range is none",
     {0, 3.0f, 0.5f, false, -2},
     {14.43f, 13.0f, 120.0f, 300.0f, 0.0f, 0.0f, 1.0f, 0.25f, 0.27f, 1, 1}},
    {"small amount scales the wet share",
     {0, 0.25f, 0.5f, false, 0},
     {8.6475f, 16.2825f, 120.0f, 300.0f, 100.0f, 0.0f, 0.5f, 0.1125f, 0.16f, 1, 1}},
    {"BUS slow snap reaches the fixed attack range",
     {6, 3.0f, 0.17f, false, 0},
     {9.3f, 16.65f, 790.0413f, 613.6655f, 100.0f, 0.3f, 1.0f, 0.25f, 0.27f, 3, 2}},
};
} // namespace

TEST (Voicing, TableOfCases)
{
    for (const auto& c : voicingCases)
    {
        const auto r = computeVoicing (c.in);
        const auto& e = c.expected;
        expectClose (r.driveDb, e.driveDb, "drive", c.name);
        expectClose (r.makeupDb, e.makeupDb, "makeup", c.name);
        expectClose (r.attack, e.attack, "attack", c.name);
        expectClose (r.release, e.release, "release", c.name);
        expectClose (r.hpfHz, e.hpfHz, "hpf", c.name);
        expectClose (r.lookaheadMs, e.lookaheadMs, "lookahead", c.name);
        expectClose (r.wetScale, e.wetScale, "wetScale", c.name);
        expectClose (r.shapeA, e.shapeA, "shapeA", c.name);
        expectClose (r.shapeB, e.shapeB, "shapeB", c.name);
        EXPECT_EQ (r.revision, e.revision) << c.name;
        EXPECT_EQ (r.ratioCode, e.ratioCode) << c.name;
    }
}

TEST (Voicing, HotRaisesDriveShapesAndUsesItsCurveInEveryMode)
{
    for (int mode = 0; mode < 8; ++mode)
    {
        for (float amount : {0.0f, 4.5f, 10.0f})
        {
            const auto cold = computeVoicing ({mode, amount, 0.5f, false, 0});
            const auto hot = computeVoicing ({mode, amount, 0.5f, true, 0});
            EXPECT_EQ (hot.ratioCode, 15) << mode;
            EXPECT_NEAR (hot.driveDb - cold.driveDb, 3.0f, 1e-4f) << mode;
            EXPECT_FLOAT_EQ (hot.makeupDb, interpolateAmountCurve (amountCurves.makeupHot[(size_t) mode], amount));
            EXPECT_NEAR (hot.shapeA, std::min (cold.shapeA + 0.1f, 1.0f), 1e-6f);
            EXPECT_NEAR (hot.shapeB, std::min (cold.shapeB + 0.1f, 1.0f), 1e-6f);
        }
    }
}

TEST (Voicing, CurveEndsAndSnapCurves)
{
    const auto& curve = amountCurves.drive[0];
    EXPECT_FLOAT_EQ (interpolateAmountCurve (curve, 0.0f), curve[0]);
    EXPECT_FLOAT_EQ (interpolateAmountCurve (curve, 10.0f), curve[10]);
    EXPECT_FLOAT_EQ (interpolateAmountCurve (curve, 4.0f), curve[4]);

    const struct
    {
        float snap, attack, release;
    } snaps[] = {{0.0f, 2.0f, 1.6f}, {0.5f, 1.0f, 1.0f}, {1.0f, 0.4f, 0.6f}};
    for (const auto& s : snaps)
    {
        EXPECT_NEAR (attackSnapCurve (s.snap), s.attack, 1e-6f);
        EXPECT_NEAR (releaseSnapCurve (s.snap), s.release, 1e-6f);
    }
}
