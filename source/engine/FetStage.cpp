#include "engine/FetStage.h"

#include <algorithm>
#include <cmath>

namespace solvark
{
namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double pi = 3.141592653589793;

    float clippedBiasOf (float q) noexcept
    {
        if (q >= 1.0f)
            return 2.0f / 3.0f;
        if (q <= -1.0f)
            return -2.0f / 3.0f;
        return q - q * q * q / 3.0f;
    }

    float onePole (double seconds, double rate) noexcept
    {
        const double product = rate * seconds;
        return product > 0.0 ? static_cast<float> (std::exp (-1.0 / product)) : 0.0f;
    }

    bool sameSettings (const FetStageParams& a, const FetStageParams& b) noexcept
    {
        return exactlyEqual (a.attack, b.attack) && exactlyEqual (a.release, b.release) && a.ratioCode == b.ratioCode &&
               a.revision == b.revision && exactlyEqual (a.shapeA, b.shapeA) && exactlyEqual (a.shapeB, b.shapeB) &&
               exactlyEqual (a.thresholdDb, b.thresholdDb) && exactlyEqual (a.hpfHz, b.hpfHz) &&
               a.hpfOrder == b.hpfOrder;
    }
} // namespace

FetStage::FetStage()
{
    seedOutputClipper();
    broadcast();
}

void FetStage::configure (const FetStageParams& params)
{
    if (configured && sameSettings (params, settings))
        return;

    const int previousRevision = configured ? revisionInUse : -1;
    settings = params;
    configured = true;

    const int rev = std::clamp (params.revision, 0, 3);
    const int code = std::clamp (params.ratioCode, 0, 15);
    revisionInUse = rev;
    codeInUse = code;
    revisionRow = RevisionTable[(size_t) rev];
    const size_t table = rev == 3 ? 1 : 0;
    ratioRow = RatioTable[table][(size_t) code];

    ratio = ratioRow.ratio * ratioCorrection[table][(size_t) code];
    allButtons = code == 15;
    if (allButtons)
    {
        ratio = ratio * 0.75f;
        ratioRow.thresholdOffsetDb = ratioRow.thresholdOffsetDb + 2.5f;
        ratioRow.releaseFactor = ratioRow.releaseFactor * 5.0f;
    }
    else
    {
        ratio = (ratio - 1.0f) * 0.93f + 1.0f;
        if (const int slot = measuredRatioSlot (rev, code); slot >= 0)
        {
            const auto& o = measuredRatioOverrides[(size_t) slot];
            if (o.ratio > 0.0f)
                ratio = o.ratio;
            if (o.offset > -50.0f)
                ratioRow.thresholdOffsetDb = o.offset;
        }
    }
    active = ratio > 1.0f;
    gcOffset = ratioRow.thresholdOffsetDb - 6.0f;

    const float s = params.shapeA / 0.3f;
    const float m = 2.0f * ratioRow.shapeFactor;
    float d2 = s * revisionRow.evenOrderBase * (m + 1.0f) * evenOrderFactorK1 * (m + 24.3f);
    if (allButtons)
        d2 *= 0.81f;
    const float d3 = s * oddOrderFactorK2[(size_t) rev] * (m + 1.0f) * (m + 1.7f) * 1.15f;
    const float c = std::max (params.shapeB / 0.3f, 0.05f) * revisionRow.saturationScale;

    glide[0].target = params.thresholdDb;
    glide[1].target = d2;
    glide[2].target = d3;
    glide[3].target = c;

    if (firstConfiguration)
    {
        for (auto& g : glide)
            g.current = g.target;
        gliding = false;
    }
    else
    {
        gliding = true;
    }
    derive();
    firstConfiguration = false;

    updateCoefficients();

    if (rev != previousRevision)
        seedOutputClipper();
}

void FetStage::derive() noexcept
{
    const float threshold = glide[0].current;
    const float c = glide[3].current;
    const float d3 = glide[2].current;
    gcThreshold = threshold + gcOffset;
    gainCurve = GainCurve (gcThreshold, 0.0f, ratioRow.kneeDb);
    b = threshold > -100.0f ? std::pow (10.0f, threshold / 20.0f) : 0.0f;
    // A threshold at -100 dB or below silences the path instead of dividing by zero.
    invB = b > 0.0f ? 1.0f / b : 0.0f;
    bOverC = !exactlyEqual (c, 0.0f) ? b / c : 0.0f;
    cOverB = b > 0.0f ? c / b : 0.0f;
    clipLimit = !exactlyEqual (d3, 0.0f) ? b * std::min (std::sqrt (0.25f / std::fabs (d3)), 2.0f) : 2.0f * b;
    broadcastDerived();
}

void FetStage::updateCoefficients()
{
    const double rate = sampleRate;
    const double attack = settings.attack;
    const double release = settings.release;

    double tA;
    if (revisionRow.slowAttackMs > 0.0f && attack >= 790.0)
    {
        tA = revisionRow.slowAttackMs * 0.003;
    }
    else
    {
        const double u = std::clamp (std::log (std::max (attack, 20.0) / 800.0) / std::log (0.025), 0.0, 1.0);
        tA = 0.0028 * std::pow (0.0642857142857143, std::pow (u, 1.3)) * ratioRow.attackFactor;
    }
    attackCoef = tA > 0.0 ? onePole (tA, rate) : 0.0f;
    if (allButtons)
        attackCoef = std::max (attackCoef, 1.0f - 0.1f / (1.32f * ratio));

    const double v = std::clamp (std::log (1100.0 / std::clamp (release, 50.0, 1100.0)) / std::log (22.0), 0.0, 1.0);
    const double p = 6.0 * v;
    const int i = std::min (static_cast<int> (p), 5);
    const double f = p - i;
    const double curve = std::exp ((1.0 - f) * std::log ((double) releaseCurve[(size_t) i]) +
                                   f * std::log ((double) releaseCurve[(size_t) i + 1]));
    const double tR =
        std::pow (std::max (release, 1.0), 0.644) * 0.0109 * ratioRow.releaseFactor * revisionRow.releaseScale * curve;

    const double w = 1.0 - std::pow (std::clamp ((200.0 - release) / 150.0, 0.0, 1.0), 1.5) * 0.52;
    fastRelease = onePole (w * tR, rate);
    slowRelease = onePole (revisionRow.slowReleaseFactor * tR, rate);

    averageCoef = onePole (0.8, rate);
    releaseHoldLength = allButtons ? static_cast<int> (std::round (0.035 * rate)) : 0;
    transientHoldLength = static_cast<int> (std::round (ratioRow.holdMs * 0.001 * rate));
    quietTime = static_cast<int> (std::round (0.05 * rate));
    glideCoef = static_cast<float> (1.0 - std::exp (-1.0 / (0.00125 * rate)));

    const double k2 = revisionInUse == 2 ? 0.55 : 1.0;
    PathCoefficients lc;
    lc.split = static_cast<float> (std::exp (-twoPi * 0.6 * k2 * revisionRow.splitCornerBaseHz / rate));
    lc.band = static_cast<float> (std::exp (-twoPi * revisionRow.bandCornerHz / rate));
    lc.dcBlocker = static_cast<float> (std::exp (-twoPi * 0.6 * k2 * revisionRow.dcBlockerBaseHz / rate));
    smoothing[0] = onePole (0.0026525823878959394, rate);
    smoothing[1] = onePole (0.001591549432737564, rate);
    smoothing[2] = onePole (0.0001591549432737564, rate);
    smoothing[3] = onePole (0.00795774716368782, rate);
    squareTerm = allButtons ? 0.0f : -0.085f;
    softLimitK = b > 0.0f ? 1.5f * revisionRow.outputClipperScale / b : 0.0f;

    const bool useLowPass = 0.45 * rate > 20000.0;
    if (useLowPass)
    {
        const double o = std::pow (10.0, -0.2);
        const double l = -2.0 * (1.0 - o * std::cos (twoPi * 20000.0 / rate));
        const double m = 1.0 - o;
        lc.lowPass = static_cast<float> ((-l - std::sqrt (std::max (l * l - 4.0 * m * m, 0.0))) / (2.0 * m));
    }

    const bool usePresence = !exactlyEqual (revisionRow.presenceDb, 0.0f);
    if (usePresence)
    {
        const double a = std::pow (10.0, revisionRow.presenceDb / 40.0);
        const double freq = std::min ((double) revisionRow.presenceHz, 0.4 * rate);
        const double w0 = twoPi * freq / rate;
        const double alpha = std::sin (w0) / 1.6;
        const double norm = 1.0 + alpha / a;
        lc.b0 = static_cast<float> ((1.0 + alpha * a) / norm);
        lc.b1 = lc.a1 = static_cast<float> (-2.0 * std::cos (w0) / norm);
        lc.b2 = static_cast<float> ((1.0 - alpha * a) / norm);
        lc.a2 = static_cast<float> ((1.0 - alpha / a) / norm);
    }

    lc.clipDrive = std::max (0.3f * revisionRow.outputClipperScale, 0.001f);
    lc.bias = 0.3f * revisionRow.outputClipperBias;
    lc.clippedBias = clippedBiasOf (lc.bias);
    lc.normalisation = 1.0f / ((1.0f - lc.bias * lc.bias) * lc.clipDrive);
    coefficients = lc;

    detectorCornerHz =
        settings.hpfHz >= 1.0f ? static_cast<float> (std::min ((double) settings.hpfHz, 0.45 * rate)) : 0.0f;
    if (detectorCornerHz > 0.0f)
        highPass.setup (settings.hpfOrder == 0   ? 1
                        : settings.hpfOrder == 1 ? 2
                                                 : 4,
                        static_cast<float> (std::exp (-twoPi * detectorCornerHz / rate)),
                        static_cast<float> (std::tan (pi * detectorCornerHz / rate)), std::pow (10.0f, -0.3f));
    else
        highPass.setup (0, 0.0f, 0.0f, 0.0f);

    optionFlags = static_cast<std::uint8_t> (always | cubicShaper | smoothing100And1k | smoothing20 |
                                             (oversampled ? oversampledPath : 0) | (softLimitK > 0.0f ? softLimit : 0) |
                                             (useLowPass ? outputLowPass : 0) | (usePresence ? presence : 0));
    broadcast();
}

void FetStage::rebuildOptionFlags() noexcept
{
    optionFlags = static_cast<std::uint8_t> ((optionFlags & ~oversampledPath) | (oversampled ? oversampledPath : 0));
}

void FetStage::setOversampled (bool shouldBeOversampled) noexcept
{
    if (oversampled == shouldBeOversampled)
        return;
    oversampled = shouldBeOversampled;
    rebuildOptionFlags();
}

void FetStage::broadcast() noexcept
{
    const auto& c = coefficients;
    vSplit = c.split;
    vBand = c.band;
    vDcBlocker = c.dcBlocker;
    vBias = c.bias;
    vClippedBias = c.clippedBias;
    vNormalisation = c.normalisation;
    vClipDrive = c.clipDrive;
    vLowPass = c.lowPass;
    vB0 = c.b0;
    vB1 = c.b1;
    vB2 = c.b2;
    vA1 = c.a1;
    vA2 = c.a2;
    vSmooth60 = smoothing[0];
    vSmooth100 = smoothing[1];
    vSmooth1k = smoothing[2];
    vSmooth20 = smoothing[3];
    vSquareTerm = squareTerm;
    vSoftLimit = softLimitK;
    vShaper = 0.042f;
    vRatio = ratio;
    vAttack = attackCoef;
    vAverage = averageCoef;
    vQuietTime = static_cast<float> (quietTime);
    vTransientHold = static_cast<float> (transientHoldLength);
    vReleaseHold = static_cast<float> (releaseHoldLength);
    broadcastDerived();
}

void FetStage::broadcastDerived() noexcept
{
    vCOverB = cOverB;
    vBOverC = bOverC;
    vD2 = glide[1].current;
    vD3 = glide[2].current;
    vInvB = invB;
    vInvB2 = invB * invB;
    vClipLimit = clipLimit;
    vB = b;
}

void FetStage::seedOutputClipper() noexcept
{
    const Float4 q (coefficients.bias);
    outputClip.previousInput = q;
    outputClip.previousIntegral = softClipIntegral (q);
}

void FetStage::reset()
{
    lowBand = band = even100 = even20 = smooth60 = previousC = smooth1k = dcState = lowPassState = presence1 =
        presence2 = Float4();
    bandClip = {};
    gr = grAverage = quiet = transientHold = releaseHold = previousInternal = Float4();
    correction = Float4 (1.0f);
    maxReduction = 0.0f;
    highPass.clear();
    for (auto& g : glide)
        g.current = g.target;
    gliding = false;
    countdown = 1;
    derive();
    seedOutputClipper();
}
} // namespace solvark
